// The configuration database (Configurazione.mdb in the data folder) as the
// model's classes reach it: where it is, how it is opened, and the one way a
// table is opened for look-ups (its "PrimaryKey" index set).
//
// Each write-through opens the file anew. The operations that write through
// open it into the shared reference DatabaseCorrente, replacing what it held;
// the loaders open a reference of their own. Which state each operation
// leaves DatabaseCorrente in is part of its contract (see each class).
#pragma once

#include "storage/Database.h"
#include "storage/TableRecordset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kaldu::model {

// PercorsoApplicazione followed by "\Configurazione.mdb" (a Windows path).
std::string configDatabasePath();

// Opens the configuration database, shared, read and write; inside a unit
// of work (model/UnitaDiLavoro.h), the unit's connection. Errors of the
// engine (3024 when the file is missing, ...) reach the caller.
std::shared_ptr<storage::Database> openConfigDatabase();

// How many times this process has opened the configuration database. The
// loaders read each table once on one connection, whatever the number of
// companies and events; tests count the openings of a whole start-up here.
std::int64_t apertureConfigurazione() noexcept;

// Opens it into DatabaseCorrente, replacing whatever that referred to, and
// returns it. On failure DatabaseCorrente keeps what it held.
std::shared_ptr<storage::Database> openConfigIntoCurrent();

// Closes the database DatabaseCorrente refers to and releases the reference.
void closeAndReleaseCurrent() noexcept;
// Closes the database DatabaseCorrente refers to and keeps the reference.
void closeCurrent() noexcept;

// Opens `table` of `db` as a table record set positioned by "PrimaryKey".
storage::TableRecordset openKeyedTable(storage::Database& db, std::string_view table);

// A field read as VB's CLng and CInt read it: a Null is error 94, text that
// is no number 13, a value out of range 6.
std::int32_t fieldLong(const storage::Value& v);
std::int16_t fieldInteger(const storage::Value& v);

}  // namespace kaldu::model
