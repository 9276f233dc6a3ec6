// Reading a table's columns and indexes from SQLite's catalogue, and the
// conversions a column applies to an assigned value.
#include "storage/TableSchema.h"

#include "platform/Error.h"
#include "storage/Refusals.h"
#include "storage/SqliteError.h"
#include "storage/Statement.h"

#include <cmath>
#include <sqlite3.h>

namespace kaldu::storage {

namespace {

// Builds the in-memory description of a table from SQLite's catalogue and applies its column rules
// to assigned values. loadTableSchema reads the table's stored name, then the columns, then the
// indexes; the order matters, since index entries refer to columns by position. The declared type
// text decides a column's kind, and that kind later selects the branch in convertForColumn. The
// comparison helpers ignore case for ASCII letters only.
char lower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool containsNoCase(std::string_view text, std::string_view part) noexcept {
    if (part.size() > text.size())
        return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (equalsNoCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

[[noreturn]] void conversionError(const ColumnInfo& column, const Value& v) {
    refuseConversion(column, v.type() == Value::Type::Blob ? std::string_view("(binary data)")
                                                           : std::string_view(v.rawText()));
}

// A property value read as Jet reads a Boolean: 0 and "False" are false.
bool propertyIsFalse(const Value& v) {
    // Anything not recognised counts as true, Null included, so only a zero or "False" forbids
    // empty text.
    if (v.type() == Value::Type::Integer || v.type() == Value::Type::Double)
        return v.toDouble() == 0;
    return v.type() == Value::Type::Text && (equalsNoCase(v.rawText(), "false") || v.rawText() == "0");
}

// The text columns whose field property "AllowZeroLength" is false. The
// property table exists only once some property was written.
void readZeroLengthRule(sqlite3* db, TableSchema& schema) {
    // Checked first because preparing a query on a table that does not exist fails.
    Statement exists(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = '_kaldu_field_props'");
    if (!exists.step())
        return;
    Statement q(db, "SELECT field, value FROM _kaldu_field_props WHERE \"table\" = ?1 AND "
                    "property = 'AllowZeroLength'");
    q.bind(1, Value(schema.name));
    while (q.step()) {
        const int i = schema.columnIndex(q.column(0).rawText());
        if (i >= 0 && schema.columns[std::size_t(i)].kind == ColumnKind::Text)
            schema.columns[std::size_t(i)].allowZeroLength = !propertyIsFalse(q.column(1));
    }
}

}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// An embedded quote is doubled, which is how SQL escapes it: a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    q += '"';
    return q;
}

ColumnKind kindOfDeclaredType(std::string_view t) {
    // Yes/no and memo first: SQLite's own rules would file them as numeric.
    if (containsNoCase(t, "BIT") || containsNoCase(t, "BOOL") || containsNoCase(t, "YESNO") ||
        containsNoCase(t, "LOGICAL"))
        return ColumnKind::YesNo;
    if (containsNoCase(t, "MEMO"))
        return ColumnKind::Text;
    // SQLite's affinity rules, in their order.
    if (containsNoCase(t, "INT"))
        return ColumnKind::Integer;
    // Tested before LONG, so that LONGTEXT is text and not an integer.
    if (containsNoCase(t, "CHAR") || containsNoCase(t, "CLOB") || containsNoCase(t, "TEXT"))
        return ColumnKind::Text;
    if (containsNoCase(t, "LONG") || containsNoCase(t, "BYTE"))
        return ColumnKind::Integer;  // Jet's Long and Byte
    if (t.empty() || containsNoCase(t, "BLOB"))
        return ColumnKind::Any;
    if (containsNoCase(t, "REAL") || containsNoCase(t, "FLOA") || containsNoCase(t, "DOUB") ||
        containsNoCase(t, "SINGLE"))
        return ColumnKind::Double;
    return ColumnKind::Number;
}

// Zero means no limit. VARCHAR(50) gives 50; TEXT, CHAR() and a list such as (10,2) give 0, the
// last because the comma ends the scan before a closing bracket. Spaces are skipped.
std::size_t declaredTextSize(std::string_view t) {
    const auto open = t.find('(');
    if (open == std::string_view::npos)
        return 0;
    std::size_t n = 0;
    bool digits = false;
    for (std::size_t i = open + 1; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ' ')
            continue;
        if (c >= '0' && c <= '9') {
            n = n * 10 + std::size_t(c - '0');
            digits = true;
            continue;
        }
        return c == ')' && digits ? n : 0;
    }
    return 0;
}

int TableSchema::columnIndex(std::string_view columnName) const noexcept {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (equalsNoCase(columns[i].name, columnName))
            return int(i);
    return -1;
}

// Logical names are tried for all indexes first, so an index's SQLite name cannot hide another's
// logical name. The pointer leads into indexes, and TableRecordset::setIndex derives the position
// from it.
const IndexInfo* TableSchema::findIndex(std::string_view logicalName) const noexcept {
    for (const auto& ix : indexes)
        if (equalsNoCase(ix.logicalName, logicalName))
            return &ix;
    for (const auto& ix : indexes)
        if (!ix.sqliteName.empty() && equalsNoCase(ix.sqliteName, logicalName))
            return &ix;
    return nullptr;
}

TableSchema loadTableSchema(sqlite3* db, std::string_view name) {
    TableSchema schema;
    std::string createSql;
    {
        Statement q(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                        "COLLATE NOCASE");
        q.bind(1, Value(name));
        if (!q.step())
            refuseNoSuchTable(name);
        // The stored spelling replaces the caller's, because a later look-up, such as the one in
        // the property table, may compare the name exactly.
        schema.name = q.column(0).rawText();
        createSql = q.column(1).textOr();
    }
    // Record sets use the rowid as bookmark and final sort term, so a table without one cannot be
    // served.
    if (containsNoCase(createSql, "WITHOUT ROWID"))
        refuseWithoutRowid(schema.name);

    int pkColumns = 0;
    {
        Statement q(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) "
                        "ORDER BY cid");
        q.bind(1, Value(schema.name));
        while (q.step()) {
            ColumnInfo c;
            c.name = q.column(0).rawText();
            c.declaredType = q.column(1).textOr();
            c.kind = kindOfDeclaredType(c.declaredType);
            c.maxChars = c.kind == ColumnKind::Text ? declaredTextSize(c.declaredType) : 0;
            c.notNull = q.column(2).intOr() != 0;
            const Value dflt = q.column(3);
            // dflt_value is SQL text, quotes included: for 'new' the SELECT yields new without
            // them. It is evaluated once per load, and added rows start with that result,
            // converted for the column.
            if (!dflt.isNull()) {
                // The default is an expression of the schema itself.
                Statement e(db, "SELECT " + dflt.rawText());
                if (e.step())
                    c.defaultValue = e.column(0);
            }
            if (q.column(4).intOr() > 0) {
                ++pkColumns;
                // Only a column typed exactly INTEGER can stand for the rowid; INT PRIMARY KEY is
                // an ordinary column. The mark is provisional until the key columns have been
                // counted.
                if (equalsNoCase(c.declaredType, "INTEGER"))
                    c.counter = true;
            }
            const char* coll = nullptr;
            int autoinc = 0;
            // The collation is needed to tell whether an index sorts by another one, in which case
            // the record set must name it in its queries.
            if (sqlite3_table_column_metadata(db, "main", schema.name.c_str(), c.name.c_str(), nullptr, &coll,
                                              nullptr, nullptr, &autoinc) == SQLITE_OK) {
                c.collation = coll ? coll : "BINARY";
                if (autoinc)
                    schema.autoincrement = true;
            } else {
                c.collation = "BINARY";
            }
            schema.columns.push_back(std::move(c));
        }
    }
    readZeroLengthRule(db, schema);
    // In a key of two or more columns an INTEGER member is not the rowid, so its mark is taken
    // back here.
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
        auto& c = schema.columns[i];
        if (c.counter && pkColumns == 1)
            schema.counterColumn = int(i);
        else
            c.counter = false;
    }

