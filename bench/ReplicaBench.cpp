// Replica sets against the raw SQLite limit, measured in the same run:
//  - capture: inserting rows into a table whose changes are captured
//    (triggers) against the same inserts into the same table uncaptured,
//    and against the fair baseline: the same inserts, each followed by a raw
//    prepared insert of the log row that the capture writes, in a master of
//    the same set with its triggers dropped (same tables, same indexes, one
//    transaction);
//  - synchronisation: importing those rows into a replica (importChanges)
//    against a set-based road doing the same required writes with a few set
//    statements in one transaction: the other file's log folded into its
//    entries with one INSERT ... SELECT numbered by row_number(), the
//    winning changes staged in a temporary table and applied with INSERT ...
//    SELECT, UPDATE ... FROM and DELETE, their entries written with one
//    INSERT ... SELECT. A raw copy of the rows is timed beside them for
//    reference: it does no bookkeeping;
//  - the fold of a change log of about a million lines (a table reloaded
//    whole) against the fewest set statements that write the same entries,
//    with the peak heap of each (described at BM_ReplicaFoldOfAReloadVsRaw).
// The roads take turns, seven rounds, the first road of a round swapped
// from round to round; the counters are the medians of the speeds and the
// ratios of the times taken round by round, each named by what it divides,
// as their median with the lowest and highest, with the load average of the
// machine and, in the label, which road is the faster; the insert ratios
// also by processor time. The ratios of the capture and of the
// synchronisation put the limit's time over ours
// (raw_insert_time_over_capture_time: 1.0 = as fast as raw, above 1 the
// capture is the faster); the goal of the capture is
// logged_insert_time_over_capture_time at least 0.9, the fair baseline
// taking at least 0.9 of the capture's time. The fold's ratio divides the
// other way, fold_time_over_raw_time: how many times the raw road's time
// the fold takes (above 1 the raw road is the faster).
#include "bench/BenchSupport.h"
#include "storage/Database.h"
#include "storage/Replica.h"
#include "storage/Transaction.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kaldu::storage::Database;
using kaldu::storage::Value;

constexpr const char* kSchema = "CREATE TABLE Clienti (serial INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " cliente TEXT(9) NOT NULL COLLATE NOCASE, nome TEXT(30), localita TEXT(25),"
                                " nazione TEXT(15), agente TEXT(5));"
                                "CREATE UNIQUE INDEX \"Clienti_PrimaryKey\" ON Clienti (cliente);";

using kaldu::bench::TempDir;

using kaldu::bench::seconds;

using kaldu::bench::Cost;

// Inserts `rows` customers in one transaction; with `logRows` each insert
// is followed by the log row that the capture would write for it.
Cost insertRows(const fs::path& file, long rows, bool logRows = false) {
    auto db = Database::open(file);
    const double processorStart = kaldu::bench::processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    kaldu::storage::Transaction t(*db);
    auto ins =
        db->prepare("INSERT INTO Clienti (cliente, nome, localita, nazione, agente) VALUES (?, ?, ?, ?, ?)");
    auto log = db->prepare(logRows ? "INSERT INTO _kaldu_replica_log (tbl, op, rid, old) "
                                     "VALUES ('Clienti', 1, ?, NULL)"
                                   : "SELECT 1");
    for (long i = 0; i < rows; ++i) {
        ins.bindAll({Value("C" + std::to_string(i)), Value("Cliente numero " + std::to_string(i)),
                     Value("Prato"), Value("Italia"), Value("A" + std::to_string(i % 50))});
        ins.execute();
        if (logRows) {
            log.bindAll({Value(std::int64_t(sqlite3_last_insert_rowid(db->handle())))});
            log.execute();
        }
    }
    t.commit();
    return {seconds(start), kaldu::bench::processorSeconds() - processorStart};
}

// A master with its replica, both holding no rows yet.
void makeSet(const fs::path& master, const fs::path& replica) {
    Database::createEmpty(master, kSchema);
    auto db = Database::open(master, {.exclusive = true});
    db->setTableProperty("Clienti", "Replicable", Value("T"));
    kaldu::storage::makeReplica(*db, replica, master.string());
}

