// `kaldu init`, `setup-sample`, `import` and `verify` on a fresh root with
// the sample host files: the summaries on stdout, the reasons on stderr and
// the exit status of each ending.
#include "app/Command.h"
#include "core/Globals.h"
#include "model/ImportazioneInCorso.h"
#include "samples/Campioni.h"
#include "tests/support/TempRoot.h"
#include "tests/support/ZipWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kaldu::app {
namespace {

class CmdImportTest : public test::TempRootTest {
protected:
    void SetUp() override {
        sorgente_ = root_.path().parent_path() / (root_.path().filename().string() + "-host");
        samples::ScriviCampioni(sorgente_);
    }
    void TearDown() override { std::filesystem::remove_all(sorgente_); }

    int run(std::vector<std::string> args, std::vector<std::string> globali = {}) {
        out.str("");
        err.str("");
        globali.insert(globali.begin(), {"--root", root_.path().string()});
        args.insert(args.begin(), globali.begin(), globali.end());
        return RunCommandLine(args, out, err);
    }
    bool mostra(const std::string& testo) const { return out.str().find(testo) != std::string::npos; }

    std::filesystem::path sorgente_;
    std::ostringstream out, err;
};

TEST_F(CmdImportTest, AFreshRootImportsTheSamples) {
    ASSERT_EQ(run({"init"}), 0) << err.str();
    ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
    EXPECT_TRUE(mostra("participations 2")) << out.str();
    ASSERT_EQ(run({"setup-sample"}), 0) << "a second run changes nothing: " << err.str();

    EXPECT_EQ(run({"verify", "--company", "01", "--source", sorgente_.string()}), 0) << err.str();
    EXPECT_TRUE(mostra("A101 - Clienti\n")) << out.str();

    EXPECT_EQ(run({"import", "ANAGRAFICI", "--company", "01", "--source", sorgente_.string()}), 0)
        << err.str();
    EXPECT_TRUE(mostra("ImportaClienti (Clienti): loaded, 6 rows written\n")) << out.str();
    EXPECT_TRUE(mostra("import: done\n")) << out.str();
    EXPECT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string()}), 0)
        << err.str();
    EXPECT_TRUE(mostra("ImportaArticoliInListino (Articoli_In_Listino): loaded, 240 rows written\n"))
        << out.str();
    EXPECT_TRUE(mostra("ImportaTaglie (Taglie): loaded, 2 rows written\n")) << out.str();
}

TEST_F(CmdImportTest, AnImportKilledPartWayIsReportedByTheRoadsThatReadTheCompany) {
    ASSERT_EQ(run({"init"}), 0) << err.str();
    ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
    ASSERT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string()}), 0)
        << err.str();
    // A run that dies with its mark made, as a kill -9 between two loaders.
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        new model::SegnoImportazione("01", "COLLEZIONI");
        ::_exit(0);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);

    const std::string riga = "company 01: an import of COLLEZIONI was interrupted";
    EXPECT_EQ(run({"info"}), 0) << err.str();
    EXPECT_TRUE(mostra("company.01.interrupted-import: COLLEZIONI\n")) << out.str();
    EXPECT_EQ(run({"terminal", "prepare"}, {"--answers", "1"}), 1);
    EXPECT_NE(err.str().find(riga), std::string::npos) << err.str();
    EXPECT_EQ(run({"export-mobile"}, {"--answers", "1"}), 1);
    EXPECT_NE(err.str().find(riga), std::string::npos) << err.str();
    EXPECT_EQ(run({"verify", "--company", "01", "--source", sorgente_.string()}), 0) << err.str();
    EXPECT_NE(err.str().find(riga), std::string::npos) << err.str();

    // The next import of the company says so, and once it has run whole the
    // roads read the company again without a word.
    EXPECT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string()}), 0)
        << err.str();
    EXPECT_NE(err.str().find(riga), std::string::npos) << err.str();
    EXPECT_EQ(run({"info"}), 0);
    EXPECT_FALSE(mostra("interrupted-import")) << out.str();
    EXPECT_EQ(run({"terminal", "prepare"}, {"--answers", "1"}), 0) << err.str();
}

TEST_F(CmdImportTest, EndingsOtherThanDoneExitWithTheirReason) {
    ASSERT_EQ(run({"init"}), 0);
    ASSERT_EQ(run({"setup-sample"}), 0);
    // The diskette prompt cancelled.
    EXPECT_EQ(run({"import", "ANAGRAFICI", "--company", "01", "--source", "A:\\"}, {"--answers", "2"}), 1);
    EXPECT_NE(err.str().find("cancelled"), std::string::npos) << err.str();
    EXPECT_TRUE(mostra("import: cancelled\n"));
    // A folder without the archive.
    EXPECT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string(), "--zip"}), 1);
    EXPECT_NE(err.str().find("refused: trasf.zip is not in"), std::string::npos) << err.str();
    // An archive with an entry that would land outside the staging folder:
    // refused whole, its entries named, the retry answered No by default.
    kaldu::test::writeZip(sorgente_ / "trasf.zip", {{"a101", "x"}, {"../fuori", "escaped"}});
    EXPECT_EQ(run({"import", "ANAGRAFICI", "--company", "01", "--source", sorgente_.string(), "--zip"}), 1);
    EXPECT_NE(err.str().find("the archive was refused:\n../fuori: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("failed: trasf.zip could not be extracted"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "c" / "VORSEP" / "KALDU2000" / "fuori"));
    // A company that is not configured.
    EXPECT_EQ(run({"import", "ANAGRAFICI", "--company", "07", "--source", sorgente_.string()}), 1);
    EXPECT_NE(err.str().find("not configured"), std::string::npos);
    // Bad usage.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"import", "--company", "01", "--source", "x"},
             {"import", "ALTRO", "--company", "01", "--source", "x"},
             {"import", "ANAGRAFICI", "--company", "01"},
             {"verify", "--source", "x"},
             {"import", "ANAGRAFICI", "--company", "01", "--source", "x", "--bogus"}})
        EXPECT_EQ(run(args), 2) << args[0] << " " << args[1];
    // Verify without a source takes the settings': the diskette by default.
    EXPECT_EQ(run({"verify", "--company", "01"}), 1);
    EXPECT_NE(err.str().find("cancelled at the diskette prompt"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kaldu::app
