// Replica sets: a replica holds the listed tables only; inserts, updates and
// deletes travel both ways, also those of another process; files of
// different sets refuse each other; a synchronisation killed half-way
// leaves both files whole and can be run again; a replica is replaced only
// once the new one is complete.
#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Relations.h"
#include "storage/Replica.h"
#include "storage/Transaction.h"
#include "tests/storage/StorageFixture.h"
#include "tests/support/QueryText.h"
#include "tests/support/RecordingReplacementSteps.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kaldu::storage::test {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE Clienti (
    serial INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente TEXT(9) NOT NULL COLLATE NOCASE,
    nome TEXT(30)
);
CREATE UNIQUE INDEX "Clienti_PrimaryKey" ON Clienti (cliente);
CREATE TABLE TestateOrdiniFiera (
    Serie TEXT(2) NOT NULL COLLATE NOCASE,
    Numero INTEGER NOT NULL,
    "Codice Cliente" TEXT(9)
);
CREATE UNIQUE INDEX "TestateOrdiniFiera_PrimaryKey" ON TestateOrdiniFiera (Serie, Numero);
CREATE TABLE Lavoro (x INTEGER);
)sql";

class ReplicaTest : public ::testing::Test {
protected:
    void SetUp() override {
        master = dir / "master.mdb";
        Database::createEmpty(master, kSchema);
        sql(master, "INSERT INTO Clienti (cliente, nome) VALUES ('C1', 'Rossi'), ('C2', 'Bianchi');"
                    "INSERT INTO TestateOrdiniFiera VALUES ('A', 1, 'C1');"
                    "INSERT INTO Lavoro VALUES (7);");
    }

    // Marks Clienti and TestateOrdiniFiera replicable, Lavoro not, and makes
    // the replica `file` of `masterFile`.
    void makeReplicaOf(const std::filesystem::path& masterFile, const std::filesystem::path& file) {
        auto db = Database::open(masterFile, {.exclusive = true});
        db->setDatabaseProperty("Replicable", Value("T"));
        db->setTableProperty("Clienti", "Replicable", Value("T"));
        db->setTableProperty("TestateOrdiniFiera", "Replicable", Value("T"));
        db->setTableProperty("Lavoro", "Replicable", Value("F"));
        makeReplica(*db, file, masterFile.string());
    }

    static void sql(const std::filesystem::path& file, const char* text) {
        Database::open(file)->executeScript(text);
    }
    static SyncReport sync(const std::filesystem::path& into, const std::filesystem::path& from) {
        return importChanges(*Database::open(into), from);
    }
    // A table's rows as "a|b;c|d", ordered by its first columns.
    static std::string rows(const std::filesystem::path& file, const std::string& query) {
        return kaldu::test::rowsText(*Database::open(file, {.readOnly = true}), query);
    }
    static std::string clienti(const std::filesystem::path& f) {
        return rows(f, "SELECT serial, cliente, nome FROM Clienti ORDER BY cliente");
    }
    static std::string ordini(const std::filesystem::path& f) {
        return rows(
            f, "SELECT Serie, Numero, \"Codice Cliente\" FROM TestateOrdiniFiera ORDER BY Serie, Numero");
    }
    static std::string integrity(const std::filesystem::path& f) { return rows(f, "PRAGMA integrity_check"); }

    TempDir dir;
    std::filesystem::path master;
    std::filesystem::path replica = dir / "vorsep.mdb";
};

TEST_F(ReplicaTest, ReplicaHoldsTheListedTablesWithTheirRowsAndKeys) {
    makeReplicaOf(master, replica);
    EXPECT_EQ(clienti(replica), "1|C1|Rossi;2|C2|Bianchi");
    EXPECT_EQ(ordini(replica), "A|1|C1");
    auto db = Database::open(replica);
    EXPECT_FALSE(db->tableExists("Lavoro"));
    EXPECT_EQ(db->databaseProperty("Replicable").textOr(), "T");
    EXPECT_EQ(db->tableProperty("Clienti", "Replicable").textOr(), "T");
    EXPECT_EQ(replicatedTables(*db), (std::vector<std::string>{"Clienti", "TestateOrdiniFiera"}));
    // The unique index came along.
    expectError(errnum::DuplicateKey, [&] { db->execute("INSERT INTO Clienti (cliente) VALUES ('c1')"); });
}

