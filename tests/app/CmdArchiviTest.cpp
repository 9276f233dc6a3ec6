// `kaldu archive-from-warehouse` and `kaldu copy-from-event` on a fresh
// root with the sample company: the summaries on stdout, the reasons on
// stderr and the exit status of each ending.
#include "app/Command.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kaldu::app {
namespace {

// Each test drives the command line in-process and judges it by exit status and by text found in
// its two output streams. SetUp builds a root with the sample company, run() adds that root to the
// arguments, and mostra() searches what the last command printed. Order matters within a test:
// early calls check refusals on the bare root, then the missing folders, databases and rows are
// added and the command is expected to succeed.
class CmdArchiviTest : public test::TempRootTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"init"}), 0) << err.str();
        ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
    }
    int run(std::vector<std::string> args) {
        // Cleared first, so that a match can only come from the command now run, not from an
        // earlier one.
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--root", root_.path().string()});
        return RunCommandLine(args, out, err);
    }
    bool mostra(const std::ostringstream& s, const std::string& testo) const {
        return s.str().find(testo) != std::string::npos;
    }
    std::ostringstream out, err;
};

TEST_F(CmdArchiviTest, ArchiveFromWarehouse) {
    // Status 2 answers a call without a company; with one the call is well formed and ends in 1,
    // as no link parameters are set yet.
    EXPECT_EQ(run({"archive-from-warehouse"}), 2);
    EXPECT_EQ(run({"archive-from-warehouse", "--company", "01"}), 1);
    EXPECT_TRUE(mostra(err, "refused: the link parameter file")) << err.str();

    ASSERT_EQ(run({"link-params", "--company", "01", "--set", "LocazioneDB=c:\\vorsep\\dwh", "--set",
                   "CodiceDitta=001", "--set", "IndirizzoIP=127.0.0.1", "--set", "ClienteDa=1", "--set",
                   "ClienteA=99"}),
              0)
        << err.str();
    root_.makeFolder("c:\\vorsep\\dwh");
    storage::CreateFromSchema("vorsep", platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb"));
    {
        // The inner scope drops this handle before the command opens the same file.
        auto dwh = storage::Database::open(platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb"));
        dwh->execute("INSERT INTO Agenti (Agente) VALUES ('A1'), ('A2')");
    }
    ASSERT_EQ(run({"archive-from-warehouse", "--company", "01"}), 0) << err.str();
    EXPECT_TRUE(mostra(out, "Agenti: 2 rows copied\n")) << out.str();
    EXPECT_TRUE(mostra(out, "Giacenze: 0 rows copied\n")) << out.str();
    EXPECT_TRUE(mostra(out, "archive-from-warehouse: done\n")) << out.str();
}

TEST_F(CmdArchiviTest, CopyFromEvent) {
    EXPECT_EQ(run({"copy-from-event", "nope", "--company", "01"}), 2);
    // customers refuses an event number that all accepts further down; all in turn refuses event
    // 0.
    EXPECT_EQ(run({"copy-from-event", "customers", "--company", "01", "--event", "1"}), 2);
    EXPECT_EQ(run({"copy-from-event", "all", "--company", "01", "--event", "0"}), 2);
    EXPECT_EQ(run({"copy-from-event", "customers", "--company", "01"}), 1);
    EXPECT_TRUE(mostra(err, "there is no earlier event")) << err.str();
    EXPECT_EQ(run({"copy-from-event", "all", "--company", "01"}), 1);

    {
        auto conf =
            storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"));
        // Event 99 is dated 1999 and tied to company 01, which gives the copy an earlier event to
        // draw on; its folder Manif99 with a database follows below.
        conf->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                      "(99, 'Vecchia', '19990101')");
        conf->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) VALUES (99, '01', 'U1', 'AI99U', 'Vecchia')");
    }
    root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01\\Manif99");
    storage::CreateFromSchema("vorsep",
                              platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\Manif99\\vorsep.mdb"));
    EXPECT_EQ(run({"copy-from-event", "customers", "--company", "01"}), 1) << "no company database yet";
    // The answer 7 ends the copy as cancelled, the answer 6 below lets it go on.
    EXPECT_EQ(run({"--answers", "7", "copy-from-event", "all", "--company", "01"}), 1);
    EXPECT_TRUE(mostra(err, "cancelled")) << err.str();
    EXPECT_EQ(run({"--answers", "6", "copy-from-event", "all", "--company", "01", "--event", "1"}), 0)
        << err.str();
    EXPECT_TRUE(mostra(out, "copy-from-event: done\n")) << out.str();
    EXPECT_TRUE(
        std::filesystem::exists(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb")));
    // Depends on the copy of all just made, which left company 01 the database that customers
    // lacked above.
    EXPECT_EQ(run({"copy-from-event", "themes", "--company", "01"}), 0) << err.str();
    EXPECT_TRUE(mostra(out, "0 rows added, 0 refused\n")) << out.str();
}

}  // namespace
}  // namespace kaldu::app
