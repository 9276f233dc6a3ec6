// VB's text and number rules, case by case.
#include "core/OnError.h"
#include "core/Vb.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kaldu;
using namespace kaldu::core;

// Pins down the VB-style helpers one rule at a time: trimming, slicing, case, conversion,
// formatting, then the two ways of handling a thrown Error. Numbers in text are read and written
// with a decimal comma and a grouping dot unless a NumberFormat is passed, while Val and the
// patterns of Format keep the dot as decimal sign. Failures are told apart by the number the Error
// carries.
TEST(Vb, TrimRemovesBlanksOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(LTrim("  x "), "x ");
    EXPECT_EQ(RTrim("  x "), "  x");
}

TEST(Vb, SlicingCountsCharacters) {
    // The accented letter takes two bytes in UTF-8, so the text has 7 bytes but 6 characters.
    EXPECT_EQ(Len("perché"), 6u);
    EXPECT_EQ(Left("perché", 6), "perché");
    EXPECT_EQ(Left("àbc", 1), "à");
    EXPECT_EQ(Mid("àbcdé", 2, 3), "bcd");
    EXPECT_EQ(Mid("àbcdé", 4), "dé");
    // A start past the end gives empty text, but positions count from 1, so a start of 0 is an
    // error.
    EXPECT_EQ(Mid("abc", 9), "");
    EXPECT_EQ(Right("àbcdé", 2), "dé");
    EXPECT_THROW(Mid("abc", 0), Error);
}

TEST(Vb, CaseMappingCoversAnsiLetters) {
    EXPECT_EQ(UCase("città è ÿ"), "CITTÀ È Ÿ");
    EXPECT_EQ(LCase("CITTÀ"), "città");
    EXPECT_EQ(UCase("a1-b"), "A1-B");
}

