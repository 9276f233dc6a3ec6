// The super-journals of killed multi-database commits: a real one left by
// the engine is told from an orphan by the journals that name it, only
// orphans of the database named are removed, and files a damaged folder
// puts in their place are read without waiting and with bounded memory.
#include "storage/SuperJournal.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/StoppedCommit.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kaldu::storage {
namespace {

namespace fs = std::filesystem;

constexpr std::array<unsigned char, 8> kMagic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::uint64_t k256MiB = std::uint64_t(256) << 20;

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string bigEndian(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A journal of `size` bytes (sparse) whose tail names `name`, claiming
// `length` bytes for it, with the checksum the engine computes over its
// own `char` (or a wrong one).
void putJournal(const fs::path& journal, std::uint64_t size, const std::string& name, std::uint32_t length,
                bool rightSum = true) {
    std::uint32_t sum = 0;
    for (const char c : name)
        sum += std::uint32_t(c);
    std::string tail = name + bigEndian(length) + bigEndian(rightSum ? sum : sum + 1);
    tail.append(reinterpret_cast<const char*>(kMagic.data()), kMagic.size());
    std::ofstream(journal, std::ios::binary | std::ios::trunc);
    fs::resize_file(journal, size - tail.size());
    std::ofstream(journal, std::ios::binary | std::ios::app) << tail;
}

// Runs `check` in a child that gets ten seconds and 64 MiB more memory
// than it has: gives 1 or 0 for its answer, -1 when it hung, ran out of
// memory or failed.
int answerInAChild(const std::function<bool()>& check) {
    auto child = test::startChild([&](int, int) {
        ::alarm(10);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
        const rlimit memory{limit, limit};
        if (::setrlimit(RLIMIT_AS, &memory) != 0)
            return 6;
        return check() ? 1 : 0;
    });
    std::vector<std::string> lines;
    const int status = test::finishChild(child, lines);
    return status == 0 || status == 1 ? status : -1;
}

class SuperJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        char modello[] = "/tmp/kaldu-mj-XXXXXX";
        ASSERT_NE(::mkdtemp(modello), nullptr);
        top_ = modello;
        // Bytes beyond ASCII in the path: the name's checksum sums them as
        // the engine does on this machine, signed or unsigned.
        folder_ = top_ / "Società";
        fs::create_directory(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(top_, ec);
    }
    std::vector<fs::path> superJournals() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder_))
            if (isSuperJournalName(e.path().filename().string()))
                found.push_back(e.path());
        return found;
    }
    void commitFermato() {
        ASSERT_EQ(
            test::leaveStoppedCommit(folder_ / "a.db", folder_ / "b.db",
                                     "CREATE TABLE t(x); CREATE TABLE b.t(x); INSERT INTO t VALUES (1); "
                                     "INSERT INTO b.t VALUES (1)"),
            "");
    }

    fs::path top_;
    fs::path folder_;
};

TEST_F(SuperJournalTest, AJournalThatNamesItKeepsItOneThatDoesNotLeavesItOrphaned) {
    commitFermato();
    const auto lasciati = superJournals();
    ASSERT_EQ(lasciati.size(), 1u);
    const fs::path super = lasciati.front();
    EXPECT_TRUE(super.filename().string().starts_with("a.db-mj"));
    ASSERT_TRUE(fs::exists(folder_ / "a.db-journal") || fs::exists(folder_ / "b.db-journal"));

    // Hot journals name it: the engine needs it on the next opening.
    EXPECT_FALSE(isOrphanSuperJournal(super));
    EXPECT_EQ(removeOrphanSuperJournals(folder_ / "a.db"), 0);
    EXPECT_TRUE(fs::exists(super));

    // A journal of the same name that names nothing (a later transaction's)
    // does not keep it.
    for (const char* journal : {"a.db-journal", "b.db-journal"})
        if (fs::exists(folder_ / journal))
            put(folder_ / journal, std::string(600, 'x'));
    EXPECT_TRUE(isOrphanSuperJournal(super));

    // Without the journals: orphaned, and removed only for its own database.
    fs::remove(folder_ / "a.db-journal");
    fs::remove(folder_ / "b.db-journal");
    EXPECT_TRUE(isOrphanSuperJournal(super));
    EXPECT_EQ(removeOrphanSuperJournals(folder_ / "b.db"), 0);
    EXPECT_TRUE(fs::exists(super));
    EXPECT_EQ(removeOrphanSuperJournals(folder_ / "a.db"), 1);
    EXPECT_FALSE(fs::exists(super));
}

