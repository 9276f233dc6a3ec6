// A load seen from another process: a reader during the load sees the old
// rows, then the new ones; a loader killed mid-load leaves the old rows and
// a sound file. The loader runs in a forked child that pauses inside its
// transaction (in its progress callback) until the parent has looked.
#include "platform/Error.h"
#include "tests/hostfiles/HostFilesFixture.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::hostfiles::test {
namespace {

// Pauses the load once it has read `at` records: tells the parent, then
// waits for its word.
class PauseAt : public Progress {
public:
    PauseAt(std::int32_t at, int tell, int wait) : at_(at), tell_(tell), wait_(wait) {}
    void start(std::string_view, std::int32_t) override {}
    void update(std::int32_t position) override {
        if (done_ || position < at_)
            return;
        done_ = true;
        char c = 1;
        if (::write(tell_, &c, 1) != 1 || ::read(wait_, &c, 1) < 0)
            ::_exit(3);
    }
    void end() override {}

private:
    std::int32_t at_;
    int tell_, wait_;
    bool done_ = false;
};

class ConcurrencyTest : public HostFilesTest {
protected:
    // Starts the loader in a child paused after `at` records; returns its id
    // once it has paused.
    pid_t startPausedLoad(const char* loader, std::int32_t at) {
        db_.reset();  // no connection of ours crosses the fork
        if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0)
            throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            int rc = 2;
            try {
                auto db = storage::Database::open(dbPath());
                PauseAt pause(at, toParent_[1], toChild_[0]);
                rc = runLoader(*db, *findLoader(loader), staging(), {}, &pause).ok ? 0 : 1;
            } catch (...) {
            }
            ::_exit(rc);
        }
        char c = 0;
        EXPECT_EQ(::read(toParent_[0], &c, 1), 1) << "the loader did not reach its pause";
        return pid;
    }
    void resume() {
        char c = 1;
        EXPECT_EQ(::write(toChild_[1], &c, 1), 1);
    }
    static int exitStatus(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void reopen() { db_ = storage::Database::open(dbPath()); }
    void TearDown() override {
        for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
            if (fd >= 0)
                ::close(fd);
        HostFilesTest::TearDown();
    }

    int toParent_[2] = {-1, -1}, toChild_[2] = {-1, -1};
};

TEST_F(ConcurrencyTest, AReaderSeesTheOldRowsUntilTheLoadCommits) {
    db().execute("INSERT INTO zone (zona, descr) VALUES ('A', 'OLD'), ('B', 'OLD'), ('C', 'OLD')");
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += record(32, {{0, std::to_string(10 + i % 90)}, {2, "NEW " + std::to_string(i)}});
    // Keys repeat: most rows are refused, which the reader must not see either.
    file("a058", bytes);
    const pid_t pid = startPausedLoad("ImportaZone", 4096);
    reopen();
    EXPECT_EQ(rows("SELECT zona, descr FROM zone ORDER BY zona"), "A|OLD;B|OLD;C|OLD");
    db_.reset();
    resume();
    EXPECT_EQ(exitStatus(pid), 0);
    reopen();
    EXPECT_EQ(count("zone"), 90);
    EXPECT_EQ(count("zone WHERE descr = 'OLD'"), 0);
}

TEST_F(ConcurrencyTest, ASecondLoaderWaitsForTheFirst) {
    std::string zone, rese;
    for (int i = 0; i < 5000; ++i)
        zone += record(32, {{0, std::to_string(10 + i % 90)}, {2, "ZONA"}});
    for (int i = 0; i < 50; ++i)
        rese += record(34, {{0, std::to_string(1000 + i)}, {4, "RESA"}});
    file("a058", zone);
    file("a051", rese);
    const pid_t pid = startPausedLoad("ImportaZone", 4096);
    // The other process holds the database for writing until it is resumed.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        resume();
    });
    const auto r = runLoader(*storage::Database::open(dbPath()), *findLoader("ImportaRese"), staging());
    later.join();
    EXPECT_TRUE(r.ok) << describe(r);
    EXPECT_EQ(exitStatus(pid), 0);
    reopen();
    EXPECT_EQ(count("zone"), 90);
    EXPECT_EQ(count("rese"), 50);
}

TEST_F(ConcurrencyTest, AKilledLoadLeavesTheOldRows) {
    db().execute("INSERT INTO scadenziario (tipo, cliente) VALUES ('O', '1'), ('O', '2')");
    // Large enough that the load has written into the database file itself
    // (beyond the page cache) when it is killed.
    std::string bytes;
    for (int i = 0; i < 60000; ++i)
        bytes +=
            record(217, {{0, "N"}, {2, std::to_string(100000000 + i)}, {143, "RIGA " + std::to_string(i)}});
    file("csca", bytes);
    const pid_t pid = startPausedLoad("ImportaScadenziario", 57344);
    ::kill(pid, SIGKILL);
    EXPECT_EQ(exitStatus(pid), 128 + SIGKILL);
    auto journal = dbPath();
    journal += "-journal";
    EXPECT_TRUE(std::filesystem::exists(journal)) << "the load was not caught writing";
    reopen();
    EXPECT_EQ(rows("SELECT tipo, cliente FROM scadenziario ORDER BY cliente"), "O|1;O|2");
    EXPECT_EQ(rows("PRAGMA integrity_check"), "ok");
    // The next load runs on the recovered file.
    db_.reset();
    const auto r =
        runLoader(*storage::Database::open(dbPath()), *findLoader("ImportaScadenziario"), staging());
    EXPECT_TRUE(r.ok) << describe(r);
    reopen();
    EXPECT_EQ(count("scadenziario"), 60000);
}

}  // namespace
}  // namespace kaldu::hostfiles::test