TEST(Vb, ValReadsTheLeadingNumber) {
    // Val skips blanks even between digits, stops at the first character it cannot use and never
    // fails: "3,5" stops at the comma and gives 3, and &H1F is 16 + 15 = 31.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},    {"abc", 0},   {"  12abc", 12}, {"1 2 3", 123}, {"-7", -7}, {"3.5", 3.5},
        {"3,5", 3}, {"&H1F", 31}, {"&O17", 15},    {"1e3", 1000},  {" +4", 4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(Vb, CLngRoundsHalfToEven) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.4999, 2}, {3.5, 4}, {-0.6, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
    // 3e9 is above 2147483647, the largest 32-bit result.
    EXPECT_THROW(CLng(3e9), Error);
    try {
        // CInt has the 16-bit range, which ends at 32767, although its result might fit a wider
        // type.
        CInt(40000.0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::Overflow);
    }
}

TEST(Vb, RegionalConversions) {
    EXPECT_DOUBLE_EQ(CDbl("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(CDbl(" -0,25 "), -0.25);
    EXPECT_DOUBLE_EQ(CDbl("12"), 12);
    EXPECT_DOUBLE_EQ(CDbl("1.5", NumberFormat{'.', ','}), 1.5);
    EXPECT_EQ(CLng("2,5"), 2);
    // Unlike Val, CDbl needs the whole text to be one number, so "12a" is a type mismatch and not
    // 12.
    for (const char* bad : {"", "abc", "1,2,3", "12a", ","}) {
        EXPECT_FALSE(IsNumeric(bad)) << bad;
        try {
            CDbl(bad);
            FAIL() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::TypeMismatch);
        }
    }
    EXPECT_EQ(CStr(1234.5), "1234,5");
    EXPECT_EQ(CStr(0.1), "0,1");
    EXPECT_EQ(CStr(-3.0), "-3");
    EXPECT_EQ(CStr(int64_t{42}), "42");
}

TEST(Vb, NumbersBeyondADoubleOverflow) {
    // Well formed but above the largest double, about 1.8e308: IsNumeric looks at the form only,
    // and the range error is Overflow, not TypeMismatch.
    for (const char* huge : {"1e400", "-1e400", "1.000e999"}) {
        EXPECT_TRUE(IsNumeric(huge)) << huge;
        try {
            CDbl(huge);
            FAIL() << huge;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::Overflow) << huge;
        }
    }
    EXPECT_THROW(CLng("1e400"), Error);
    // Too small for a double is zero, as VB reads it.
    EXPECT_DOUBLE_EQ(CDbl("1e-400"), 0);
    EXPECT_DOUBLE_EQ(CDbl("99999999999999999999"), 1e20);
    EXPECT_DOUBLE_EQ(Val("1e-400"), 0);
}

// Both ends of the range and one ten-thousandth past each, told apart
// although a double cannot tell them; more decimals round half to even.
TEST(Vb, FitsCurrencyKeepsToTheCurrencyRange) {
    // The limits are those of a signed 64-bit count of ten-thousandths, so the negative side
    // reaches one step further. A zero mantissa fits whatever its exponent.
    struct Case {
        const char* s;
        bool fits;
    } cases[] = {
        {"0", true},
        {"-1.234,5", true},
        {"922337203685477,5807", true},
        {"922.337.203.685.477,5807", true},
        {"922337203685477,5808", false},
        {"-922337203685477,5808", true},
        {"-922337203685477,5809", false},
        {"922337203685477,58074999", true},
        {"922337203685477,58075", false},  // rounds to ...5808
        {"-922337203685477,58085", true},  // rounds to ...5808, even
        {"922337203685478", false},
        {"0,00005", true},
        {"9,223372036854775807e14", true},
        {"9,223372036854775808e14", false},
        {"1e-400", true},
        {"1e400", false},
        {"1e99999999999999999999", false},
        {"0e99999999999999999999", true},
        {"abc", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsCurrency(c.s), c.fits) << c.s;
}

TEST(Vb, CBoolAcceptsTrueFalseAndNumbers) {
    EXPECT_TRUE(CBool("True"));
    EXPECT_TRUE(CBool("tRuE"));
    EXPECT_FALSE(CBool("False"));
    EXPECT_FALSE(CBool("0"));
    // Numeric text is true when it is not zero; other words and empty text throw.
    EXPECT_TRUE(CBool("-1"));
    EXPECT_THROW(CBool("yes"), Error);
    EXPECT_THROW(CBool(""), Error);
}

TEST(Vb, FormatDigitPatterns) {
    // In a pattern the comma asks for grouping, so "##0,000" pads 5 to four digits and writes
    // 0.005. Text that is not a number comes back unchanged. Halves round away from zero here:
    // "2,5" gives 3, where CLng gives 2.
    struct Case {
        const char* text;
        const char* pattern;
        const char* out;
    } cases[] = {
        {"7", "000", "007"},
        {"01", "000", "001"},
        {"1234", "000", "1234"},
        {" 7 ", "00", "07"},
        {"A1", "00", "A1"},
        {"", "00", ""},
        {"5", "##0,000", "0.005"},
        {"1234", "##0,000", "1.234"},
        {"1234567", "##0,000", "1.234.567"},
        {"-3", "000", "-003"},
        {"2,5", "0", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(std::string_view(c.text), c.pattern), c.out) << c.text << " " << c.pattern;
    EXPECT_EQ(Format(3.14159, "0.00"), "3,14");
    // The # place is left out when it has no digit to show.
    EXPECT_EQ(Format(3.1, "0.0#"), "3,1");
}

TEST(OnError, SkipRecordsAndGoesOn) {
    SkipOnError err;
    int ran = 0;
    EXPECT_TRUE(err.step([&] { ++ran; }));
    // The failing step returns false and its Error is kept instead of reaching the test; the next
    // step still runs and does not wipe the record.
    EXPECT_FALSE(err.step([] { throw Error(errnum::DuplicateKey, "dup"); }));
    EXPECT_TRUE(err.step([&] { ++ran; }));
    // The record stays until cleared, so a later test still sees it.
    EXPECT_EQ(err.number(), errnum::DuplicateKey);
    EXPECT_EQ(err.description(), "dup");
    EXPECT_EQ(ran, 2);
    err.clear();
    EXPECT_FALSE(err.failed());
}

TEST(OnError, LeaveHandsBackTheFirstError) {
    int after = 0;
    auto e = LeaveOnError([&] {
        // The throw leaves the body at once, so the increment below it is not reached and after
        // stays 0.
        throw Error(errnum::NoSuchTable, "no table");
        ++after;
    });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), errnum::NoSuchTable);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(LeaveOnError([] {}).has_value());
}
