// The windows of the checks offscreen: the articles in several price
// lists from the first look to the delete, the consistency checks with the
// result window and the placeholder prices, and the list of customers found
// with its company switch.
#include "core/Globals.h"
#include "hostfiles/ArticoliPiuListini.h"
#include "hostfiles/ControlliDati.h"
#include "model/CSearchClient.h"
#include "model/ImportazioneInCorso.h"
#include "platform/MessageBox.h"
#include "tests/hostfiles/ControlliFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/checks/frmClientiTrovati.h"
#include "ui/checks/frmCntArt.h"
#include "ui/checks/frmControlli.h"
#include "ui/checks/frmStampaControlli.h"
#include "ui/common/Griglie.h"
#include "ui/common/ListaSpuntabile.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

namespace kaldu::ui {
namespace {

// Drives the check windows by clicking their real buttons over the fixture's company databases,
// then compares the tables, the recorded message boxes and the shared globals with what each
// choice should leave. Answers to boxes and modal windows are queued before the click that needs
// them, since that click does not return until they are closed. This fixture serves the price-list
// and consistency checks; a second one below prepares a finished customer search for the window
// that lists its results. Both build on ControlliTest.
class FinestreControlliTest : public hostfiles::test::ControlliTest {
protected:
    void SetUp() override {
        ControlliTest::SetUp();
        partecipa("01", "C1");
        partecipa("01", "C2");
    }
    static void clic(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    std::vector<std::string> testiBox() const { return box_.texts(); }

    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
};

TEST_F(FinestreControlliTest, ArticlesInSeveralListsKeepTheTickedCollection) {
    articolo("ART10", 10);
    articolo("ART20", 20);
    // Both articles are priced in both collections. The window lists them by article, then
    // collection: rows "0" and "1" are ART10 in C1 and C2, rows "2" and "3" are ART20.
    prezzo("C1   ", "IT     ", "EUR  ", "MT", 10, "12,50");
    prezzo("C2   ", "IT     ", "EUR  ", "MT", 10, "11,00");
    prezzo("C1   ", "IT     ", "EUR  ", "MT", 20, "5,00");
    prezzo("C2   ", "IT     ", "EUR  ", "MT", 20, "6,00");
    frmCntArt w;
    w.carica();
    ASSERT_EQ(w.LV->topLevelItemCount(), 4);
    EXPECT_EQ(w.LV->topLevelItem(1)->text(4), "C2   ");
    EXPECT_EQ(w.LV_Collezioni->chiavi(), QStringList({"K_C1", "K_C2"}));

    clic(w.cmdOK);  // nothing ticked
    EXPECT_EQ(testiBox(), std::vector<std::string>{hostfiles::kSelezionaPrezzi});
    // A tick on a price means it will be deleted. With no collection chosen to keep, the update
    // ticks all four rows; clearing "0" and "1" then leaves ART10 with two prices, which Conferma
    // refuses before deleting anything, so the count stays 4.
    clic(w.cmdAggionaListaPrezzi);  // no collection kept: both prices go
    w.LV->spunta("0", false);
    w.LV->spunta("1", false);
    clic(w.cmdOK);  // two kept for ART10, however ART20 stands
    EXPECT_EQ(testiBox().back(), hostfiles::kSelezionaPerArticolo);
    EXPECT_EQ(righe("SELECT COUNT(*) FROM articoli_in_listino"), "4");

    // Keeping C1 clears the tick on its rows and sets it on those of C2, so one price per article
    // survives the delete.
    w.LV_Collezioni->spunta("K_C1", true);
    clic(w.cmdAggionaListaPrezzi);
    EXPECT_FALSE(w.LV->spuntato("0"));
    EXPECT_TRUE(w.LV->spuntato("1"));
    clic(w.cmdOK);
    EXPECT_EQ(righe("SELECT cod_list, serial FROM articoli_in_listino ORDER BY serial"), "C1   |10;C1   |20");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(core::G().OperazioneAnnullata);
}

// A delete that fails (here the company database is away) keeps the window
// open with its marks, so that nothing chosen is lost; once the database is
// back, the same "Conferma" deletes and closes.
TEST_F(FinestreControlliTest, ArticlesInSeveralListsStayOpenWhenTheDeleteFails) {
    articolo("ART10", 10);
    prezzo("C1   ", "IT     ", "EUR  ", "MT", 10, "12,50");
    prezzo("C2   ", "IT     ", "EUR  ", "MT", 10, "11,00");
    frmCntArt w;
    w.carica();
    w.show();
    w.LV_Collezioni->spunta("K_C1", true);
    clic(w.cmdAggionaListaPrezzi);
    ASSERT_TRUE(w.LV->spuntato("1"));

    // The fixture's connection is let go before the rename, because Windows normally refuses to
    // rename a file that is held open.
    aziende_.erase("01");
    const auto file = percorsoAzienda("01");
    const auto via = file.parent_path() / "altrove.mdb";
    std::filesystem::rename(file, via);
    clic(w.cmdOK);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(testiBox().back().find("company 01"), std::string::npos) << testiBox().back();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.LV->spuntato("0"));
    EXPECT_TRUE(w.LV->spuntato("1"));