// A master of a set whose capture triggers are dropped: the file the fair
// baseline writes its rows and log rows into by hand.
void makeUncapturedMaster(const fs::path& master, const fs::path& replica) {
    makeSet(master, replica);
    auto db = Database::open(master);
    std::vector<std::string> triggers;
    auto q = db->openQuery("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'Clienti'");
    for (; !q.eof(); q.moveNext())
        triggers.push_back(q.field(0).textOr());
    if (triggers.size() != 3)
        throw std::runtime_error("the master has no capture to drop");
    for (const auto& t : triggers)
        db->execute("DROP TRIGGER \"" + t + "\"");
}

// The set-based road: `replica` takes the changes of `master`.
double setBasedSync(const fs::path& replica, const fs::path& master) {
    auto db = Database::open(replica);
    db->attach(master, "peer");
    const auto start = std::chrono::steady_clock::now();
    db->executeScript(R"sql(
BEGIN IMMEDIATE;
INSERT INTO peer._kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted)
  SELECT r.replica_id || printf(':%015d', r.seq + n), tbl, rid, 1, r.replica_id, r.seq + n, 0
  FROM (SELECT l.tbl, l.rid, row_number() OVER (ORDER BY l.id) AS n FROM peer._kaldu_replica_log l
        JOIN peer._kaldu_replica_tables t ON t.name = l.tbl), peer._kaldu_replica r;
UPDATE peer._kaldu_replica SET seq = seq + (SELECT count(*) FROM peer._kaldu_replica_log);
DELETE FROM peer._kaldu_replica_log;
UPDATE main._kaldu_replica SET applying = 1;
CREATE TEMP TABLE stage AS
  SELECT row_number() OVER (ORDER BY i.seq) AS n, i.guid, i.rid, i.ver, i.origin,
         i.deleted OR NOT EXISTS (SELECT 1 FROM peer.Clienti WHERE rowid = i.rid) AS gone, l.rid AS lrid
  FROM peer._kaldu_replica_rows i LEFT JOIN main._kaldu_replica_rows l ON l.guid = i.guid
  WHERE i.tbl = 'Clienti'
    AND i.seq > (SELECT seen_seq FROM main._kaldu_replica_peers
                 WHERE replica_id = (SELECT replica_id FROM peer._kaldu_replica))
    AND (l.guid IS NULL OR i.ver > l.ver OR (i.ver = l.ver AND i.origin > l.origin));
DELETE FROM main.Clienti WHERE rowid IN (SELECT lrid FROM stage WHERE gone);
UPDATE main.Clienti SET (cliente, nome, localita, nazione, agente) =
  (x.cliente, x.nome, x.localita, x.nazione, x.agente)
  FROM stage s JOIN peer.Clienti x ON x.rowid = s.rid WHERE main.Clienti.rowid = s.lrid AND NOT s.gone;
INSERT INTO main.Clienti (rowid, cliente, nome, localita, nazione, agente)
  SELECT x.rowid, x.cliente, x.nome, x.localita, x.nazione, x.agente
  FROM stage s JOIN peer.Clienti x ON x.rowid = s.rid WHERE s.lrid IS NULL AND NOT s.gone;
INSERT INTO main._kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted)
  SELECT guid, 'Clienti', CASE WHEN gone THEN NULL ELSE coalesce(lrid, rid) END, ver, origin,
         (SELECT seq FROM main._kaldu_replica) + 2 * n, gone FROM stage WHERE true
  ON CONFLICT (guid) DO UPDATE SET rid = excluded.rid, ver = excluded.ver, origin = excluded.origin,
    seq = excluded.seq, deleted = excluded.deleted;
INSERT INTO main._kaldu_replica_peers (replica_id, seen_seq) SELECT replica_id, seq FROM peer._kaldu_replica
  WHERE true ON CONFLICT (replica_id) DO UPDATE SET seen_seq = max(seen_seq, excluded.seen_seq);
