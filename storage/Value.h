// A field value as the record sets hand it out: Null, a 64-bit integer, a
// double, UTF-8 text or a blob.
//
// The conversions follow what VB does with a Variant read from a DAO field:
// a strict getter (toText, toInt, ...) raises "invalid use of Null" (94) on
// a Null and "type mismatch" (13) on text that is no number; the lenient
// getters (textOr, intOr, ...) give the caller's default for a Null instead.
//
// The text is kept in a std::string that survives a change of type, so a
// Value reused as a buffer (the edit buffer of a record set, the current row
// of a query) assigns new text into capacity it already has: hot loops make
// no allocation per row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldu::storage {

class Value {
public:
    enum class Type { Null, Integer, Double, Text, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : type_(Type::Integer), i_(v) {}
    Value(long v) : type_(Type::Integer), i_(v) {}
    Value(long long v) : type_(Type::Integer), i_(v) {}
    Value(unsigned v) : type_(Type::Integer), i_(v) {}
    Value(bool v) : type_(Type::Integer), i_(v ? 1 : 0) {}
    Value(double v) : type_(Type::Double), d_(v) {}
    Value(std::string_view v) : type_(Type::Text), s_(v) {}
    Value(const std::string& v) : type_(Type::Text), s_(v) {}
    Value(std::string&& v) : type_(Type::Text), s_(std::move(v)) {}
    Value(const char* v) : type_(Type::Text), s_(v) {}

    static Value blob(std::string_view bytes);

    Type type() const noexcept { return type_; }
    bool isNull() const noexcept { return type_ == Type::Null; }
    bool isText() const noexcept { return type_ == Type::Text; }
    bool isNumber() const noexcept { return type_ == Type::Integer || type_ == Type::Double; }

    // Strict conversions: Null -> Error 94; text that is no number -> 13.
    std::string toText() const;
    std::int64_t toInt() const;  // doubles and numeric text round half to even
    double toDouble() const;
    bool toBool() const;  // numbers: non-zero; text: "True"/"False" or a number

    // Lenient conversions: a Null gives the default.
    std::string textOr(std::string_view dflt = {}) const;
    std::int64_t intOr(std::int64_t dflt = 0) const;
    double doubleOr(double dflt = 0.0) const;
    bool boolOr(bool dflt = false) const;

    // Raw access without conversion, for code that has tested type().
    std::int64_t rawInt() const noexcept { return i_; }
    double rawDouble() const noexcept { return d_; }
    const std::string& rawText() const noexcept { return s_; }  // text or blob bytes

    // In-place setters that keep the text capacity.
    void setNull() noexcept { type_ = Type::Null; }
    void setInt(std::int64_t v) noexcept {
        type_ = Type::Integer;
        i_ = v;
    }
    void setDouble(double v) noexcept {
        type_ = Type::Double;
        d_ = v;
    }
    void setText(std::string_view v) {
        type_ = Type::Text;
        s_.assign(v.data(), v.size());
    }
    void setBlob(std::string_view v) {
        type_ = Type::Blob;
        s_.assign(v.data(), v.size());
    }
    void assign(const Value& other);  // like operator= but never gives up capacity

    // Same type and same content (1 and 1.0 are equal; Null equals Null).
    bool operator==(const Value& other) const;

private:
    Type type_ = Type::Null;
    union {
        std::int64_t i_ = 0;
        double d_;
    };
    std::string s_;
};

// Parses a whole text as a number the way a numeric field takes it: blanks
// around it allowed, a sign, digits, an optional "." and exponent. Gives false
// for anything else (the empty text included).
bool parseNumber(std::string_view text, Value& out);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view text) noexcept;

}  // namespace kaldu::storage
