// `kaldu check`: the rows of a check, the all-clear, a check that cannot
// run (an interrupted import or rebuild among the reasons), and check 6's
// placeholder prices answered from --answers.
#include "app/Command.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

// The checks run through the command line on a hand-made data root where company 01 has one
// article, number 99, and two price-list headers. The fixture keeps its own connection to the
// company database, so a test can compare what the command printed with what it left in the
// tables. For check 6 the answer decides whether an article without a price receives placeholders.
// Other tests cover checks that cannot run, which must end with a failure status and no all-clear.
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

class CmdCheckTest : public test::TempRootTest {
protected:
    void SetUp() override {
        root_.makeFolder(kCartella);
        const auto conf = platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb");
        storage::CreateFromSchema("configurazione", conf);
        auto db = storage::Database::open(conf);
        db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'UNO'), ('02', 'DUE')");
        db->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20240101')");
        db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        db->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                    "DescrizioneCollezione) VALUES (1, '01', '  ', 'C1', '')");
        root_.makeFolder(std::string(kCartella) + "\\Azienda01");
        storage::CreateFromSchema("vorsep", file());
        azienda_ = storage::Database::open(file());
        // Both headers share list C1 and differ in codice, X and Y. Article 99 has no price in
        // either, so check 6 finds one article and its placeholders number two.
        azienda_->execute(
            "INSERT INTO testata_listini (cod_list, raggr, divisa, um, codice) VALUES "
            "('C1   ', 'IT     ', 'EUR  ', 'MT', 'X'), ('C1   ', 'DE     ', 'EUR  ', 'MT', 'Y')");
        azienda_->execute(
            "INSERT INTO articoli (articolo, serial, descrizione) VALUES ('ART99', 99, 'SENZA')");
    }
    static std::filesystem::path file() {
        return platform::resolvePath(std::string(kCartella) + "\\Azienda01\\vorsep.mdb");
    }
    int run(std::vector<std::string> args, const std::string& risposte = "") {
        out.str("");
        err.str("");
        if (!risposte.empty())
            args.insert(args.begin(), {"--answers", risposte});
        // Each insert goes to the front, so the last made comes first. The word check then follows
        // the global options, at index 4 with answers and 2 without: --root, path, --answers, No,
        // check, 6.
        args.insert(args.begin(), {"--root", root_.path().string()});
        args.insert(args.begin() + 2 + (risposte.empty() ? 0 : 2), "check");
        return RunCommandLine(args, out, err);
    }
    std::string prezzi() {
        return test::rowsText(*azienda_, "SELECT cod_list, serial, prezzo, codice FROM articoli_in_listino "
                                         "ORDER BY codice");
    }

    std::shared_ptr<storage::Database> azienda_;
    std::ostringstream out, err;
};

TEST_F(CmdCheckTest, PrintsTheRowsOrTheAllClearAndDropsTheWorkTable) {
    EXPECT_EQ(run({"6", "--company", "01"}, "No"), 0) << err.str();
    EXPECT_EQ(out.str(), "ART99\tSENZA\t99\n");
    EXPECT_EQ(prezzi(), "");
    EXPECT_FALSE(azienda_->tableExists("TMP_AC"));

    EXPECT_EQ(run({"3", "--company", "01"}), 0) << err.str();
    EXPECT_EQ(out.str(), "Nessun errore riscontrato !!\n");
}

TEST_F(CmdCheckTest, PlaceholderPricesOnYes) {
    EXPECT_EQ(run({"6", "--company", "01"}, "Yes"), 0) << err.str();
    EXPECT_EQ(prezzi(), "C1   |99|0,00|X;C1   |99|0,00|Y");
    // The placeholders now count as prices, so a second run finds nothing.
    EXPECT_EQ(run({"6", "--company", "01"}, "Yes"), 0);
    EXPECT_EQ(out.str(), "Nessun errore riscontrato !!\n");
}

TEST_F(CmdCheckTest, ACheckThatCannotRunFails) {
    // Status 1 is for well-formed requests that cannot be met; a check number past 6, or none, is
    // bad usage and gives 2.
    EXPECT_EQ(run({"1", "--company", "02"}), 1);  // no company database
    EXPECT_NE(err.str().find("could not run"), std::string::npos);
    EXPECT_EQ(out.str().find("Nessun errore"), std::string::npos);
    EXPECT_EQ(run({"1", "--company", "07"}), 1);  // no such company
    EXPECT_EQ(run({"7", "--company", "01"}), 2);
    EXPECT_EQ(run({"--company", "01"}), 2);
}

// Tables part new, part old (a killed import) or a database left in the
// backup (a killed rebuild): no check gives its answer, nor writes prices.
TEST_F(CmdCheckTest, AnInterruptedImportOrRebuildStopsEveryCheck) {
    const std::string cartella = std::string(kCartella) + "\\Azienda01\\";
    const std::pair<std::string, std::string> segni[] = {
        {".importazione-COLLEZIONI", "pid 1\n"},
        {".ricostruzione-ambiente", "pid 1\ncopia C:\\VORSEP\\KALDU2000\\CopieAmbiente\\X\\Azienda01\n"},
    };
    for (const auto& [segno, testo] : segni) {
        root_.write(cartella + segno, testo);
        for (int n = 0; n <= 6; ++n) {
            SCOPED_TRACE(segno + " check " + std::to_string(n));
            // Yes is given so that check 6 would write prices if the mark did not stop it, which
            // the look at prezzi() after the loop would show.
            EXPECT_EQ(run({std::to_string(n), "--company", "01"}, "Yes"), 1);
            EXPECT_EQ(out.str(), "");
            EXPECT_NE(err.str().find("was interrupted"), std::string::npos) << err.str();
        }
        EXPECT_EQ(prezzi(), "");
        // Removed so that the next mark is tried alone and the final run finds none.
        std::filesystem::remove(platform::resolvePath(cartella + segno));
    }
    // err still holds the last run of the loop, so the rebuild mark, whose text names the copy,
    // must stay last in segni.
    EXPECT_NE(err.str().find("CopieAmbiente\\X\\Azienda01"), std::string::npos) << err.str();
    // The same call succeeds once the marks are gone, so it was they that stopped it.
    EXPECT_EQ(run({"6", "--company", "01"}, "Yes"), 0) << err.str();
    EXPECT_NE(prezzi(), "");
}

}  // namespace
}  // namespace kaldu::app