    std::filesystem::rename(via, file);
    // The test emptied this entry itself, so it puts a fresh connection back before the fixture is
    // used again.
    aziende_["01"] = storage::Database::open(file);
    clic(w.cmdOK);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(core::G().OperazioneAnnullata);
    EXPECT_EQ(righe("SELECT cod_list FROM articoli_in_listino"), "C1   ");
}

TEST_F(FinestreControlliTest, ArticlesInSeveralListsClosedWithoutConfirmIsACancel) {
    // No prices were inserted, so the list is empty; closing the window must still count as a
    // cancel.
    frmCntArt w;
    w.carica();
    EXPECT_EQ(w.LV->topLevelItemCount(), 0);
    w.show();
    w.close();  // the close box
    EXPECT_TRUE(core::G().OperazioneAnnullata);
}

TEST_F(FinestreControlliTest, PlaceholderPricesThroughTheResultWindow) {
    // Article 99 has no price, while two list headings exist, X and Y. The correction must
    // therefore add two rows at 0,00, one for each heading.
    articolo("ART99", 99);
    testata("C1   ", "IT     ", "EUR  ", "MT", "X");
    testata("C1   ", "DE     ", "EUR  ", "MT", "Y");
    // The Yes is queued first, because the question comes up inside the click on cmdOK below,
    // after cmdCorreggi is pressed in the result window.
    box_.queue(platform::IDYES);
    frmControlli w;
    w.OptControlli[6]->setChecked(true);
    dialoghi_.expect("frmStampaControlli", [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>("Label7")->text(), "Controllo articoli non associati a listini");
        QTest::mouseClick(d.findChild<QPushButton*>("cmdCorreggi"), Qt::LeftButton);
    });
    clic(w.cmdOK);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].style, platform::MB_YESNO);
    EXPECT_EQ(box_.calls()[0].title, "");
    EXPECT_EQ(righe("SELECT serial, prezzo, codice FROM articoli_in_listino ORDER BY codice"),
              "99|0,00|X;99|0,00|Y");

    clic(w.cmdOK);  // priced now: the all-clear
    EXPECT_EQ(testiBox().back(), hostfiles::kNessunErrore);
    // The style is a sum with 4096 in it twice, 8448 in all. Joining the same values with a
    // bitwise OR would give 4352 and fail here.
    EXPECT_EQ(box_.calls().back().style, 4096 + 256 + 4096);
    // The work table outlives the check and goes when the window is closed with cmdCancel.
    EXPECT_TRUE(db().tableExists("TMP_AC"));
    clic(w.cmdCancel);
    EXPECT_FALSE(db().tableExists("TMP_AC"));
}

TEST_F(FinestreControlliTest, ACheckThatCannotRunIsNoAllClear) {
    // Without its table the check cannot be carried out, and that must not look like a check that
    // found no errors.
    db().execute("DROP TABLE articoli");
    frmControlli w;
    clic(w.cmdOK);  // no option: nothing runs
    EXPECT_TRUE(box_.calls().empty());
    w.OptControlli[1]->setChecked(true);
    clic(w.cmdOK);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("Controllo non eseguito"), std::string::npos);
    EXPECT_NE(box_.calls()[0].text, hostfiles::kNessunErrore);
}

