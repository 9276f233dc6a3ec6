// VB's text and number rules, on UTF-8 text.
//
// Numbers are read and written with <charconv> only, never with the C
// library's strtod or printf: a window process takes the desktop's C locale
// (a decimal comma on an Italian or German desktop), and the separators
// these functions use are the system's own regional ones, whatever it says.
#include "core/Vb.h"

#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace kaldu::core {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte offset of character number `chars` (from 0), or s.size().
std::size_t byteOffset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])))
            ++i;
        --chars;
    }
    return i;
}

// Case mapping for the letters of the Windows ANSI code page: ASCII,
// Latin-1 and the few letters cp1252 adds (š, œ, ž, ÿ).
char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0xFF:
        return 0x178;
    case 0x161:
        return 0x160;
    case 0x153:
        return 0x152;
    case 0x17E:
        return 0x17D;
    default:
        return c;
    }
}
char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x178:
        return 0xFF;
    case 0x160:
        return 0x161;
    case 0x152:
        return 0x153;
    case 0x17D:
        return 0x17E;
    default:
        return c;
    }
}

template <class Map> std::string mapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(map(c));
            ++i;
            continue;
        }
        // Decode one multi-byte character; anything malformed is copied as is.
        std::size_t n = (c >= 0xF0) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC0) ? 2 : 1;
        if (n == 1 || i + n > s.size()) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp = c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        char32_t m = map(cp);
        if (m < 0x800) {
            out += static_cast<char>(0xC0 | (m >> 6));
            out += static_cast<char>(0x80 | (m & 0x3F));
        } else if (m < 0x10000) {
            out += static_cast<char>(0xE0 | (m >> 12));
            out += static_cast<char>(0x80 | ((m >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (m & 0x3F));
        } else {
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}

// The power of ten of the first significant digit of a plain number
// ("123.4" gives 3, "0.05" gives -1, "1e400" gives 401), for telling an
// overflow from an underflow.
long exponentOf(std::string_view plain) {
    long digitsBefore = 0, zerosAfter = 0;
    bool point = false, significant = false;
    std::size_t i = 0;
    for (; i < plain.size() && plain[i] != 'e' && plain[i] != 'E'; ++i) {
        const char c = plain[i];
        if (c == '.') {
            point = true;
        } else if (c != '0' || significant) {
            significant = true;
            if (!point)
                ++digitsBefore;
        } else if (point) {
            ++zerosAfter;
        }
    }
    long exponent = 0;
    if (i < plain.size()) {
        std::string_view e = plain.substr(i + 1);
        if (!e.empty() && e.front() == '+')
            e.remove_prefix(1);
        // An exponent too long for a long is far beyond either end anyway.
        if (std::from_chars(e.data(), e.data() + e.size(), exponent).ec != std::errc())
            exponent = !e.empty() && e.front() == '-' ? std::numeric_limits<long>::min() / 2
                                                      : std::numeric_limits<long>::max() / 2;
    }
    return (digitsBefore > 0 ? digitsBefore : -zerosAfter) + exponent;
}

// A number in the given form with '.' as decimal point, as printf would
// write it in the "C" locale ("%.*g" or "%.*f").
std::string plainText(double v, std::chars_format form, int precision) {
    // The widest: 309 whole digits of the largest double, its decimals, sign.
    std::string buf(std::size_t(330 + precision), '\0');
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, form, precision);
    buf.resize(ec == std::errc() ? std::size_t(end - buf.data()) : 0);
    return buf;
}

[[noreturn]] void typeMismatch(std::string_view s) {
    throw Error(errnum::TypeMismatch, "Type mismatch: \"" + std::string(s) + "\" is not a number");
}

// Reads a number written with '.' as decimal point and an optional sign and
// exponent, the whole of `plain`. A value beyond a double's range comes back
// as an infinity, one too small for it as zero, as strtod gives them.
bool readPlain(std::string_view plain, double& out) {
    bool negative = false;
    if (!plain.empty() && (plain.front() == '+' || plain.front() == '-')) {
        negative = plain.front() == '-';
        plain.remove_prefix(1);
    }
    // from_chars takes no sign of its own: a second one is no number.
    if (plain.empty() || plain.front() == '+' || plain.front() == '-')
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (end != plain.data() + plain.size())
        return false;
    if (ec == std::errc::result_out_of_range) {
        v = exponentOf(plain) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    out = negative ? -v : v;
    return true;
}

// A regional number as plain text: an optional sign, digits with '.' as
// decimal point, an optional exponent; false when the text is not one.
bool plainRegional(std::string_view s, const NumberFormat& nf, std::string& plain) {
    std::string_view t = s;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    if (t.empty())
        return false;
    plain.clear();
    plain.reserve(t.size());
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-')
        plain += t[i++];
    bool digits = false, decimal = false, exponent = false;
    // Digits of the integer part since the start or the last thousands
    // separator. A separator groups exactly three digits: "1.250" is 1250,
    // while "12.50" (a decimal point typed where the comma belongs) is no
    // number at all rather than a price a hundred times too high.
    std::size_t group = 0;
    bool grouped = false;
    const auto groupComplete = [&] { return !grouped || group == 3; };
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            digits = true;
            if (!decimal && !exponent)
                ++group;
        } else if (c == nf.decimal && !decimal && !exponent) {
            if (!groupComplete())
                return false;
            plain += '.';
            decimal = true;
        } else if (c == nf.thousands && !decimal && !exponent && digits) {
            if (grouped ? group != 3 : group > 3)
                return false;
            grouped = true;
            group = 0;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            if (!decimal && !groupComplete())
                return false;
            plain += 'e';
            exponent = true;
            if (i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-'))
                plain += t[++i];
        } else {
            return false;
        }
    }
    return digits && (decimal || exponent || groupComplete());
}

// Parses a regional number; false when the text is not one.
bool parseRegional(std::string_view s, const NumberFormat& nf, double& out) {
    std::string plain;
    return plainRegional(s, nf, plain) && readPlain(plain, out);
}

// Whether `a` is at most `b`, both digits without leading zeros.
bool digitsAtMost(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a <= b;
}

// Adds one to a text of digits.
std::string plusOne(std::string digits) {
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

}  // namespace

std::string LTrim(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}
std::string RTrim(std::string_view s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}
std::string_view TrimView(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}
std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

std::string UCase(std::string_view s) {
    return mapCase(s, upper);
}
std::string LCase(std::string_view s) {
    return mapCase(s, lower);
}

std::size_t Len(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c))
            ++n;
    return n;
}
std::string Left(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, byteOffset(s, n)));
}
std::string Right(std::string_view s, std::size_t n) {
    std::size_t len = Len(s);
    if (n >= len)
        return std::string(s);
    return std::string(s.substr(byteOffset(s, len - n)));
}
std::string Mid(std::string_view s, std::size_t start, std::size_t n) {
    if (start < 1)
        throw Error(errnum::InvalidProcedureCall, "Mid: start must be at least 1");
    std::size_t b = byteOffset(s, start - 1);
    if (b >= s.size())
        return {};
    std::string_view rest = s.substr(b);
    if (n == std::string::npos)
        return std::string(rest);
    return std::string(rest.substr(0, byteOffset(rest, n)));
}
std::string Space(std::size_t n) {
    return std::string(n, ' ');
}