    // Indexes: "<table>_<logical>" by convention, the declared primary key
    // as "PrimaryKey" when no index is named so.
    const std::string prefix = schema.name + "_";
    // Kept aside until all indexes are read, since an index named "<table>_PrimaryKey" takes
    // precedence over it.
    IndexInfo declaredPk;
    {
        Statement list(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1)");
        list.bind(1, Value(schema.name));
        // The condition key = 1 leaves out the trailing columns SQLite adds to reach the row,
        // which are not part of the declared key.
        Statement cols(db, "SELECT cid, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1 "
                           "ORDER BY seqno");
        while (list.step()) {
            IndexInfo ix;
            ix.sqliteName = list.column(0).rawText();
            ix.unique = list.column(1).intOr() != 0;
            const std::string origin = list.column(2).textOr();
            if (list.column(3).intOr() != 0)
                continue;  // a partial index does not hold every row
            bool usable = true;
            cols.bind(1, Value(ix.sqliteName));
            while (cols.step()) {
                const auto cid = cols.column(0).intOr(-1);
                // A negative position means the rowid or an expression rather than a table column.
                // Descending columns are turned down because the row-value comparisons need every
                // key term to run the same way.
                if (cid < 0 || cols.column(1).intOr() != 0)
                    usable = false;
                ix.columns.push_back({int(cid), cols.column(2).textOr("BINARY")});
            }
            cols.reset();
            if (!usable || ix.columns.empty())
                continue;
            // The longer-than test keeps the logical name from being empty: for table Orders,
            // Orders_Date becomes Date, while an index named Orders_ keeps its full name.
            if (ix.sqliteName.size() > prefix.size() &&
                equalsNoCase(std::string_view(ix.sqliteName).substr(0, prefix.size()), prefix)) {
                ix.logicalName = ix.sqliteName.substr(prefix.size());
            } else if (origin == "pk") {
                ix.logicalName = "PrimaryKey";
                declaredPk = std::move(ix);
                continue;
            } else {
                ix.logicalName = ix.sqliteName;
            }
            schema.indexes.push_back(std::move(ix));
        }
    }
    if (!schema.findIndex("PrimaryKey")) {
        if (!declaredPk.columns.empty()) {
            schema.indexes.push_back(std::move(declaredPk));
        } else if (schema.counterColumn >= 0) {
            // SQLite makes no index for an INTEGER PRIMARY KEY, as the table itself is ordered by
            // it, so an entry is made up here. Its sqliteName stays empty, which findIndex skips.
            IndexInfo ix;
            ix.logicalName = "PrimaryKey";
            ix.unique = true;
            ix.columns.push_back({schema.counterColumn, "BINARY"});
            schema.indexes.push_back(std::move(ix));
        }
    }
    return schema;
}

