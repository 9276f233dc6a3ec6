// The one rule for comparing codes in SQL.
//
// The host pads its codes with blanks to the width of their fields, and the
// loaders store them so ('PE27 ', 'ITA    '), while codes that reach a query
// from elsewhere (a participation, a setting, another table) are often
// trimmed. The original engine compared text without regard to trailing
// blanks, and the code columns are NOCASE. Every comparison of codes goes
// through these builders, which give the same answer and keep the column's
// NOCASE index in use:
//
//   col BETWEEN ?n AND ?n || <blanks> AND rtrim(col) = ?n COLLATE NOCASE
//
// The range takes the column's own collation, so the index serves it; it
// holds every value made of the code and trailing blanks (and a few with
// control characters after the code, which the exact check drops). The
// bound code must have no trailing blanks: bind it through codeValue().
// Nothing stored changes, and no collation of our own is needed, so the
// files stay readable by any SQLite.
#pragma once

#include "storage/Value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kaldu::storage {

// "`column` holds the code bound at ?n".
std::string codeEquals(std::string_view column, int n);

// The same list form for several codes, ?first .. ?first + count - 1: an
// index that covers the query stays covering.
std::string codeIn(std::string_view column, int first, std::size_t count, int width);

// The same for a column of `width` characters, as a list of the code with
// every count of trailing blanks that fits:
//
//   col IN (?n, ?n || ' ', ?n || '  ', ...)
//
// Each item is an equality, so the index columns after this one serve the
// query too (a range would end the index's use at this column). For short
// columns in the middle of a key.
std::string codeEquals(std::string_view column, int n, int width);

// "`column` holds one of the codes bound at ?first .. ?first + count - 1";
// no code gives a condition that never holds.
std::string codeIn(std::string_view column, int first, std::size_t count);

// "`column` holds the same code as `other`", for a join between two code
// columns: the index on `column` serves it.
std::string codeEqualsColumn(std::string_view column, std::string_view other);

// "`column` holds something other than blanks" (a Null does not).
std::string codeNotBlank(std::string_view column);

// The ORDER BY terms for a walk that compares neighbouring rows on
// `column` with leading and trailing blanks removed, a Null read as "", and
// letter case counting: the trimmed value without regard to case, then
// exactly as the tie-break. Rows of one compared value stay together ('ita', 'ITA  ', 'ITA'
// sort as 'ITA  ', 'ITA', 'ita'), so the walk never sees one value split by
// another.
std::string trimmedOrder(std::string_view column);

// The value to bind for a code: its trailing blanks removed.
Value codeValue(std::string_view code);

}  // namespace kaldu::storage