double Val(std::string_view s) {
    // Val ignores blanks, tabs and line feeds anywhere in the text.
    std::string t;
    t.reserve(s.size());
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            t += c;
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
        int base = (t[1] == 'H' || t[1] == 'h') ? 16 : 8;
        return static_cast<double>(std::strtoll(t.c_str() + 2, nullptr, base));
    }
    std::size_t i = 0;
    std::string num;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        num += t[i++];
    bool point = false, digits = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            exp += t[j++];
        bool expDigits = false;
        for (; j < t.size() && t[j] >= '0' && t[j] <= '9'; ++j) {
            exp += t[j];
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    double v = 0;
    readPlain(num, v);
    return v;
}

double RoundHalfEven(double v) {
    return std::nearbyint(v);
}  // default mode rounds to even

int32_t CLng(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw Error(errnum::Overflow, "Overflow");
    return static_cast<int32_t>(r);
}
int16_t CInt(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
        throw Error(errnum::Overflow, "Overflow");
    return static_cast<int16_t>(r);
}

double CDbl(std::string_view s, const NumberFormat& nf) {
    double v = 0;
    if (!parseRegional(s, nf, v))
        typeMismatch(s);
    if (std::isinf(v))
        throw Error(errnum::Overflow, "Overflow: \"" + std::string(s) + "\" is beyond the range of a number");
    return v;
}