// Null passes for every kind; whether the column may hold it is not tested here. On the raising
// paths out has not been written, so an edit buffer keeps its former value.
void convertForColumn(const ColumnInfo& column, const Value& in, Value& out) {
    using T = Value::Type;
    if (in.isNull()) {
        out.setNull();
        return;
    }
    switch (column.kind) {
    case ColumnKind::Text:
        if (in.type() == T::Text) {
            const std::string& s = in.rawText();
            if (s.empty() && !column.allowZeroLength)
                refuseZeroLength(column);
            if (column.maxChars && s.size() > column.maxChars && utf8Length(s) > column.maxChars)
                refuseTextTooLong(column, utf8Length(s));
            out.setText(s);
            return;
        }
        if (in.type() == T::Blob) {
            out.assign(in);
            return;
        }
        // Numbers become text first and then go through the text rules above: 12345 is refused by
        // a column of 3 characters. The second call gets a text, so it goes no deeper.
        convertForColumn(column, Value(in.toText()), out);
        return;
    case ColumnKind::Integer:
    case ColumnKind::Double:
    case ColumnKind::Number:
    case ColumnKind::YesNo: {
        Value n;
        if (in.type() == T::Blob)
            conversionError(column, in);
        if (in.type() == T::Text) {
            // Number parsing comes first, so the words true and false are tried only for text that
            // is no number, and only for yes/no columns; other words are refused.
            if (!parseNumber(in.rawText(), n)) {
                if (column.kind == ColumnKind::YesNo && equalsNoCase(in.rawText(), "true"))
                    n.setInt(1);
                else if (column.kind == ColumnKind::YesNo && equalsNoCase(in.rawText(), "false"))
                    n.setInt(0);
                else
                    conversionError(column, in);
            }
        } else {
            n.assign(in);
        }
        // Yes/no columns get just 0 or 1: -1 and 2.5 both become 1. Number keeps the parsed value,
        // whole or fractional.
        if (column.kind == ColumnKind::Integer)
            out.setInt(n.toInt());
        else if (column.kind == ColumnKind::Double)
            out.setDouble(n.toDouble());
        else if (column.kind == ColumnKind::YesNo)
            out.setInt(n.toDouble() != 0 ? 1 : 0);
        else
            out.assign(n);
        return;
    }
    case ColumnKind::Blob:
    case ColumnKind::Any:
        out.assign(in);
        return;
    }
}

}  // namespace kaldu::storage
