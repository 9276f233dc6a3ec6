// The number rules under a C locale with a decimal comma, as a window
// process runs once the toolkit has taken the desktop's locale: reading and
// writing numbers follow the system's own separators, never the C library's.
//
// Every test of this program also runs in the locale its environment names
// (the global environment below), so the suite's second run under
// it_IT.UTF-8 checks all of core's rules that way too.
#include "core/Vb.h"
#include "platform/Error.h"
#include "storage/Value.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

using namespace kaldu;
using namespace kaldu::core;

namespace {

class LocaleDellAmbiente : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::setlocale(LC_ALL, ""))
            std::cerr << "note: the locale the environment names is not installed (scripts/setup.sh makes "
                         "it); the tests run in the C locale\n";
    }
};
[[maybe_unused]] const auto* const kLocaleDellAmbiente =
    ::testing::AddGlobalTestEnvironment(new LocaleDellAmbiente);

// Sets the process's C locale for one test and puts the previous one back.
class VbInLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        precedente_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << "the locale " << GetParam() << " is not installed (scripts/setup.sh makes it)";
        // The locale must really write a decimal comma, or the test shows nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, precedente_.c_str()); }

private:
    std::string precedente_;
};

TEST_P(VbInLocale, ReadsNumbersByTheSystemsRules) {
    EXPECT_DOUBLE_EQ(CDbl("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(CDbl("-1.234,25"), -1234.25);
    EXPECT_DOUBLE_EQ(CDbl("2,5e3"), 2500);
    EXPECT_DOUBLE_EQ(CDbl("1.5", NumberFormat{'.', ','}), 1.5);
    EXPECT_TRUE(IsNumeric("2,25"));
    EXPECT_FALSE(IsNumeric("2,2,5"));
    EXPECT_EQ(CLng("2,5"), 2);
    EXPECT_EQ(CLng("3,5"), 4);
    EXPECT_EQ(CInt(" 12,6 "), 13);
    EXPECT_DOUBLE_EQ(Val("8.25"), 8.25);
    EXPECT_DOUBLE_EQ(Val("8,25"), 8);
    EXPECT_DOUBLE_EQ(Val("-1.5e2x"), -150);
}

TEST_P(VbInLocale, WritesNumbersByTheSystemsRules) {
    EXPECT_EQ(Format(1.5, "0.00"), "1,50");
    EXPECT_EQ(Format(1234567.125, "#,##0.00"), "1.234.567,13");
    EXPECT_EQ(Format(0.5, "0"), "1");
    EXPECT_EQ(Format("2,25", "0.0"), "2,3");
    EXPECT_EQ(CStr(1234.5), "1234,5");
    EXPECT_EQ(CStr(0.1), "0,1");
    EXPECT_EQ(CStr(2.5, NumberFormat{'.', ','}), "2.5");
    EXPECT_EQ(CStrSingle(1.25f), "1,25");
    EXPECT_EQ(CStrSingle(0.1f, NumberFormat{'.', ','}), "0.1");
    // A stored number's text, which SQL and the host files read back.
    EXPECT_EQ(storage::Value(1.5).toText(), "1.5");
}

INSTANTIATE_TEST_SUITE_P(DecimalComma, VbInLocale, ::testing::Values("it_IT.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
