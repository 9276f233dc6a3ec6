// `kaldu info` runs the application object's real start-up and shutdown:
// each case lays out a data root as an installation could find it and
// checks the lines printed and what start-up left on disk.
#include "app/Command.h"
#include "platform/DataRoot.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

using storage::Value;

constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";

class CmdInfoTest : public test::TempRootTest {
protected:
    // A configuration database in `cartella` with companies 02, 01, 10 and
    // three events whose start dates fall as their codes rise.
    void configurazione(const std::string& cartella, const char* nomeFile = "Configurazione.mdb") {
        std::filesystem::create_directories(platform::resolvePath(cartella));
        const auto file = platform::resolvePath(cartella + "\\" + nomeFile);
        storage::CreateFromSchema("configurazione", file);
        auto db = storage::Database::open(file);
        db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('02', 'DUE'), ('01', 'UNO'), "
                    "('10', 'DIECI')");
        db->execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', 'B1', 'b'), "
                    "('01', 'A1', 'a'), ('02', 'C1', 'c')");
        db->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                    "(1, 'Ultima', '20250301'), (2, 'Media', '20250201'), (3, 'Prima', '20250101')");
        db->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                    "DescrizioneCollezione) VALUES (2, '01', 'A1', 'E25', 'Estate')");
    }
    void attiva(const std::string& cartella, int codice) {
        auto db = storage::Database::open(platform::resolvePath(cartella + "\\Configurazione.mdb"));
        db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {Value(int64_t{codice})});
    }
    void ini(const std::map<std::string, std::string>& chiavi) {
        std::filesystem::create_directories(platform::resolvePath("C:\\VORSEP\\KALDU2000"));
        for (const auto& [k, v] : chiavi)
            platform::writeIniString(platform::resolvePath(kIni), "GENERAL", k, v);
    }
    std::string iniValue(const char* key) {
        return platform::readIniString(platform::resolvePath(kIni), "GENERAL", key, "<missing>");
    }

    // Runs `kaldu info` and returns its lines as key -> value.
    std::map<std::string, std::string> info() {
        std::ostringstream out, err;
        // The root in force: the fixture's, or a case's own inside a loop.
        int rc = RunCommandLine({"--root", platform::DataRoot::current().string(), "info"}, out, err);
        EXPECT_EQ(rc, 0) << err.str();
        std::map<std::string, std::string> righe;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            auto colon = line.find(": ");
            if (colon == std::string::npos && !line.empty() && line.back() == ':')
                colon = line.size() - 1;
            EXPECT_NE(colon, std::string::npos) << line;
            righe[line.substr(0, colon)] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
        }
        return righe;
    }
    int righeAttiva(const std::string& cartella) {
        auto db = storage::Database::open(platform::resolvePath(cartella + "\\Configurazione.mdb"));
        return static_cast<int>(db->openQuery("SELECT COUNT(*) FROM ManifestazioneAttiva").field(0).toInt());
    }
};

TEST_F(CmdInfoTest, FirstStartOnAnEmptyRoot) {
    auto r = info();
    EXPECT_EQ(r["data-folder"], "C:\\VORSEP\\KALDU2000");
    EXPECT_EQ(r["settings-file"], "C:\\VORSEP\\KALDU2000\\Kaldu.ini");
    EXPECT_EQ(r["companies"], "");
    EXPECT_EQ(r["current-company"], "");
    EXPECT_EQ(r["events"], "");
    EXPECT_EQ(r["current-event"], "");
    EXPECT_EQ(r["active-event-accepted"], "true");
    EXPECT_TRUE(platform::FileExists("c:\\vorsep\\kaldu2000\\configurazione.mdb"));
    EXPECT_TRUE(platform::FileExists("c:\\vorsep\\kaldu2000\\terminal.mdb"));
    // Shutdown wrote the settings with their defaults.
    EXPECT_EQ(iniValue("ComSpeed"), "115200");
}

TEST_F(CmdInfoTest, AnExistingDatabaseIsLeftAloneWhateverItsCase) {
    configurazione("C:\\VORSEP\\KALDU2000", "CONFIGURAZIONE.MDB");
    auto r = info();
    EXPECT_EQ(r["companies"], "01 02 10");
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "c/VORSEP/KALDU2000/configurazione.mdb"));
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "c/VORSEP/KALDU2000/CONFIGURAZIONE.MDB"));
}

TEST_F(CmdInfoTest, ListsCompaniesLinesEventsAndParticipations) {
    configurazione("C:\\VORSEP\\KALDU2000");
    auto r = info();
    EXPECT_EQ(r["companies"], "01 02 10");
    EXPECT_EQ(r["current-company"], "01");
    EXPECT_EQ(r["events"], "3 2 1");  // start-date order, not code order
    EXPECT_EQ(r["company.01.lines"], "A1 B1");
    EXPECT_EQ(r["company.02.lines"], "C1");
    EXPECT_EQ(r["company.10.lines"], "");
    EXPECT_EQ(r["event.2.description"], "Media");
    EXPECT_EQ(r["event.2.start-date"], "20250201");
    EXPECT_EQ(r["event.2.participations"], "01/A1/E25");
    EXPECT_EQ(r["event.1.participations"], "");
}

