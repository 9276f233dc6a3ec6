// What a record set needs to know of a table, read once when it is opened:
// its columns (declared type, the kind of value they take, declared text
// size, counter) and its indexes under their logical names.
//
// Index naming convention of the schema files. SQLite index names are unique
// per database, Jet's are per table, so the index that Jet calls
// "PrimaryKey" on table Aziende is created as
//
//     CREATE UNIQUE INDEX "Aziende_PrimaryKey" ON "Aziende" ("Azienda");
//
// i.e. "<table>_<logical name>"; TableRecordset::setIndex("PrimaryKey")
// (or "Primarykey", or "Codice" for "<table>_Codice") finds it without
// regard to case. For "PrimaryKey" a table without such an index falls back
// to its declared PRIMARY KEY. Key columns take their collation from the
// column definition (text keys are declared `COLLATE NOCASE` on the column,
// not in the index), so that ordered moves can use the index; an index
// collation that differs from the column's is honoured but makes moves slow.
// Index columns are ascending; expression indexes are not usable as a
// record set index.
//
// Column types: "TEXT(50)"/"VARCHAR(50)"/"CHAR(8)" declare a text size that
// the record sets enforce (3163); INTEGER/LONG/SMALLINT/BYTE columns take
// whole numbers, DOUBLE/SINGLE/REAL/FLOAT take doubles, CURRENCY/NUMERIC/
// DECIMAL take numbers; BIT/YESNO/BOOLEAN are yes/no (0/1); MEMO/TEXT
// without size is unbounded text (declare memo columns as TEXT);
// "INTEGER PRIMARY KEY AUTOINCREMENT" is a counter (Jet's AutoNumber).
#pragma once

#include "storage/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kaldu::storage {

enum class ColumnKind { Text, Integer, Double, Number, YesNo, Blob, Any };

struct ColumnInfo {
    std::string name;
    std::string declaredType;
    ColumnKind kind = ColumnKind::Any;
    std::size_t maxChars = 0;  // 0: no declared size
    bool notNull = false;
    bool counter = false;               // rowid alias: readable between AddNew and Update
    std::string collation;              // "BINARY", "NOCASE", ...
    std::optional<Value> defaultValue;  // evaluated once from the schema's DEFAULT
    // False only for a text column whose field property "AllowZeroLength"
    // is explicitly false: it refuses "" (3315). A column without the
    // property takes "", so tables made from the templates are unaffected.
    bool allowZeroLength = true;
};

struct IndexColumn {
    int column = -1;  // position in TableSchema::columns
    std::string collation;
};

struct IndexInfo {
    std::string logicalName;  // "PrimaryKey", "Codice", ...
    std::string sqliteName;   // "Aziende_PrimaryKey"; empty for the rowid
    bool unique = false;
    std::vector<IndexColumn> columns;
};

struct TableSchema {
    std::string name;  // as the database spells it
    std::vector<ColumnInfo> columns;
    std::vector<IndexInfo> indexes;
    int counterColumn = -1;
    bool autoincrement = false;

    // Case-insensitive, -1 when absent.
    int columnIndex(std::string_view columnName) const noexcept;
    const IndexInfo* findIndex(std::string_view logicalName) const noexcept;
};

// Reads the schema of table `name` (case-insensitive) of the main database.
// Throws 3078 when there is no such table.
TableSchema loadTableSchema(sqlite3* db, std::string_view name);

// Kind and declared size parsed from a declared column type.
ColumnKind kindOfDeclaredType(std::string_view declaredType);
std::size_t declaredTextSize(std::string_view declaredType);

// Converts `in` to what a column of this kind stores, as Jet does on
// assignment: numbers become text in text columns, numeric text becomes a
// number in numeric columns, other text there is refused (3421); text longer
// than the declared size is refused (3163).
void convertForColumn(const ColumnInfo& column, const Value& in, Value& out);

// ASCII case-insensitive comparison, the way SQLite compares identifiers.
bool equalsNoCase(std::string_view a, std::string_view b) noexcept;

// "name" quoted as an SQL identifier.
std::string quoteIdentifier(std::string_view name);

}  // namespace kaldu::storage
