// The rows of a query as one text, so that a test compares a table's content
// in one assertion: rows joined by ";", the values of a row by "|", a Null
// written "<null>" (a text never holds it, so the two stay apart).
#pragma once

#include "storage/Database.h"
#include "storage/Recordset.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace kaldu::test {

// Reads the record set to its end.
std::string rowsText(storage::Recordset& rs);
std::string rowsText(storage::Database& db, std::string_view query,
                     std::initializer_list<storage::Value> params = {});

}  // namespace kaldu::test
