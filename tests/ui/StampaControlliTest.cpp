// The check-results windows and the checkable list they stand on, offscreen,
// on a company database of a temporary root.
#include "core/Globals.h"
#include "core/Shell.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"
#include "ui/checks/frmStampaControlli.h"
#include "ui/checks/frmStampaControlliL.h"
#include "ui/common/Finestre.h"
#include "ui/common/ListaSpuntabile.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace kaldu::ui {
namespace {

using test::RecordingPrinter;

// Runs the check-results windows on a small database: the query held in the global TestoSql fills
// a list of ticked rows, which the window either hands back as the values of one column or prints.
// The windows are modal, so each test queues a script first and the script works the buttons while
// the opening call is still running. Printing goes to a recording printer whose operations are
// then compared with the expected texts and positions. The globals are shared by the whole
// process, so they are reset before and after each test. The checkable list is also tested alone,
// without a window or a query.
class StampaControlliTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::ResetGlobals();
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        core::G().AziendaSelezionata = "01";
        // The folder has to exist before the database file is created in it.
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        db_ = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
        // Three rows with distinct serials, so a missing one can be told; the third has a Null
        // collection to show how a Null is displayed and printed.
        storage::Database::createEmpty(db_, "CREATE TABLE TMP_AC(Listino TEXT, Collezione TEXT, Serial TEXT);"
                                            "INSERT INTO TMP_AC VALUES('001','C1','A100');"
                                            "INSERT INTO TMP_AC VALUES('002','C1','A200');"
                                            "INSERT INTO TMP_AC VALUES('003',NULL,'A300');");
        // The ORDER BY fixes the row order, on which the tests rely when they address rows by
        // position or by key.
        core::G().TestoSql = "SELECT Listino, Collezione, Serial FROM TMP_AC ORDER BY Listino";
    }
    void TearDown() override { core::ResetGlobals(); }

    static void click(QWidget& w, const char* nome) {
        QTest::mouseClick(child<QPushButton>(w, nome), Qt::LeftButton);
    }

    // Order matters here: each scoped guard follows the object it refers to, so it is destroyed
    // first and never points at a dead object.
    test::TempRoot root_;
    std::filesystem::path db_;
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    core::ShellDiProva shell_;
    core::ScopedShell scopedShell_{shell_};
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
    RecordingPrinter stampante_;
    platform::ScopedPrinter scopedStampante_{stampante_};
};

