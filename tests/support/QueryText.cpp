// The rows of a query as one text (QueryText.h).
#include "tests/support/QueryText.h"

namespace kaldu::test {

// Starts at the current row and leaves the record set at its end. Rows (a, b) and (c, Null) give
// "a|b;c|<null>".
std::string rowsText(storage::Recordset& rs) {
    std::string out;
    for (; !rs.eof(); rs.moveNext()) {
        if (!out.empty())
            out += ";";
        for (int i = 0; i < rs.fieldCount(); ++i) {
            if (i)
                out += "|";
            out += rs.field(i).textOr("<null>");
        }
    }
    return out;
}

std::string rowsText(storage::Database& db, std::string_view query,
                     std::initializer_list<storage::Value> params) {
    // Kept in a variable because the other overload takes a reference it can move along.
    auto rs = db.openQuery(query, params);
    return rowsText(rs);
}

}  // namespace kaldu::test
