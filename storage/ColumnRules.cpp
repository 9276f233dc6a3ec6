// Mapping a writing statement's parameters onto columns, checking values,
// and the check of the rows a set statement writes.
#include "storage/ColumnRules.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Refusals.h"
#include "storage/SqliteError.h"

#include <algorithm>
#include <cstring>
#include <exception>

// The system library is built with the pre-update hook; its header shows
// the calls only when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

namespace kaldu::storage {

namespace {

bool isSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Bytes from 0x80 up count as word characters, so a name with UTF-8 letters stays one token.
bool isWordChar(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '$' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

// ------------------------------------------------------------ tokens

enum class Tok { Word, QuotedName, String, Number, Param, Punct, End };

// The text is a view into the SQL given to Tokens, quotes included, so that SQL must outlive the
// tokens.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;
};

// Splits a statement just far enough to find its table, columns and values. The list ends with an
// End token, which the parsers below rely on to stop.
class Tokens {
public:
    explicit Tokens(std::string_view sql) : sql_(sql) {
        for (;;) {
            Token t = next();
            list_.push_back(t);
            if (t.kind == Tok::End)
                break;
        }
    }
    // An index past the end gives the End token, so the parsers may look one or two tokens ahead
    // without checking the size.
    const Token& at(std::size_t i) const { return list_[std::min(i, list_.size() - 1)]; }
    std::size_t size() const { return list_.size(); }

private:
    Token next() {
        skipBlanks();
        if (pos_ >= sql_.size())
            return {Tok::End, {}};
        const std::size_t start = pos_;
        const char c = sql_[pos_];
        // Moves past a quoted run. A doubled closing quote is part of the text, so 'it''s' is one
        // token; a bracketed name has no such escape and ends at the first ']'. A quote never
        // closed runs to the end of the SQL.
        auto until = [&](char close) {
            ++pos_;
            while (pos_ < sql_.size()) {
                if (sql_[pos_] == close) {
                    if (close != ']' && pos_ + 1 < sql_.size() && sql_[pos_ + 1] == close) {
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                ++pos_;
            }
        };
        if (c == '\'') {
            until('\'');
            return {Tok::String, sql_.substr(start, pos_ - start)};
        }
        if (c == '"' || c == '`' || c == '[') {
            until(c == '[' ? ']' : c);
            return {Tok::QuotedName, sql_.substr(start, pos_ - start)};
        }
        if (c == '?' || c == ':' || c == '@' || (c == '$' && pos_ + 1 < sql_.size())) {
            ++pos_;
            while (pos_ < sql_.size() && isWordChar(sql_[pos_]))
                ++pos_;
            return {Tok::Param, sql_.substr(start, pos_ - start)};
        }
        if (isDigit(c) || (c == '.' && pos_ + 1 < sql_.size() && isDigit(sql_[pos_ + 1]))) {
            // A sign belongs to the number just after an e or E: 1e-5 is one token, while 1-5 is
            // three. Looking back one character is in range, because the token starts with a digit
            // or a point and never with the sign.
            while (pos_ < sql_.size() && (isWordChar(sql_[pos_]) || sql_[pos_] == '.' ||
                                          ((sql_[pos_] == '+' || sql_[pos_] == '-') &&
                                           (sql_[pos_ - 1] == 'e' || sql_[pos_ - 1] == 'E'))))
                ++pos_;
            return {Tok::Number, sql_.substr(start, pos_ - start)};
        }
        if (isWordChar(c)) {
            while (pos_ < sql_.size() && isWordChar(sql_[pos_]))
                ++pos_;
            return {Tok::Word, sql_.substr(start, pos_ - start)};
        }
        ++pos_;
        return {Tok::Punct, sql_.substr(start, 1)};
    }

    // Comments count as blanks, and the loop goes round again because blanks and comments can
    // follow each other in any order. A block comment never closed swallows the rest of the text.
    void skipBlanks() {
        while (pos_ < sql_.size()) {
            if (isSpace(sql_[pos_])) {
                ++pos_;
            } else if (sql_.substr(pos_, 2) == "--") {
                while (pos_ < sql_.size() && sql_[pos_] != '\n')
                    ++pos_;
            } else if (sql_.substr(pos_, 2) == "/*") {
                const auto end = sql_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? sql_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
    std::vector<Token> list_;
};

bool isWord(const Token& t, std::string_view w) {
    return t.kind == Tok::Word && equalsNoCase(t.text, w);
}

bool isPunct(const Token& t, char c) {
    return t.kind == Tok::Punct && t.text[0] == c;
}

bool isName(const Token& t) {
    return t.kind == Tok::Word || t.kind == Tok::QuotedName;
}

// A name token as SQLite reads it.
std::string nameOf(const Token& t) {
    if (t.kind != Tok::QuotedName)
        return std::string(t.text);
    const char close = t.text.front() == '[' ? ']' : t.text.front();
    std::string s;
    // The loop bounds leave out the outer quotes. After a closing quote inside the name its twin
    // is skipped, so "a""b" is read as a"b.
    for (std::size_t i = 1; i + 1 < t.text.size(); ++i) {
        s += t.text[i];
        if (t.text[i] == close && close != ']')
            ++i;
    }
    return s;
}

// The literal of a token ('text', 12, -3.5, NULL); false when it is none.
bool literalOf(const Tokens& tk, std::size_t& i, Value& out) {
    const Token& t = tk.at(i);
    if (t.kind == Tok::String) {
        std::string s;
        for (std::size_t k = 1; k + 1 < t.text.size(); ++k) {
            s += t.text[k];
            if (t.text[k] == '\'')
                ++k;
        }
        out.setText(s);
        ++i;
        return true;
    }
    std::string sign;
    std::size_t j = i;
    if (isPunct(tk.at(j), '-') || isPunct(tk.at(j), '+')) {
        sign = std::string(tk.at(j).text);
        ++j;
    }
    if (tk.at(j).kind == Tok::Number) {
        Value n;
        if (!parseNumber(sign + std::string(tk.at(j).text), n))
            return false;
        out.assign(n);
        i = j + 1;
        return true;
    }
    if (sign.empty() && isWord(t, "NULL")) {
        out.setNull();
        ++i;
        return true;
    }
    return false;
}

// Parameter numbers in order of appearance, as SQLite gives them.
std::vector<int> parameterNumbers(const Tokens& tk, sqlite3_stmt* stmt) {
    std::vector<int> numbers(tk.size(), 0);
    int highest = 0;
    for (std::size_t i = 0; i < tk.size(); ++i) {
        const Token& t = tk.at(i);
        if (t.kind != Tok::Param)
            continue;
        int n = 0;
        if (t.text == "?") {
            n = ++highest;
        } else if (t.text[0] == '?') {
            for (char c : t.text.substr(1))
                n = isDigit(c) ? n * 10 + (c - '0') : n;
        } else {
            n = sqlite3_bind_parameter_index(stmt, std::string(t.text).c_str());
        }
        highest = std::max(highest, n);
        numbers[i] = n;
    }
    return numbers;
}

struct Mapping {
    std::string table;
    // While this is false the values gathered so far are incomplete and must not be used.
    bool mapped = false;                              // every value a parameter or a literal
    std::vector<std::pair<std::size_t, int>> values;  // token of each value, column it goes to
};

// "[schema.]table"; false for a table of another schema than main.
bool readTable(const Tokens& tk, std::size_t& i, std::string& table) {
    if (!isName(tk.at(i)))
        return false;
    std::string first = nameOf(tk.at(i++));
    if (isPunct(tk.at(i), '.')) {
        if (!equalsNoCase(first, "main") || !isName(tk.at(i + 1)))
            return false;
        first = nameOf(tk.at(i + 1));
        i += 2;
    }
    table = first;
    return true;
}

// A value of a VALUES row or a SET: one parameter or literal, then `ends`.
bool readValue(const Tokens& tk, std::size_t& i, std::size_t& valueToken) {
    valueToken = i;
    if (tk.at(i).kind == Tok::Param) {
        ++i;
        return true;
    }
    Value ignored;
    return literalOf(tk, i, ignored);
}

bool atStatementEnd(const Tokens& tk, std::size_t i) {
    while (isPunct(tk.at(i), ';'))
        ++i;
    return tk.at(i).kind == Tok::End;
}

// Each early return leaves m.mapped false, which is a valid outcome: INSERT ... SELECT, DEFAULT
// VALUES, an expression or an unknown column is then checked row by row as it is written.
void mapInsert(const Tokens& tk, std::size_t i, const TableSchema& schema, Mapping& m) {
    std::vector<int> columns;
    if (isPunct(tk.at(i), '(')) {
        ++i;
        while (isName(tk.at(i))) {
            const int c = schema.columnIndex(nameOf(tk.at(i++)));
            if (c < 0)
                return;
            columns.push_back(c);
            if (!isPunct(tk.at(i), ','))
                break;
            ++i;
        }
        if (!isPunct(tk.at(i), ')'))
            return;
        ++i;
    } else {
        // Without a column list the values go to the table's columns in their declared order.
        for (std::size_t c = 0; c < schema.columns.size(); ++c)
            columns.push_back(int(c));
    }
    if (!isWord(tk.at(i), "VALUES"))
        return;
    ++i;
    for (;;) {
        if (!isPunct(tk.at(i), '('))
            return;
        ++i;
        // Each row must hold exactly one value per column: a comma is required between them and
        // the closing bracket after the last. Several rows add their values to the same list.
        for (std::size_t k = 0; k < columns.size(); ++k) {
            std::size_t at = 0;
            if (!readValue(tk, i, at))
                return;
            m.values.emplace_back(at, columns[k]);
            if (!isPunct(tk.at(i), k + 1 < columns.size() ? ',' : ')'))
                return;
            ++i;
        }
        if (!isPunct(tk.at(i), ','))
            break;
        ++i;
    }
    // An upsert that only skips a row writes nothing else.
    if (isWord(tk.at(i), "ON")) {
        while (tk.at(i).kind != Tok::End && !isWord(tk.at(i), "DO"))
            ++i;
        // DO UPDATE stores further values that are not mapped here, so it stays unmapped and goes
        // to the row check.
        if (!isWord(tk.at(i + 1), "NOTHING"))
            return;
        i += 2;
    }
    // Anything left over, such as RETURNING, also leaves the statement unmapped.
    m.mapped = atStatementEnd(tk, i);
}

void mapUpdate(const Tokens& tk, std::size_t i, const TableSchema& schema, Mapping& m) {
    if (!isWord(tk.at(i), "SET"))
        return;
    ++i;
    for (;;) {
        if (!isName(tk.at(i)) || !isPunct(tk.at(i + 1), '='))
            return;
        const int c = schema.columnIndex(nameOf(tk.at(i)));
        if (c < 0)
            return;
        i += 2;
        std::size_t at = 0;
        if (!readValue(tk, i, at))
            return;
        m.values.emplace_back(at, c);
        if (!isPunct(tk.at(i), ','))
            break;
        ++i;
    }
    // The WHERE clause is not read, as its values are compared and not stored. Any other
    // continuation, such as FROM, leaves the mapping off.
    m.mapped = atStatementEnd(tk, i) || isWord(tk.at(i), "WHERE");
}

bool hasRules(const TableSchema& schema) {
    return std::any_of(schema.columns.begin(), schema.columns.end(), hasRule);
}

}  // namespace

// Decides whether a column needs checking at all, so tables without rules cost nothing at write
// time. A text column has a rule when it has a size or refuses the empty text; numeric columns
// always have one.
bool hasRule(const ColumnInfo& c) noexcept {
    switch (c.kind) {
    case ColumnKind::Text:
        return c.maxChars > 0 || !c.allowZeroLength;
    case ColumnKind::Integer:
    case ColumnKind::Double:
    case ColumnKind::Number:
    case ColumnKind::YesNo:
        return true;
    case ColumnKind::Blob:
    case ColumnKind::Any:
        return false;
    }
    return false;
}

// Accepts an optional sign, digits with an optional point, and an exponent, with blanks around
// them. " -3.5 ", ".5", "5." and "1e5" pass; "", "1e", "1,5" and "0x10" do not.
bool looksNumeric(std::string_view s) noexcept {
    std::size_t i = 0, n = s.size();
    while (i < n && isSpace(s[i]))
        ++i;
    while (n > i && isSpace(s[n - 1]))
        --n;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    while (i < n && isDigit(s[i]))
        ++i, digits = true;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i]))
            ++i, digits = true;
    }
    if (!digits)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool exponent = false;
        while (i < n && isDigit(s[i]))
            ++i, exponent = true;
        if (!exponent)
            return false;
    }
    return i == n;
}

// Throws through the refuse functions when the value breaks the column's rule and returns
// otherwise. A Null passes for every kind of column.
void checkColumnValue(const ColumnInfo& column, const Value& v) {
    switch (column.kind) {
    case ColumnKind::Text:
        if (!column.allowZeroLength && v.type() == Value::Type::Text && v.rawText().empty())
            refuseZeroLength(column);
        if (column.maxChars == 0)
            return;
        if (v.type() == Value::Type::Text) {
            const std::string& s = v.rawText();
            // A text never has more characters than bytes, so the characters are counted only when
            // the bytes exceed the size. Four accented letters of two bytes each are 8 bytes and
            // still fit a column of 5.
            if (s.size() > column.maxChars && utf8Length(s) > column.maxChars)
                refuseTextTooLong(column, utf8Length(s));
        } else if (v.type() == Value::Type::Integer || v.type() == Value::Type::Double) {
            const std::string s = v.toText();  // stored as its text
            // A number's text is plain ASCII, so its bytes are its characters: 12345 is refused by
            // a column of 4.
            if (s.size() > column.maxChars)
                refuseTextTooLong(column, s.size());
        }
        return;
    case ColumnKind::Integer:
    case ColumnKind::Double:
    case ColumnKind::Number:
    case ColumnKind::YesNo:
        if (v.type() == Value::Type::Text && !looksNumeric(v.rawText()))
            refuseConversion(column, v.rawText());
        return;
    case ColumnKind::Blob:
    case ColumnKind::Any:
        return;
    }
}

// Chooses how a statement is checked. No rules come back when nothing needs checking, `bound` when
// each value can be tied to a column before the run, and `set` when the rows must be checked while
// they are written. A literal that breaks a rule is refused here, before the statement has run.
WriteRules analyseWrite(Database& db, sqlite3_stmt* stmt, std::string_view sql) {
    WriteRules rules;
    if (sqlite3_stmt_readonly(stmt))
        return rules;
    const Tokens tk(sql);
    std::size_t i = 0;
    const bool insert = isWord(tk.at(0), "INSERT") || isWord(tk.at(0), "REPLACE");
    const bool update = isWord(tk.at(0), "UPDATE");
    // The target table stands somewhere after the WITH clauses, which are not parsed. All tables
    // with rules are watched instead, and the row check picks out the ones written to.
    if (isWord(tk.at(0), "WITH")) {
        auto set = std::make_shared<SetRules>();
        for (const auto& table : db.tableNames())
            if (auto schema = db.tableSchema(table); hasRules(*schema))
                set->tables.push_back(std::move(schema));
        if (!set->tables.empty())
            rules.set = std::move(set);
        return rules;
    }
    if (!insert && !update)
        return rules;  // DELETE, schema and transaction statements store no values
    ++i;
    // Skips OR and the conflict action after it, as in INSERT OR REPLACE.
    if (isWord(tk.at(i), "OR"))
        i += 2;
    if (insert) {
        if (!isWord(tk.at(i), "INTO"))
            return rules;
        ++i;
    }
    Mapping m;
    if (!readTable(tk, i, m.table))
        return rules;  // another database's table: its own connection checks it
    std::shared_ptr<const TableSchema> schema;
    try {
        schema = db.tableSchema(m.table);
    } catch (const Error&) {
        return rules;  // a view or a temporary table: no declared sizes to keep
    }
    if (!hasRules(*schema))
        return rules;
    if (insert && isWord(tk.at(i), "AS"))
        i += 2;
    if (insert)
        mapInsert(tk, i, *schema, m);
    else
        mapUpdate(tk, i, *schema, m);
    if (!m.mapped) {
        rules.set = std::make_shared<SetRules>(SetRules{{schema}});
        return rules;
    }
    const std::vector<int> numbers = parameterNumbers(tk, stmt);
    // Parameters count from 1, so slot 0 is unused. -1 marks one that is not stored: "UPDATE t SET
    // a = ?1 WHERE id = ?2" gives a column for slot 1 and leaves slot 2 at -1.
    std::vector<int> columnOf(std::size_t(sqlite3_bind_parameter_count(stmt)) + 1, -1);
    for (const auto& [token, column] : m.values) {
        if (tk.at(token).kind == Tok::Param) {
            const int n = numbers[token];
            if (n > 0 && std::size_t(n) < columnOf.size())
                columnOf[std::size_t(n)] = column;
            continue;
        }
        std::size_t at = token;
        Value literal;
        literalOf(tk, at, literal);
        checkColumnValue(schema->columns[std::size_t(column)], literal);
    }
    rules.bound = std::make_shared<ColumnRules>(schema, std::move(columnOf));
    return rules;
}

namespace {

// What a pre-update hook needs while one set statement runs.
struct RowCheck {
    const SetRules& rules;
    std::exception_ptr refusal;  // the first row that broke a rule
};

// True when `v`, as SQLite is about to store it, breaks `column`'s rule:
// the byte length first, the characters only for a text longer in bytes.
bool breaksRule(const ColumnInfo& column, sqlite3_value* v) noexcept {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    switch (column.kind) {
    case ColumnKind::Text: {
        const int bytes = sqlite3_value_bytes(v);
        if (bytes == 0 && !column.allowZeroLength)
            return true;
        if (column.maxChars == 0)
            return false;
        if (std::size_t(bytes) <= column.maxChars)
            return false;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return utf8Length(std::string_view(p, std::size_t(bytes))) > column.maxChars;
    }
    case ColumnKind::Integer:
    case ColumnKind::Double:
    case ColumnKind::Number:
    case ColumnKind::YesNo:
        // A numeric column keeps text only when affinity could not make a
        // number of it.
        return true;
    case ColumnKind::Blob:
    case ColumnKind::Any:
        return false;
    }
    return false;
}

// The text is asked for before its length, since sqlite3_value_text may convert the value and the
// byte count must be that of the converted form.
Value valueOf(sqlite3_value* v) {
    Value out;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    out.setText(std::string_view(p ? p : "", std::size_t(sqlite3_value_bytes(v))));
    return out;
}

// The pointer belongs to the rules and is valid as long as they are. Tables of other schemas, and
// those without rules, give null and are not checked.
const TableSchema* checkedTable(const SetRules& rules, const char* db, const char* table) noexcept {
    if (std::strcmp(db, "main") != 0)
        return nullptr;
    for (const auto& schema : rules.tables)
        if (equalsNoCase(schema->name, table))
            return schema.get();
    return nullptr;
}

// The hook cannot stop the statement, so the remaining rows still pass through here; they are
// skipped once a refusal is held, and the first one is reported.
void checkRow(void* arg, sqlite3* db, int op, const char* dbName, const char* table, sqlite3_int64,
              sqlite3_int64) {
    auto& check = *static_cast<RowCheck*>(arg);
    if (op == SQLITE_DELETE || check.refusal)
        return;
    const TableSchema* schema = checkedTable(check.rules, dbName, table);
    if (!schema)
        return;
    const int n = std::min(sqlite3_preupdate_count(db), int(schema->columns.size()));
    for (int i = 0; i < n; ++i) {
        const ColumnInfo& column = schema->columns[std::size_t(i)];
        if (!hasRule(column))
            continue;
        sqlite3_value* v = nullptr;
        if (sqlite3_preupdate_new(db, i, &v) != SQLITE_OK || !v || !breaksRule(column, v))
            continue;
        try {
            // breaksRule gives a cheap yes or no without throwing. The value is then checked again
            // by the function used for bound values, so both ways of checking raise the same
            // errors.
            checkColumnValue(column, valueOf(v));
        } catch (...) {
            check.refusal = std::current_exception();
        }
        return;
    }
}

// The result is ignored, because callers are already reporting an earlier error that this one must
// not replace.
void runQuietly(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// kaldu_column_rules(rules, v1, v2, ...): the rules are one letter a
// column ("T<size>" text, "Z<size>" text that refuses "", "N" numeric,
// "-" none), separated by commas.
struct ParsedRules {
    std::vector<ColumnInfo> columns;
};

// The parsed rules are kept as auxiliary data of the first argument, so a constant rule text is
// parsed once and not for each row. SQLite owns the object after sqlite3_set_auxdata and frees it
// through the deleter.
ParsedRules* parseRules(sqlite3_context* ctx, sqlite3_value* specValue) {
    if (auto* cached = static_cast<ParsedRules*>(sqlite3_get_auxdata(ctx, 0)))
        return cached;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(specValue));
    const std::string_view spec(p ? p : "", std::size_t(sqlite3_value_bytes(specValue)));
    auto parsed = std::make_unique<ParsedRules>();
    std::size_t at = 0;
    // "T5,N,-" gives three columns: a text of at most 5 characters, a number, and one without a
    // rule. The last still takes a place, since rules and values are matched by position. An empty
    // text gives no columns.
    while (at <= spec.size() && !spec.empty()) {
        const std::size_t comma = std::min(spec.find(',', at), spec.size());
        const std::string_view rule = spec.substr(at, comma - at);
        ColumnInfo c;
        if (!rule.empty() && (rule[0] == 'T' || rule[0] == 'Z')) {
            c.kind = ColumnKind::Text;
            c.allowZeroLength = rule[0] == 'T';
            for (char d : rule.substr(1))
                c.maxChars = c.maxChars * 10 + std::size_t(d - '0');
        } else if (!rule.empty() && rule[0] == 'N') {
            c.kind = ColumnKind::Number;
        }
        parsed->columns.push_back(std::move(c));
        at = comma + 1;
    }
    auto* raw = parsed.release();
    sqlite3_set_auxdata(ctx, 0, raw, [](void* q) { delete static_cast<ParsedRules*>(q); });
    // SQLite may have dropped it already (and freed it): ask again.
    return static_cast<ParsedRules*>(sqlite3_get_auxdata(ctx, 0));
}

// Gives the zero-based position of the first value that breaks its rule, or Null when none does.
// With 'T2,N' the values 'abc', 5 give 0, and 'ab', 'x' give 1. Values beyond the rules are not
// checked.
void columnRulesFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const ParsedRules* rules = parseRules(ctx, argv[0]);
    if (!rules) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const int n = std::min(argc - 1, int(rules->columns.size()));
    for (int i = 0; i < n; ++i) {
        if (breaksRule(rules->columns[std::size_t(i)], argv[i + 1])) {
            sqlite3_result_int(ctx, i);
            return;
        }
    }
    sqlite3_result_null(ctx);
}

}  // namespace

