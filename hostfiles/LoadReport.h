// What a loader did, for the import driver and the command line to show:
// per file how many records it counted and read, how many were damaged
// (a last record held only in part) and whether the file was missing; per
// table the rows written or updated, the records whose row the table
// refused and the values it refused (the row is then stored without them),
// with the first few reasons and their record numbers. A failure (the file
// could not be read, the database refused the load as a whole) leaves the
// table as it was and says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::hostfiles {

struct Refusal {
    std::string file;
    std::int32_t record = 0;  // from 1; 0 for the file as a whole
    std::string column;       // empty when the whole row was refused
    int number = 0;           // the engine's error number (3022, 3163, ...)
    std::string reason;
};

struct FileReport {
    std::string file;
    bool missing = false;
    std::int32_t records = 0;  // the count of the file's length
    std::int32_t read = 0;
    std::int32_t damaged = 0;
    std::int64_t ignoredBytes = 0;  // a tail shorter than half a record
};

struct LoadReport {
    static constexpr std::size_t kMaxReasons = 10;

    std::string loader;
    std::string table;
    bool ok = false;
    int failureNumber = 0;
    std::string failure;  // why the table was left as it was

    std::vector<FileReport> files;
    std::int64_t written = 0;    // rows added
    std::int64_t updated = 0;    // rows changed by a translation file
    std::int64_t unmatched = 0;  // translation records whose code has no row
    std::int64_t refused = 0;    // records whose row the table refused
    std::int64_t valuesRefused = 0;
    std::vector<Refusal> reasons;  // the first kMaxReasons
    std::int64_t reasonsLeftOut = 0;
    // A rule met what its loader acts on after the load (a serial above the
    // threshold, a key field filled with "X").
    bool flagged = false;
    // The loader's own check refused the file and has already shown why.
    bool failureShown = false;
    // A file the loader requires was missing or held no whole record.
    bool requiredFileMissing = false;

    // Keeps the first reasons only, so that a report stays small whatever
    // the file holds.
    void note(Refusal r);
    bool anyMissing() const;
    // The load failed because another process held the database (a lock
    // met at a write, a commit or an exclusive opening).
    bool databaseHeld() const;
};

// The report as readable lines, ending with a line end.
std::string describe(const LoadReport& report);

}  // namespace kaldu::hostfiles