TEST_F(ReplicaTest, ANewReplicaHasItsFolderFlushed) {
    kaldu::test::RecordingReplacementSteps steps;
    platform::ScopedReplacementSteps recording(steps);
    makeReplicaOf(master, replica);
    // The replica's name is put in place, then its folder flushed.
    const kaldu::test::RecordingReplacementSteps::Entry renamed{platform::ReplacementSteps::Step::Renamed,
                                                                replica};
    const kaldu::test::RecordingReplacementSteps::Entry flushed{
        platform::ReplacementSteps::Step::FolderSynced, dir.path()};
    const auto rename = std::find(steps.steps.begin(), steps.steps.end(), renamed);
    ASSERT_NE(rename, steps.steps.end());
    EXPECT_NE(std::find(rename, steps.steps.end(), flushed), steps.steps.end());
}

TEST_F(ReplicaTest, InsertsUpdatesAndDeletesTravelBothWays) {
    makeReplicaOf(master, replica);
    sql(master, "INSERT INTO Clienti (cliente, nome) VALUES ('C3', 'Verdi');"
                "UPDATE Clienti SET nome = 'Rossi & C.' WHERE cliente = 'C1';"
                "DELETE FROM Clienti WHERE cliente = 'C2';"
                "INSERT INTO Lavoro VALUES (8);");
    SyncReport r = sync(replica, master);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(clienti(replica), "1|C1|Rossi & C.;3|C3|Verdi");

    sql(replica, "INSERT INTO TestateOrdiniFiera VALUES ('A', 2, 'C3');"
                 "UPDATE TestateOrdiniFiera SET \"Codice Cliente\" = 'C9' WHERE Numero = 1;"
                 "DELETE FROM Clienti WHERE cliente = 'C3';");
    r = sync(master, replica);
    EXPECT_EQ(r.inserted + r.updated + r.deleted, 3);
    EXPECT_EQ(ordini(master), "A|1|C9;A|2|C3");
    EXPECT_EQ(clienti(master), "1|C1|Rossi & C.");

    // Nothing new: a second run on either side changes nothing, and what
    // came from the other side does not travel back as a change.
    for (auto [into, from] : {std::pair{master, replica}, std::pair{replica, master}}) {
        r = sync(into, from);
        EXPECT_EQ(r.inserted + r.updated + r.deleted, 0);
    }
    EXPECT_EQ(rows(master, "SELECT x FROM Lavoro"), "7;8");
}

TEST_F(ReplicaTest, TheLaterChangeOfARowChangedOnBothSidesWinsOnBoth) {
    makeReplicaOf(master, replica);
    sql(master, "UPDATE Clienti SET nome = 'M' WHERE cliente = 'C1';");
    sql(replica, "UPDATE Clienti SET nome = 'R1' WHERE cliente = 'C1';"
                 "UPDATE Clienti SET nome = 'R2' WHERE cliente = 'C1';");
    sync(master, replica);
    sync(replica, master);
    EXPECT_EQ(clienti(master), "1|C1|R2;2|C2|Bianchi");
    EXPECT_EQ(clienti(replica), clienti(master));
}