UPDATE main._kaldu_replica SET applying = 0, seq = seq + 2 * (SELECT count(*) FROM stage);
DROP TABLE stage;
COMMIT;
)sql");
    const double t = seconds(start);
    db->detach("peer");
    return t;
}

using kaldu::bench::median;

void BM_ReplicaCaptureAndSyncVsRaw(benchmark::State& state) {
    const long rows = state.range(0);
    std::vector<double> rawInsert, loggedInsert, capturedInsert, rawCopy, sync, setBased;
    std::vector<double> rawProcessor, loggedProcessor, capturedProcessor;
    for (auto _ : state) {
        for (int round = 0; round < kaldu::bench::kRoundsAlternati; ++round) {
            TempDir dir;
            Database::createEmpty(dir.path / "plain.mdb", kSchema);
            Database::createEmpty(dir.path / "copy.mdb", kSchema);
            makeSet(dir.path / "master.mdb", dir.path / "replica.mdb");
            makeSet(dir.path / "master2.mdb", dir.path / "replica2.mdb");
            makeUncapturedMaster(dir.path / "logged.mdb", dir.path / "logged-replica.mdb");

            kaldu::bench::inTurn(round, {[&] {
                                             const Cost c = insertRows(dir.path / "plain.mdb", rows);
                                             rawInsert.push_back(c.elapsed);
                                             rawProcessor.push_back(c.processor);
                                         },
                                         [&] {
                                             const Cost c = insertRows(dir.path / "logged.mdb", rows, true);
                                             loggedInsert.push_back(c.elapsed);
                                             loggedProcessor.push_back(c.processor);
                                         },
                                         [&] {
                                             const Cost c = insertRows(dir.path / "master.mdb", rows);
                                             capturedInsert.push_back(c.elapsed);
                                             capturedProcessor.push_back(c.processor);
                                         }});
            if (round == 0) {
                // The fair baseline writes the log the capture writes.
                const char* log =
                    "SELECT group_concat(tbl || ':' || op || ':' || rid || ':' || "
                    "ifnull(old, '-'), ';') FROM (SELECT * FROM _kaldu_replica_log ORDER BY id)";
                const auto captured =
                    Database::open(dir.path / "master.mdb")->openQuery(log).field(0).textOr();
                const auto logged = Database::open(dir.path / "logged.mdb")->openQuery(log).field(0).textOr();
                if (captured != logged || captured.empty())
                    state.SkipWithError("the fair baseline writes another log");
            }
            insertRows(dir.path / "master2.mdb", rows);
            kaldu::bench::inTurn(
                round,
                {[&] {
                     auto db = Database::open(dir.path / "copy.mdb");
                     db->attach(dir.path / "plain.mdb", "src");
                     const auto start = std::chrono::steady_clock::now();
                     kaldu::storage::Transaction t(*db);
                     db->execute("INSERT INTO main.Clienti SELECT * FROM src.Clienti");
                     t.commit();
                     rawCopy.push_back(seconds(start));
                 },
                 [&] {
                     auto db = Database::open(dir.path / "replica.mdb");
                     const auto start = std::chrono::steady_clock::now();
                     const auto report = kaldu::storage::importChanges(*db, dir.path / "master.mdb");
                     sync.push_back(seconds(start));
                     if (report.inserted != rows)
                         state.SkipWithError("the synchronisation missed rows");
                 },
                 [&] {
                     setBased.push_back(setBasedSync(dir.path / "replica2.mdb", dir.path / "master2.mdb"));
                 }});
            if (round == 0) {
                // Both roads leave the same rows and entries.
                const char* q = "SELECT group_concat(x, ';') FROM (SELECT substr(guid, 33) || ':' || rid || "
                                "':' || ver || ':' || seq AS x FROM "
                                "_kaldu_replica_rows ORDER BY seq)";
                const auto a = Database::open(dir.path / "replica.mdb")->openQuery(q).field(0).textOr();
                const auto b = Database::open(dir.path / "replica2.mdb")->openQuery(q).field(0).textOr();
                if (a != b || a.empty())
                    state.SkipWithError("the set-based road wrote other entries");
            }
        }
        state.SetIterationTime(median(capturedInsert) + median(sync));
    }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["raw_insert_rows_per_s"] = double(rows) / median(rawInsert);
    state.counters["logged_insert_rows_per_s"] = double(rows) / median(loggedInsert);
    state.counters["captured_insert_rows_per_s"] = double(rows) / median(capturedInsert);
    using kaldu::bench::Measure;
    kaldu::bench::Ratios ratios(state);
    ratios.put({"raw_insert", rawInsert}, {"capture", capturedInsert});
    ratios.put({"logged_insert", loggedInsert}, {"capture", capturedInsert});
    // The same two ratios by processor time, steadier on a busy machine.
    ratios.put({"raw_insert", rawProcessor}, {"capture", capturedProcessor}, Measure::Cpu);
    ratios.put({"logged_insert", loggedProcessor}, {"capture", capturedProcessor}, Measure::Cpu);
    state.counters["raw_copy_rows_per_s"] = double(rows) / median(rawCopy);
    state.counters["sync_rows_per_s"] = double(rows) / median(sync);
    ratios.put({"raw_copy", rawCopy}, {"sync", sync});
    state.counters["set_based_rows_per_s"] = double(rows) / median(setBased);
    ratios.put({"set_based", setBased}, {"sync", sync});
}

