// `kaldu init`, `setup-sample`, `import` and `verify` on a fresh root with
// the sample host files: the summaries on stdout, the reasons on stderr and
// the exit status of each ending.
#include "app/Command.h"
#include "core/Globals.h"
#include "model/ImportazioneInCorso.h"
#include "platform/Paths.h"
#include "samples/Campioni.h"
#include "storage/Database.h"
#include "tests/app/RadiceCampioni.h"
#include "tests/support/QueryText.h"
#include "tests/support/TempRoot.h"
#include "tests/support/ZipWriter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kaldu::app {
namespace {

class CmdImportTest : public test::RadiceCampioniTest {
protected:
    bool mostra(const std::string& testo) const { return out.str().find(testo) != std::string::npos; }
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

// A source folder that is not there is refused before any question, by the
// import and the verification alike, whether given or taken from the
// settings: read, it would list every file as missing and check nothing.
TEST_F(CmdImportTest, ASourceFolderThatIsNotThereIsRefusedByImportAndVerify) {
    ASSERT_EQ(run({"init"}), 0);
    ASSERT_EQ(run({"setup-sample"}), 0);
    const auto manca = root_.path() / "manca";
    const auto sospeso = root_.path() / "sospeso";
    std::filesystem::create_symlink(root_.path() / "altrove", sospeso);
    const auto file = root_.write("c:\\un-file", "x");
    const struct {
        std::filesystem::path sorgente;
        const char* motivo;
    } casi[] = {
        {manca, " does not exist"},
        {sospeso, " does not exist"},
        {file, " is not a folder"},
    };
    for (const auto& c : casi) {
        for (const std::vector<std::string>& argv :
             {std::vector<std::string>{"verify", "--company", "01", "--source", c.sorgente.string()},
              std::vector<std::string>{"import", "ANAGRAFICI", "--company", "01", "--source",
                                       c.sorgente.string()}}) {
            SCOPED_TRACE(::testing::PrintToString(argv));
            // Any question asked would take the answers.
            EXPECT_EQ(run(argv, {"--answers", "yes,yes,yes"}), 1);
            EXPECT_EQ(out.str(), argv[0] + ": refused\n");
            EXPECT_EQ(err.str(), "kaldu " + argv[0] + ": refused: the source folder " + c.sorgente.string() +
                                     c.motivo + "\n");
        }
    }
}

// The main job of the README on the source folder: set-up, both imports
// (after `dopoSetup`), the terminal files and the mobile file.
class LavoroPrincipaleTest : public CmdImportTest {
protected:
    void lavoroPrincipale(const std::function<void()>& dopoSetup = {}) {
        ASSERT_EQ(run({"init"}), 0) << err.str();
        ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
        if (dopoSetup)
            dopoSetup();
        for (const char* tipo : {"ANAGRAFICI", "COLLEZIONI"})
            ASSERT_EQ(run({"import", tipo, "--company", "01", "--source", sorgente_.string()}), 0)
                << err.str();
        ASSERT_EQ(run({"terminal", "denso"}, {"--answers", "7"}), 0) << err.str();
        terminale_ = kaldu::test::rowsText(
            *storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\terminal.mdb")),
            "SELECT (SELECT count(*) FROM Articoli), (SELECT count(*) FROM Colori), (SELECT count(*) FROM "
            "Prezzi), (SELECT count(DISTINCT CodiceArea) FROM Prezzi)");
        ASSERT_EQ(run({"export-mobile"}), 0) << err.str();
    }

    // Every sample article, colour, price, list and customer's list.
    static constexpr const char* kTerminaleIntero = "10|40|240|3";
    static constexpr const char* kXmlIntero =
        "articles: 10, colours: 40, price lists: 3, prices: 240, customers: 6 (with a price list: 6)\n";
    std::string terminale_;
};

// The sample codes are shorter than their fields (articles, groupings,
// currencies, nations), stored padded as the importer stores them: the
// terminal database and the mobile file still hold every article, colour,
// price list and customer's list of the samples.
TEST_F(LavoroPrincipaleTest, CarriesEverySampleToTheTerminalAndTheMobileFile) {
    lavoroPrincipale();
    EXPECT_EQ(terminale_, kTerminaleIntero);
    // The terminal files as the terminal reads them: the three sales areas
    // of both collections, the articles by their padded codes.
    EXPECT_EQ(root_.read("C:\\VORSEP\\KALDU2000\\TMP\\R1.dat"),
              "001EUROPA     EUR  PZ\r\n002ITALIA     EUR  PZ\r\n003STATI UNITIUSD  PZ\r\n");
    EXPECT_EQ(root_.read("C:\\VORSEP\\KALDU2000\\TMP\\R3.dat").substr(0, 86),
              "01100101S01GIACCA-LANA                   \r\n01100102S01GIACCA-MISTO                  \r\n");
    EXPECT_TRUE(mostra(kXmlIntero)) << out.str();
    const std::string xml = root_.read("C:\\VORSEP\\MOBILE\\kaldu.xml");
    auto conta = [&](const std::string& testo) {
        std::size_t n = 0;
        for (auto p = xml.find(testo); p != std::string::npos; p = xml.find(testo, p + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(conta("<Colore BarCode="), 40u);
    EXPECT_EQ(conta("<Listino>00"), 6u);
    EXPECT_EQ(conta("<Nazione Codice=\"\""), 0u);
}

// Collection codes shorter than their five characters, as the host pads
// them in its files: every article, colour and price still reaches the
// terminal database, its files and the mobile file.
TEST_F(LavoroPrincipaleTest, ShortCollectionCodesLoseNoArticle) {
    for (const auto& e : std::filesystem::directory_iterator(sorgente_)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string dati((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        for (const auto& [da, a] :
             {std::pair<std::string, std::string>{"PE27U", "A23  "}, {"PE27D", "B11  "}})
            for (auto p = dati.find(da); p != std::string::npos; p = dati.find(da, p))
                dati.replace(p, da.size(), a);
        std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << dati;
    }
    lavoroPrincipale([] {
        storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"))
            ->execute("UPDATE AziendePerManifestazione SET Collezione = CASE Collezione WHEN 'PE27U' THEN "
                      "'A23' ELSE 'B11' END");
    });
    EXPECT_EQ(terminale_, kTerminaleIntero);
    EXPECT_EQ(root_.read("C:\\VORSEP\\KALDU2000\\TMP\\R3.dat").size(), 10u * 43u);
    EXPECT_TRUE(mostra(kXmlIntero)) << out.str();
}

}  // namespace
}  // namespace kaldu::app