TEST_F(ReplicaTest, AChangeMadeByAnotherProcessIsCaptured) {
    makeReplicaOf(master, replica);
    // Another program, writing with SQLite alone while nothing of ours is open.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* h = nullptr;
        int rc = sqlite3_open_v2(master.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
        rc |= sqlite3_exec(h,
                           "INSERT INTO Clienti (cliente, nome) VALUES ('C7', 'Neri');"
                           "UPDATE Clienti SET nome = 'Bianchi srl' WHERE cliente = 'C2';"
                           "DELETE FROM TestateOrdiniFiera;",
                           nullptr, nullptr, nullptr);
        sqlite3_close(h);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    sync(replica, master);
    EXPECT_EQ(clienti(replica), "1|C1|Rossi;2|C2|Bianchi srl;3|C7|Neri");
    EXPECT_EQ(ordini(replica), "");
}

TEST_F(ReplicaTest, TwoReplicasOfOneMasterExchangeThroughIt) {
    const auto second = dir / "second.mdb";
    makeReplicaOf(master, replica);
    makeReplicaOf(master, second);  // the set is kept: the first replica stays valid
    sql(replica, "INSERT INTO TestateOrdiniFiera VALUES ('B', 1, 'C2');");
    sync(master, replica);
    sync(second, master);
    EXPECT_EQ(ordini(second), "A|1|C1;B|1|C2");
    sql(second, "DELETE FROM TestateOrdiniFiera WHERE Serie = 'B';");
    sync(master, second);
    sync(replica, master);
    EXPECT_EQ(ordini(replica), "A|1|C1");
    // A table emptied and loaded again (new rows, same keys) passes through
    // the master in order: each delete before the insert that reuses its key.
    for (int i = 0; i < 3; ++i) {
        sql(replica,
            "DELETE FROM Clienti; INSERT INTO Clienti (cliente, nome) VALUES ('C2', 'b'), ('C1', 'a');");
        sync(master, replica);
        sync(second, master);
    }
    EXPECT_EQ(rows(second, "SELECT cliente, nome FROM Clienti ORDER BY cliente"), "C1|a;C2|b");
}

TEST_F(ReplicaTest, FilesOfAnotherSetOrOfNoneAreRefusedAndNothingChanges) {
    const auto otherMaster = dir / "other.mdb";
    const auto otherReplica = dir / "otherReplica.mdb";
    Database::createEmpty(otherMaster, kSchema);
    makeReplicaOf(master, replica);
    makeReplicaOf(otherMaster, otherReplica);
    sql(otherReplica, "INSERT INTO Clienti (cliente) VALUES ('X1');");
    const std::string before = clienti(replica);

    struct Case {
        std::filesystem::path into, from;
        int number;
    };
    const auto plain = dir / "plain.mdb";
    Database::createEmpty(plain, kSchema);
    for (const Case& c :
         {Case{replica, otherReplica, replicaerr::NotSameReplicaSet},
          Case{replica, otherMaster, replicaerr::NotSameReplicaSet},
          Case{replica, plain, replicaerr::NotReplicable}, Case{plain, replica, replicaerr::NotReplicable},
          Case{replica, dir / "missing.mdb", errnum::CannotFindFile}}) {
        SCOPED_TRACE(c.from.filename().string() + " into " + c.into.filename().string());
        expectError(c.number, [&] { sync(c.into, c.from); });
    }
    EXPECT_EQ(clienti(replica), before);
    EXPECT_EQ(clienti(plain), "");

    // A whole-file copy of a replica claims to be that replica.
    std::filesystem::copy_file(replica, dir / "copy.mdb");
    expectError(replicaerr::SameReplica, [&] { sync(dir / "copy.mdb", replica); });
}

TEST_F(ReplicaTest, AKeyCollisionStopsTheSynchronisationWithNothingApplied) {
    makeReplicaOf(master, replica);
    sql(master, "INSERT INTO Clienti (cliente, nome) VALUES ('C5', 'da sede');"
                "UPDATE Clienti SET nome = 'nuovo' WHERE cliente = 'C1';");
    sql(replica, "INSERT INTO Clienti (cliente, nome) VALUES ('C5', 'in fiera');");
    const std::string before = clienti(replica);
    expectError(errnum::DuplicateKey, [&] { sync(replica, master); });
    EXPECT_EQ(clienti(replica), before);
    // The replica's own changes are still captured afterwards.
    sql(replica, "DELETE FROM Clienti WHERE cliente = 'C5';");
    sync(replica, master);
    EXPECT_EQ(clienti(replica), "1|C1|nuovo;2|C2|Bianchi;3|C5|da sede");
}

// A synchronisation keeps the changes it applies out of the log by turning
// triggers off on its own connection; that connection captures again
// afterwards, whether the synchronisation went through or was refused.
TEST_F(ReplicaTest, TheConnectionThatSynchronisedCapturesItsOwnWritesAfterwards) {
    makeReplicaOf(master, replica);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "done");
        const std::string key = refused ? "C6" : "C5";
        sql(master, "UPDATE Clienti SET nome = 'nuovo' WHERE cliente = 'C1';");
        auto db = Database::open(replica);
        if (refused) {
            sql(master, "INSERT INTO Clienti (cliente, nome) VALUES ('K', 'da sede');");
            db->execute("INSERT INTO Clienti (cliente, nome) VALUES ('K', 'in fiera');");
            expectError(errnum::DuplicateKey, [&] { importChanges(*db, master); });
            db->execute("DELETE FROM Clienti WHERE cliente = 'K'");
        } else {
            EXPECT_EQ(importChanges(*db, master).updated, 1);
        }
        db->execute("INSERT INTO Clienti (cliente, nome) VALUES (?1, 'in fiera')", {Value(key)});
        db.reset();
        sync(master, replica);
        EXPECT_EQ(rows(master, "SELECT nome FROM Clienti WHERE cliente = '" + key + "'"), "in fiera");
    }
}