BENCHMARK(BM_ReplicaCaptureAndSyncVsRaw)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The fold of a large change log: a replica whose table was reloaded whole
// (every row deleted and inserted again on its rowid, as the copy from the
// warehouse does), two log lines per row, then synchronised with a master
// that has nothing new (importChanges: what `environment import` runs),
// against the raw road, the fewest set statements that write the same
// entries for a log of that shape, known beforehand: the deleted entries
// made tombstones with one UPDATE ... FROM, the new ones appended with one
// INSERT ... SELECT numbered by row_number(). Both roads start from copies of
// one file and must leave the same entries; they take turns, seven rounds,
// the first road of a round swapped from round to round. The ratio is
// fold_time_over_raw_time: the fold's time over the raw road's.
//
// The peak heap of a road is measured around that road alone: the memory
// freed before is given back to the system (malloc_trim), the process's
// peak resident size is reset (writing 5 to /proc/self/clear_refs), and the
// peak reached during the road (VmHWM) less the resident size before it
// (VmRSS) is the most the road held at once, its own and SQLite's (page
// cache, sorter, temporary tables), whatever the process held earlier.
std::int64_t statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtoll(line.c_str() + key.size(), nullptr, 10);
    throw std::runtime_error(std::string("no ") + field + " in /proc/self/status");
}

struct Peak {
    std::int64_t before = 0;
    Peak() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        before = statusKilobytes("VmRSS");
    }
    double megabytes() const { return double(statusKilobytes("VmHWM") - before) / 1024.0; }
};

void rawFold(const fs::path& file) {
    auto db = Database::open(file);
    db->executeScript(R"sql(
BEGIN IMMEDIATE;
CREATE TEMP TABLE lines AS
  SELECT row_number() OVER (ORDER BY id) AS n, op, rid, old FROM _kaldu_replica_log;
UPDATE _kaldu_replica_rows AS r SET rid = NULL, deleted = 1, ver = r.ver + 1,
    origin = (SELECT replica_id FROM _kaldu_replica), seq = (SELECT seq FROM _kaldu_replica) + x.n
  FROM temp.lines x WHERE x.op = 3 AND r.tbl = 'Clienti' AND r.rid = x.old;
INSERT INTO _kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted)
  SELECT k.replica_id || printf(':%015d', k.seq + x.n), 'Clienti', x.rid, 1, k.replica_id, k.seq + x.n, 0
  FROM temp.lines x, _kaldu_replica k WHERE x.op = 1 ORDER BY x.n;
UPDATE _kaldu_replica SET seq = seq + (SELECT count(*) FROM temp.lines);
DELETE FROM _kaldu_replica_log;
DROP TABLE temp.lines;
COMMIT;
)sql");
}