TEST_F(CmdInfoTest, ActiveEventTable) {
    struct Case {
        const char* name;
        int attiva;  // 0: table left empty
        const char* current;
        const char* accepted;
    } cases[] = {
        {"empty table takes the latest", 0, "1", "true"},
        {"matching the latest", 1, "1", "true"},
        {"an earlier event", 3, "3", "true"},
        {"negative", -1, "", "false"},
        {"naming no event", 9, "", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempRoot root;
        configurazione("C:\\VORSEP\\KALDU2000");
        if (c.attiva != 0)
            attiva("C:\\VORSEP\\KALDU2000", c.attiva);
        auto r = info();
        EXPECT_EQ(r["current-event"], c.current);
        EXPECT_EQ(r["active-event-accepted"], c.accepted);
        EXPECT_EQ(righeAttiva("C:\\VORSEP\\KALDU2000"), 1);
    }
}

TEST_F(CmdInfoTest, CurrentCompanyFromTheSettings) {
    struct Case {
        const char* azienda;
        const char* codiceDitta;
        const char* current;
        const char* savedAzienda;  // key Azienda after shutdown
    } cases[] = {
        {"", "02", "01", "001"},   // Azienda empty: the first company
        {"5", "02", "02", "002"},  // CodiceDitta names a company
        {"5", "", "", "005"},      // no current company: the value read stays
        {"5", "99", "", "005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.azienda) + "/" + c.codiceDitta);
        test::TempRoot root;
        configurazione("C:\\VORSEP\\KALDU2000");
        ini({{"Azienda", c.azienda}, {"CodiceDitta", c.codiceDitta}});
        auto r = info();
        EXPECT_EQ(r["current-company"], c.current);
        EXPECT_EQ(iniValue("Azienda"), c.savedAzienda);
    }
}

TEST_F(CmdInfoTest, AppPathMovesTheDataFolderButNotTheFixedPaths) {
    configurazione("D:\\ALTROVE");
    ini({{"AppPath", "D:\\ALTROVE"}});
    auto r = info();
    EXPECT_EQ(r["data-folder"], "D:\\ALTROVE");
    EXPECT_EQ(r["settings-file"], "C:\\VORSEP\\KALDU2000\\Kaldu.ini");
    EXPECT_EQ(r["companies"], "01 02 10");
    // The templates were still copied into the fixed folder.
    EXPECT_TRUE(platform::FileExists("c:\\vorsep\\kaldu2000\\configurazione.mdb"));
    EXPECT_FALSE(platform::FileExists("d:\\altrove\\terminal.mdb"));
}

TEST_F(CmdInfoTest, BadUsage) {
    struct Case {
        std::vector<std::string> argv;
        const char* message;
    } cases[] = {
        {{"--root", root_.path().string(), "info", "extra"}, "usage: kaldu info\n"},
        {{"--root"}, "--root needs a value"},
        {{"--root", "", "info"}, "--root needs a value"},  // no root is not the working folder
        {{"nosuch"}, "unknown command 'nosuch'"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine(c.argv, out, err), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

// A root where the fixed folders cannot be made (its drive "c" is a file):
// both commands say what failed and exit 1; nothing escapes as an exception.
TEST_F(CmdInfoTest, AFailedPreparationIsReportedAsAFailure) {
    std::ofstream(root_.path() / "c") << "not a folder";
    for (const char* command : {"info", "init"}) {
        std::ostringstream out, err;
        int rc = -1;
        EXPECT_NO_THROW(rc = RunCommandLine({"--root", root_.path().string(), command}, out, err));
        EXPECT_EQ(rc, 1) << command;
        EXPECT_NE(err.str().find(std::string("kaldu ") + command + ": cannot make c:\\vorsep"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(out.str(), "") << command;
    }
}

// The end of a command saves the settings; a save that fails (here a
// read-only settings file that still lacks keys) fails the command, with
// why on stderr, and leaves the file as it was.
TEST_F(CmdInfoTest, ASettingsSaveThatFailsAtTheEndFailsTheCommand) {
    configurazione("C:\\VORSEP\\KALDU2000");
    ini({{"Lingua", "1"}});
    const auto file = platform::resolvePath(kIni);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    std::ifstream in(file, std::ios::binary);
    const std::string prima((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--root", root_.path().string(), "info"}, out, err), 1);
    EXPECT_NE(err.str().find("kaldu info: the settings could not be saved: "), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("read-only"), std::string::npos) << err.str();
    std::ifstream dopo(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(dopo)), std::istreambuf_iterator<char>()), prima);
}

}  // namespace
}  // namespace kaldu::app
