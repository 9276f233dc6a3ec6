// `kaldu warehouse-replay` hands a file of host replies to the warehouse
// dispatcher and prints what each table received; never beside a load.
#include "app/Command.h"
#include "platform/Paths.h"
#include "tests/support/TempRoot.h"
#include "warehouse/BloccoCaricamentoDwh.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace kaldu::app {
namespace {

// Feeds small reply files to the command and checks the per-table counts it prints, cobol.log and
// whether a database file appeared. The refusal tests create the target folder first, so a missing
// database there means the command stopped early and not that it had nowhere to write. Each call
// of replay clears both streams, so the text compared belongs to the last run.
class CmdWarehouseReplayTest : public test::TempRootTest {
protected:
    int replay(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--root", root_.path().string(), "warehouse-replay"});
        return RunCommandLine(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(CmdWarehouseReplayTest, ReplaysLinesIntoANewDatabaseAndReportsPerTable) {
    root_.makeFolder("c:\\vorsep\\dwh");
    const std::string a050 = "a050AR01 Rimessa diretta";
    // Three a050 lines, two of them equal, and one @ec line, with both CRLF and LF line ends in
    // the same file.
    const auto file = root_.write("c:\\replay.txt", a050 + "\r\n" + a050 + "\n" + "a050VB30 Ricevuta\n@ec\n");
    ASSERT_EQ(replay({"--db", "c:\\vorsep\\dwh\\vorsep.mdb", file.string()}), 0) << err.str();
    // The three a050 lines give 2 added and 1 error; the @ec line is counted for cobol.log and for
    // no table.
    EXPECT_EQ(out.str(), "table\tadded\tchanged\tdeleted\terrors\npagamenti\t2\t0\t0\t1\ncobol.log\t1\n");
    // The line ended in a bare LF in the replies and is logged with CRLF.
    EXPECT_EQ(root_.read("c:\\vorsep\\kaldu2000\\cobol.log"), "@ec\r\n");
    EXPECT_TRUE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb")));

    // A Linux path will do as well; the second run finds the rows there.
    const auto linux = (root_.path() / "dwh.mdb").string();
    ASSERT_EQ(replay({"--db", linux, file.string()}), 0) << err.str();
    ASSERT_EQ(replay({"--db", linux, file.string()}), 0) << err.str();
    // The same three a050 lines now count as 1 changed and 2 errors. The log count is still 1
    // after three replays, so it covers one run and not the whole file.
    EXPECT_EQ(out.str(), "table\tadded\tchanged\tdeleted\terrors\npagamenti\t0\t1\t0\t2\ncobol.log\t1\n");
}

TEST_F(CmdWarehouseReplayTest, BadUsageAndMissingInputs) {
    EXPECT_EQ(replay({}), 2);
    EXPECT_EQ(replay({"--db", "x.mdb"}), 2);
    EXPECT_EQ(replay({"--db", "x.mdb", "a", "b"}), 2);
    EXPECT_EQ(replay({"--db", (root_.path() / "x.mdb").string(), (root_.path() / "none.txt").string()}), 1);
    // The replies file is there and merely empty, so the failure comes from the database's folder,
    // which does not exist.
    EXPECT_EQ(
        replay({"--db", (root_.path() / "no" / "x.mdb").string(), root_.write("c:\\r.txt", "").string()}), 1);
    EXPECT_NE(err.str().find("error 76"), std::string::npos) << err.str();
}

// Only a file is a set of replies: a folder or a link to nothing is refused
// with the reason before any database is made.
TEST_F(CmdWarehouseReplayTest, ARepliesFileThatIsNoFileIsRefusedBeforeAnythingIsMade) {
    root_.makeFolder("c:\\vorsep\\dwh");
    const auto cartella = root_.makeFolder("c:\\risposte");
    const auto sospeso = root_.path() / "sospeso.txt";
    // The link's target is the same absent path as the last case below, yet the reasons differ, so
    // the link itself has to be looked at without following it.
    std::filesystem::create_symlink(root_.path() / "manca.txt", sospeso);
    const struct {
        std::filesystem::path file;
        const char* motivo;
    } casi[] = {
        {cartella, "it is a folder"},
        {sospeso, "it is a link to nothing"},
        {root_.path() / "manca.txt", "it does not exist"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(replay({"--db", "c:\\vorsep\\dwh\\vorsep.mdb", c.file.string()}), 1);
        EXPECT_EQ(err.str(),
                  "kaldu warehouse-replay: cannot read " + c.file.string() + ": " + c.motivo + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb")));
    }
}

TEST_F(CmdWarehouseReplayTest, RefusedWhileALoadRunsOnTheDataRoot) {
    root_.makeFolder("c:\\vorsep\\dwh");
    const auto file = root_.write("c:\\replay.txt", "a050AR01 Rimessa diretta\n");
    {
        // Holds the load lock until the end of this block. Once it is released, the same command
        // must succeed.
        warehouse::BloccoCaricamentoDwh carico(warehouse::BloccoCaricamentoDwh::Modo::Carico);
        EXPECT_EQ(replay({"--db", "c:\\vorsep\\dwh\\vorsep.mdb", file.string()}), 1);
        EXPECT_NE(err.str().find("CARICAMENTO IN CORSO: "), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb")));
    }
    EXPECT_EQ(replay({"--db", "c:\\vorsep\\dwh\\vorsep.mdb", file.string()}), 0) << err.str();
}

}  // namespace
}  // namespace kaldu::app