// A file made when the triggers tested the flag `applying` in every row.
TEST_F(ReplicaTest, AReplicaWithTheEarlierTriggersIsGivenTheCurrentOnesAndGoesOnExchanging) {
    makeReplicaOf(master, replica);
    {
        auto db = Database::open(replica);
        Transaction t(*db);
        for (const std::string table : {"Clienti", "TestateOrdiniFiera"}) {
            const auto head = " ON " + table +
                              " WHEN (SELECT applying FROM _kaldu_replica) = 0 BEGIN INSERT INTO "
                              "_kaldu_replica_log (tbl, op, rid, old) VALUES ('" +
                              table + "', ";
            const auto name = "\"_kaldu_replica_" + table + "_";
            db->executeScript("DROP TRIGGER " + name + "ins\"; DROP TRIGGER " + name +
                              "upd\"; DROP TRIGGER " + name + "del\";" + "CREATE TRIGGER " + name +
                              "ins\" AFTER INSERT" + head + "1, NEW.rowid, NULL); END; CREATE TRIGGER " +
                              name + "upd\" AFTER UPDATE" + head +
                              "2, NEW.rowid, OLD.rowid); END; CREATE TRIGGER " + name + "del\" AFTER DELETE" +
                              head + "3, NULL, OLD.rowid); END;");
        }
        db->execute("INSERT INTO TestateOrdiniFiera VALUES ('B', 1, 'C2')");
        t.commit();
    }
    sql(master, "DELETE FROM Clienti WHERE cliente = 'C2';");
    const auto earlier =
        "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND sql LIKE '%applying%'";
    EXPECT_EQ(rows(replica, earlier), "6");

    EXPECT_EQ(sync(replica, master).deleted, 1);
    EXPECT_EQ(rows(replica, earlier), "0");
    EXPECT_EQ(rows(replica, "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"), "6");
    // What the earlier triggers captured, and what the current ones do, travel.
    sql(replica, "UPDATE Clienti SET nome = 'Rossi spa' WHERE cliente = 'C1';");
    const auto r = sync(master, replica);
    EXPECT_EQ(r.inserted + r.updated + r.deleted, 2);
    EXPECT_EQ(clienti(master), "1|C1|Rossi spa");
    EXPECT_EQ(ordini(master), "A|1|C1;B|1|C2");
    // The deletion the replica received is not sent back as its own.
    EXPECT_EQ(sync(master, replica).inserted, 0);
}

// Rows added on the other side go in as one set; a key that refuses the
// set still gets the report that names the table and the colliding key.
TEST_F(ReplicaTest, AKeyCollisionAmongNewRowsIsReportedAsForOneRow) {
    makeReplicaOf(master, replica);
    sql(master, "INSERT INTO Clienti (cliente, nome) VALUES ('C4', 'da sede'), ('C5', 'da sede');");
    sql(replica, "INSERT INTO Clienti (serial, cliente, nome) VALUES (50, 'C5', 'in fiera');");
    const std::string before = clienti(replica);
    try {
        sync(replica, master);
        ADD_FAILURE() << "the collision was not reported";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::DuplicateKey);
        EXPECT_NE(std::string(e.what()).find("table 'Clienti'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Clienti.cliente"), std::string::npos) << e.what();
    }
    EXPECT_EQ(clienti(replica), before);
    sql(replica, "DELETE FROM Clienti WHERE cliente = 'C5';");
    EXPECT_EQ(sync(replica, master).inserted, 2);
    EXPECT_EQ(clienti(replica), "1|C1|Rossi;2|C2|Bianchi;3|C4|da sede;4|C5|da sede");
}

