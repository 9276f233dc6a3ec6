// `kaldu environment` on a data root with two companies sharing one
// warehouse database: create, export and import report one line per
// company, and a change of one company reaches the other; a rebuild without
// a backup folder touches nothing, and one killed part-way is told by every
// road that needs the company database.
#include "app/Command.h"
#include "platform/DataRoot.h"
#include "platform/Paths.h"
#include "samples/Campioni.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/app/RadiceCampioni.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

class CmdEnvironmentTest : public test::TempRootTest {
protected:
    void SetUp() override {
        root_.makeFolder("C:\\VORSEP\\KALDU2000");
        root_.makeFolder("C:\\DWH");
        storage::CreateFromSchema("configurazione",
                                  platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"));
        storage::CreateFromSchema("vorsep", platform::resolvePath("C:\\DWH\\vorsep.mdb"));
        db("C:\\VORSEP\\KALDU2000\\Configurazione.mdb")
            ->execute(
                "INSERT INTO Aziende (Azienda, PathDataWareHouse) VALUES ('01', 'C:\\DWH\\vorsep.mdb'), "
                "('02', 'C:\\DWH\\VORSEP.MDB')");
        db("C:\\DWH\\vorsep.mdb")->execute("INSERT INTO Clienti (cliente) VALUES ('C1')");
    }
    static std::shared_ptr<storage::Database> db(const char* windowsPath) {
        return storage::Database::open(platform::resolvePath(windowsPath));
    }
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        args.insert(args.begin(), {"--root", platform::DataRoot::current().string(), "environment"});
        return RunCommandLine(args, out_, err_);
    }

    std::ostringstream out_, err_;
};

TEST_F(CmdEnvironmentTest, CreateExportImportOnTwoCompanies) {
    ASSERT_EQ(run({"create"}), 0) << err_.str();
    EXPECT_NE(
        out_.str().find("01\tcreate\tok\treplica C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb made from "
                        "C:\\DWH\\vorsep.mdb\n"),
        std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("02\tcreate\tok\t"), std::string::npos) << out_.str();

    db("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb")
        ->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'A', 1)");
    ASSERT_EQ(run({"export", "--company", "01"}), 0) << err_.str();
    EXPECT_EQ(out_.str(),
              "01\texport\tok\texported to C:\\DWH\\vorsep.mdb: 1 inserted, 0 updated, 0 deleted\n");
    ASSERT_EQ(run({"import"}), 0) << err_.str();
    EXPECT_EQ(out_.str(),
              "01\timport\tok\timported from C:\\DWH\\vorsep.mdb: 0 inserted, 0 updated, 0 deleted\n"
              "02\timport\tok\timported from C:\\DWH\\VORSEP.MDB: 1 inserted, 0 updated, 0 deleted\n");
}

TEST_F(CmdEnvironmentTest, FailuresAndBadUsageAreReported) {
    // No replica made yet: each company's import fails, and says why.
    EXPECT_EQ(run({"import"}), 1);
    EXPECT_NE(out_.str().find("01\timport\tfailed\tnot imported: "), std::string::npos) << out_.str();
    EXPECT_NE(err_.str().find("kaldu environment: import of company 01 failed: not imported: "),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(run({"import", "--company", "09"}), 1);
    EXPECT_NE(err_.str().find("company 09 is not configured"), std::string::npos);
    for (std::vector<std::string> bad :
         {std::vector<std::string>{}, {"destroy"}, {"create", "--company"}, {"create", "--bogus", "x"}})
        EXPECT_EQ(run(bad), 2);
}

// An empty code names no company: it is refused before anything is
// touched, not taken for every company.
TEST_F(CmdEnvironmentTest, AnEmptyCompanyIsRefused) {
    ASSERT_EQ(run({"create"}), 0) << err_.str();
    const auto replica = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
    const auto prima = std::filesystem::last_write_time(replica);
    for (const char* operazione : {"create", "import", "export"}) {
        SCOPED_TRACE(operazione);
        EXPECT_EQ(run({operazione, "--company", ""}), 2);
        EXPECT_EQ(out_.str(), "");
        EXPECT_NE(err_.str().find("--company needs a company code"), std::string::npos) << err_.str();
    }
    EXPECT_TRUE(std::filesystem::exists(replica));
    EXPECT_EQ(std::filesystem::last_write_time(replica), prima);
    EXPECT_EQ(run({"import", "--company", "01"}), 0) << err_.str();
}

// Without a backup folder no file of a company is moved nor replaced: the
// company fails, says why (what stands where the folder should be), and
// the command exits 1.
TEST_F(CmdEnvironmentTest, WithoutABackupFolderTheCompanyFailsAndKeepsItsDatabase) {
    ASSERT_EQ(run({"create"}), 0) << err_.str();
    db("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb")
        ->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'A', 7)");
    const auto copie = platform::resolvePath("C:\\VORSEP\\KALDU2000\\CopieAmbiente");
    std::filesystem::remove_all(copie);
    const struct {
        const char* nome;
        std::function<void()> prepara;
        std::string perche;
    } casi[] = {
        {"a file", [&] { root_.write("C:\\VORSEP\\KALDU2000\\CopieAmbiente", "not a folder"); },
         "CopieAmbiente is a file, not a folder"},
        {"a link to nothing",
         [&] { std::filesystem::create_symlink(copie.parent_path() / "smontata", copie); },
         "CopieAmbiente is a link to " + (copie.parent_path() / "smontata").string() +
             ", which does not exist"},
    };
    for (const auto& [nome, prepara, perche] : casi) {
        SCOPED_TRACE(nome);
        std::filesystem::remove(copie);
        prepara();
        EXPECT_EQ(run({"create"}), 1);
        EXPECT_NE(out_.str().find("01\tcreate\tfailed\t"), std::string::npos) << out_.str();
        EXPECT_EQ(out_.str().find("backup\t"), std::string::npos) << out_.str();
        EXPECT_NE(err_.str().find("the backup folder could not be made"), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find(perche), std::string::npos) << err_.str();
        EXPECT_EQ(err_.str().find("(exists)"), std::string::npos) << err_.str();
        EXPECT_EQ(db("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb")
                      ->openQuery("SELECT COUNT(*) FROM TestateOrdiniFiera WHERE Numero = 7")
                      .field(0)
                      .toInt(),
                  1);
    }
}

