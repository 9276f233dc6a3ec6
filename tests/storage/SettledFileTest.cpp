// A file moved while settled and held: a database's hot journal, left by a
// commit over two databases killed at its last step, is rolled back where it
// belongs before the database goes, and no journal travels on its own; a
// reader of another tool (SQLite's own lock, no lock file) is waited for;
// a file that went away is passed over; no lock file is left that only the
// move made.
#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/FileLock.h"
#include "storage/SuperJournal.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/DeletionVfs.h"

#include <algorithm>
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

// A file system for the engine whose process dies when a commit removes its
// super-journal: the commit point of a transaction over several databases.
// Every database file is then written and synced with the new pages, and
// each journal names the super-journal: a killed commit, as a power cut
// leaves it.
int muoreAlPuntoDiCommit(sqlite3_vfs*, const char* name, int syncDir) {
    if (isSuperJournalName(fs::path(name).filename().string()))
        ::_exit(0);
    return kaldu::test::deleteAsUsual(name, syncDir);
}

const char* vfsCheMuore() {
    return kaldu::test::vfsWithDelete<muoreAlPuntoDiCommit>("kaldu-muore-al-commit");
}

int esegui(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

class SettledFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char modello[] = "/tmp/kaldu-settled-XXXXXX";
        ASSERT_NE(::mkdtemp(modello), nullptr);
        folder_ = modello;
        fs::create_directory(folder_ / "copia");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // A database `name` of the folder whose table t holds `righe` rows of
    // 'vecchio', made and closed with plain SQLite.
    void creaDatabase(const std::string& name, int righe) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_ / name).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(esegui(db, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); BEGIN; WITH RECURSIVE n(i) AS "
                             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                 std::to_string(righe) +
                                 ") INSERT INTO t SELECT 'vecchio' || zeroblob(500) FROM n; COMMIT"),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Moves `name` of the folder into the backup folder, settled.
    bool sposta(const std::string& name) {
        return withSettledFile(folder_ / name, [&] { fs::rename(folder_ / name, folder_ / "copia" / name); });
    }
    std::vector<std::string> nomi(const fs::path& cartella) const {
        std::vector<std::string> trovati;
        for (const auto& e : fs::directory_iterator(cartella))
            trovati.push_back(e.path().filename().string());
        std::sort(trovati.begin(), trovati.end());
        return trovati;
    }
    // What table t of the database `file` holds, and whether it is whole.
    static std::string stato(const fs::path& file) {
        auto db = Database::open(file, {.readOnly = true});
        return db->openQuery("PRAGMA integrity_check").field(0).textOr() + " " +
               db->openQuery("SELECT group_concat(DISTINCT substr(x, 1, 7)) || ' ' || count(*) FROM t")
                   .field(0)
                   .textOr();
    }

    fs::path folder_;
};

TEST_F(SettledFileTest, AKilledCommitOverTwoDatabasesIsRolledBackInPlaceBeforeTheyMove) {
    creaDatabase("vorsep.mdb", 200);
    creaDatabase("altro.mdb", 200);
    ASSERT_NE(vfsCheMuore(), nullptr);
    auto figlio = kaldu::test::startChild([&](int, int) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((folder_ / "vorsep.mdb").c_str(), &db, SQLITE_OPEN_READWRITE, vfsCheMuore()) !=
            SQLITE_OK)
            return 1;
        esegui(db, "ATTACH '" + (folder_ / "altro.mdb").string() + "' AS altro");
        esegui(db, "BEGIN; UPDATE t SET x = 'nuovo' || zeroblob(900); DELETE FROM altro.t WHERE rowid > 50; "
                   "COMMIT");
        return 2;  // the commit point was never reached
    });
    std::vector<std::string> righe;
    ASSERT_EQ(kaldu::test::finishChild(figlio, righe), 0);
    // The killed commit: both journals hot, naming the super-journal beside
    // the main database.
    const auto lasciati = nomi(folder_);
    ASSERT_EQ(std::count_if(lasciati.begin(), lasciati.end(),
                            [](const std::string& n) { return isSuperJournalName(n); }),
              1);
    ASSERT_TRUE(fs::exists(folder_ / "vorsep.mdb-journal"));
    ASSERT_TRUE(fs::exists(folder_ / "altro.mdb-journal"));

    ASSERT_TRUE(sposta("vorsep.mdb"));
    ASSERT_TRUE(sposta("altro.mdb"));

    // Only the databases moved; nothing of the commit is left anywhere.
    EXPECT_EQ(nomi(folder_ / "copia"), (std::vector<std::string>{"altro.mdb", "vorsep.mdb"}));
    EXPECT_EQ(nomi(folder_), std::vector<std::string>{"copia"});
    EXPECT_EQ(stato(folder_ / "copia" / "vorsep.mdb"), "ok vecchio 200");
    EXPECT_EQ(stato(folder_ / "copia" / "altro.mdb"), "ok vecchio 200");
}

// A reader of another tool takes SQLite's shared lock and no lock file:
// the move waits for it (the caller tries again), then goes.
TEST_F(SettledFileTest, AReaderOfAnotherToolIsWaitedFor) {
    creaDatabase("vorsep.mdb", 3);
    auto lettore = kaldu::test::startChild([&](int report, int go) {
        sqlite3* db = nullptr;
        if (sqlite3_open((folder_ / "vorsep.mdb").c_str(), &db) != SQLITE_OK ||
            esegui(db, "BEGIN; SELECT count(*) FROM t") != SQLITE_OK)
            return 1;
        kaldu::test::report(report, "letto");
        kaldu::test::waitForGo(go);
        esegui(db, "COMMIT");
        sqlite3_close(db);
        return 0;
    });
    ASSERT_EQ(kaldu::test::nextLine(lettore), "letto");
    bool eseguito = false;
    try {
        withSettledFile(folder_ / "vorsep.mdb", [&] { eseguito = true; });
        ADD_FAILURE() << "the move went on beside a reader";
    } catch (const Error& e) {
        EXPECT_TRUE(errnum::isHeldByAnother(e.number())) << e.number() << " " << e.what();
    }
    EXPECT_FALSE(eseguito);
    EXPECT_EQ(nomi(folder_), (std::vector<std::string>{"copia", "vorsep.mdb"}));

    lettore.go();
    std::vector<std::string> righe;
    ASSERT_EQ(kaldu::test::finishChild(lettore, righe), 0);
    ASSERT_TRUE(sposta("vorsep.mdb"));
    EXPECT_EQ(stato(folder_ / "copia" / "vorsep.mdb"), "ok vecchio 3");
}

// A file that went away is passed over; a plain file moves as it is; a lock
// file is removed only when the move made it.
TEST_F(SettledFileTest, FilesGoneOrPlainAndTheirLockFiles) {
    EXPECT_FALSE(sposta("vorsep.mdb-journal"));
    std::ofstream(folder_ / "note.txt") << "note";
    ASSERT_TRUE(sposta("note.txt"));
    creaDatabase("vorsep.mdb", 1);
    std::ofstream(folder_ / "vorsep.mdb.lck");
    ASSERT_TRUE(sposta("vorsep.mdb"));
    EXPECT_EQ(nomi(folder_), (std::vector<std::string>{"copia", "vorsep.mdb.lck"}));
    EXPECT_EQ(nomi(folder_ / "copia"), (std::vector<std::string>{"note.txt", "vorsep.mdb"}));
    std::ifstream in(folder_ / "copia" / "note.txt");
    std::string testo;
    std::getline(in, testo);
    EXPECT_EQ(testo, "note");
}

}  // namespace
}  // namespace kaldu::storage
