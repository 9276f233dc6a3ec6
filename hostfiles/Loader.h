// The one frame every host-file loader runs, driven by its layouts.
//
// A loader empties its table and refills it from its file inside one
// transaction, with one prepared statement reused for every row: a reader
// in another process sees the old rows or the new ones (it waits while a
// load too large for the page cache holds the file for writing), and a load that
// cannot finish (the file cannot be read, the database refuses the load as
// a whole, the process dies) leaves the old rows in place and, where it
// returns, says why. A missing file in an existing staging folder reads as
// a file without records, as it always has, so its table is emptied; the
// report says the file was missing, and nothing is created on disk. A
// loader that requires its file fails instead, with the table as it was,
// when the file is missing or holds no whole record.
//
// Refusals keep their old effect on the table and are counted: a value the
// column or a rule cannot take (text too long, text in a numeric column, a
// serial that is no whole number) leaves the column at its default in the
// new row (at its value in an updated row);
// a row the table refuses (duplicate key, missing required value) is left
// out. Other database failures (disk full, locked) fail the load.
//
// A translation layout then updates the rows just loaded: each record
// updates the row whose key column equals its key field, and a record whose
// code has no row changes nothing. No row is added by it.
#pragma once

#include "hostfiles/Layouts.h"
#include "hostfiles/LoadReport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kaldu::storage {
class Database;
}

namespace kaldu::hostfiles {

// Progress of a long load, implemented by the caller: start() once per file
// with its record count, update() with the number of records read now and
// then, end() when the file is done.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(std::string_view file, std::int32_t records) = 0;
    virtual void update(std::int32_t position) = 0;
    virtual void end() = 0;
};

// The staging folder of the company being imported, as a host path: the
// data folder, "\tmp" and AziendaSelezionata without surrounding blanks.
// Error 52 for a path that would leave the data root.
std::filesystem::path stagingFolder();

// The report of a loader that failed before it touched its table.
LoadReport failedLoad(const LoaderDef& loader, int number, std::string why);

// Runs one loader on `db` with the files of host folder `folder`.
LoadReport runLoader(storage::Database& db, const LoaderDef& loader, const std::filesystem::path& folder,
                     const LoadContext& context = {}, Progress* progress = nullptr);

}  // namespace kaldu::hostfiles
