// Column rules for statements run through execute(): SQLite keeps any text
// in any column, Jet refuses text longer than the declared size and text in
// a numeric column. Temporary triggers on this connection raise those
// refusals as "kaldu:<number>:<text>", which the error mapping turns into
// 3163 and 3421. The triggers check the row as stored (after SQLite's own
// type conversion), so "12" into an INTEGER column passes and "abc" does not.
#include "storage/Database.h"
#include "storage/TableSchema.h"

namespace kaldu::storage {

namespace {

std::string quoteText(std::string_view s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += '\'';
        q += c;
    }
    q += '\'';
    return q;
}

}  // namespace

void Database::enforceColumnRules(std::string_view table) {
    const TableSchema schema = loadTableSchema(handle(), table);
    std::string checks;
    for (const auto& c : schema.columns) {
        const std::string col = "NEW." + quoteIdentifier(c.name);
        if (c.kind == ColumnKind::Text && c.maxChars > 0) {
            checks += "SELECT RAISE(ABORT, " +
                      quoteText("kaldu:3163:The field '" + c.name +
                                "' is too small to accept the amount of data you attempted to add "
                                "(at most " +
                                std::to_string(c.maxChars) + " characters)") +
                      ") WHERE typeof(" + col + ") = 'text' AND length(" + col + ") > " +
                      std::to_string(c.maxChars) + ";\n";
        }
        if (c.kind == ColumnKind::Integer || c.kind == ColumnKind::Double || c.kind == ColumnKind::Number ||
            c.kind == ColumnKind::YesNo) {
            checks += "SELECT RAISE(ABORT, " +
                      quoteText("kaldu:3421:Data type conversion error: text cannot be stored in "
                                "field '" +
                                c.name + "'") +
                      ") WHERE typeof(" + col + ") = 'text';\n";
        }
    }
    if (checks.empty())
        return;
    for (const char* event : {"INSERT", "UPDATE"}) {
        const std::string trigger = quoteIdentifier("_kaldu_rules_" + schema.name + "_" + event);
        executeScript("CREATE TEMP TRIGGER IF NOT EXISTS " + trigger + " AFTER " + event + " ON main." +
                      quoteIdentifier(schema.name) + " BEGIN\n" + checks + "END;");
    }
}

}  // namespace kaldu::storage
