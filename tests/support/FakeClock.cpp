// The hand-moved clock of the tests: local time kept as milliseconds since
// 1970-01-01 00:00, so that moving it crosses days, months and years.
#include "tests/support/FakeClock.h"

#include <chrono>

namespace kaldu::platform {

namespace {

namespace chr = std::chrono;

// Whole days since the epoch plus the time within the day: 1970-01-02 01:00 gives 86400000 +
// 3600000 = 90000000.
std::int64_t toLocalMs(const LocalDateTime& t) {
    const chr::sys_days days = chr::year{t.year} / chr::month{static_cast<unsigned>(t.month)} /
                               chr::day{static_cast<unsigned>(t.day)};
    return days.time_since_epoch().count() * 86400000LL + t.hour * 3600000LL + t.minute * 60000LL +
           t.second * 1000LL + t.millisecond;
}

LocalDateTime fromLocalMs(std::int64_t ms) {
    // The division rounds down rather than towards zero, so the time within the day is not
    // negative before 1970: -1 ms gives day -1, 1969-12-31, with 86399999 ms left, which is
    // 23:59:59.999.
    const chr::sys_days days{chr::days{ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000}};
    std::int64_t inDay = ms - days.time_since_epoch().count() * 86400000LL;
    const chr::year_month_day ymd{days};
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(inDay / 3600000);
    t.minute = static_cast<int>(inDay / 60000 % 60);
    t.second = static_cast<int>(inDay / 1000 % 60);
    t.millisecond = static_cast<int>(inDay % 1000);
    return t;
}

}  // namespace

FakeClock::FakeClock(LocalDateTime start, std::int64_t steadyStart)
    : steady_(steadyStart), localMs_(toLocalMs(start)) {}

LocalDateTime FakeClock::now() const {
    return fromLocalMs(localMs_);
}

void FakeClock::advance(std::int64_t ms) {
    // Zero and negative steps do nothing; moving time back takes setNow() or setSteadyMs().
    if (ms <= 0)
        return;
    steady_ += ms;
    localMs_ += ms;
}

void FakeClock::sleepMs(std::int64_t ms) {
    if (ms <= 0)
        return;
    // Counted here and not in advance(), so time the test moves itself stays out of totalSlept().
    slept_ += ms;
    advance(ms);
}

// Leaves the steady counter alone: the date jumps without time having passed.
void FakeClock::setNow(LocalDateTime when) {
    localMs_ = toLocalMs(when);
}

}  // namespace kaldu::platform
