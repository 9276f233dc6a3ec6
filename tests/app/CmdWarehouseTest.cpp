// `kaldu link-params` and `kaldu warehouse` against a fake host, and a
// run whose lines could not all be stored.
#include "app/Command.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/FakeHost.h"
#include "tests/support/LiveTemporary.h"
#include "tests/support/OddFiles.h"
#include "tests/support/TempRoot.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kaldu::app {
namespace {

// Runs link-params and warehouse on a root prepared by init and setup-sample, with a FakeHost
// answering on a local port. Most tests first call setParams to write company 01's link parameter
// file, which warehouse needs before it will start, and then change one thing and check the
// message, the status and that the file is untouched. One test forks, so that a limit on file size
// stays within a child process.
class CmdWarehouseTest : public test::TempRootTest {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a half-prepared
    // root.
    void SetUp() override {
        ASSERT_EQ(run("init", {}), 0) << err.str();
        ASSERT_EQ(run("setup-sample", {}), 0) << err.str();  // company 01
    }
    int run(const std::string& command, std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--root", root_.path().string(), command});
        return RunCommandLine(args, out, err);
    }
    // Sets all eight parameters in one call and returns the status for the caller to assert.
    // clienteA is written with a small c here and printed as ClienteA, so names must be matched
    // without regard to case.
    int setParams() {
        return run("link-params",
                   {"--company", "01", "--set", "LocazioneDB=c:\\vorsep\\dwh", "--set", "CodiceDitta=001",
                    "--set", "IndirizzoIP=127.0.0.1", "--set", "Stagione=7", "--set", "ClienteDa=1", "--set",
                    "clienteA=99", "--set", "FattureDa=000001", "--set", "EsercizioBil=026"});
    }
    std::ostringstream out, err;
};

TEST_F(CmdWarehouseTest, LinkParamsWritesPrintsAndRefuses) {
    EXPECT_EQ(run("link-params", {"--company", "01"}), 1);
    EXPECT_NE(err.str().find("the link parameter file does not exist"), std::string::npos) << err.str();
    // Printing must not create the file it failed to find.
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\system.net\\01dwhnt.ini")));

    ASSERT_EQ(setParams(), 0) << err.str();
    EXPECT_EQ(root_.read("c:\\vorsep\\system.net\\01dwhnt.ini").size(), 408u);
    ASSERT_EQ(run("link-params", {"--company", "01"}), 0);
    EXPECT_EQ(out.str(), "LocazioneDB=c:\\vorsep\\dwh\nCodiceDitta=001\nIndirizzoIP=127.0.0.1\nStagione=7\n"
                         "ClienteDa=1\nClienteA=99\nFattureDa=000001\nEsercizioBil=026\n");

    EXPECT_EQ(run("link-params", {"--company", "01", "--set", "LocazioneDB=C:\\VORSEP\\KALDU2000"}), 1);
    // A known setting with a bad value fails with 1, while the unknown name further down is bad
    // usage and gives 2.
    EXPECT_EQ(run("link-params", {"--company", "01", "--set", "ClienteDa=1;rm"}), 1);
    const std::string scritto = root_.read("c:\\vorsep\\system.net\\01dwhnt.ini");
    // Two of the folders have the control characters at the end: they must be refused, not trimmed
    // off.
    for (const char* cartella : {"c:\\vorsep\\dwh\r\n", "c:\\vorsep\\d\twh", "c:\\vorsep\\dwh\n"}) {
        EXPECT_EQ(run("link-params", {"--company", "01", "--set", std::string("LocazioneDB=") + cartella}),
                  1);
        EXPECT_EQ(err.str(), "kaldu link-params: LocazioneDB: carattere di controllo non ammesso\n");
        EXPECT_EQ(root_.read("c:\\vorsep\\system.net\\01dwhnt.ini"), scritto);
    }
    EXPECT_EQ(run("link-params", {"--company", "01", "--set", "Nope=1"}), 2);
    // The company code forms part of the file's name, as in 01dwhnt.ini, so a code that is a path
    // is turned down as bad usage.
    EXPECT_EQ(run("link-params", {"--company", "../x"}), 2);
    ASSERT_EQ(run("link-params", {"--company", "01"}), 0);
    EXPECT_NE(out.str().find("LocazioneDB=c:\\vorsep\\dwh\n"), std::string::npos);
}

// A `--set` killed before its rename leaves its temporary file in
// system.net; the next one removes it, and keeps the file another process
// is still writing there.
TEST_F(CmdWarehouseTest, TheNextSetRemovesWhatAKilledOneLeft) {
    const auto cartella = platform::resolvePath("c:\\vorsep\\system.net");
    std::filesystem::create_directories(cartella);
    const auto lasciato = cartella / ".kaldu-Zz09aB";
    std::ofstream(lasciato, std::ios::binary) << "LocazioneDB";
    // A second temporary in the same folder, but one whose writer is still at work, so the
    // clean-up cannot simply delete every temporary it finds.
    test::LiveTemporary vivo(cartella, cartella / "02dwhnt.ini");
    ASSERT_FALSE(vivo.path().empty());

    ASSERT_EQ(setParams(), 0) << err.str();
    EXPECT_FALSE(std::filesystem::exists(lasciato));
    EXPECT_TRUE(std::filesystem::exists(vivo.path()));
    // The other writer can still complete its file after the clean-up.
    EXPECT_TRUE(vivo.finish());
    EXPECT_EQ(root_.read("c:\\vorsep\\system.net\\01dwhnt.ini").size(), 408u);
}

// Something that is no file at the file's name: printing, the load and
// --set say what it is, and leave it as it is.
TEST_F(CmdWarehouseTest, LinkParamsSaysWhatStandsWhereTheFileGoes) {
    namespace fs = std::filesystem;
    root_.makeFolder("c:\\vorsep\\system.net");
    const fs::path file = platform::resolvePath("c:\\vorsep\\system.net\\01dwhnt.ini");
    // The process id keeps test processes running at the same time from sharing this file outside
    // the root.
    const fs::path fuori = fs::temp_directory_path() / ("kaldu-fuori-" + std::to_string(::getpid()));
    std::ofstream(fuori) << "not ours";
    // In what printing and the load say, and in what --set says, per kind.
    const char* stampa[] = {"e' una cartella", "pipe", "leads out"};
    // Both arrays are indexed by the kind's integer value, so their three entries must follow the
    // order of the enumerators; a new kind needs an entry in each.
    const char* scrive[] = {"is a folder, not a file", "is not a plain file", "leads out"};
    for (const auto tipoStrano : test::kOddFiles) {
        SCOPED_TRACE(test::oddFileName(tipoStrano));
        // Clears what the previous round left. remove_all deletes a link without following it, so
        // the file outside survives.
        fs::remove_all(file);
        test::makeOddFile(tipoStrano, file, fuori);
        // symlink_status reports the link itself, so a link replaced by a plain file would show up
        // in the comparison that ends the round.
        const auto tipo = fs::symlink_status(file).type();
        EXPECT_EQ(run("link-params", {"--company", "01"}), 1);
        EXPECT_NE(err.str().find(stampa[int(tipoStrano)]), std::string::npos) << err.str();
        EXPECT_EQ(run("warehouse", {"--company", "01"}), 1);
        EXPECT_NE(err.str().find(stampa[int(tipoStrano)]), std::string::npos) << err.str();
        EXPECT_EQ(run("link-params", {"--company", "01", "--set", "Stagione=7"}), 1);
        EXPECT_NE(err.str().find(scrive[int(tipoStrano)]), std::string::npos) << err.str();
        EXPECT_EQ(fs::symlink_status(file).type(), tipo);
    }
    std::ifstream letto(fuori);
    // A write through the link would have changed this text.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letto), {}), "not ours");
    fs::remove(fuori);
}

// A warehouse folder the file cannot hold is refused, as the other seven
// settings refuse such characters, and the file keeps what it held.
TEST_F(CmdWarehouseTest, LinkParamsRefusesAFolderTheFileCannotHold) {
    ASSERT_EQ(setParams(), 0) << err.str();
    const std::string scritto = root_.read("c:\\vorsep\\system.net\\01dwhnt.ini");
    // An emoji, two Japanese characters, and an e followed by a combining accent, which looks like
    // one letter but is two code points.
    for (const char* cartella : {"C:\\DWH\U0001F600", "C:\\\u65e5\u672c", "C:\\DWHe\u0301"}) {
        SCOPED_TRACE(cartella);
        EXPECT_EQ(run("link-params", {"--company", "01", "--set", std::string("LocazioneDB=") + cartella}),
                  1);
        EXPECT_EQ(err.str(), "kaldu link-params: LocazioneDB: carattere non ammesso\n");
        EXPECT_EQ(root_.read("c:\\vorsep\\system.net\\01dwhnt.ini"), scritto);
    }
}

// A start refused before the load says why on its own line, as every
// failing command does, besides the box.
TEST_F(CmdWarehouseTest, ARefusedStartSaysWhy) {
    EXPECT_EQ(run("warehouse", {"--company", "01"}), 1);
    EXPECT_NE(err.str().find("kaldu warehouse: the link parameter file c:\\vorsep\\system.net\\01dwhnt.ini "
                             "does not exist"),
              std::string::npos)
        << err.str();

    // The parameters must be in place first, or the start would again stop at the missing file and
    // never reach the regional settings.
    ASSERT_EQ(setParams(), 0) << err.str();
    std::ofstream(root_.path() / "regional.ini") << "[Regional]\r\nDecimalSeparator=\".\"\r\n";
    EXPECT_EQ(run("warehouse", {"--company", "01"}), 1);
    EXPECT_NE(
        err.str().find("kaldu warehouse: the regional settings are not the ones the link needs: PAESE => "
                       "Italy; SEPARATORE DECIMALE => .;"),
        std::string::npos)
        << err.str();
}

TEST_F(CmdWarehouseTest, WarehouseRunsTheLoadAndPrintsTheLog) {
    root_.makeFolder("c:\\vorsep\\dwh");
    ASSERT_EQ(setParams(), 0) << err.str();
    test::FakeHost host;
    host.script["WHD010"] = {"a050AR01 Rimessa diretta"};
    // start returns the port in use, which the command is given through --host-port.
    const std::string porta = std::to_string(host.start());
    ASSERT_EQ(run("warehouse", {"--company", "01", "--prices-only", "--host-port", porta}), 0) << err.str();
    EXPECT_NE(out.str().find("INIZIO ELABORAZIONE : "), std::string::npos);
    EXPECT_NE(out.str().find("BENCHMARK TIME      : "), std::string::npos);
    auto db = storage::Database::open(platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb"));
    EXPECT_EQ(db->openQuery("SELECT count(*) FROM pagamenti").field(0).toInt(), 1);
    // The parameters go out padded: Stagione 7 becomes four characters with trailing blanks, and
    // ClienteDa 1 and ClienteA 99 become 0000001 and 0000099.
    EXPECT_EQ(host.received().front(), "comando cobrun /usr/menu/WHD010 001,7   ,000001,0000001,0000099,L");

    test::FakeHost spento;
    // Set before start, so this host turns connections away from the beginning; the load then
    // fails with 1 and its log shows the socket error.
    spento.faults.refuse = true;
    const std::string chiusa = std::to_string(spento.start());
    EXPECT_EQ(run("warehouse", {"--company", "01", "--host-port", chiusa}), 1);
    EXPECT_NE(out.str().find("ERRORE SOCKETCONNECT: -1"), std::string::npos);
    EXPECT_EQ(run("warehouse", {"--company", "01", "--host-port", "x"}), 2);
}

TEST_F(CmdWarehouseTest, LinesThatCouldNotBeStoredFailTheRun) {
    root_.makeFolder("c:\\vorsep\\dwh");
    ASSERT_EQ(setParams(), 0) << err.str();
    const auto db = platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb");
    // Made before the limit is set, both to have a size to measure and to keep the schema itself
    // clear of the limit.
    storage::CreateFromSchema("vorsep", db);
    // The disk fills up: no file may grow much past the database's size.
    // The host starts in the child: a fork while another thread runs may
    // copy a lock that thread holds (the allocator's, under the sanitizers)
    // and hang the child on it.
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    // The child leaves through _exit, so it neither returns into the test runner nor runs the
    // parent's clean-up of the temporary root.
    if (figlio == 0) {
        test::FakeHost host;
        // 20000 lines of 12 characters, ainfAC100000 to ainfAC119999, are 240000 characters, far
        // more than the 65536 bytes of room left below.
        for (int i = 0; i < 20000; ++i)
            host.script["WHD010"].push_back("ainfAC" + std::to_string(100000 + i));
        const std::string porta = std::to_string(host.start());
        const rlim_t limite = rlim_t(std::filesystem::file_size(db)) + 64 * 1024;
        // The limit holds for this child alone. With SIGXFSZ ignored, a write past it fails with
        // an error the load can report; by default the signal would kill the process.
        const rlimit r{limite, limite};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::signal(SIGXFSZ, SIG_IGN);
        ::_exit(run("warehouse", {"--company", "01", "--prices-only", "--host-port", porta}));
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    // The exit status means something only if the child ended normally, so a death by signal is
    // caught first.
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 1);
    // The child wrote to its own copies of out and err, which are gone with it, so the reason is
    // read from the log on disk.
    EXPECT_NE(root_.read("c:\\vorsep\\kaldu2000\\dwh.log").find("righe non salvate"), std::string::npos)
        << root_.read("c:\\vorsep\\kaldu2000\\dwh.log");
}

}  // namespace
}  // namespace kaldu::app