// Updates, deletes and new rows applied together keep the sequence numbers
// of one change at a time (two for a change that leaves a row, one for a
// delete), so that they travel on in the other file's order; a set of
// updates that a key may refuse midway (a row taking the key another row
// gives up) is applied one row at a time, in order, and still succeeds.
TEST_F(ReplicaTest, UpdatesAndDeletesAppliedTogetherKeepTheOrderOfTheirNumbers) {
    makeReplicaOf(master, replica);
    sql(master, "UPDATE Clienti SET nome = 'nuovo' WHERE cliente = 'C1';"
                "DELETE FROM Clienti WHERE cliente = 'C2';"
                "INSERT INTO Clienti (cliente, nome) VALUES ('C3', 'Verdi');"
                "UPDATE TestateOrdiniFiera SET \"Codice Cliente\" = 'C3';");
    const std::int64_t base = std::stoll(rows(replica, "SELECT seq FROM _kaldu_replica"));
    const SyncReport r = sync(replica, master);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(clienti(replica), "1|C1|nuovo;3|C3|Verdi");
    EXPECT_EQ(ordini(replica), "A|1|C3");
    const std::string b = std::to_string(base);
    EXPECT_EQ(rows(replica, "SELECT tbl, coalesce(rid, '-'), deleted, seq - " + b +
                                " FROM _kaldu_replica_rows WHERE seq > " + b + " ORDER BY seq"),
              "Clienti|1|0|2;Clienti|-|1|3;Clienti|3|0|5;TestateOrdiniFiera|1|0|7");
    EXPECT_EQ(rows(replica, "SELECT seq - " + b + " FROM _kaldu_replica"), "7");

    // In its own order each row finds its new key free; in rowid order the
    // first would not.
    sql(master, "UPDATE Clienti SET cliente = 'C7' WHERE cliente = 'C3';"
                "UPDATE Clienti SET cliente = 'C3' WHERE cliente = 'C1';");
    EXPECT_EQ(sync(replica, master).updated, 2);
    EXPECT_EQ(clienti(replica), "1|C3|nuovo;3|C7|Verdi");
    EXPECT_EQ(integrity(replica), "ok");
    const SyncReport back = sync(master, replica);
    EXPECT_EQ(back.inserted + back.updated + back.deleted, 0);
}

// A write to an exchanged table reports the rows it wrote, not those the
// capture logged beside them; a statement that writes nothing reports 0.
TEST_F(ReplicaTest, AWriteToAnExchangedTableCountsItsOwnRows) {
    makeReplicaOf(master, replica);
    auto db = Database::open(replica);
    EXPECT_EQ(db->execute("UPDATE Clienti SET nome = 'x'"), 2);
    EXPECT_EQ(db->execute("INSERT INTO Clienti (cliente) SELECT cliente || 'b' FROM Clienti"), 2);
    auto one = db->prepare("DELETE FROM Clienti WHERE cliente = ?1");
    one.bindAll({Value("C1")});
    EXPECT_EQ(one.execute(), 1);
    EXPECT_EQ(db->execute("DELETE FROM Clienti"), 3);
    EXPECT_EQ(db->execute("CREATE TABLE Altro (x)"), 0);
    EXPECT_EQ(rows(replica, "SELECT count(*) FROM _kaldu_replica_log"), "8");
}

