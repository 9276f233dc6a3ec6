// Replica sets of database files: a master, replica files holding some of
// its tables, and a synchronisation that imports the other file's changes.
//
// What a file of a replica set holds, besides its own tables (catalogue
// tables, hidden from tableNames()):
//   _kaldu_replica          one row: the replica set's id (shared by every
//                           file of the set), this file's own id, the
//                           description, the flag `applying` and the file's
//                           sequence counter (it only grows);
//   _kaldu_replica_tables   the tables this file exchanges;
//   _kaldu_replica_log      the changes captured and not yet folded: table,
//                           insert/update/delete, new and old rowid;
//   _kaldu_replica_rows     one entry per row ever seen of those tables:
//                           a global row id (guid), the table, the local
//                           rowid (none once deleted), the row's version
//                           (changes counted), the id of the file that made
//                           the last change, the sequence number of that
//                           entry's last change, and a deleted flag;
//   _kaldu_replica_peers    per other file of the set: the highest of its
//                           sequence numbers already imported here.
//
// Change capture. Triggers stored in the file (AFTER INSERT, UPDATE and
// DELETE on every exchanged table) append one line per changed row to the
// log; that is all a writer pays. Being part of the file, they see every
// writer: our loaders and record sets, the order registration, and any
// other process writing with SQLite, whether or not anything of ours is
// open. They test nothing: while a synchronisation applies the other
// file's changes it turns triggers off on its own connection alone (the
// engine's per-connection switch), inside its own transaction, which holds
// the write lock, so no other writer's change can go uncaptured meanwhile.
// Files made before hold triggers that test the flag `applying` in every
// row (a subquery per captured row); the flag stays 0, and a
// synchronisation or a new replica gives such a file the current triggers.
// The log is folded into the row entries, in the order it was written, by
// the synchronisation and by makeReplica: an insert gives
// the row a new guid, every change bumps the version, names this file as
// origin and takes the next sequence number, a deletion leaves a tombstone.
// The fold reads the log as a stream (sorted rowid by rowid, or line by line
// when a row moved to another rowid) and writes the entries with set
// statements, so that its memory stays flat however long the log (a table
// reloaded whole logs two lines per row).
//
// Synchronisation (importChanges, Jet's exchange kind 2): one transaction
// over both files (the other file attached, BEGIN IMMEDIATE on both). Both
// logs are folded; then every entry of the other file whose sequence
// number is above what the receiver has already imported from that file is
// considered. An entry wins when the receiver has no entry for its guid or
// when (version, origin) is greater than the receiver's; a winning entry is
// applied to the row (insert, update of every shared column, or delete) and
// recorded with a new sequence number of the receiver, so it travels on to
// the other files of the set; a losing or equal one changes nothing. The
// highest sequence number of the other file is then stored for it, and
// everything commits at once: SQLite commits the two files together (a
// super-journal beside the rollback journals), so after a crash on either
// side both files are as before and the synchronisation can simply be run
// again. Only the receiver's tables change; the other file only sees its
// log folded.
//
// Rows keep their rowid in the replica when made, and across a
// synchronisation when that rowid is free (so counters match); otherwise
// they take a new one. A received row that collides with a different row on
// a unique index stops the synchronisation with error 3022, nothing
// applied: the files keep both rows for someone to decide.
//
// A replica file is built complete in a temporary file beside the target
// and renamed over it only when finished, while an exclusive lock on the
// target proves nobody has it open; a failure leaves the old file as it was.
//
// Limits: tables WITHOUT ROWID cannot be exchanged; a table dropped and made
// again loses its capture (the synchronisation then refuses it) until the
// next replica is made; VACUUM may renumber the rowids of tables without an
// INTEGER PRIMARY KEY, which the entries name, so a file of a replica set is
// never vacuumed (nothing here does); a unique key moved from one row to
// another on one side (two codes swapped) collides on the other and stops
// the synchronisation (3022); tombstones are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::storage {

class Database;

namespace replicaerr {
// Our own numbers, in the range the engine keeps for replication.
inline constexpr int NotReplicable = 3593;      // the file belongs to no replica set
inline constexpr int NotSameReplicaSet = 3594;  // the two files belong to different sets
inline constexpr int SameReplica = 3595;        // both files claim to be the same replica
inline constexpr int CaptureLost = 3596;        // an exchanged table lost its triggers
inline constexpr int NotExclusive = 3597;       // a replica is made from a master opened exclusively
}  // namespace replicaerr

// What a synchronisation did to the receiving file.
struct SyncReport {
    std::int64_t inserted = 0;
    std::int64_t updated = 0;
    std::int64_t deleted = 0;
};

// Called after each row or set of rows applied, with the count so far
// (tests use it to interrupt a synchronisation before its commit). Rows new
// on the other side are applied as one set per table; the rest, and a set a
// key refuses, row by row.
using SyncProgress = std::function<void(std::int64_t applied)>;

// Makes `master`, opened exclusively, the master of a replica set (when it
// is not already), exchanging the tables whose property "Replicable" is "T"
// and no longer any other; then writes `replicaFile` as a new replica of the
// set holding those tables with their rows, indexes, field properties and
// the database property "Replicable". An existing replica file is replaced
// only once the new one is complete; 3045 when someone has it open.
void makeReplica(Database& master, const std::filesystem::path& replicaFile, std::string_view description);

// Brings the changes of the database file `from` into `into` (opened
// shared), as described above. Errors: replicaerr numbers when the two files
// are not two replicas of one set, 3024/3343 for a missing or foreign file,
// 3045 when `from` is held exclusively, 3022 for a key collision; nothing is
// changed on any error.
SyncReport importChanges(Database& into, const std::filesystem::path& from,
                         const SyncProgress& progress = {});

// The tables `db` exchanges with its replica set (empty when it is in none).
std::vector<std::string> replicatedTables(Database& db);

}  // namespace kaldu::storage
