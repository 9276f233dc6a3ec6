// The stopwatches and Attendi on a clock moved by hand.
#include "core/Tempo.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempRoot.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace kaldu::core {
namespace {

// Runs Cronometro, the shared measure behind AvviaTempo and TempoTrascorso, and Attendi on a
// FakeClock that ScopedClock puts in place, so elapsed times are exact. A test sets or advances
// the clock between the start and end marks, then compares the text or the seconds.
constexpr int64_t k2alla31 = int64_t{1} << 31;
constexpr int64_t k2alla32 = int64_t{1} << 32;

class TempoTest : public test::TempRootTest {
protected:
    platform::FakeClock clock_;
    // Declared after clock_, so it is built after the clock it refers to and destroyed before it.
    platform::ScopedClock usaClock_{clock_};
};

TEST_F(TempoTest, DurataIsFormattedWithTheRegionalGrouping) {
    // The text is whole milliseconds, grouped in threes and padded to four digits: 5 gives 0.005
    // and 1234567 gives 1.234.567, so the dot is a thousands separator.
    const std::pair<int64_t, const char*> casi[] = {
        {1234, "1.234"}, {5, "0.005"}, {0, "0.000"}, {1234567, "1.234.567"}, {-1000, "-1.000"},
    };
    for (const auto& [ms, atteso] : casi) {
        Cronometro c;
        clock_.setSteadyMs(10'000'000);
        c.inizio();
        clock_.setSteadyMs(10'000'000 + ms);
        c.Fine();
        EXPECT_EQ(c.Durata(), atteso) << ms;
    }
}

TEST_F(TempoTest, DurataFollowsTheRegionalSettings) {
    platform::RegionalSettings svizzera;
    svizzera.thousandsSeparator = "'";
    ASSERT_TRUE(platform::saveRegionalSettings(svizzera));
    Cronometro c;
    c.inizio();
    clock_.advance(1234);
    c.Fine();
    EXPECT_EQ(c.Durata(), "1'234");
}

TEST_F(TempoTest, DurataWorksOnAMarkNeverSet) {
    clock_.setSteadyMs(5000);
    Cronometro soloFine;
    soloFine.Fine();
    // A start never marked counts as 0, so 5000 - 0 is shown.
    EXPECT_EQ(soloFine.Durata(), "5.000");
    EXPECT_EQ(Cronometro().Durata(), "0.000");
}

TEST_F(TempoTest, NothingWrapsPastThe32BitCounters) {
    // Starting 500 ms below a limit and advancing 1500 crosses it between the two marks.
    for (const int64_t partenza : {k2alla31 - 500, k2alla32 - 500, 50 * k2alla32}) {
        clock_.setSteadyMs(partenza);
        Cronometro c;
        c.inizio();
        AvviaTempo();
        clock_.advance(1500);
        c.Fine();
        EXPECT_EQ(c.Durata(), "1.500") << partenza;
        EXPECT_FLOAT_EQ(TempoTrascorso(), 1.5f) << partenza;
    }
    // A measure longer than 24.8 days stays positive.
    clock_.setSteadyMs(0);
    AvviaTempo();
    clock_.advance(k2alla31 + 1000);
    // 2^31 + 1000 ms is about 2147484.6 seconds; a signed 32-bit difference would be negative.
    EXPECT_GT(TempoTrascorso(), 2147483.0f);
}

TEST_F(TempoTest, TempoTrascorsoIsSecondsSinceTheSharedStart) {
    clock_.setSteadyMs(777);
    AvviaTempo();
    EXPECT_EQ(TempoTrascorso(), 0.0f);
    clock_.advance(5);
    EXPECT_FLOAT_EQ(TempoTrascorso(), 0.005f);
    AvviaTempo();  // a second start restarts the one measure
    clock_.advance(250);
    EXPECT_FLOAT_EQ(TempoTrascorso(), 0.25f);
}

TEST_F(TempoTest, AttendiSleepsTheGivenTime) {
    Attendi(250);
    Attendi(0);
    Attendi(-5);
    EXPECT_EQ(clock_.totalSlept(), 250);
}

}  // namespace
}  // namespace kaldu::core
