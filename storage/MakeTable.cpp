// The make-table form: a small parser over the statement's text, then the
// table built through the storage layer's own quoting.
#include "storage/MakeTable.h"

#include "storage/Database.h"
#include "storage/Refusals.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

#include <cctype>

namespace kaldu::storage {

namespace {

// Jet's largest text column; Space$ beyond it could never be stored.
constexpr std::size_t kMaxBlanks = 255;

// A cursor over the statement's text, where each read skips leading blanks and moves on only when
// it succeeds. A failed read leaves p_ at the same token, so the caller can try another form
// there. s_ is only a view: the text must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    void blanks() {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_])))
            ++p_;
    }
    bool atEnd() {
        blanks();
        return p_ == s_.size();
    }
    // A keyword or sign, without regard to case.
    bool take(std::string_view word) {
        blanks();
        if (s_.size() - p_ < word.size() || !equalsNoCase(s_.substr(p_, word.size()), word))
            return false;
        // A word ending in a letter must end there in the text too, so "INTO" is not taken from
        // "INTOX". Signs such as "(" and "Space$" skip this test and may touch what follows.
        const bool alpha = std::isalpha(static_cast<unsigned char>(word.back()));
        const std::size_t after = p_ + word.size();
        if (alpha && after < s_.size() &&
            (std::isalnum(static_cast<unsigned char>(s_[after])) || s_[after] == '_'))
            return false;
        p_ = after;
        return true;
    }
    std::optional<std::int64_t> number() {
        blanks();
        std::size_t q = p_;
        while (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q])))
            ++q;
        // Eighteen digits at most: 999999999999999999 still fits 64 bits, so std::stoll cannot
        // overflow and the caller can negate the result.
        if (q == p_ || q - p_ > 18)
            return std::nullopt;
        const std::int64_t v = std::stoll(std::string(s_.substr(p_, q - p_)));
        p_ = q;
        return v;
    }
    // A plain name or one in brackets.
    std::optional<std::string> name() {
        blanks();
        // Everything up to the first "]" is the name, blanks included. With "[Divisa ODL]" at p_
        // 0, close is 11 and the name has 11 - 0 - 1 = 10 characters. "[]" is refused.
        if (p_ < s_.size() && s_[p_] == '[') {
            const std::size_t close = s_.find(']', p_ + 1);
            if (close == std::string_view::npos || close == p_ + 1)
                return std::nullopt;
            std::string n(s_.substr(p_ + 1, close - p_ - 1));
            p_ = close + 1;
            return n;
        }
        std::size_t q = p_;
        while (q < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[q])) || s_[q] == '_'))
            ++q;
        if (q == p_)
            return std::nullopt;
        std::string n(s_.substr(p_, q - p_));
        p_ = q;
        return n;
    }

private:
    std::string_view s_;
    std::size_t p_ = 0;
};

std::optional<MakeTableColumn> item(Reader& r) {
    MakeTableColumn c;
    // The longer word goes first: "Space" would also match the start of "Space$(20)", and the "$"
    // left over would then fail the test for "(".
    if (r.take("Space$") || r.take("Space")) {
        if (!r.take("("))
            return std::nullopt;
        const auto n = r.number();
        // Space$(0) passes and gives an empty text; Space$(256) makes the whole statement
        // unrecognised.
        if (!n || *n > std::int64_t(kMaxBlanks) || !r.take(")"))
            return std::nullopt;
        c.text = true;
        c.blanks = std::size_t(*n);
    } else {
        const bool negative = r.take("-");
        const auto n = r.number();
        if (!n)
            return std::nullopt;
        c.number = negative ? -*n : *n;
    }
    if (!r.take("AS"))
        return std::nullopt;
    auto name = r.name();
    if (!name)
        return std::nullopt;
    c.name = std::move(*name);
    return c;
}

}  // namespace

// Reads strictly left to right and gives up at the first part that does not fit, so no half-filled
// statement gets out. The loop reads an item before it looks for a comma, hence at least one
// column.
std::optional<MakeTableStatement> parseMakeTable(std::string_view sql) {
    Reader r(sql);
    if (!r.take("SELECT"))
        return std::nullopt;
    MakeTableStatement m;
    do {
        auto c = item(r);
        if (!c)
            return std::nullopt;
        m.columns.push_back(std::move(*c));
    } while (r.take(","));
    if (!r.take("INTO"))
        return std::nullopt;
    auto table = r.name();
    if (!table)
        return std::nullopt;
    m.table = std::move(*table);
    r.take(";");
    if (!r.atEnd())
        return std::nullopt;
    return m;
}

// Builds both statements in one loop so that columns, placeholders and values keep the same order.
// Space$(2) AS A, 7 AS B gives a TEXT(255) and an INTEGER column, "VALUES (?, ?)" and a row of two
// blanks and 7. Names are quoted into the SQL, while values are bound.
void runMakeTable(Database& db, const MakeTableStatement& m) {
    if (db.tableExists(m.table))
        refuseTableExists(m.table);
    std::string create = "CREATE TABLE " + quoteIdentifier(m.table) + " (";
    std::string insert = "INSERT INTO " + quoteIdentifier(m.table) + " VALUES (";
    std::vector<Value> row;
    for (std::size_t i = 0; i < m.columns.size(); ++i) {
        const auto& c = m.columns[i];
        if (i) {
            create += ", ";
            insert += ", ";
        }
        create += quoteIdentifier(c.name) + (c.text ? " TEXT(255)" : " INTEGER");
        insert += "?";
        row.push_back(c.text ? Value(std::string(c.blanks, ' ')) : Value(static_cast<long long>(c.number)));
    }
    // SQLite keeps CREATE TABLE inside a transaction as well, so other connections see the table
    // and its row together, at the commit.
    Transaction t(db);
    db.executeScript(create + ")");
    db.execute(insert + ")", row);
    t.commit();
}

}  // namespace kaldu::storage
