// The sales-area groups window offscreen on the terminal fixture's root: a
// list dragged onto a group joins it (or is refused), Conferma stores and
// closes, Chiudi stores nothing, a new group through its dialog, and the
// groups tree printed.
#include "platform/qt/QtPrinter.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/terminal/TerminalFixture.h"
#include "ui/terminal/frmDefAree.h"
#include "ui/terminal/frmNewGruppo.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

namespace kaldu::ui {
namespace {

// Drives the groups window over price lists in company 01's database and one stored area in the
// terminal database. TV_AC shows the lists and TV_NEWAC the groups; drops, deletes and dialogs
// change the window's own state, and the area table is read back after Chiudi and after Conferma.
// Modal windows are answered by callbacks queued beforehand, and prints go to a recording printer
// unless a test puts a PDF printer in its place. PreparaForm() comes before any use of a window
// that is not opened through mostra().
class DefAreeTest : public terminal::test::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr) VALUES "
                         "('A23', 'ITA', 'EUR', 'MT', 'ESTATE'), ('B11', 'ITA', 'EUR', 'MT', 'ESTATE'), "
                         "('B11', 'EXP', 'USD', 'YD', 'EXPORT')");
        avvia();
        // The stored area already holds A23, so the tests start with one group, ESTATE, and with
        // both B11 lists outside it.
        terminal::ApriTerminale()->execute(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, Um) VALUES "
            "('01', '001', 'ESTATE', 'A23', 'ITA', 'EUR', 'MT')");
    }

    static QTreeWidget* albero(QWidget& w, const char* nome) { return child<QTreeWidget>(w, nome); }
    // Searches nested items too and gives the first whose text contains `testo`, or null when none
    // does. Callers need a text that is specific enough: "ESTATE" alone would fit both the group
    // and the lists inside it.
    static QTreeWidgetItem* voce(QTreeWidget* t, const QString& testo) {
        const auto trovate = t->findItems(testo, Qt::MatchContains | Qt::MatchRecursive);
        return trovate.isEmpty() ? nullptr : trovate.first();
    }
    // Drags `da` and drops it on `su`: what the source tree gives its drag,
    // handed to the target tree's drop (offscreen Qt runs no real drag).
    static void trascina(QTreeWidgetItem* da, QTreeWidget* verso, QTreeWidgetItem* su) {
        // The casts are unchecked, so both trees must really be AlberoChiavi.
        auto* sorgente = static_cast<AlberoChiavi*>(da->treeWidget());
        auto* destinazione = static_cast<AlberoChiavi*>(verso);
        // Owned here because no real drag exists to take the data over; it has to live until
        // rilascia() returns.
        std::unique_ptr<QMimeData> dati(sorgente->datiTrascinamento(sorgente->chiave(da)));
        destinazione->rilascia(dati.get(), destinazione->chiave(su));
    }
    static void click(QWidget& w, const char* nome) {
        QTest::mouseClick(child<QPushButton>(w, nome), Qt::LeftButton);
    }

    // Declaration order matters: each scoped object follows the one it refers to, so it is built
    // after it and destroyed before it.
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
    test::RecordingPrinter stampante_;
    platform::ScopedPrinter scopedStampante_{stampante_};
};

TEST_F(DefAreeTest, AListDraggedOntoAGroupJoinsItUnlessItsCurrencyDiffers) {
    frmDefAree f;
    f.PreparaForm();
    f.show();
    auto* ac = albero(f, "TV_AC");
    auto* newac = albero(f, "TV_NEWAC");
    newac->expandAll();
    // The second root is B11 and its first child the ITA list. Red marks a list that is in no
    // group yet, which the colour checks after the drop and after the delete rely on.
    auto* b11 = ac->topLevelItem(1)->child(0);
    ASSERT_EQ(b11->foreground(0).color(), QColor(255, 0, 0));
    trascina(b11, newac, voce(newac, "ESTATE # EUR/MT"));
    // Looked up again rather than kept from before the drop, so the test does not depend on tree
    // items surviving a change.
    auto* gruppo = voce(newac, "ESTATE # EUR/MT");
    ASSERT_EQ(gruppo->childCount(), 2);
    EXPECT_EQ(gruppo->child(1)->text(0), "B11 ITA EUR/MT ESTATE ");
    EXPECT_NE(ac->topLevelItem(1)->child(0)->foreground(0).color(), QColor(255, 0, 0));

    // B11's other list is EXP in USD/YD, against the group's EUR/MT: the drop must give the
    // message and leave the group at two lists.
    trascina(ac->topLevelItem(1)->child(1), newac, voce(newac, "ESTATE # EUR/MT"));
    EXPECT_EQ(box_.texts(), std::vector<std::string>{terminal::MSG_DIVISA_UM});
    EXPECT_EQ(voce(newac, "ESTATE # EUR/MT")->childCount(), 2);

    // Delete takes the selected list out again.
    newac->setCurrentItem(voce(newac, "B11 ITA"));
    QTest::keyClick(newac, Qt::Key_Delete);
    EXPECT_EQ(voce(newac, "ESTATE # EUR/MT")->childCount(), 1);
    EXPECT_EQ(ac->topLevelItem(1)->child(0)->foreground(0).color(), QColor(255, 0, 0));
}

