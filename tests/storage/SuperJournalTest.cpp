// The super-journals of killed multi-database commits: a real one left by
// the engine is told from an orphan by the journals that name it, and only
// orphans of the database named are removed.
#include "storage/SuperJournal.h"
#include "tests/storage/DeletionVfs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kaldu::storage {
namespace {

namespace fs = std::filesystem;

// A file system for the engine that cannot delete super-journals nor
// journals: a commit over two databases then fails at its last step, as a
// kill there leaves it, with its super-journal and the journals naming it.
bool fermo = false;  // deletions refused from now on

int senzaCancellare(sqlite3_vfs*, const char* name, int syncDir) {
    const std::string n = name;
    if (fermo && (n.find("-mj") != std::string::npos || n.ends_with("-journal")))
        return SQLITE_IOERR_DELETE;
    return test::deleteAsUsual(name, syncDir);
}

class SuperJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        char modello[] = "/tmp/kaldu-mj-XXXXXX";
        ASSERT_NE(::mkdtemp(modello), nullptr);
        folder_ = modello;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::vector<fs::path> superJournals() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder_))
            if (isSuperJournalName(e.path().filename().string()))
                found.push_back(e.path());
        return found;
    }
    // Leaves a commit over a.db and b.db stopped after its super-journal.
    void commitFermato() {
        const char* vfs = test::vfsWithDelete<senzaCancellare>("kaldu-senza-cancellare");
        ASSERT_NE(vfs, nullptr);
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2((folder_ / "a.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs),
            SQLITE_OK);
        const std::string attach = "ATTACH '" + (folder_ / "b.db").string() + "' AS b";
        for (const std::string& sql : {std::string("PRAGMA journal_mode=DELETE"), attach,
                                       std::string("CREATE TABLE t(x)"), std::string("CREATE TABLE b.t(x)")})
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        fermo = true;
        sqlite3_exec(db, "BEGIN; INSERT INTO t VALUES (1); INSERT INTO b.t VALUES (1); COMMIT", nullptr,
                     nullptr, nullptr);
        sqlite3_close_v2(db);
        fermo = false;
    }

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
        if (fs::exists(folder_ / journal)) {
            std::ofstream(folder_ / journal, std::ios::binary | std::ios::trunc) << std::string(600, 'x');
        }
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

TEST_F(SuperJournalTest, NamesOfSuperJournals) {
    const std::pair<const char*, bool> casi[] = {
        {"vorsep.mdb-mj0A1B2C93F", true}, {"vorsep.mdb-mj", false}, {"vorsep.mdb-journal", false},
        {"vorsep.mdb-mjXYZ", false},      {"-mj0A1B", false},       {"vorsep.mdb", false},
    };
    for (const auto& [nome, atteso] : casi)
        EXPECT_EQ(isSuperJournalName(nome), atteso) << nome;
}

}  // namespace
}  // namespace kaldu::storage