void BM_ReplicaFoldOfAReloadVsRaw(benchmark::State& state) {
    const long rows = kaldu::bench::sizeFromEnvironment("KALDU_BENCH_FOLD_ROWS", state.range(0));
    TempDir dir;
    const fs::path master = dir.path / "master.mdb", reloaded = dir.path / "reloaded.mdb";
    makeSet(master, reloaded);
    insertRows(master, rows);
    {
        auto db = Database::open(reloaded);
        if (kaldu::storage::importChanges(*db, master).inserted != rows)
            throw std::runtime_error("the replica did not take the rows");
        db->executeScript("BEGIN; CREATE TEMP TABLE keep AS SELECT * FROM Clienti; DELETE FROM Clienti; "
                          "INSERT INTO Clienti SELECT * FROM temp.keep; DROP TABLE temp.keep; COMMIT;");
    }
    const std::int64_t lines =
        Database::open(reloaded)->openQuery("SELECT count(*) FROM _kaldu_replica_log").field(0).toInt();
    if (lines != 2 * rows)
        throw std::runtime_error("the reload did not log two lines per row");

    std::vector<double> ours, raw, oursHeap, rawHeap;
    for (auto _ : state) {
        for (int round = 0; round < kaldu::bench::kRoundsAlternati; ++round) {
            const fs::path a = dir.path / "a.mdb", b = dir.path / "b.mdb";
            fs::copy_file(reloaded, a, fs::copy_options::overwrite_existing);
            fs::copy_file(reloaded, b, fs::copy_options::overwrite_existing);
            kaldu::bench::inTurn(round, {[&] {
                                             const Peak peak;
                                             const auto start = std::chrono::steady_clock::now();
                                             {
                                                 auto db = Database::open(a);
                                                 const auto r = kaldu::storage::importChanges(*db, master);
                                                 if (r.inserted + r.updated + r.deleted != 0)
                                                     state.SkipWithError("the master had changes");
                                             }
                                             ours.push_back(seconds(start));
                                             oursHeap.push_back(peak.megabytes());
                                         },
                                         [&] {
                                             const Peak peak;
                                             const auto start = std::chrono::steady_clock::now();
                                             rawFold(b);
                                             raw.push_back(seconds(start));
                                             rawHeap.push_back(peak.megabytes());
                                         }});
            if (round == 0) {
                auto db = Database::open(a);
                db->attach(b, "raw");
                const auto differ =
                    db->openQuery(
                          "SELECT (SELECT count(*) FROM (SELECT * FROM main._kaldu_replica_rows EXCEPT "
                          "SELECT * FROM raw._kaldu_replica_rows)) + (SELECT count(*) FROM (SELECT * "
                          "FROM raw._kaldu_replica_rows EXCEPT SELECT * FROM main._kaldu_replica_rows)) "
                          "+ (SELECT count(*) FROM main._kaldu_replica_log) + ((SELECT seq FROM "
                          "main._kaldu_replica) IS NOT (SELECT seq FROM raw._kaldu_replica))")
                        .field(0)
                        .toInt();
                db->detach("raw");
                if (differ != 0)
                    state.SkipWithError("the fold wrote other entries than the raw road");
            }
        }
        state.SetIterationTime(median(ours));
    }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["log_lines"] = double(lines);
    state.counters["fold_lines_per_s"] = double(lines) / median(ours);
    state.counters["raw_lines_per_s"] = double(lines) / median(raw);
    kaldu::bench::Ratios(state).put({"fold", ours}, {"raw", raw});
    state.counters["fold_peak_heap_mb"] = median(oursHeap);
    state.counters["fold_peak_heap_mb_highest"] = *std::max_element(oursHeap.begin(), oursHeap.end());
    state.counters["raw_peak_heap_mb"] = median(rawHeap);
}

BENCHMARK(BM_ReplicaFoldOfAReloadVsRaw)
    ->Arg(500000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
