// Windows-1252 to UTF-8 and back.
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace kaldu::platform {
namespace {

// Converts text between Windows-1252 bytes and UTF-8 in both directions and compares the exact
// bytes. Valid input has to survive a round trip, while characters with no Windows-1252 byte and
// malformed sequences turn into question marks. The malformed cases are also put to
// isWellFormedUtf8, so the converter and the checker have to agree on them.
TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(Cp1252, DecodesAndEncodesKnownCharacters) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"Citt\xE0 \x80 10", "Città € 10"},
        {"\x93quoted\x94", "\u201Cquoted\u201D"},
        {"\x8A\x9F", "ŠŸ"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes keep their number
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, CharactersWithoutAFormBecomeQuestionMarks) {
    // Byte 0x80 decodes to the euro sign, so writing U+0080 as that byte would change its meaning;
    // U+0081 has no such rival and keeps its number.
    EXPECT_EQ(utf8ToCp1252("a\u0080b"), "a?b");  // C1 control 0x80 is the euro's byte
    EXPECT_EQ(utf8ToCp1252("日本"), "??");
    EXPECT_EQ(utf8ToCp1252("😀x"), "?x");
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");    // truncated sequence
    EXPECT_EQ(utf8ToCp1252("\xFFz"), "?z");  // not UTF-8 at all
}

TEST(Cp1252, MalformedSequencesNeverDecodeToTheCharacterTheySpell) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"overlong line feed, three bytes",
         "a\xE0\x80\x8A"
         "b",
         "a???b"},
        {"overlong carriage return, two bytes", "\xC0\x8D", "??"},
        {"overlong '[', four bytes", "\xF0\x80\x81\x9B", "????"},
        {"overlong e-grave", "\xE0\x83\xA8", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"stray continuation", "\x8A", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.what;
        EXPECT_FALSE(isWellFormedUtf8(c.utf8)) << c.what;
    }
    EXPECT_TRUE(isWellFormedUtf8("Città € 😀"));
}

}  // namespace
}  // namespace kaldu::platform