// The rebuild of one company keeps its old replica, orders and all, in a
// backup folder, and says where.
TEST_F(CmdEnvironmentTest, CreatingOneCompanyKeepsItsOldReplica) {
    ASSERT_EQ(run({"create"}), 0) << err_.str();
    db("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb")
        ->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'A', 7)");
    ASSERT_EQ(run({"create", "--company", "01"}), 0) << err_.str();
    const std::string segno = ", the old one kept in ";
    const auto dove = out_.str().find(segno);
    ASSERT_NE(dove, std::string::npos) << out_.str();
    const std::string copia =
        out_.str().substr(dove + segno.size(), out_.str().find('\n', dove) - dove - segno.size());
    const auto ordini = [&](const std::string& file) {
        return db(file.c_str())
            ->openQuery("SELECT COUNT(*) FROM TestateOrdiniFiera WHERE Numero = 7")
            .field(0)
            .toInt();
    };
    EXPECT_EQ(ordini(copia + "\\vorsep.mdb"), 1);
    EXPECT_EQ(ordini("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb"), 0);
}

// A company whose rebuild was killed after its files went to the backup:
// its folder has no database, and until a rebuild ends every road that
// needs it says so and where the files are; none makes a new one.
class RicostruzioneInterrottaTest : public test::RadiceCampioniTest {};

TEST_F(RicostruzioneInterrottaTest, EveryRoadSaysWhereTheFilesAre) {
    ASSERT_EQ(run({"init"}), 0) << err.str();
    ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
    ASSERT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string()}), 0)
        << err.str();
    const auto db = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
    const std::string copia = "C:\\VORSEP\\KALDU2000\\CopieAmbiente\\20261218-090000\\Azienda01";
    root_.makeFolder(copia);
    std::filesystem::rename(db, platform::resolvePath(copia + "\\vorsep.mdb"));
    root_.write("C:\\VORSEP\\KALDU2000\\Azienda01\\.ricostruzione-ambiente", "pid 1\ncopia " + copia + "\n");

    EXPECT_EQ(run({"info"}), 0) << err.str();
    EXPECT_NE(out.str().find("company.01.interrupted-rebuild: " + copia + "\n"), std::string::npos)
        << out.str();
    const std::vector<std::vector<std::string>> strade = {
        {"search", "--company", "01", "--name", "R"},
        {"check", "1", "--company", "01"},
        {"report", "areas", "--company", "01"},
        {"environment", "import", "--company", "01"},
        {"environment", "export", "--company", "01"},
        {"archive-from-warehouse", "--company", "01"},
        {"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string()},
        {"terminal", "prepare"},
        {"export-mobile"},
    };
    for (const auto& strada : strade) {
        SCOPED_TRACE(strada.front() + (strada.size() > 1 ? " " + strada[1] : ""));
        EXPECT_EQ(run(strada, {"--answers", "1"}), 1);
        EXPECT_NE(err.str().find("interrupted"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(copia), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(db));
    }
}

}  // namespace
}  // namespace kaldu::app
