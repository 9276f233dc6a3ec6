// Time: a steady millisecond counter, the 32-bit tick count Windows gives
// (GetTickCount, which wraps after 49.7 days), the local date and time, and
// sleeping. A replaceable service (platform/Service.h): the system clock by
// default, a clock moved by hand in tests (tests/support/FakeClock.h).
#pragma once

#include "platform/Service.h"

#include <cstdint>

namespace kaldu::platform {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a counter that never goes back (since boot for the system clock).
    virtual std::int64_t steadyMs() const = 0;
    virtual LocalDateTime now() const = 0;
    virtual void sleepMs(std::int64_t ms) = 0;
    // The low 32 bits of steadyMs(), as GetTickCount gives them.
    std::uint32_t tickCount() const { return static_cast<std::uint32_t>(steadyMs()); }
};

class SystemClock : public Clock {
public:
    std::int64_t steadyMs() const override;
    LocalDateTime now() const override;
    void sleepMs(std::int64_t ms) override;
};

template <> Clock& defaultService<Clock>();  // the SystemClock

inline Clock& currentClock() {
    return service<Clock>();
}
using ScopedClock = ScopedService<Clock>;

}  // namespace kaldu::platform
