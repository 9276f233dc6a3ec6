// `kaldu window frmParametri`: the company and event it is given become the
// shell's globals, the window shows that company's parameters and accounts,
// and a confirmed window is stored; a window closed with "Chiudi" stores
// nothing and fails the command.
#include "app/Command.h"
#include "platform/DataRoot.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempRoot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace kaldu::app {
namespace {

// Runs the window command with its dialog driven by a script, then reads the configuration
// database and Kaldu.ini back to see what was stored. A test first queues in dialoghi_ what to
// check and click, then calls window, during which the script runs, and last compares rows through
// righe. SetUp stores data for both events of company 02, so that a write to the wrong event would
// show.
constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

class CmdParametriTest : public test::TempRootTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(platform::resolvePath("C:\\VORSEP\\KALDU2000"));
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfig));
        auto db = storage::Database::open(platform::resolvePath(kConfig));
        db->execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, \"Tipologia Azienda\") VALUES "
                    "('01', '111', 'Lanificio', 0), ('02', '222', 'Confezioni', 3)");
        db->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                    "(1, 'Marzo', '20260310'), (2, 'Settembre', '20260901')");
        // Event 2 is the active one while the first test asks for event 1, so a command that
        // ignored --event would open the wrong data.
        db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (2)");
        db->execute("INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('02', 1, '05', '  ', 'Vecchio', "
                    "'ZZ', 9), "
                    "('02', 2, '06', '  ', 'Altro', 'YY', 1)");
        db->execute("INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, AutoTCC, "
                    "LungMaxTaglio) VALUES ('02', 1, 1, 250)");
        root_.write("C:\\VORSEP\\KALDU2000\\Kaldu.ini", "[GENERAL]\r\nTipoTerm=3\r\nTipoImportazione=1\r\n");
    }
    int window(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--root", platform::DataRoot::current().string(), "window", "frmParametri"});
        out_.str("");
        err_.str("");
        return RunCommandLine(args, out_, err_);
    }
    std::string righe(const char* query) {
        return kaldu::test::rowsText(*storage::Database::open(platform::resolvePath(kConfig)), query);
    }

    std::ostringstream out_, err_;
    ui::ScriptedDialogs dialoghi_;
    // Declared after dialoghi_, which it refers to: members are built in this order and destroyed
    // in reverse, so the runner goes before the dialogs it uses.
    ui::ScopedModalRunner scoped_{dialoghi_};
};

TEST_F(CmdParametriTest, AConfirmedWindowIsStoredForTheCompanyAndEventGiven) {
    dialoghi_.expect("frmParametri", [](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Parametri Generali - Confezioni - Marzo");
        // isVisibleTo asks whether the box would show if the window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(ui::child<QCheckBox>(w, "Par_TCC")->isVisibleTo(&w));  // a type-3 company
        auto* g = ui::child<QTableWidget>(w, "DBGrid1");
        // One account is stored for this event, so the second row is an extra one in the grid; the
        // command later counts 1 account, not 2. A failed ASSERT leaves only this lambda, before
        // the OK click.
        ASSERT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->item(0, 2)->text(), "Vecchio");
        g->item(0, 2)->setText("Nuovo");
        QTest::mouseClick(ui::child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    });
    ASSERT_EQ(window({"--company", "02", "--event", "1"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("stored: company 02, event 1, 1 master accounts"), std::string::npos)
        << out_.str();
    // Only the row of event 1 takes the new description; event 2 keeps Altro.
    EXPECT_EQ(righe("SELECT Azienda, Manifestazione, Mastro, DescrizioneMastro FROM "
                    "\"MastriPerAzienda/Manifestazione\" ORDER BY Manifestazione"),
              "02|1|05|Nuovo;02|2|06|Altro");
    // AutoTCC was seeded as 1 and comes back 0 although the script never touched it, while 250 is
    // kept.
    EXPECT_EQ(righe("SELECT AutoTCC, LungMaxTaglio FROM \"ParametriPerAzienda/Manifestazione\""), "0|250");
    const auto ini = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Kaldu.ini");
    // SetUp's ini file has neither this key nor the next, so confirming the window must have added
    // them.
    EXPECT_EQ(platform::readIniString(ini, "GENERAL", "GestioneCodiceOperatore"), "1");
    EXPECT_EQ(platform::readIniString(ini, "GENERAL", "GestioneTirFCQta"), "0,30");
    EXPECT_EQ(righe("SELECT Ditta FROM Aziende ORDER BY Azienda"), "111;222");  // the box was empty
}

TEST_F(CmdParametriTest, ClosedOrUnknownStoresNothing) {
    // One dialog is queued for four calls: the last three must fail before a window opens.
    dialoghi_.expect("frmParametri", [](QDialog& w) {
        QTest::mouseClick(ui::child<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(window({"--company", "01"}), 1);
    EXPECT_NE(err_.str().find("nothing confirmed"), std::string::npos);
    // The 1 is the row seeded for company 02; closing the window added none for 01.
    EXPECT_EQ(righe("SELECT COUNT(*) FROM \"ParametriPerAzienda/Manifestazione\""), "1");
    EXPECT_EQ(window({"--company", "09"}), 1);
    EXPECT_NE(err_.str().find("company 09 is not configured"), std::string::npos);
    // An event that is not in Manifestazioni is a failure, 1, while an unknown option is bad
    // usage, 2.
    EXPECT_EQ(window({"--company", "01", "--event", "7"}), 1);
    EXPECT_EQ(window({"--colour"}), 2);
}

}  // namespace
}  // namespace kaldu::app
