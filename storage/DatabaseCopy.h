// Whole copies of database files, and of a table's rows between two
// attached databases, made through SQLite.
//
// A database file another connection may hold is never read or written with
// plain file calls (that would drop the process's POSIX locks on it): the
// copy is taken with SQLite's backup API under one read transaction of the
// source, so it is a consistent state of the source even while another
// station writes it, and written to a new file no connection holds.
//
// Putting a copy in place of a database is a rename, done only while an
// exclusive lock on the target proves that nobody has it open through this
// layer; a journal the old file left behind is settled first, so it can
// never be applied to the new file. A crash at any point leaves the target
// old or new, whole; once the call returns, new.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::storage {

// Writes a complete copy of the database `source` (opened read-only) into
// the new file `target`, which must not exist (3204). 3024/3343 for a
// missing or foreign source; a failure leaves no `target` behind.
void copyDatabase(const std::filesystem::path& source, const std::filesystem::path& target);

// Renames the finished database file `replacement` over `target` (a
// database file or nothing), then flushes the folder, so that the new file
// survives a power cut once this returns. 3045 when someone has the target
// open. `target` follows the rule of every file put in place
// (platform/ReplacementFile.h): a link is replaced through, onto the file
// it names; a dangling link, a link out of the root, a folder or a
// read-only file is refused (75). On a failure the target is as it was and `replacement` stays for
// the caller, except when only the folder flush failed (75): the new file
// is in place then, but may not last.
void replaceDatabaseFile(const std::filesystem::path& replacement, const std::filesystem::path& target);

// Removes a database file kept under a private name that no other opener
// uses (a copy being built, a replacement that was put in place), with its
// journal and its lock file. Errors are ignored: there may be nothing left.
void removePrivateDatabase(const std::filesystem::path& file);

class Database;

// Appends the rows of `table` of the attached database `from` to the table
// of that name of the main database, by the columns both have (matched
// without regard to case), and gives the rows written. The main table's
// column rules hold (3163 text too long, 3421 text in a numeric column,
// 3315 "" where the column refuses it).
// When both tables declare the same columns in the same order, the rules
// are checked in one pass over the source before anything is written, and
// SQLite then copies records and index entries whole; otherwise each row
// is checked as it is written.
std::int64_t copyTableRows(Database& db, std::string_view from, std::string_view table);

// Creates in `db` every table of the database file `model` that `db` lacks,
// with its indexes and field properties as the model declares them, in one
// transaction, and gives the tables made (in the model's order). Tables
// `db` already has are left as they are.
std::vector<std::string> addMissingTables(Database& db, const std::filesystem::path& model);

}  // namespace kaldu::storage