// The log folds rowid by rowid in its own order, whatever else it holds:
// a table reloaded whole (every row deleted and inserted again on the same
// rowid), rows inserted and then changed or deleted within one log, a row
// deleted and inserted again, a row replaced over its rowid (no delete in
// the log), a row that no entry holds, a row moved to another rowid. Each
// entry: table, rowid ('-' once deleted), version, deleted, sequence
// number, and the sequence number that made it here ('old' for an entry of
// the master); sequence numbers count from the replica's before the log.
// The master then takes the replica's rows, and nothing travels back.
TEST_F(ReplicaTest, EveryMixOfChangesInOneLogFoldsInTheLogsOrder) {
    struct Case {
        const char* name;
        const char* changes;
        const char* entries;
        const char* replicaRows;
        const char* masterRows;  // null: not exchanged (the replica lost an entry)
    };
    const Case cases[] = {
        {"reloaded whole",
         "DELETE FROM Clienti; INSERT INTO Clienti (serial, cliente, nome) VALUES (1, 'C1', 'Rossi'), "
         "(2, 'C2', 'Bianchi');",
         "Clienti|-|2|1|1|old;Clienti|-|2|1|2|old;Clienti|1|1|0|3|3;Clienti|2|1|0|4|4",
         "1|C1|Rossi;2|C2|Bianchi", "1|C1|Rossi;2|C2|Bianchi"},
        {"inserted then changed or deleted",
         "INSERT INTO Clienti (serial, cliente) VALUES (3, 'C3'), (4, 'C4');"
         "UPDATE Clienti SET nome = 'uno' WHERE serial = 3; UPDATE Clienti SET nome = 'due' WHERE serial = 3;"
         "DELETE FROM Clienti WHERE serial = 4; UPDATE Clienti SET nome = 'tre' WHERE serial = 3;",
         "Clienti|1|1|0|0|old;Clienti|2|1|0|0|old;Clienti|-|2|1|5|2;Clienti|3|4|0|6|1",
         "1|C1|Rossi;2|C2|Bianchi;3|C3|tre", "1|C1|Rossi;2|C2|Bianchi;3|C3|tre"},
        {"changed, deleted and inserted again; replaced over its rowid",
         "UPDATE Clienti SET nome = 'x' WHERE serial = 1; DELETE FROM Clienti WHERE serial = 1;"
         "INSERT INTO Clienti (serial, cliente, nome) VALUES (1, 'C1', 'nuovo');"
         "INSERT OR REPLACE INTO Clienti (serial, cliente, nome) VALUES (2, 'C2', 'rimpiazzato');"
         "UPDATE Clienti SET nome = 'ancora' WHERE serial = 2;",
         "Clienti|-|3|1|2|old;Clienti|1|1|0|3|3;Clienti|-|2|1|4|old;Clienti|2|2|0|5|4",
         "1|C1|nuovo;2|C2|ancora", "1|C1|nuovo;2|C2|ancora"},
        {"a row no entry holds",
         "DELETE FROM _kaldu_replica_rows WHERE tbl = 'Clienti' AND rid = 2;"
         "UPDATE Clienti SET nome = 'x' WHERE serial = 2; UPDATE Clienti SET nome = 'y' WHERE serial = 2;"
         "DELETE FROM Clienti WHERE serial = 1;",
         "Clienti|2|2|0|2|1;Clienti|-|2|1|3|old", "2|C2|y", nullptr},
        // The rowid does not travel: the master's row keeps its own.
        {"a row moved to another rowid",
         "UPDATE Clienti SET serial = 7 WHERE serial = 2; DELETE FROM Clienti WHERE serial = 1;"
         "INSERT INTO Clienti (serial, cliente) VALUES (1, 'C9');",
         "Clienti|7|2|0|1|old;Clienti|-|2|1|2|old;Clienti|1|1|0|3|3", "7|C2|Bianchi;1|C9|<null>",
         "2|C2|Bianchi;1|C9|<null>"},
    };
    const std::filesystem::path fresh = dir / "fresh.mdb", m = dir / "m.mdb", r = dir / "r.mdb";
    std::filesystem::copy_file(master, fresh);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m);
        std::filesystem::remove(r);
        std::filesystem::copy_file(fresh, m);
        makeReplicaOf(m, r);
        const std::string base = rows(r, "SELECT seq FROM _kaldu_replica");
        const std::string me = rows(r, "SELECT replica_id FROM _kaldu_replica");
        sql(r, c.changes);
        sync(r, m);
        EXPECT_EQ(
            rows(r, "SELECT tbl, coalesce(rid, '-'), ver, deleted, seq - " + base +
                        ", CASE WHEN guid LIKE '" + me + ":%' THEN substr(guid, 34) - " + base +
                        " ELSE 'old' END FROM _kaldu_replica_rows WHERE tbl = 'Clienti' ORDER BY seq, rid"),
            c.entries);
        EXPECT_EQ(rows(r, "SELECT seq - " + base + " FROM _kaldu_replica"),
                  rows(r, "SELECT max(seq) - " + base + " FROM _kaldu_replica_rows"));
        EXPECT_EQ(rows(r, "SELECT count(*) FROM _kaldu_replica_log"), "0");
        EXPECT_EQ(clienti(r), c.replicaRows);
        if (!c.masterRows)
            continue;
        sync(m, r);
        EXPECT_EQ(clienti(m), c.masterRows);
        const SyncReport back = sync(r, m);
        EXPECT_EQ(back.inserted + back.updated + back.deleted, 0);
    }
}

