// The two tables that stand in for what Jet keeps inside its own catalogue:
// saved action queries (QueryDefs) and properties of fields, tables and the
// database. Both are made on first write, so a read on a database without
// them is simply "not found".
#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Refusals.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

namespace kaldu::storage {

namespace {

// NOCASE on the primary key makes names match without regard to case. Saving "Totals" after
// "totals" therefore meets a conflict and replaces the SQL of the one row, which keeps the
// spelling it was first saved under.
constexpr const char* kQueriesTable = "CREATE TABLE IF NOT EXISTS _kaldu_queries ("
                                      "name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, sql TEXT NOT NULL)";

// One table holds three levels of property. A row with table and field filled belongs to a field,
// one with an empty field to a table, and one with both empty to the database. The value column
// has no declared type, so SQLite applies no conversion and a number or a text comes back as it
// was bound.
constexpr const char* kPropertiesTable =
    "CREATE TABLE IF NOT EXISTS _kaldu_field_props ("
    "\"table\" TEXT NOT NULL COLLATE NOCASE, field TEXT NOT NULL COLLATE NOCASE, "
    "property TEXT NOT NULL COLLATE NOCASE, value, PRIMARY KEY (\"table\", field, property))";

}  // namespace

// An insert and a replacement are the same call: the upsert changes the sql column when the name
// exists.
void Database::saveQuery(std::string_view name, std::string_view sql) {
    if (name.empty())
        refuseMissingName("saved query");
    execute(kQueriesTable);
    execute("INSERT INTO _kaldu_queries (name, sql) VALUES (?1, ?2) "
            "ON CONFLICT (name) DO UPDATE SET sql = excluded.sql",
            {Value(name), Value(sql)});
}

// The table is made by the first save, so its absence is tested before a SELECT that could not be
// prepared without it.
bool Database::hasSavedQuery(std::string_view name) {
    if (!tableExists("_kaldu_queries"))
        return false;
    Statement st(handle(), "SELECT 1 FROM _kaldu_queries WHERE name = ?1");
    st.bind(1, Value(name));
    return st.step();
}

// A missing table and a missing name both fall through to the same refusal. That call must not
// return, since nothing follows it to give a result.
std::string Database::savedQuery(std::string_view name) {
    if (tableExists("_kaldu_queries")) {
        Statement st(handle(), "SELECT sql FROM _kaldu_queries WHERE name = ?1");
        st.bind(1, Value(name));
        if (st.step())
            return st.column(0).rawText();
    }
    refuseNoSuchSavedQuery(name);
}

std::vector<std::string> Database::savedQueryNames() {
    std::vector<std::string> names;
    if (!tableExists("_kaldu_queries"))
        return names;
    Statement st(handle(), "SELECT name FROM _kaldu_queries ORDER BY name");
    while (st.step())
        names.push_back(st.column(0).rawText());
    return names;
}

// hasSavedQuery answers for the missing table too, so the DELETE below is never prepared against a
// table that does not exist.
void Database::deleteSavedQuery(std::string_view name) {
    if (!hasSavedQuery(name))
        refuseNoSuchSavedQuery(name);
    execute("DELETE FROM _kaldu_queries WHERE name = ?1", {Value(name)});
}

// The name is resolved first, so an unknown one is refused before anything runs. The parameters
// are bound to the stored text.
std::int64_t Database::executeSaved(std::string_view name, const std::vector<Value>& params) {
    return execute(savedQuery(name), params);
}

// The table is checked first, then the field, then the property, so the refusal names the
// outermost thing that is missing. An empty name skips its check, which is how the table and
// database levels come through here.
Value Database::property(std::string_view table, std::string_view field, std::string_view property) {
    if (!table.empty() && !tableExists(table))
        refuseNoSuchTable(table);
    if (!field.empty()) {
        bool found = false;
        for (const auto& f : fieldNames(table))
            found = found || equalsNoCase(f, field);
        if (!found)
            refuseNoSuchField(field, table);
    }
    if (tableExists("_kaldu_field_props")) {
        Statement st(handle(), "SELECT value FROM _kaldu_field_props WHERE \"table\" = ?1 AND "
                               "field = ?2 AND property = ?3");
        st.bindAll({Value(table), Value(field), Value(property)});
        if (st.step())
            return st.column(0);
    }
    refuseNoSuchProperty(property);
}

// The table and field are checked as in property(), before the transaction opens, so a refused
// name writes nothing.
void Database::setProperty(std::string_view table, std::string_view field, std::string_view property,
                           const Value& value) {
    if (property.empty())
        refuseMissingName("property");
    if (!table.empty() && !tableExists(table))
        refuseNoSuchTable(table);
    if (!field.empty()) {
        bool found = false;
        for (const auto& f : fieldNames(table))
            found = found || equalsNoCase(f, field);
        if (!found)
            refuseNoSuchField(field, table);
    }
    // "AllowZeroLength" is a column rule: the table's schema, as every
    // connection caches it, must be read anew. Changing the schema cookie
    // in the same transaction tells them all, in every process.
    const bool rule = !field.empty() && equalsNoCase(property, "AllowZeroLength");
    Transaction t(*this);
    execute(kPropertiesTable);
    execute("INSERT INTO _kaldu_field_props (\"table\", field, property, value) "
            "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (\"table\", field, property) "
            "DO UPDATE SET value = excluded.value",
            {Value(table), Value(field), Value(property), value});
    // The view is gone again at once, but making and dropping it each change the schema cookie.
    // The rule and the cookie must be committed together, or another connection could go on with
    // the old rule.
    if (rule)
        executeScript("CREATE VIEW _kaldu_rules_changed AS SELECT 1; DROP VIEW _kaldu_rules_changed;");
    t.commit();
    // This connection drops its own cached statements after the commit, so that they are analysed
    // again under the new rule.
    if (rule)
        forgetColumnRules(table);
}

// An empty field means the table's own property in property(), so it is refused here rather than
// answered from the wrong level. The parameter hides the method of the same name, hence the
// "this->" below.
Value Database::fieldProperty(std::string_view table, std::string_view field, std::string_view property) {
    if (field.empty())
        refuseNoSuchField("", {});
    return this->property(table, field, property);
}

void Database::setFieldProperty(std::string_view table, std::string_view field, std::string_view property,
                                const Value& value) {
    if (field.empty())
        refuseNoSuchField("", {});
    setProperty(table, field, property, value);
}

// An empty table would reach the database's properties, so it is refused before the call.
Value Database::tableProperty(std::string_view table, std::string_view property) {
    if (table.empty())
        refuseNoSuchTable("");
    return this->property(table, "", property);
}

void Database::setTableProperty(std::string_view table, std::string_view property, const Value& value) {
    if (table.empty())
        refuseNoSuchTable("");
    setProperty(table, "", property, value);
}

Value Database::databaseProperty(std::string_view property) {
    return this->property("", "", property);
}

void Database::setDatabaseProperty(std::string_view property, const Value& value) {
    setProperty("", "", property, value);
}

}  // namespace kaldu::storage
