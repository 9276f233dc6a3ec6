// `kaldu search` on a data root with two companies taking part in the
// active event: what it prints and how its exit status tells a failure
// from a search that found nobody.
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

using storage::Value;

// Searches customers through the command line and compares the tab-separated lines it prints,
// character for character. SetUp configures three companies and clienti builds a database for two
// of them, leaving 05 configured but without one. Results go to out and messages to err, and run
// empties both, so a check sees the last search alone.
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

class CmdSearchTest : public test::TempRootTest {
protected:
    void SetUp() override {
        root_.makeFolder(kCartella);
        const auto conf = platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb");
        storage::CreateFromSchema("configurazione", conf);
        auto db = storage::Database::open(conf);
        db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'TESSITURA ROSSI'), "
                    "('02', 'LANIFICIO VERDI'), ('05', 'SENZA ARCHIVIO')");
        db->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
                    "VALUES (1, 'Fiera', '20240101')");
        db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        db->execute(
            "INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
            "DescrizioneCollezione) VALUES (1, '01', 'L1', 'C1', 'Estate'), (1, '02', 'L1', 'C1', 'Estate')");
        // Entered with TESSILE BIANCHI first, so the name order expected later cannot come from
        // the order of insertion. The tab inside the second name would split its printed line if
        // it were kept.
        clienti("01", {{"010000001", "TESSILE BIANCHI"}, {"010000002", "ALFA\tTESSILE"}});
        clienti("02", {{"010000001", "BETA TESSILE"}});
    }

    // Makes the company's folder and database and then adds the customers given; call it once for
    // each company, since it creates the database anew.
    void clienti(const std::string& azienda, const std::vector<std::pair<const char*, const char*>>& righe) {
        const std::string cartella = std::string(kCartella) + "\\Azienda" + azienda;
        root_.makeFolder(cartella);
        const auto file = platform::resolvePath(cartella + "\\vorsep.mdb");
        storage::CreateFromSchema("vorsep", file);
        auto db = storage::Database::open(file);
        for (const auto& [codice, nome] : righe)
            db->execute(
                "INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2, Localita, Nazione) "
                "VALUES (?, ?, 'SPA', 'PRATO   ', 'ITALIA ')",  // padded as the host sends them
                {Value(codice), Value(nome)});
    }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--root", root_.path().string(), "search"});
        return RunCommandLine(args, out, err);
    }

    std::ostringstream out, err;
};

TEST_F(CmdSearchTest, PrintsOneLinePerCustomerInNameOrder) {
    // The lower-case text finds both names, at the start of one and in the middle of the other, so
    // case and position do not matter.
    EXPECT_EQ(run({"--company", "01", "--name", "tessil"}), 0) << err.str();
    // The two name fields are joined by one blank, the tab has become a blank, and the padding of
    // town and country is gone.
    EXPECT_EQ(out.str(), "01\t010000002\tALFA TESSILE SPA\tPRATO\tITALIA\t2\n"
                         "01\t010000001\tTESSILE BIANCHI SPA\tPRATO\tITALIA\t1\n");

    EXPECT_EQ(run({"--company", "01", "--name", "tessil", "--initial"}), 0) << err.str();
    // With --initial the name must begin with the text, which drops ALFA TESSILE.
    EXPECT_EQ(out.str(), "01\t010000001\tTESSILE BIANCHI SPA\tPRATO\tITALIA\t1\n");

    // With --all, company 02 is searched although 01 is named. BETA comes before TESSILE, so the
    // lines are sorted by name across companies, not by company.
    EXPECT_EQ(run({"--all", "--company", "01", "--sotconto", "0001"}), 0) << err.str();
    EXPECT_EQ(out.str(), "02\t010000001\tBETA TESSILE SPA\tPRATO\tITALIA\t1\n"
                         "01\t010000001\tTESSILE BIANCHI SPA\tPRATO\tITALIA\t1\n");
}

TEST_F(CmdSearchTest, NobodyFoundIsNotAFailure) {
    EXPECT_EQ(run({"--company", "02", "--keyrag", "NOBODY"}), 0);
    EXPECT_EQ(out.str(), "");
    // The note goes to stderr, so the output of an empty search stays empty.
    EXPECT_NE(err.str().find("no customers found"), std::string::npos) << err.str();

    EXPECT_EQ(run({"--company", "07", "--name", "X"}), 1);
    EXPECT_NE(err.str().find("not configured"), std::string::npos) << err.str();
    // Company 07 has no configuration row, while 05 has one but no database; each fails with its
    // own message.
    EXPECT_EQ(run({"--company", "05", "--name", "X"}), 1);
    EXPECT_NE(err.str().find("error 3024"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(CmdSearchTest, BadUsage) {
    // In order: nothing to search for, no company, an option without its value, and an unknown
    // option.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--company", "01"},
                                                                  {"--name", "X"},
                                                                  {"--company", "01", "--name"},
                                                                  {"--company", "01", "--bogus"}}) {
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace kaldu::app
