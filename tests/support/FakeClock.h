// A clock for tests: time moves only by advance() and sleepMs(), which
// move the counter and the date together. Install it with ScopedClock.
#pragma once

#include "platform/Clock.h"

namespace kaldu::platform {

class FakeClock : public Clock {
public:
    explicit FakeClock(LocalDateTime start = {2000, 1, 1, 9, 0, 0, 0}, std::int64_t steadyStart = 0);
    std::int64_t steadyMs() const override { return steady_; }
    LocalDateTime now() const override;
    void sleepMs(std::int64_t ms) override;

    void advance(std::int64_t ms);
    void setSteadyMs(std::int64_t ms) { steady_ = ms; }
    void setNow(LocalDateTime when);
    // Milliseconds asked of sleepMs so far.
    std::int64_t totalSlept() const { return slept_; }

private:
    std::int64_t steady_;
    std::int64_t localMs_;  // milliseconds of local time since 1970-01-01 00:00
    std::int64_t slept_ = 0;
};

}  // namespace kaldu::platform