TEST_F(StampaControlliTest, GetColumnValuesGivesTheColumnOfTheRowsStillTicked) {
    // The same unticking is done in both cases and only the closing button differs: "Correggi"
    // returns the rows still ticked, "Chiudi" returns nothing at all.
    const struct {
        const char* nome;
        const char* pulsante;
        std::vector<std::string> attesi;
    } casi[] = {
        {"Correggi", "cmdCorreggi", {"A100", "A300"}},
        {"Chiudi", "cmdCancel", {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        frmStampaControlli w;
        dialoghi_.expect("frmStampaControlli", [&](QDialog& d) {
            auto* lv = child<ListaSpuntabile>(d, "LV");
            EXPECT_EQ(child<QLabel>(d, "Label7")->text(), "Controllo articoli non associati a listini");
            // The widget counts columns from 0, getColumnValues from 1: index 2 here and column 3
            // in the call below are both Serial.
            EXPECT_EQ(lv->headerItem()->text(2), "Serial");
            ASSERT_EQ(lv->topLevelItemCount(), 3);
            EXPECT_EQ(lv->topLevelItem(2)->text(1), "");  // a Null
            EXPECT_EQ(lv->chiaviSpuntate().size(), 3);
            // Keys follow the row order from "1", so "2" is the row of A200, leaving A100 and
            // A300.
            lv->spunta("2", false);
            click(d, c.pulsante);
        });
        // The window opens inside this call, so the script above has run to its end by the time
        // the values come back.
        EXPECT_EQ(w.getColumnValues("Controllo articoli non associati a listini", 3, 6), c.attesi);
        // The third argument stays readable in opzione after the window has closed.
        EXPECT_EQ(w.opzione, 6);
    }
}

TEST_F(StampaControlliTest, ColumnOutOfRangeAndWritingStatementsAreRefusedBeforeTheWindowShows) {
    frmStampaControlli w;
    // The query has three columns and numbering starts at 1, so 4 is the first number past the
    // end.
    EXPECT_THROW(w.getColumnValues("t", 4, 6), Error);
    core::G().TestoSql = "DELETE FROM TMP_AC";
    EXPECT_THROW(w.mostra(), Error);
    auto db = storage::Database::open(db_);
    // Counting the rows through a new connection shows that the DELETE never ran, not merely that
    // an error was raised.
    auto rs = db->openQuery("SELECT COUNT(*) FROM TMP_AC");
    EXPECT_EQ(rs.field(0).toInt(), 3);
    EXPECT_TRUE(dialoghi_.opened().empty());
}

TEST_F(StampaControlliTest, StampaPrintsEveryRowUnderTheTitle) {
    frmStampaControlliL w;
    w.impostaTitolo("Controllo di congruita' Aree di Vendita a seguito modifica listini");
    dialoghi_.expect("frmStampaControlliL", [&](QDialog& d) {
        // Searched with findChild, which gives a null pointer for a missing button: this window
        // offers no correction.
        EXPECT_EQ(d.findChild<QPushButton*>("cmdCorreggi"), nullptr);
        EXPECT_TRUE(child<QLabel>(d, "Label1")->text().startsWith("A seguito delle modifiche"));
        child<ListaSpuntabile>(d, "LV")->spunta("1", false);  // printing takes every row
        // Printing does not close the window, so a second click is needed; that click is also why
        // mostra returns Rejected.
        click(d, "cmdOK");
        click(d, "cmdCancel");
    });
    EXPECT_EQ(w.mostra(), QDialog::Rejected);
    // The texts in printing order: title, headings, then the cells row by row, and the page number
    // last. The Null is printed as an empty text, which keeps its place among the cells, and A100
    // is there although its row was unticked.
    const std::vector<std::string> attesi = {
        "Controllo di congruita' Aree di Vendita a seguito modifica listini",
        "Listino",
        "Collezione",
        "Serial",
        "001",
        "C1",
        "A100",
        "002",
        "C1",
        "A200",
        "003",
        "",
        "A300",
        "Pag. 1"};
    EXPECT_EQ(stampante_.texts(), attesi);
    EXPECT_EQ(stampante_.of(RecordingPrinter::Kind::End).size(), 1U);
    EXPECT_EQ(stampante_.dialogs, 1);
    EXPECT_TRUE(box_.calls().empty());
}

// The texts of the list printed by "Stampa" (title and footer left out),
// by page and line: a line is the texts printed at one height.
std::map<std::pair<int, double>, std::vector<RecordingPrinter::Op>> righeStampate(const RecordingPrinter& p) {
    // The key sorts by page and then by height, so iterating goes down each page in turn; the
    // texts of one line must share exactly the same y to be grouped.
    std::map<std::pair<int, double>, std::vector<RecordingPrinter::Op>> righe;
    for (const auto& op : p.of(RecordingPrinter::Kind::Text))
        if (op.font.size == 9)  // the list's font: the title is 12, the footer 8
            righe[{op.page, op.y}].push_back(op);
    return righe;
}

// The recording printer's width of a text: 10 twips a point a character.
double larghezza(const RecordingPrinter::Op& op) {
    // Counts code points and not UTF-8 bytes, so an accented letter is one character wide.
    // "Serial" in size 9 measures 10 * 9 * 6 = 540 twips.
    return 10.0 * op.font.size * double(QString::fromStdString(op.text).toUcs4().size());
}

// The columns are measured in the font they print in: on every printed line
// each value ends before the next column starts (a value with line breaks,
// printed on one line, too), and every column is printed within the page,
// those beyond its width on further pages.
TEST_F(StampaControlliTest, PrintedColumnsNeverTouchAndNoneIsLeftOut) {
    // Narrow on screen, as wide as any other letter on the recording printer.
    std::string colonne, valori;
    // Value lengths run from 8 to 12 characters: column 5 gets 8, column 1 gets 9, column 4 gets
    // 12. At size 9 the longest needs 1080 twips, so 24 such columns cannot fit on one page.
    for (int c = 1; c <= 24; ++c) {
        colonne += std::string(c > 1 ? ", " : "") + "C" + std::to_string(c) + " TEXT";
        valori += std::string(c > 1 ? ", " : "") + "'" + std::string(std::size_t(8 + c % 5), 'i') + "'";
    }
    auto db = storage::Database::open(db_);
    db->execute("CREATE TABLE Largo(Descrizione TEXT, Serial TEXT, " + colonne + ")");
    db->execute("INSERT INTO Largo VALUES('Articolo senza prezzo', '300301', " + valori + ")");
    db->execute("INSERT INTO Largo VALUES('illimitato iiiiiiiiiiiiiii', '1', " + valori + ")");
    // One value holds a lone line feed, the other a CR LF pair. Each control character is expected
    // to print as one space, hence one space before "GRAN" and two in "2  X".
    db->execute("INSERT INTO Largo VALUES('GRANDE ISOLA DI' || char(10) || 'GRAN BRETAGNA', "
                "'2' || char(13, 10) || 'X', " +
                valori + ")");
    // Closes the test's own connection before the window opens the same file.
    db.reset();
    core::G().TestoSql = "SELECT * FROM Largo";
    frmStampaControlli w;
    dialoghi_.expect("frmStampaControlli", [&](QDialog& d) {
        click(d, "cmdOK");
        click(d, "cmdCancel");
    });
    w.mostra();

    // Gathers every text seen on any page, so the check below can tell a column that was left out
    // from one moved to a further page.
    std::set<std::string> stampate;
    const auto righe = righeStampate(stampante_);
    ASSERT_FALSE(righe.empty());
    for (const auto& [dove, testi] : righe) {
        SCOPED_TRACE("page " + std::to_string(dove.first) + " y " + std::to_string(dove.second));
        for (std::size_t i = 0; i < testi.size(); ++i) {
            stampate.insert(testi[i].text);
            // The right-hand limit is 12000 - 850 = 11150 twips, and it is the end of the text
            // that must respect it, not just its start.
            EXPECT_LE(testi[i].x + larghezza(testi[i]), 12000 - 850) << testi[i].text;
            // The last text of a line has no neighbour and is bound only by the page limit above.
            // The strict comparison also rejects values that just touch.
            if (i + 1 < testi.size())
                EXPECT_LT(testi[i].x + larghezza(testi[i]), testi[i + 1].x)
                    << "'" << testi[i].text << "' runs into '" << testi[i + 1].text << "'";
        }
    }
    for (const char* atteso : {"Descrizione", "Serial", "C1", "C12", "C24", "Articolo senza prezzo", "300301",
                               "GRANDE ISOLA DI GRAN BRETAGNA", "2  X"})
        EXPECT_TRUE(stampate.contains(atteso)) << atteso;
    // The further pages start with the first column, so that a row can be told.
    const int pagine = stampante_.of(RecordingPrinter::Kind::End).front().page;
    EXPECT_GT(pagine, 1);
    for (int p = 1; p <= pagine; ++p) {
        // No line lies above height 0, so the lower bound is the topmost list line of page p.
        const auto& primaRiga = righe.lower_bound({p, 0.0})->second;
        ASSERT_FALSE(primaRiga.empty());
        EXPECT_EQ(primaRiga.front().text, "Descrizione") << "page " << p;
    }
}

TEST_F(StampaControlliTest, EnterOnAFocusedButtonClicksIt) {
    // The expected result for "cmdOK" is Rejected because printing leaves the window open and the
    // script then closes it with "Chiudi"; only that case raises the print count.
    const struct {
        bool areeVendita;
        const char* pulsante;
        int esito;
        int stampe;
    } casi[] = {
        {false, "cmdCorreggi", QDialog::Accepted, 0},
        {false, "cmdCancel", QDialog::Rejected, 0},
        {true, "cmdOK", QDialog::Rejected, 1},
        {true, "cmdCancel", QDialog::Rejected, 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.pulsante);
        std::unique_ptr<frmStampaControlli> w(c.areeVendita ? new frmStampaControlliL
                                                            : new frmStampaControlli);
        // The recorder is shared by all the cases and its count only grows, so each case compares
        // with the count at its start.
        const int primaStampe = stampante_.dialogs;
        // The two classes open under different names, so the expectation takes the name from the
        // window just built.
        dialoghi_.expect(w->objectName().toStdString(), [&](QDialog& d) {
            auto* b = child<QPushButton>(d, c.pulsante);
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Return);
            if (c.stampe > 0) {  // printing leaves the window open
                EXPECT_TRUE(d.isVisible());
                click(d, "cmdCancel");
            }
        });
        EXPECT_EQ(w->mostra(), c.esito);
        EXPECT_EQ(stampante_.dialogs - primaStampe, c.stampe);
    }
}

TEST_F(StampaControlliTest, CheckableListKeysWidthsAndPrintedColumns) {
    ListaSpuntabile lista;
    // Widths are given in characters and turned into pixels by larghezzaQ; a column with no
    // alignment named keeps the default.
    lista.impostaColonne({{"Codice", 6}, {"Descrizione", 20, printing::ALLINEA_DESTRA}, {"Nascosta", 5}});
    lista.setColumnHidden(2, true);
    EXPECT_EQ(lista.columnWidth(0), larghezzaQ(lista, 6));
    EXPECT_EQ(lista.columnWidth(1), larghezzaQ(lista, 20));
    // "b" is added before "a" so that the check of chiavi can tell insertion order from
    // alphabetical order.
    lista.aggiungi("b", {"02", "Seconda", "x"});
    lista.aggiungi("a", {"01", "Prima", "y"}, false);
    try {
        // A refused duplicate must leave no trace: the keys checked below are still just "b" and
        // "a".
        lista.aggiungi("a", {"03"});
        FAIL() << "a key used twice";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::KeyAlreadyAssociated);
    }
    EXPECT_EQ(lista.chiavi(), (QStringList{"b", "a"}));
    EXPECT_EQ(lista.chiaviSpuntate(), QStringList{"b"});
    EXPECT_EQ(lista.elemento("a")->text(1), "Prima");
    lista.rimuovi("b");
    // An unknown or removed key gives a null pointer, not an error, so callers have to test the
    // result.
    EXPECT_EQ(lista.elemento("b"), nullptr);
    EXPECT_EQ(lista.chiavi(), QStringList{"a"});

    // The argument multiplies the pixel widths: a column of w pixels is handed to the printer as w
    // * 15.
    const auto elenco = lista.perStampa(15);
    ASSERT_EQ(elenco.ColumnHeaders.size(), 3U);
    EXPECT_DOUBLE_EQ(elenco.ColumnHeaders[1].Width, larghezzaQ(lista, 20) * 15.0);
    EXPECT_EQ(elenco.ColumnHeaders[1].Alignment, printing::ALLINEA_DESTRA);
    EXPECT_EQ(elenco.ColumnHeaders[2].Width, 0);  // hidden: not printed
    // The remaining row was added unticked and is still passed on: ticks do not decide what is
    // printed.
    ASSERT_EQ(elenco.ListItems.size(), 1U);
    EXPECT_EQ(elenco.ListItems[0].Text, "01");
    // The first cell goes into Text and the others into SubItems. The hidden column keeps its
    // value "y" and is dropped by its zero width alone, so cells and headings stay in step.
    EXPECT_EQ(elenco.ListItems[0].SubItems, (std::vector<std::string>{"Prima", "y"}));
}

}  // namespace
}  // namespace kaldu::ui
