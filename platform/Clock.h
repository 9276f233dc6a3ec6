// Time: a steady millisecond counter, the 32-bit tick count Windows gives
// (GetTickCount, which wraps after 49.7 days), the local date and time, and
// sleeping. Behind an interface so tests can use a clock they move by hand.
#pragma once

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

// A clock for tests: time moves only by advance() and sleepMs(), which
// move the counter and the date together.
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

// The current clock; a SystemClock until another is set.
Clock& currentClock();
// Makes `c` current (not owned) and returns the previous; nullptr goes back
// to the system clock.
Clock* setClock(Clock* c);

class ScopedClock {
public:
    explicit ScopedClock(Clock& c) : previous_(setClock(&c)) {}
    ~ScopedClock() { setClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace kaldu::platform