TEST_F(ReplicaTest, ASynchronisationKilledHalfWayLeavesBothFilesWholeAndRunsAgain) {
    makeReplicaOf(master, replica);
    // Each way: 500 new rows on one side, a child process importing them on
    // the other, killed once at least half of them are applied, before its
    // commit.
    for (auto [into, from] : {std::pair{replica, master}, std::pair{master, replica}}) {
        SCOPED_TRACE("into " + into.filename().string());
        {
            auto db = Database::open(from);
            Transaction t(*db);
            auto ins = db->prepare("INSERT INTO Clienti (cliente, nome) VALUES (?1, 'n')");
            for (int i = 0; i < 500; ++i) {
                ins.bind(1, Value(from.stem().string() + std::to_string(i)));
                ins.execute();
            }
            t.commit();
        }
        const std::string intoBefore = clienti(into);
        const std::string fromBefore = clienti(from);

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            auto db = Database::open(into);
            importChanges(*db, from, [&](std::int64_t applied) {
                if (applied >= 250) {
                    const char c = 'x';
                    (void)!write(pipeFds[1], &c, 1);
                    pause();  // killed here, half-way through
                }
            });
            _exit(0);
        }
        close(pipeFds[1]);
        char c = 0;
        ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
        close(pipeFds[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        EXPECT_EQ(integrity(into), "ok");
        EXPECT_EQ(integrity(from), "ok");
        EXPECT_EQ(clienti(into), intoBefore);
        EXPECT_EQ(clienti(from), fromBefore);
        // The other file's log, folded inside the same transaction, is back too.
        EXPECT_EQ(rows(from, "SELECT count(*) FROM _kaldu_replica_log"), "500");
        EXPECT_EQ(sync(into, from).inserted, 500);
        EXPECT_EQ(clienti(into), clienti(from));
    }
}

TEST_F(ReplicaTest, ProcessesSynchronisingAndWritingAtOnceLoseNothing) {
    const auto second = dir / "second.mdb";
    makeReplicaOf(master, replica);
    makeReplicaOf(master, second);
    // Two processes keep exchanging their replica with the master both ways
    // while a third writes to all three files.
    const auto syncer = [&](const std::filesystem::path& mine) {
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        for (int i = 0; i < 15; ++i) {
            for (auto [into, from] : {std::pair{mine, master}, std::pair{master, mine}}) {
                try {
                    sync(into, from);
                } catch (const Error& e) {
                    if (e.number() != errnum::RecordLocked && e.number() != errnum::DatabaseLocked)
                        _exit(1);  // anything but waiting too long is a fault
                }
            }
        }
        _exit(0);
    };
    const pid_t children[] = {syncer(replica), syncer(second)};
    for (int i = 0; i < 30; ++i) {
        for (const auto& f : {master, replica, second}) {
            const std::string stmt = "INSERT INTO TestateOrdiniFiera VALUES ('" +
                                     f.stem().string().substr(0, 2) + "', " + std::to_string(i) + ", NULL)";
            for (int attempt = 0;; ++attempt) {
                try {
                    sql(f, stmt.c_str());
                    break;
                } catch (const Error& e) {
                    ASSERT_LT(attempt, 20) << e.what();
                }
            }
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Quiet now: two rounds bring every change everywhere.
    for (int round = 0; round < 2; ++round)
        for (const auto& r : {replica, second}) {
            sync(master, r);
            sync(r, master);
        }
    for (const auto& f : {master, replica, second}) {
        EXPECT_EQ(integrity(f), "ok");
        EXPECT_EQ(rows(f, "SELECT count(*) FROM TestateOrdiniFiera"), "91") << f;
        EXPECT_EQ(ordini(f), ordini(master));
    }
}

TEST_F(ReplicaTest, ANewReplicaReplacesTheOldOneOnlyWhenNobodyHasItOpen) {
    // What a run killed before its rename left: its new file and journal.
    for (const char* resto : {".vorsep.mdb.replica-99999", ".vorsep.mdb.replica-99999-journal"})
        std::ofstream(dir / resto) << "left by a killed run";
    makeReplicaOf(master, replica);
    EXPECT_FALSE(std::filesystem::exists(dir / ".vorsep.mdb.replica-99999"));
    EXPECT_FALSE(std::filesystem::exists(dir / ".vorsep.mdb.replica-99999-journal"));
    sql(replica, "INSERT INTO TestateOrdiniFiera VALUES ('Z', 9, 'C1');");
    {
        auto inUse = Database::open(replica);
        expectError(errnum::DatabaseLocked, [&] { makeReplicaOf(master, replica); });
    }
    EXPECT_EQ(ordini(replica), "A|1|C1;Z|9|C1");
    // An existing replica is replaced by the new one.
    makeReplicaOf(master, replica);
    EXPECT_EQ(ordini(replica), "A|1|C1");
    // A replica that cannot be made leaves the old one as it was.
    sql(master, "CREATE TABLE Chiavi (k TEXT PRIMARY KEY) WITHOUT ROWID;");
    {
        auto db = Database::open(master, {.exclusive = true});
        db->setTableProperty("Chiavi", "Replicable", Value("T"));
        expectError(errnum::OperationNotSupported, [&] { makeReplica(*db, replica, ""); });
    }
    EXPECT_EQ(ordini(replica), "A|1|C1");
    EXPECT_EQ(integrity(replica), "ok");
    // A master opened shared cannot make a replica.
    expectError(replicaerr::NotExclusive, [&] { makeReplica(*Database::open(master), dir / "x.mdb", ""); });
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mdb"));
    expectError(errnum::InvalidArgument,
                [&] { makeReplica(*Database::open(master, {.exclusive = true}), master, ""); });
    EXPECT_EQ(integrity(master), "ok");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".replica-"), std::string::npos) << e.path();
}

TEST_F(ReplicaTest, ATableUnlistedLaterIsNoLongerExchanged) {
    makeReplicaOf(master, replica);
    {
        auto db = Database::open(master, {.exclusive = true});
        db->setTableProperty("TestateOrdiniFiera", "Replicable", Value("F"));
        makeReplica(*db, dir / "second.mdb", "");
        EXPECT_EQ(replicatedTables(*db), std::vector<std::string>{"Clienti"});
    }
    sql(master,
        "INSERT INTO TestateOrdiniFiera VALUES ('Q', 1, NULL); INSERT INTO Clienti (cliente) VALUES ('C8');");
    sync(replica, master);
    EXPECT_EQ(ordini(replica), "A|1|C1");
    EXPECT_EQ(rows(replica, "SELECT cliente FROM Clienti WHERE cliente = 'C8'"), "C8");
}

TEST_F(ReplicaTest, RelationsAreListedInOrderAndDeletedByName) {
    auto db = Database::open(master);
    appendRelation(
        *db, {"ClientiOrdini", "Clienti", "TestateOrdiniFiera", 4096, true, {{"cliente", "Codice Cliente"}}});
    appendRelation(
        *db,
        {"Due", "TestateOrdiniFiera", "Clienti", 0, false, {{"Serie", "cliente"}, {"Numero", "serial"}}});
    expectError(3012, [&] {
        appendRelation(*db, {"due", "Clienti", "Clienti", 0, false, {{"serial", "serial"}}});
    });
    expectError(errnum::NoSuchField, [&] {
        appendRelation(*db, {"X", "Clienti", "Clienti", 0, false, {{"nope", "serial"}}});
    });
    auto all = relations(*db);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].attributes, 4096);
    EXPECT_TRUE(all[0].partialReplica);
    ASSERT_EQ(all[1].fields.size(), 2u);
    EXPECT_EQ(all[1].fields[1].name, "Numero");
    EXPECT_EQ(all[1].fields[1].foreignName, "serial");
    deleteRelation(*db, "clientiordini");
    EXPECT_EQ(relations(*db).size(), 1u);
    expectError(errnum::NoSuchField, [&] { deleteRelation(*db, "ClientiOrdini"); });
}

}  // namespace
}  // namespace kaldu::storage::test
