// Conversions of a field value, with VB's errors for Null and for text that
// is no number.
#include "storage/Value.h"

#include "platform/Error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kaldu::storage {

namespace {

// Marked noreturn, so the Null case of each strict getter needs neither a break nor a return after
// calling it.
[[noreturn]] void nullError() {
    throw Error(errnum::InvalidUseOfNull, "Invalid use of Null");
}

[[noreturn]] void mismatch(const std::string& text) {
    throw Error(errnum::TypeMismatch, "Type mismatch: '" + text + "' is not a number");
}

// The size test comes first because the loop indexes both texts by a's length. Just A-Z is folded,
// independent of locale.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// 2.5 gives 2 and 3.5 gives 4; -2.5 gives -2.
std::int64_t roundHalfEven(double d) {
    // The default rounding mode of the FPU rounds an exact half to even,
    // as VB's CLng does.
    return static_cast<std::int64_t>(std::nearbyint(d));
}

// Strips spaces and tabs alone, so a trailing newline stays and makes parseNumber refuse the text.
// The result is a view into the caller's buffer.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

// Tries a whole number first and falls back to a double: "42" becomes Integer, "42.0" and "4e1"
// become Double. On failure `out` is left untouched.
bool parseNumber(std::string_view text, Value& out) {
    std::string_view s = trimBlanks(text);
    if (s.empty())
        return false;
    // from_chars does not accept a leading '+', so it is dropped here.
    std::string_view body = s;
    if (body.front() == '+')
        body.remove_prefix(1);
    bool integral = !body.empty();
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '-' && i == 0)
            continue;
        integral = false;
        break;
    }
    // Going through int64 keeps every digit of large whole numbers. One that overflows, such as
    // "9223372036854775808", fails here and is read as a double below.
    if (integral) {
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
        if (ec == std::errc() && p == body.data() + body.size()) {
            out.setInt(v);
            return true;
        }
    }
    double d = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
    // The end test refuses trailing characters ("12abc"); isfinite refuses "inf" and "nan", which
    // from_chars itself accepts.
    if (ec != std::errc() || p != body.data() + body.size() || !std::isfinite(d))
        return false;
    out.setDouble(d);
    return true;
}

std::size_t utf8Length(std::string_view text) noexcept {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "é" (C3 A9)
    // count once.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

Value Value::blob(std::string_view bytes) {
    Value v;
    v.setBlob(bytes);
    return v;
}

// Copies just the member that the type makes current. For Null and numbers s_ keeps its old bytes,
// so type_ must be tested before reading it.
void Value::assign(const Value& other) {
    type_ = other.type_;
    switch (other.type_) {
    case Type::Null:
        break;
    case Type::Integer:
        i_ = other.i_;
        break;
    case Type::Double:
        d_ = other.d_;
        break;
    case Type::Text:
    case Type::Blob:
        s_.assign(other.s_);
        break;
    }
}

std::string Value::toText() const {
    switch (type_) {
    case Type::Null:
        nullError();
    case Type::Integer:
        return std::to_string(i_);
    case Type::Double: {
        // Fifteen significant digits and no trailing zeros, as CStr gives,
        // with '.' whatever the process's C locale.
        char buf[32];
        // 0.1 + 0.2 comes out as "0.3". The longest result, such as "-1.23456789012345e-300", has
        // 22 characters, so the buffer cannot run out.
        const auto end = std::to_chars(buf, buf + sizeof buf, d_, std::chars_format::general, 15).ptr;
        return std::string(buf, end);
    }
    case Type::Text:
    case Type::Blob:
        return s_;
    }
    return {};
}

std::int64_t Value::toInt() const {
    switch (type_) {
    case Type::Null:
        nullError();
    case Type::Integer:
        return i_;
    case Type::Double:
        return roundHalfEven(d_);
    case Type::Text:
    case Type::Blob: {
        // parseNumber leaves n as Integer or Double, so the recursion ends after one step: "2.5"
        // becomes 2.5, then 2.
        Value n;
        if (!parseNumber(s_, n))
            mismatch(s_);
        return n.toInt();
    }
    }
    return 0;
}

double Value::toDouble() const {
    switch (type_) {
    case Type::Null:
        nullError();
    case Type::Integer:
        return static_cast<double>(i_);
    case Type::Double:
        return d_;
    case Type::Text:
    case Type::Blob: {
        Value n;
        if (!parseNumber(s_, n))
            mismatch(s_);
        return n.toDouble();
    }
    }
    return 0;
}

bool Value::toBool() const {
    switch (type_) {
    case Type::Null:
        nullError();
    case Type::Integer:
        return i_ != 0;
    case Type::Double:
        return d_ != 0;
    case Type::Text:
    case Type::Blob: {
        // Blanks are trimmed before the words are compared, so " True " counts as true; "0.0" goes
        // through the parser and gives false.
        const std::string_view t = trimBlanks(s_);
        if (iequals(t, "true"))
            return true;
        if (iequals(t, "false"))
            return false;
        Value n;
        if (!parseNumber(t, n))
            mismatch(s_);
        return n.toBool();
    }
    }
    return false;
}

// The default replaces Null alone; in the numeric and boolean variants below, text that is no
// number still raises the mismatch error.
std::string Value::textOr(std::string_view dflt) const {
    return isNull() ? std::string(dflt) : toText();
}

std::int64_t Value::intOr(std::int64_t dflt) const {
    return isNull() ? dflt : toInt();
}

double Value::doubleOr(double dflt) const {
    return isNull() ? dflt : toDouble();
}

bool Value::boolOr(bool dflt) const {
    return isNull() ? dflt : toBool();
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // Two integers are compared exactly, because as doubles 9007199254740993 and
        // 9007199254740992 would be equal.
        if (type_ == Type::Integer && other.type_ == Type::Integer)
            return i_ == other.i_;
        return toDouble() == other.toDouble();
    }
    // No conversion between text and numbers: "1" differs from 1, and a text differs from a blob
    // with the same bytes.
    if (type_ != other.type_)
        return false;
    if (type_ == Type::Null)
        return true;
    return s_ == other.s_;
}

}  // namespace kaldu::storage