TEST_F(DefAreeTest, ConfermaStoresAndClosesChiudiStoresNothing) {
    dialoghi_.expect("frmDefAree", [](QDialog& d) {
        auto& f = static_cast<frmDefAree&>(d);
        f.logica.NuovoGruppo("VUOTO");
        f.ridisegna();
        QTest::mouseClick(child<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
    frmDefAree chiusa;
    chiusa.mostra();
    EXPECT_EQ(chiusa.result(), QDialog::Rejected);
    // The collection still reads "A23" without padding, so the row is the one inserted in SetUp,
    // neither rewritten nor joined by VUOTO.
    EXPECT_EQ(righe("SELECT Codice, Descrizione, Collezione FROM AreeDiVendita"), "001|ESTATE|A23");

    dialoghi_.expect("frmDefAree", [](QDialog& d) {
        auto& f = static_cast<frmDefAree&>(d);
        f.inserisci(f.logica.TV_AC.Nodi()[3].chiave,
                    "ESTATE001");  // B11 ITA, after A23's root and list and B11's root
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    });
    frmDefAree confermata;
    confermata.mostra();
    EXPECT_EQ(confermata.result(), QDialog::Accepted);
    // B11 takes over the group's code 001 and description. Both rows now carry padded values, "A23
    // " at five characters and "ITA    " at seven, so storing also rewrote the row that was
    // already there.
    EXPECT_EQ(righe("SELECT Codice, Descrizione, Collezione, Raggr FROM AreeDiVendita ORDER BY Collezione"),
              "001|ESTATE|A23  |ITA    ;001|ESTATE|B11  |ITA    ");
}

TEST_F(DefAreeTest, ANewGroupThroughItsDialog) {
    frmDefAree f;
    f.PreparaForm();
    dialoghi_.expect("frmNewGruppo", [](QDialog& d) {
        child<QLineEdit>(d, "txtAreaDiVendita")->setText("PRIMAVERA");
        child<QLineEdit>(d, "txtDivisa")->setText("EUR");
        child<QLineEdit>(d, "txtUM")->setText("MT");
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    });
    click(f, "Command1");
    EXPECT_FALSE(core::G().OperazioneAnnullata);
    EXPECT_TRUE(voce(albero(f, "TV_NEWAC"), "PRIMAVERA # EUR/MT"));
    dialoghi_.expect("frmNewGruppo", [](QDialog& d) {
        QTest::mouseClick(child<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
    click(f, "Command1");
    EXPECT_TRUE(core::G().OperazioneAnnullata);
    // Two groups: ESTATE from the fixture and PRIMAVERA from the first dialog. The cancelled one
    // added nothing.
    EXPECT_EQ(albero(f, "TV_NEWAC")->topLevelItemCount(), 2);
}

TEST_F(DefAreeTest, PrintExpandsEveryGroupPrintsItAndCollapsesAll) {
    frmDefAree f;
    f.PreparaForm();
    click(f, "Command4");
    const auto testi = stampante_.texts();
    ASSERT_GE(testi.size(), 4u);
    EXPECT_EQ(testi[0], "Definizione Aree di Vendita");
    EXPECT_NE(std::find(testi.begin(), testi.end(), "ESTATE # EUR/MT"), testi.end());
    // A list's text on the paper shows that its group was expanded while printing, since the
    // groups are collapsed again by the end.
    EXPECT_NE(std::find(testi.begin(), testi.end(), "A23 ITA EUR/MT ESTATE "), testi.end());
    EXPECT_NE(std::find(testi.begin(), testi.end(), "Pag. 1"), testi.end());
    EXPECT_EQ(stampante_.dialogs, 0);
    EXPECT_FALSE(stampante_.of(test::RecordingPrinter::Kind::Picture).empty());  // the node images
    // Expansion is held twice, in the logic's nodes and in the Qt tree, so both are checked.
    for (const auto& n : f.logica.TV_NEWAC.Nodi())
        EXPECT_FALSE(n.espanso);
    EXPECT_FALSE(voce(albero(f, "TV_NEWAC"), "ESTATE # EUR/MT")->isExpanded());
}

TEST_F(DefAreeTest, TheGroupsTreePrintsToAPdf) {
    const auto pdf = root_.path() / "aree.pdf";
    platform::QtPrinter qt({platform::DestinazioneStampa::Tipo::FilePdf, pdf});
    platform::ScopedPrinter scoped(qt);
    frmDefAree f;
    f.PreparaForm();
    click(f, "Command4");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    EXPECT_TRUE(box_.texts().empty());
}

// A PDF that cannot be written is no print: said, and false to the caller.
TEST_F(DefAreeTest, APrintThatCannotBeWrittenIsSaidAndReturnsFalse) {
    // A plain file stands where the folder should be, so the path below it cannot be created
    // whatever the user's permissions.
    const auto nonCartella = root_.path() / "non-una-cartella";
    std::ofstream(nonCartella) << "a file where the folder should be";
    platform::QtPrinter qt({platform::DestinazioneStampa::Tipo::FilePdf, nonCartella / "aree.pdf"});
    platform::ScopedPrinter scoped(qt);
    frmDefAree f;
    f.PreparaForm();
    std::string motivo;
    EXPECT_FALSE(f.stampa(&motivo));
    EXPECT_NE(motivo.find("non-una-cartella"), std::string::npos) << motivo;
    EXPECT_EQ(box_.texts().size(), 1u);
    // The failure must come back through printGruppo() as well, and the tree must still end
    // collapsed.
    EXPECT_FALSE(f.printGruppo());
    EXPECT_FALSE(voce(albero(f, "TV_NEWAC"), "ESTATE # EUR/MT")->isExpanded());
}

}  // namespace
}  // namespace kaldu::ui