TEST_F(FinestreControlliTest, AnInterruptedImportIsSaidNotCleared) {
    { model::SegnoImportazione lasciato("01", "COLLEZIONI"); }  // a killed run leaves its mark
    frmControlli w;
    // The mark has to exist before the check runs; the message must repeat the name it was made
    // with, COLLEZIONI.
    w.OptControlli[3]->setChecked(true);
    clic(w.cmdOK);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("an import of COLLEZIONI was interrupted"), std::string::npos)
        << box_.calls()[0].text;
}

// Gives companies 01 and 02 one customer each, coded 010000001 and 020000001, and runs a search
// over both. The tests hand the window no search of their own: carica() shows the one left in the
// globals here.
class ClientiTrovatiFinestraTest : public hostfiles::test::ControlliTest {
protected:
    void SetUp() override {
        ControlliTest::SetUp();
        for (const char* a : {"01", "02"})
            db(a).execute(
                "INSERT INTO clienti (cliente, ragione_sociale1, ragione_sociale2, Localita, Nazione, "
                "indirizzo, cap) VALUES (?1, ?2, '', 'PRATO', 'ITALIA', 'VIA GIUSEPPE GARIBALDI 124   ', "
                "'59100')",
                {std::string(a) + "0000001", std::string("CLIENTE ") + a});
        partecipa("01", "C1");
        partecipa("02", "C1");
        shell_.numeroAziende = 2;
        // Company 02 gets an entry in the combo map, which the click on its customer must make the
        // selected one.
        auto combo = std::make_shared<core::ComboAzienda>(core::ComboAzienda{"02", "C1;"});
        core::G().ComboAziende = std::make_shared<
            std::map<std::string, std::shared_ptr<core::ComboAzienda>, core::CaseInsensitiveLess>>();
        (*core::G().ComboAziende)["02"] = combo;
        // A reference, so the assignment below replaces the global search itself and not a local
        // copy.
        auto& r = core::G().RicercaClienteCorrente;
        r = std::make_shared<model::CSearchClient>();
        r->DatabaseName = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";
        // DatabaseName points at company 01 alone; this flag is what brings in the customer of 02.
        r->TutteAziende = true;
        r->RagioneSociale = "CLIENTE";
        EXPECT_TRUE(r->SEARCH());
    }
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
};

TEST_F(ClientiTrovatiFinestraTest, AClickPicksTheCustomerAndItsCompany) {
    frmClientiTrovati w;
    w.carica();
    ASSERT_EQ(w.Griglia->rowCount(), 2);
    EXPECT_FALSE(w.Griglia->isColumnHidden(8));
    EXPECT_TRUE(w.Griglia->isColumnHidden(9));
    EXPECT_FALSE(w.Command2->isEnabled());

    w.clic(-1);  // the heading: nothing read
    EXPECT_EQ(w.Cliente, "");
    EXPECT_FALSE(w.Command2->isEnabled());

    w.clic(0);  // a customer of the company worked on: no switch
    EXPECT_EQ(w.ClienteCodice, "010000001");
    EXPECT_EQ(w.ClienteMastro, "01");
    EXPECT_TRUE(shell_.chiamate("AttivaAziendaSelezionata").empty());
    EXPECT_TRUE(w.Command2->isEnabled());

    w.clic(1);
    // First name, a blank, then the second name, which is empty here: "CLIENTE 02" + " " + ""
    // keeps the blank at the end.
    EXPECT_EQ(w.Cliente, "CLIENTE 02 ");  // the name as the search composes it
    EXPECT_EQ(core::G().AziendaSelezionata, "02");
    EXPECT_EQ(shell_.chiamate("AttivaAziendaSelezionata").size(), 1u);
    ASSERT_TRUE(core::G().ComboAziendaSelezionata);
    EXPECT_EQ(core::G().ComboAziendaSelezionata->Azienda, "02");

    // Row 0 belongs to 01 while 02 is now selected, so the double click has to change company
    // before it accepts.
    w.doppioClic(0);  // switches back and closes with the customer
    EXPECT_EQ(core::G().AziendaSelezionata, "01");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_NE(w.ClienteSerial, 0);
}