bool FitsCurrency(std::string_view s, const NumberFormat& nf) {
    // Decided on the decimal digits, not on a double: near the ends a
    // double's steps are an eighth, so ...477,5807 and ...477,5808 would be
    // one value. The count of ten-thousandths is the digits with the point
    // moved four places right, rounded half to even as Currency rounds.
    std::string plain;
    if (!plainRegional(s, nf, plain))
        return false;
    std::string_view p = plain;
    const bool negative = !p.empty() && p.front() == '-';
    if (!p.empty() && (p.front() == '-' || p.front() == '+'))
        p.remove_prefix(1);
    const std::size_t e = p.find('e');
    std::int64_t scale = 4;  // places the point moves right
    if (e != std::string_view::npos) {
        std::string_view exp = p.substr(e + 1);
        const bool down = !exp.empty() && exp.front() == '-';
        if (!exp.empty() && (exp.front() == '-' || exp.front() == '+'))
            exp.remove_prefix(1);
        std::int64_t n = 0;
        for (char c : exp)
            n = std::min<std::int64_t>(n * 10 + (c - '0'), 1'000'000);  // far beyond any digit count
        scale += down ? -n : n;
        p = p.substr(0, e);
    }
    std::string digits;
    for (char c : p) {
        if (c == '.')
            scale -= std::int64_t(p.size() - 1 - p.find('.'));
        else
            digits += c;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    std::string whole;
    if (scale >= 0) {
        if (digits.size() + std::size_t(std::min<std::int64_t>(scale, 20)) > 19)
            return digits.empty();
        whole = digits + std::string(std::size_t(scale), '0');
    } else {
        const std::size_t cut = std::size_t(std::min<std::int64_t>(-scale, std::int64_t(digits.size()) + 1));
        const std::size_t keep = digits.size() >= cut ? digits.size() - cut : 0;
        whole = digits.substr(0, keep);
        const std::string dropped = digits.substr(keep);
        // Half to even on the first dropped digit (a cut past every digit
        // drops a leading zero).
        const bool past = cut > digits.size();
        const char first = past || dropped.empty() ? '0' : dropped.front();
        const bool rest = !past && dropped.find_first_not_of('0', 1) != std::string::npos;
        const bool odd = !whole.empty() && (whole.back() - '0') % 2 == 1;
        if (first > '5' || (first == '5' && (rest || odd)))
            whole = plusOne(whole);
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    }
    return digitsAtMost(whole, negative ? "9223372036854775808" : "9223372036854775807");
}
int32_t CLng(std::string_view s, const NumberFormat& nf) {
    return CLng(CDbl(s, nf));
}
int16_t CInt(std::string_view s, const NumberFormat& nf) {
    return CInt(CDbl(s, nf));
}
bool IsNumeric(std::string_view s, const NumberFormat& nf) {
    double v = 0;
    return parseRegional(s, nf, v);
}

bool CBool(std::string_view s, const NumberFormat& nf) {
    std::string t = UCase(Trim(s));
    if (t == "TRUE")
        return true;
    if (t == "FALSE")
        return false;
    double v = 0;
    if (!parseRegional(s, nf, v))
        typeMismatch(s);
    return v != 0;
}

std::string CStr(double v, const NumberFormat& nf) {
    if (v == 0)
        return "0";
    std::string s = plainText(v, std::chars_format::general, 15);
    // VB never shows "e+": spell out exponents it would not use.
    if (s.find('e') != std::string::npos && std::fabs(v) < 1e15 && std::fabs(v) >= 1e-5) {
        s = plainText(v, std::chars_format::fixed, 15);
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    for (char& c : s)
        if (c == '.')
            c = nf.decimal;
    return s;
}
std::string CStrSingle(float v, const NumberFormat& nf) {
    double seven = 0;
    if (!readPlain(plainText(v, std::chars_format::general, 7), seven))
        seven = v;  // an infinity or a NaN, which CStr writes as it is
    return CStr(seven, nf);
}
std::string CStr(int64_t v) {
    return std::to_string(v);
}

std::string Format(double v, std::string_view pattern, const NumberFormat& nf) {
    std::size_t dot = pattern.find('.');
    std::string_view intPart = pattern.substr(0, dot);
    std::string_view decPart = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    int minInt = 0;
    bool grouping = false;
    for (char c : intPart) {
        if (c == '0')
            ++minInt;
        if (c == ',')
            grouping = true;
    }
    int minDec = 0, maxDec = 0;
    for (char c : decPart) {
        if (c == '0')
            ++minDec, ++maxDec;
        if (c == '#')
            ++maxDec;
    }
    // VB rounds half away from zero when formatting.
    double scale = std::pow(10.0, maxDec);
    double rounded = std::round(std::fabs(v) * scale) / scale;
    bool negative = v < 0 && rounded != 0;
    std::string digits = plainText(rounded, std::chars_format::fixed, maxDec);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string frac = maxDec > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    while (static_cast<int>(frac.size()) > minDec && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (whole == "0" && minInt == 0)
        whole.clear();
    while (static_cast<int>(whole.size()) < minInt)
        whole.insert(whole.begin(), '0');
    if (grouping) {
        std::string g;
        int count = 0;
        for (auto it = whole.rbegin(); it != whole.rend(); ++it) {
            if (count > 0 && count % 3 == 0)
                g.insert(g.begin(), nf.thousands);
            g.insert(g.begin(), *it);
            ++count;
        }
        whole = g;
    }
    std::string out = negative ? "-" : "";
    out += whole;
    if (!frac.empty()) {
        out += nf.decimal;
        out += frac;
    }
    return out;
}

std::string Format(std::string_view text, std::string_view pattern, const NumberFormat& nf) {
    double v = 0;
    if (!parseRegional(text, nf, v))
        return std::string(text);
    return Format(v, pattern, nf);
}

}  // namespace kaldu::core
