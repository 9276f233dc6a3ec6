// The fake clock and the regional settings file.
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempRoot.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kaldu::platform {
namespace {

// Drives a fake clock through currentClock(), which reaches it while the ScopedClock is alive, and
// checks that one sleep moves the date and both counters. The regional test then reads settings
// before a file is written, after a partial file, and after a save.
TEST(FakeClock, MovesCounterAndDateTogether) {
    FakeClock fake({1999, 12, 31, 23, 59, 59, 500}, 0xFFFFFF00LL);
    ScopedClock scope(fake);
    currentClock().sleepMs(600);
    EXPECT_EQ(currentClock().now(), (LocalDateTime{2000, 1, 1, 0, 0, 0, 100}));
    EXPECT_EQ(currentClock().steadyMs(), 0xFFFFFF00LL + 600);
    // 0xFFFFFF00 plus 600 (0x258) is 0x100000158; the low 32 bits are 0x158.
    EXPECT_EQ(currentClock().tickCount(), 0x158u);  // wraps at 32 bits as GetTickCount does
    EXPECT_EQ(fake.totalSlept(), 600);
}

class RegionalTest : public test::TempRootTest {};

TEST_F(RegionalTest, ItalianDefaultsAndValuesFromTheFile) {
    const RegionalSettings d = regionalSettings();
    EXPECT_EQ(d.country, "Italy");
    EXPECT_EQ(d.countryCode, 39);
    EXPECT_EQ(d.decimalSeparator, ",");
    EXPECT_EQ(d.thousandsSeparator, ".");
    EXPECT_EQ(d.currencySymbol, "L.");

    std::ofstream(regionalFile()) << "[regional]\nCountry=France\nCountryCode=33\nThousandsSeparator=\" \"\n";
    const RegionalSettings f = regionalSettings();
    EXPECT_EQ(f.country, "France");
    EXPECT_EQ(f.countryCode, 33);
    EXPECT_EQ(f.thousandsSeparator, " ");
    EXPECT_EQ(f.decimalSeparator, ",");  // missing key: default

    // Copied from the defaults, not from the French settings, so reading Italy back proves that
    // the save replaced the country in the file.
    RegionalSettings euro = d;
    euro.currencySymbol = "€";
    ASSERT_TRUE(saveRegionalSettings(euro));
    EXPECT_EQ(regionalSettings().currencySymbol, "€");
    EXPECT_EQ(regionalSettings().country, "Italy");
}

}  // namespace
}  // namespace kaldu::platform
