// `kaldu window`: offscreen it shows and closes a window without waiting;
// the link parameter window makes a company's first parameter file;
// a confirmed event window stores the event and its participations
// through the model, for a new event and for a stored one whose rows were
// handed in and changed; a changed company is stored with its lines and
// keeps its warehouse path and orders folder.
#include "app/Command.h"
#include "app/Window.h"
#include "platform/DataRoot.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempRoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace kaldu::app {
namespace {

constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

class CmdWindowTest : public test::TempRootTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(platform::resolvePath("C:\\VORSEP\\KALDU2000"));
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfig));
        auto db = storage::Database::open(platform::resolvePath(kConfig));
        db->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Lanificio'), ('02', 'Tessuti')");
        db->execute("INSERT INTO LineeAzienda VALUES ('02', 'L1', 'Uomo'), ('02', 'L2', 'Donna')");
        db->execute(
            "INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, Scadenza, Sigla) "
            "VALUES (1, 'Marzo', '20260310', '20260315', 'MA')");
        db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        db->execute("INSERT INTO AziendePerManifestazione VALUES (1, '02', 'L1', 'AUT', 'Autunno'), "
                    "(1, '01', '  ', 'INV', 'Inverno')");
    }
    int window(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", platform::DataRoot::current().string(), "window"});
        out_.str("");
        err_.str("");
        return RunCommandLine(args, out_, err_);
    }
    std::string righe(const char* query) {
        return kaldu::test::rowsText(*storage::Database::open(platform::resolvePath(kConfig)), query);
    }
    static void click(QDialog& d, const char* nome) {
        QTest::mouseClick(ui::child<QPushButton>(d, nome), Qt::LeftButton);
    }

    std::ostringstream out_, err_;
};

TEST_F(CmdWindowTest, OffscreenEveryWindowOpensAndCloses) {
    ASSERT_GE(WindowOpeners().size(), 6u);
    for (const WindowOpener* o : WindowOpeners()) {
        // A window whose options start with a required company gets one.
        std::vector<std::string> a{o->nome};
        if (std::string_view(o->arguments).rfind("--company", 0) == 0)
            a.insert(a.end(), {"--company", "01"});
        const int esito = window(a);
        EXPECT_NE(esito, 2) << o->nome << err_.str();
        // Closed unconfirmed or refused: the reason is on stderr.
        if (esito == 1) {
            EXPECT_NE(err_.str().find("kaldu window: "), std::string::npos) << o->nome << err_.str();
        }
    }
    EXPECT_EQ(window({"Param", "--company", "01"}), 1);  // closed unconfirmed: no file made
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\system.net\\01dwhnt.ini")));
    EXPECT_EQ(window({"frmManifestazione"}), 1);
    EXPECT_NE(err_.str().find("nothing confirmed"), std::string::npos);
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Manifestazioni"), "1");
    EXPECT_EQ(window({"frmNessuna"}), 2);
    EXPECT_NE(err_.str().find("  frmManifestazione [--event CODE]\n"), std::string::npos) << err_.str();
    EXPECT_EQ(window({"frmOperatore", "--event", "1"}), 2);  // an option of another window
}

TEST_F(CmdWindowTest, ANewConfirmedEventIsStoredWithItsRows) {
    ui::ScriptedDialogs dialoghi;
    ui::ScopedModalRunner scoped(dialoghi);
    dialoghi.expect("frmManifestazione", [&](QDialog& w) {
        ui::child<QLineEdit>(w, "txtManifestazione")->setText("Settembre");
        ui::child<QLineEdit>(w, "txtSigla")->setText("SE");
        ui::child<QDateEdit>(w, "txtData")->setDate(QDate(2026, 3, 10));  // the active event's day
        ui::child<QDateEdit>(w, "txtScadenza")->setDate(QDate(2026, 9, 5));
        dialoghi.expect("frmAziendaManif", [](QDialog& d) {
            ui::child<QComboBox>(d, "cmbAzienda")->setCurrentIndex(1);
            ui::child<QComboBox>(d, "cmbLinea")->setCurrentIndex(1);
            ui::child<QLineEdit>(d, "txtCollezione")->setText("PE");
            ui::child<QLineEdit>(d, "txtDescrColl")->setText("Primavera");
            click(d, "cmdOK");
        });
        click(w, "Command1(0)");
        click(w, "cmdOK");
        EXPECT_TRUE(w.isVisible());  // refused: same day as the active event
        ui::child<QDateEdit>(w, "txtData")->setDate(QDate(2026, 9, 1));
        click(w, "cmdOK");
    });
    ASSERT_EQ(window({"frmManifestazione"}), 0) << err_.str();
    EXPECT_EQ(
        righe("SELECT Manifestazione, DescrizioneManifestazione, Data, Scadenza, Sigla FROM Manifestazioni "
              "ORDER BY Manifestazione"),
        "1|Marzo|20260310|20260315|MA;2|Settembre|20260901|20260905|SE");
    EXPECT_EQ(righe("SELECT Azienda, Linea, Collezione, DescrizioneCollezione FROM AziendePerManifestazione "
                    "WHERE Manifestazione = 2"),
              "02|L2|PE|Primavera");
    EXPECT_NE(out_.str().find("event: 2"), std::string::npos) << out_.str();
}