// A FIFO is never opened to wait for a writer; a sparse file is never read
// whole: what the engine could not have written, or cannot be verified,
// keeps the super-journal, and a journal whose name the engine would not
// read names none.
TEST_F(SuperJournalTest, HostileFilesAreReadWithoutWaitingAndWithBoundedMemory) {
    const fs::path super = folder_ / "a.db-mj0A1B2C93F";
    const fs::path journal = folder_ / "a.db-journal";
    const std::string elenco = journal.string() + '\0';
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool orfano;
    } casi[] = {
        {"a listed journal that is a FIFO", [&] { ::mkfifo(journal.c_str(), 0600); }, false},
        {"a super-journal that is a FIFO",
         [&] {
             fs::remove(super);
             ::mkfifo(super.c_str(), 0600);
         },
         false},
        {"a listed journal that is a folder", [&] { fs::create_directory(journal); }, false},
        {"a sparse super-journal of 256 MiB", [&] { fs::resize_file(super, k256MiB); }, false},
        {"a listed name longer than any journal's",
         [&] { put(super, folder_.string() + "/" + std::string(5000, 'j') + '\0'); }, false},
        {"a journal that names it", [&] { putJournal(journal, 4096, super.string(), super.string().size()); },
         false},
        {"a sparse journal claiming a 256 MiB name",
         [&] { putJournal(journal, k256MiB + 4096, super.string(), std::uint32_t(k256MiB)); }, true},
        {"a journal whose name fails its checksum",
         [&] { putJournal(journal, 4096, super.string(), super.string().size(), false); }, true},
        {"an empty journal", [&] { put(journal, ""); }, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::error_code ec;
        fs::remove_all(journal, ec);
        fs::remove(super, ec);
        put(super, elenco);
        c.prepara();
        EXPECT_EQ(answerInAChild([&] { return isOrphanSuperJournal(super); }), c.orfano ? 1 : 0);
        EXPECT_EQ(answerInAChild([&] { return removeOrphanSuperJournals(folder_ / "a.db") == 1; }),
                  c.orfano ? 1 : 0);
        EXPECT_EQ(fs::exists(fs::symlink_status(super)), !c.orfano);
    }
}

// A journal that cannot be opened may name it: kept, as the engine keeps it.
TEST_F(SuperJournalTest, AJournalThatCannotBeReadKeepsIt) {
    const fs::path super = folder_ / "a.db-mj0A1B2C93F";
    const fs::path journal = folder_ / "a.db-journal";
    put(super, journal.string() + '\0');
    putJournal(journal, 4096, "/altrove/a.db-mj0A1B2C93F", 25);
    fs::permissions(top_, fs::perms(0755));
    fs::permissions(folder_, fs::perms(0755));
    fs::permissions(journal, fs::perms::none);
    std::vector<std::string> lines;
    const int status = test::runUnprivileged([&](int) { return isOrphanSuperJournal(super) ? 1 : 0; }, lines);
    ASSERT_NE(status, 5) << "cannot run as another user";
    EXPECT_EQ(status, 0);
    // Readable, it names another super-journal.
    fs::permissions(journal, fs::perms(0644));
    EXPECT_TRUE(isOrphanSuperJournal(super));
}

TEST_F(SuperJournalTest, NamesOfSuperJournals) {
    const std::pair<const char*, bool> casi[] = {
        {"vorsep.mdb-mj0A1B2C93F", true}, {"vorsep.mdb-mj", false}, {"vorsep.mdb-journal", false},
        {"vorsep.mdb-mjXYZ", false},      {"vorsep.mdb", false},    {"-mj0A1B", false},
    };
    for (const auto& [nome, atteso] : casi)
        EXPECT_EQ(isSuperJournalName(nome), atteso) << nome;
}

}  // namespace
}  // namespace kaldu::storage