// The table name is not used: all cached statements go, whichever table they write, and are
// analysed again at their next use.
void Database::forgetColumnRules(std::string_view) {
    // The rules of execute()'s statements were taken from the old schema.
    statements_.clear();
}

// Runs the first step of a set statement with each written row checked. On success it returns
// SQLITE_ROW or SQLITE_DONE and leaves the statement as it is; on failure it resets the statement,
// clears its bindings, undoes its changes and throws.
int stepCheckingRows(sqlite3* db, sqlite3_stmt* stmt, const SetRules& rules) {
    // A savepoint of its own, so that a refused row takes back only this
    // statement, whatever transaction is open around it. Outside any
    // transaction the savepoint is the transaction, and its release the
    // commit; a commit that fails leaves nothing of the statement.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so inside a transaction a
    // RELEASE must follow to remove it.
    const char* undo = outermost ? "ROLLBACK" : "ROLLBACK TO kaldu_set_rows; RELEASE kaldu_set_rows";
    if (const int rc = sqlite3_exec(db, "SAVEPOINT kaldu_set_rows", nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        throwSqlite(db, rc, sqlite3_sql(stmt));
    RowCheck check{rules, nullptr};
    // The hook holds a pointer to the local `check`, so it has to be removed before this function
    // ends, right after the step.
    sqlite3_preupdate_hook(db, checkRow, &check);
    const int rc = sqlite3_step(stmt);
    sqlite3_preupdate_hook(db, nullptr, nullptr);
    // A refusal has to be tested on its own, because the step can end with SQLITE_DONE although a
    // row was refused.
    if (check.refusal || (rc != SQLITE_ROW && rc != SQLITE_DONE)) {
        // sqlite3_reset gives back the extended code; the message is taken
        // before the rollback replaces it.
        const int extended = sqlite3_reset(stmt);
        const std::string message = sqlite3_errmsg(db);
        sqlite3_clear_bindings(stmt);
        runQuietly(db, undo);
        if (check.refusal)
            std::rethrow_exception(check.refusal);
        throwSqliteError(extended, message, sqlite3_sql(stmt));
    }
    // A commit that meets a reader waits for it (each try waits the busy
    // timeout); nothing is rolled back for a lock.
    int released = sqlite3_exec(db, "RELEASE kaldu_set_rows", nullptr, nullptr, nullptr);
    while ((released & 0xff) == SQLITE_BUSY)
        released = sqlite3_exec(db, "RELEASE kaldu_set_rows", nullptr, nullptr, nullptr);
    if (released != SQLITE_OK) {
        // Code and message are read first, since the reset and the rollback would overwrite them
        // on the connection.
        const int extended = sqlite3_extended_errcode(db);
        const std::string message = sqlite3_errmsg(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        runQuietly(db, undo);
        throwSqliteError(extended, message, sqlite3_sql(stmt));
    }
    return rc;
}

// Writes the text that parseRules reads, so the two must change together. The columns must be in
// the order of the values later passed to kaldu_column_rules. A text of 30 characters gives T30,
// and one without a size that refuses "" gives Z0.
std::string columnRulesSpec(const std::vector<const ColumnInfo*>& columns) {
    std::string spec;
    for (const ColumnInfo* c : columns) {
        if (!spec.empty())
            spec += ',';
        if (!hasRule(*c))
            spec += '-';
        else if (c->kind == ColumnKind::Text)
            spec += (c->allowZeroLength ? "T" : "Z") + std::to_string(c->maxChars);
        else
            spec += 'N';
    }
    return spec;
}

// SQL functions belong to one connection, so each connection whose SQL calls kaldu_column_rules
// needs this first. The -1 allows any number of arguments, as the number of values varies with the
// columns.
void registerColumnRulesFunction(sqlite3* db) {
    const int rc =
        sqlite3_create_function_v2(db, "kaldu_column_rules", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   columnRulesFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Error(errnum::GenericDbError, "Cannot register kaldu_column_rules");
}

}  // namespace kaldu::storage