TEST_F(CmdWindowTest, AStoredEventShowsItsRowsAndKeepsOnlyThoseConfirmed) {
    ui::ScriptedDialogs dialoghi;
    ui::ScopedModalRunner scoped(dialoghi);
    dialoghi.expect("frmManifestazione", [&](QDialog& w) {
        auto* griglia = ui::child<QTableWidget>(w, "Griglia");
        ASSERT_EQ(griglia->rowCount(), 2);
        EXPECT_EQ(ui::child<QDateEdit>(w, "txtData")->date(), QDate(2026, 3, 10));
        griglia->selectRow(0);  // 01 / INV
        platform::ScriptedMessageBox si{platform::IDYES};
        platform::ScopedMessageBoxService scopedBox(si);
        click(w, "Command1(2)");
        EXPECT_EQ(griglia->rowCount(), 1);
        ui::child<QLineEdit>(w, "txtManifestazione")->setText("Marzo 2026");
        click(w, "cmdOK");  // an existing event is not compared with the active one
    });
    ASSERT_EQ(window({"frmManifestazione", "--event", "1"}), 0) << err_.str();
    EXPECT_EQ(righe("SELECT Manifestazione, DescrizioneManifestazione, Data FROM Manifestazioni"),
              "1|Marzo 2026|20260310");
    EXPECT_EQ(righe("SELECT Azienda, Linea, Collezione FROM AziendePerManifestazione"), "02|L1|AUT");
}

TEST_F(CmdWindowTest, ParamOnACompanyWithoutAFileStartsEmptyAndConfermaMakesIt) {
    const auto file = platform::resolvePath("c:\\vorsep\\system.net\\01dwhnt.ini");
    ui::ScriptedDialogs dialoghi;
    ui::ScopedModalRunner scoped(dialoghi);
    dialoghi.expect("Param", [&](QDialog& w) {
        const std::pair<const char*, const char*> valori[] = {
            {"txtLocazioneDB", "c:\\vorsep\\dwh"},
            {"txtCodiceDitta", "001"},
            {"txtIndirizzoIP", "127.0.0.1"},
            {"txtStagione", "7"},
            {"txtClienteDa", "1"},
            {"txtClienteA", ""},
            {"txtFattureDa", "000001"},
            {"txtEsercizioBil", "026"},
        };
        for (const auto& [nome, valore] : valori) {
            auto* e = ui::child<QLineEdit>(w, nome);
            EXPECT_EQ(e->text(), "") << nome;
            e->setText(valore);
        }
        click(w, "cmdConferma");
    });
    ASSERT_EQ(window({"Param", "--company", "01"}), 0) << err_.str();
    EXPECT_EQ(std::filesystem::file_size(file), 408u);
    EXPECT_NE(out_.str().find("LocazioneDB=c:\\vorsep\\dwh\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("ClienteA=\n"), std::string::npos) << out_.str();

    EXPECT_EQ(window({"Param"}), 2);  // a company is needed
}

}  // namespace
}  // namespace kaldu::app