TEST_F(ClientiTrovatiFinestraTest, TheWholeAddressShows) {
    frmClientiTrovati w;
    w.carica();
    w.resize(1024, 700);
    w.show();
    ASSERT_EQ(w.Griglia->rowCount(), 2);
    // Street, then postcode and town on a line of their own, without the
    // host's trailing blanks; the row is as high as the address wrapped in
    // its column.
    const QString indirizzo = w.Griglia->item(0, 7)->text();
    EXPECT_EQ(indirizzo.split('\n'), (QStringList{"VIA GIUSEPPE GARIBALDI 124", "59100 PRATO"}));
    // Works out the width left for text inside a cell: the style's focus margin plus one pixel,
    // taken off on both sides. The rectangle's height of 100000 is there so that only the width
    // limits the wrapping.
    const int margine = w.Griglia->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.Griglia) + 1;
    const QRect spazio(0, 0, w.Griglia->columnWidth(7) - 2 * margine, 100000);
    const QFontMetrics m(w.Griglia->font());
    // At least two lines, because the address holds a line break; a narrow column can wrap the
    // street and give more, and every row must be high enough for that number.
    const int righe = m.boundingRect(spazio, Qt::TextWordWrap, indirizzo).height() / m.lineSpacing();
    EXPECT_GE(righe, 2);
    for (int r = 0; r < w.Griglia->rowCount(); ++r)
        EXPECT_GE(w.Griglia->rowHeight(r), righe * m.lineSpacing());
    EXPECT_LE(w.frameGeometry().height(), 768);
}

TEST_F(ClientiTrovatiFinestraTest, NewCustomerAndNewSearch) {
    frmClientiTrovati w;
    w.carica();
    w.clic(0);
    dialoghi_.expect("frmNewClient", [](QDialog& d) {
        EXPECT_NE(d.findChild<QLabel*>("Label1")->text().indexOf("non e' gestita"), -1);
        d.reject();
    });
    QTest::mouseClick(w.Command1, Qt::LeftButton);  // no customer made: the list stays
    EXPECT_EQ(w.ClienteCodice, "010000001");
    // Rejecting the new-customer window leaves 1 here, and the customer clicked before stays
    // picked.
    EXPECT_EQ(core::G().EsitoSchedaCliente, 1);

    dialoghi_.expect("frmNewClient", [](QDialog& d) {
        auto* scheda = d.findChild<QTableWidget*>("Scheda");
        ASSERT_TRUE(scheda);
        ASSERT_GT(scheda->rowCount(), 3);
        // Italian labels, never the table's column names.
        QStringList etichette;
        // Labels stand in columns 0 and 2. A cell may have no item, so each is tested before its
        // text is read.
        for (int r = 0; r < scheda->rowCount(); ++r)
            for (int c : {0, 2})
                if (scheda->item(r, c))
                    etichette << scheda->item(r, c)->text();
        EXPECT_TRUE(etichette.contains("Ragione Sociale")) << etichette.join(", ").toStdString();
        EXPECT_TRUE(etichette.contains(QString::fromUtf8("Località")));
        EXPECT_FALSE(etichette.contains("ragione_sociale1"));
        // The whole card shows without scrolling on a screen that has room.
        EXPECT_FALSE(scheda->verticalScrollBar()->isVisible());
        d.reject();
    });
    QTest::mouseClick(w.Command2, Qt::LeftButton);  // the record, read-only; the list stays

    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    // Cancelling clears the serial and the name but not the code, so a caller must look at
    // ClienteSerial to know whether a customer was chosen: 0 here, non-zero after a double click.
    EXPECT_EQ(w.ClienteSerial, 0);
    EXPECT_EQ(w.Cliente, "");
    EXPECT_EQ(w.ClienteCodice, "010000001");  // kept from the click
}

}  // namespace
}  // namespace kaldu::ui
