// Jet's make-table statement without a source table, as the report work
// tables are made:
//
//     SELECT Space$(20) AS Ordine, 1000000 AS Numero, ... INTO TR_Etichette;
//
// Each item is Space$(n) (a text column holding n blanks) or a whole number
// (a long-integer column); a name may be written in brackets
// ("[Divisa ODL]"). SQLite has no such form, so it is run as a CREATE TABLE
// and one INSERT of the single row the statement makes, in one transaction.
// A text column is TEXT(255), the type Jet gives a text expression; a
// number column INTEGER. The table has no key and no index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::storage {

class Database;

struct MakeTableColumn {
    std::string name;
    bool text = false;
    std::size_t blanks = 0;   // text: the length of the blank value
    std::int64_t number = 0;  // number: its value
};

struct MakeTableStatement {
    std::string table;
    std::vector<MakeTableColumn> columns;
};

// The statement's parts when `sql` has exactly this form (keywords in any
// case, free spacing, one ";" at the end or none); nothing otherwise.
std::optional<MakeTableStatement> parseMakeTable(std::string_view sql);

// Creates the table and its one row; an existing table is error 3010 and is
// left as it was.
void runMakeTable(Database& db, const MakeTableStatement& statement);

}  // namespace kaldu::storage