namespace kaldu::app {
namespace {

// The check-results window from the command line: the values handed back
// by getColumnValues, and a printed list whose PDF path is printed.
TEST_F(CmdWindowTest, CheckResultsHandBackTheColumnAndPrintToAPdf) {
    const auto cartella = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01");
    std::filesystem::create_directories(cartella);
    storage::Database::createEmpty(cartella / "vorsep.mdb",
                                   "CREATE TABLE TMP_AC(Listino TEXT, Collezione TEXT, Serial TEXT);"
                                   "INSERT INTO TMP_AC VALUES('001','C1','A100'), ('002','C1','A200');");
    ui::ScriptedDialogs dialoghi;
    ui::ScopedModalRunner scoped(dialoghi);
    dialoghi.expect("frmStampaControlli", [](QDialog& d) { click(d, "cmdCorreggi"); });
    ASSERT_EQ(window({"frmStampaControlli", "--company", "01", "--column", "3"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "value: A100\nvalue: A200\nrows: 2\n");

    const auto pdf = platform::DataRoot::current() / "controlli.pdf";
    qputenv("KALDU_PRINTER", ("pdf:" + pdf.string()).c_str());
    dialoghi.expect("frmStampaControlli", [](QDialog& d) {
        QTest::qWait(0);  // the --print step runs once the window shows
        click(d, "cmdCancel");
    });
    const int esito = window({"frmStampaControlli", "--company", "01", "--print"});
    qunsetenv("KALDU_PRINTER");
    ASSERT_EQ(esito, 0) << err_.str();
    EXPECT_EQ(out_.str(), "rows: 2\nprinted: " + pdf.string() + "\n");
    EXPECT_GT(std::filesystem::file_size(pdf), 0U);
    EXPECT_EQ(window({"frmStampaControlli", "--company", "09"}), 1);  // no database for company 09
}

// The customer's card hands back the customer it shows and no other: a
// serial nobody has, a card that cannot be read and a new customer hand
// back none, and say why.
TEST_F(CmdWindowTest, TheCustomerCardHandsBackOnlyACustomerItShows) {
    const auto cartella = root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
    storage::CreateFromSchema("vorsep", cartella / "vorsep.mdb");
    storage::Database::open(cartella / "vorsep.mdb")
        ->execute("INSERT INTO Clienti (cliente, ragione_sociale1) VALUES ('010000001', 'TESSILE BIANCHI')");
    struct Caso {
        std::vector<std::string> argv;
        int esito;
        const char* uscita;  // stdout
        const char* motivo;  // on stderr
    } casi[] = {
        {{"--company", "01", "--serial", "1"}, 0, "ClienteSerial: 1\n", ""},
        {{"--company", "01", "--serial", "999"}, 1, "", "no customer of company 01 has serial 999"},
        {{"--company", "01"}, 1, "", "creating a customer is not part of this system"},
        {{"--company", "02", "--serial", "1"}, 1, "", "the customer with serial 1 cannot be read: "},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        std::vector<std::string> argv{"frmNewClient"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        EXPECT_EQ(window(argv), c.esito) << err_.str();
        EXPECT_EQ(out_.str(), c.uscita);
        EXPECT_NE(err_.str().find(c.motivo), std::string::npos) << err_.str();
    }
}

// A picture is put in place as every file the system writes. What that
// rule refuses fails the command with the reason before the window opens,
// and is left as it is: a folder, a link to nothing (nothing is written
// where it points), a link out of the data root, a read-only file (also
// for the super-user); a save the system refuses fails it after. A link to
// a file inside the root is written through, the link kept; a plain path
// outside the root is the user's to name.
TEST_F(CmdWindowTest, APictureThatCannotBeSavedFailsWithTheReason) {
    namespace fs = std::filesystem;
    const auto base = platform::DataRoot::current();
    const auto fuori = base.parent_path() / ("fuori-" + base.filename().string() + ".png");
    const auto contenuto = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    fs::create_directories(base / "cartella.png");
    fs::create_symlink(base / "altrove.png", base / "sospeso.png");
    fs::create_symlink(base / "manca" / "x.png", base / "nel-vuoto.png");
    std::ofstream(fuori) << "outside";
    fs::create_symlink(fuori, base / "uscita.png");
    std::ofstream(base / "sola-lettura.png") << "old";
    fs::permissions(base / "sola-lettura.png", fs::perms(0444));
    const auto lungo = base / (std::string(300, 'x') + ".png");
    // The system's own reasons come in the desktop's language: for those
    // the case states what the program says before them, and that one
    // follows.
    const struct {
        fs::path file;
        std::string motivo;
        bool ragioneDelSistema = false;
    } casi[] = {
        {base / "cartella.png", "is a folder, not a file"},
        {base / "sospeso.png", "which does not exist"},
        {base / "nel-vuoto.png", "which does not exist"},
        {base / "uscita.png", "which leaves the data root"},
        {base / "sola-lettura.png", "is read-only"},
        {lungo, "the picture could not be saved to " + lungo.string() + ": ", true},
        // No file can be made there, not even by the super-user: the save
        // itself fails, after the window was drawn.
        {"/proc/kaldu-finestra.png", "the picture could not be saved to /proc/kaldu-finestra.png: ", true},
    };
    for (const char* finestra : {"frmOperatori", "frmAttesa"}) {
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(finestra) + " " + c.file.filename().string().substr(0, 20));
            EXPECT_EQ(window({finestra, "--grab", c.file.string()}), 1);
            const auto dove = err_.str().find(c.motivo);
            ASSERT_NE(dove, std::string::npos) << err_.str();
            if (c.ragioneDelSistema) {
                EXPECT_NE(err_.str().find_first_not_of(" \n", dove + c.motivo.size()), std::string::npos)
                    << "no reason after: " << err_.str();
            }
            EXPECT_NE(err_.str().rfind("kaldu window: "), std::string::npos) << err_.str();
        }
    }
    EXPECT_FALSE(fs::exists(base / "altrove.png"));
    EXPECT_TRUE(fs::is_symlink(base / "sospeso.png"));
    EXPECT_EQ(contenuto(fuori), "outside");
    EXPECT_EQ(contenuto(base / "sola-lettura.png"), "old");
    EXPECT_EQ(fs::status(base / "sola-lettura.png").permissions(), fs::perms(0444));
    // A file that can be written gets the picture, through a link inside
    // the root too, and at a plain path outside it.
    std::ofstream(base / "condivisa.png") << "old";
    fs::create_symlink(base / "condivisa.png", base / "collegata.png");
    fs::remove(fuori);
    for (const auto& file : {base / "ok.png", base / "collegata.png", fuori}) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_EQ(window({"frmOperatori", "--grab", file.string()}), 0) << err_.str();
        EXPECT_EQ(contenuto(file).substr(0, 4), "\x89PNG");
    }
    EXPECT_TRUE(fs::is_symlink(base / "collegata.png"));
    EXPECT_EQ(contenuto(base / "condivisa.png").substr(0, 4), "\x89PNG");
    fs::remove(fuori);
    // A run that shows no window takes no picture, and says so.
    qputenv("KALDU_PRINTER", ("pdf:" + (base / "aree.pdf").string()).c_str());
    const int esito = window({"frmDefAree", "--print", "--grab", (base / "nessuna.png").string()});
    qunsetenv("KALDU_PRINTER");
    EXPECT_EQ(esito, 1);
    EXPECT_NE(err_.str().find("kaldu window: no picture was taken"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(base / "nessuna.png"));
}

// The groups print names the file it went to, as the other prints do.
TEST_F(CmdWindowTest, AGroupsPrintSaysWhereItWent) {
    const auto pdf = platform::DataRoot::current() / "aree.pdf";
    qputenv("KALDU_PRINTER", ("pdf:" + pdf.string()).c_str());
    const int esito = window({"frmDefAree", "--print"});
    qunsetenv("KALDU_PRINTER");
    ASSERT_EQ(esito, 0) << err_.str();
    EXPECT_EQ(out_.str(), "printed: " + pdf.string() + "\n");
    EXPECT_GT(std::filesystem::file_size(pdf), 0U);
}

// A groups print that cannot be written is said as such, with the reason.
TEST_F(CmdWindowTest, AGroupsPrintThatCannotBeWrittenPrintsNothing) {
    const auto nonCartella = platform::DataRoot::current() / "non-una-cartella";
    std::ofstream(nonCartella) << "a file where the folder should be";
    qputenv("KALDU_PRINTER", ("pdf:" + (nonCartella / "aree.pdf").string()).c_str());
    const int esito = window({"frmDefAree", "--print"});
    qunsetenv("KALDU_PRINTER");
    EXPECT_EQ(esito, 1);
    EXPECT_NE(err_.str().find("nothing printed: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("non-una-cartella"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace kaldu::app

namespace kaldu::app {
namespace {

TEST_F(CmdWindowTest, AChangedCompanyIsStoredWithItsLinesAndKeepsItsPaths) {
    auto db = storage::Database::open(platform::resolvePath(kConfig));
    db->execute("UPDATE Aziende SET PathDataWareHouse = 'D:\\DWH\\vorsep.mdb', DBRaccoltaOrdini = 'Ordini02' "
                "WHERE Azienda = '02'");
    db->close();
    ui::ScriptedDialogs dialoghi;
    ui::ScopedModalRunner scoped(dialoghi);
    dialoghi.expect("frmAzienda", [&](QDialog& w) {
        EXPECT_EQ(ui::child<QLineEdit>(w, "txtAzienda")->text(), "02");
        ui::child<QLineEdit>(w, "txtDescrAzienda")->setText("Tessuti Nuovi");
        dialoghi.expect("frmLinea", [](QDialog& d) {
            ui::child<QLineEdit>(d, "txtLinea")->setText("5");
            ui::child<QLineEdit>(d, "txtDescr")->setText("Bambino");
            click(d, "cmdOK");
        });
        click(w, "Command2");
        click(w, "cmdOK");
    });
    ASSERT_EQ(window({"frmAzienda", "--company", "02"}), 0) << err_.str();
    EXPECT_EQ(righe("SELECT RagioneSociale, PathDataWareHouse, DBRaccoltaOrdini FROM Aziende WHERE Azienda = "
                    "'02'"),
              "Tessuti Nuovi|D:\\DWH\\vorsep.mdb|Ordini02");
    EXPECT_EQ(righe("SELECT Linea, DescrizioneLinea FROM LineeAzienda WHERE Azienda = '02' ORDER BY Linea"),
              "05|Bambino;L1|Uomo;L2|Donna");

    EXPECT_EQ(window({"frmAzienda", "--company", "99"}), 1);
    EXPECT_NE(err_.str().find("company 99 is not configured"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace kaldu::app
