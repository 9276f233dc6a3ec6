// `kaldu load-host-file`: loads the named files of a company's staging
// folder, prints each loader's report, and tells failures and bad usage
// apart by its exit status.
#include "app/Command.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

// Calls the command through RunCommandLine inside the test process, on a temporary data root, and
// judges it by exit status, the two captured streams and what the company's tables hold
// afterwards. SetUp leaves one configured company, 01, with an empty database and a single staged
// file. The tests add rows or staged files, call run, and then read out and err, which hold the
// text of the last call alone.
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

class CmdLoadHostFileTest : public test::TempRootTest {
protected:
    void SetUp() override {
        root_.makeFolder(kCartella);
        const auto conf = platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb");
        storage::CreateFromSchema("configurazione", conf);
        storage::Database::open(conf)->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'ROSSI')");
        root_.makeFolder(std::string(kCartella) + "\\Azienda01");
        storage::CreateFromSchema("vorsep",
                                  platform::resolvePath(std::string(kCartella) + "\\Azienda01\\vorsep.mdb"));
        std::string a051 = "R1  FRANCO";
        // The name is 10 characters and is padded to 34, so the staged file is two equal
        // 34-character records, 68 in all, with no line break between them. The second repeats the
        // first, which gives the load one row to write and one record to refuse.
        a051.resize(34, ' ');
        // Staged in upper case while the tests ask for a051: the file must be found whatever the
        // case of its name.
        root_.write(std::string(kCartella) + "\\TMP01\\A051", a051 + a051);
    }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        // The caller's arguments end up after the command name, giving --root, the path,
        // load-host-file, then args.
        args.insert(args.begin(), {"--root", root_.path().string(), "load-host-file"});
        return RunCommandLine(args, out, err);
    }

    std::ostringstream out, err;
};

TEST_F(CmdLoadHostFileTest, PrintsEachLoadersReport) {
    // An empty file counts as present: its loader runs and reports 0 rows, where an absent file
    // would stop the command.
    root_.write(std::string(kCartella) + "\\TMP01\\a058", "");
    EXPECT_EQ(run({"--company", "01", "a051", "ImportaZone"}), 0) << err.str();
    const std::string o = out.str();
    EXPECT_NE(o.find("ImportaRese (rese): loaded, 1 row written, 1 record refused"), std::string::npos) << o;
    EXPECT_NE(o.find("record 2: "), std::string::npos) << o;
    // A companion file that is missing is only reported when it was not asked for by name; the
    // status above is still 0.
    EXPECT_NE(o.find("file a051L: missing"), std::string::npos) << o;
    EXPECT_NE(o.find("ImportaZone (zone): loaded, 0 rows written"), std::string::npos) << o;
    // The search restarts one character past the first hit, so npos here means the loader appears
    // once in the report.
    EXPECT_EQ(o.find("ImportaRese", o.find("ImportaRese") + 1), std::string::npos) << "loaded twice";
}

TEST_F(CmdLoadHostFileTest, CustomerLineCheckFollowsTheActiveEventAndTheCompanysLines) {
    auto conf =
        storage::Database::open(platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb"));
    conf->execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', 'L1', 'Uomo')");
    conf->execute(
        "INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, ClientiDiversi) "
        "VALUES (1, 'Fiera', '20240101', 1)");
    conf->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    // Gives up the test's own handle on the configuration database before the command opens it.
    conf.reset();
    std::string a101(454, ' ');
    // The line code takes offsets 273 and 274 of an otherwise blank record. The company has L1
    // alone, so L2 must be refused.
    a101.replace(273, 2, "L2");
    root_.write(std::string(kCartella) + "\\TMP01\\a101", a101);
    EXPECT_EQ(run({"--company", "01", "a101"}), 1);
    EXPECT_NE(err.str().find("Nel dischetto e' presente la Linea"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("product lines the company does not have: L2"), std::string::npos) << out.str();

    // The same record with l1 passes against the stored L1, so the check must ignore case.
    a101.replace(273, 2, "l1");
    root_.write(std::string(kCartella) + "\\TMP01\\a101", a101);
    EXPECT_EQ(run({"--company", "01", "a101"}), 0) << out.str() << err.str();
}

TEST_F(CmdLoadHostFileTest, FailuresAndBadUsage) {
    EXPECT_EQ(run({"--company", "07", "a051"}), 1);
    EXPECT_NE(err.str().find("not configured"), std::string::npos);
    // A file named that the staging folder lacks would read as no records
    // and empty its table: nothing is loaded, not even the files found.
    const auto db = platform::resolvePath(std::string(kCartella) + "\\Azienda01\\vorsep.mdb");
    // One row in zone and none in rese make either load visible: emptying zone would give 0,
    // loading a051 would give 1.
    storage::Database::open(db)->execute("INSERT INTO zone (zona, descr) VALUES ('Z1', 'NORD')");
    // The first list mixes a staged file with an absent one. The second asks by name for a051L,
    // whose absence was harmless when a051 alone was named.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--company", "01", "a051", "a058"},
                                                                  {"--company", "01", "a051L"}}) {
        EXPECT_EQ(run(args), 1);
        EXPECT_NE(err.str().find("is not in the staging folder"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(storage::Database::open(db)->openQuery("SELECT COUNT(*) FROM zone").field(0).toInt(), 1);
    EXPECT_EQ(storage::Database::open(db)->openQuery("SELECT COUNT(*) FROM rese").field(0).toInt(), 0);
    // A loader that cannot store its table: the report on stdout, the reason
    // on stderr.
    storage::Database::open(db)->execute("DROP TABLE rese");
    EXPECT_EQ(run({"--company", "01", "a051"}), 1);
    EXPECT_NE(out.str().find("ImportaRese (rese): FAILED"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("kaldu load-host-file: ImportaRese (rese) failed, its table left as it was: "),
              std::string::npos)
        << err.str();
    // With the whole folder gone the command answers as it does for one absent file.
    std::filesystem::remove_all(platform::resolvePath(std::string(kCartella) + "\\TMP01"));
    EXPECT_EQ(run({"--company", "01", "a051"}), 1);
    EXPECT_NE(err.str().find("is not in the staging folder"), std::string::npos) << err.str();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--company", "01"}, {"a051"}, {"--company", "01", "a999"}, {"--company", "01", "--bogus"}})
        EXPECT_EQ(run(args), 2);
}

}  // namespace
}  // namespace kaldu::app
