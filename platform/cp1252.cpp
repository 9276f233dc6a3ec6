// Table-driven conversion between Windows-1252 and UTF-8.
#include "platform/cp1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kaldu::platform {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t codePointOf(unsigned byte) {
    return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char32_t(byte);
}

struct Utf8Form {
    std::uint8_t size;
    char bytes[3];
};

constexpr Utf8Form encode(char32_t cp) {
    if (cp < 0x80)
        return {1, {char(cp), 0, 0}};
    if (cp < 0x800)
        return {2, {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F)), 0}};
    return {3, {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))}};
}

constexpr std::array<Utf8Form, 256> makeDecodeTable() {
    std::array<Utf8Form, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        t[b] = encode(codePointOf(b));
    return t;
}

constexpr auto kDecode = makeDecodeTable();

// Byte for a code point, or -1 when the code page has none.
int byteFor(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (unsigned i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return int(0x80 + i);
    return -1;
}

// The code point of the well-formed UTF-8 sequence starting at `at`;
// nullopt for a truncated sequence, a stray continuation byte, an overlong
// form (E0 80 8A would otherwise pass for a line feed), a surrogate or a
// value past U+10FFFF. Only the shortest form of a character is accepted.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return char32_t(lead);
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        len = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + len > text.size())
        return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return cp;
}

std::size_t utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out.push_back(char(b));
            continue;
        }
        const Utf8Form& f = kDecode[b];
        out.append(f.bytes, f.size);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> cp = decodeUtf8(utf8, i);
        if (!cp) {  // one '?' per byte that starts no well-formed sequence
            out.push_back('?');
            ++i;
            continue;
        }
        const int b = byteFor(*cp);
        out.push_back(b < 0 ? '?' : char(b));
        i += utf8Length(*cp);
    }
    return out;
}

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> cp = decodeUtf8(text, i);
        if (!cp)
            return false;
        i += utf8Length(*cp);
    }
    return true;
}

}  // namespace kaldu::platform
