// Conditions comparing codes without regard to trailing blanks and case
// (CodeMatch.h).
#include "storage/CodeMatch.h"

namespace kaldu::storage {

namespace {

// Jet's widest text column: no stored code has more trailing blanks.
const std::string& blanks() {
    // This is a quoted SQL literal, built once and pasted into each range condition.
    static const std::string b = "'" + std::string(255, ' ') + "'";
    return b;
}

std::string param(int n) {
    return "?" + std::to_string(n);
}

// In SQLite || binds tighter than BETWEEN, so the upper bound is the code followed by the blanks.
// The range is a superset: callers must add the exact rtrim comparison.
std::string range(std::string_view column, const std::string& low) {
    return std::string(column) + " BETWEEN " + low + " AND " + low + " || " + blanks();
}

// The code bound at ?n with every count of trailing blanks up to `width`.
std::string padded(int n, int width) {
    // For n = 3 and width 2 this gives "?3, ?3 || ' ', ?3 || '  '": width + 1 items, the bare code
    // first.
    const std::string p = param(n);
    std::string list = p;
    for (int blanks = 1; blanks <= width; ++blanks)
        list += ", " + p + " || '" + std::string(std::size_t(blanks), ' ') + "'";
    return list;
}

}  // namespace

std::string codeEquals(std::string_view column, int n) {
    const std::string p = param(n);
    return "(" + range(column, p) + " AND rtrim(" + std::string(column) + ") = " + p + " COLLATE NOCASE)";
}

std::string codeEquals(std::string_view column, int n, int width) {
    return "(" + std::string(column) + " IN (" + padded(n, width) + "))";
}

std::string codeIn(std::string_view column, int first, std::size_t count, int width) {
    // No codes would leave an empty list, so a constant false condition stands in for it.
    if (count == 0)
        return "(0)";
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += (i ? ", " : "") + padded(first + int(i), width);
    return "(" + std::string(column) + " IN (" + list + "))";
}

std::string codeIn(std::string_view column, int first, std::size_t count) {
    if (count == 0)
        return "(0)";
    std::string ranges, list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string p = param(first + int(i));
        ranges += (i ? " OR " : "") + range(column, p);
        list += (i ? ", " : "") + p;
    }
    // AND binds tighter than OR, so the ranges need their own parentheses or the exact check would
    // apply to the last one alone. IN compares with the collation of its left side, which is why
    // COLLATE stands before it.
    return "((" + ranges + ") AND rtrim(" + std::string(column) + ") COLLATE NOCASE IN (" + list + "))";
}

std::string codeEqualsColumn(std::string_view column, std::string_view other) {
    // A column cannot be passed through codeValue(), so its trailing blanks are removed in the SQL
    // itself.
    const std::string low = "rtrim(" + std::string(other) + ")";
    return "(" + range(column, low) + " AND rtrim(" + std::string(column) + ") = " + low + " COLLATE NOCASE)";
}

std::string codeNotBlank(std::string_view column) {
    return "(rtrim(" + std::string(column) + ") <> '')";
}

Value codeValue(std::string_view code) {
    // For 'PE27 ' the last non-blank is at 3, so four characters are kept. A code of nothing but
    // blanks finds none and gives an empty text.
    const auto end = code.find_last_not_of(' ');
    return Value(end == std::string_view::npos ? std::string_view() : code.substr(0, end + 1));
}

std::string trimmedOrder(std::string_view column) {
    const std::string t = "ifnull(trim(" + std::string(column) + "), '')";
    return t + " COLLATE NOCASE, " + t + " COLLATE BINARY";
}

}  // namespace kaldu::storage
