// The system clock, a hand-moved clock for tests, and the current clock.
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace kaldu::platform {

namespace {

namespace chr = std::chrono;

std::atomic<Clock*> current{nullptr};

std::int64_t toLocalMs(const LocalDateTime& t) {
    const chr::sys_days days = chr::year{t.year} / chr::month{static_cast<unsigned>(t.month)} /
                               chr::day{static_cast<unsigned>(t.day)};
    return days.time_since_epoch().count() * 86400000LL + t.hour * 3600000LL + t.minute * 60000LL +
           t.second * 1000LL + t.millisecond;
}

LocalDateTime fromLocalMs(std::int64_t ms) {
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

std::int64_t SystemClock::steadyMs() const {
    return chr::duration_cast<chr::milliseconds>(chr::steady_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::now() const {
    const auto nowPoint = chr::system_clock::now();
    const std::time_t secs = chr::system_clock::to_time_t(nowPoint);
    std::tm local{};
    ::localtime_r(&secs, &local);
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.millisecond =
        static_cast<int>(chr::duration_cast<chr::milliseconds>(nowPoint.time_since_epoch()).count() % 1000);
    return t;
}

void SystemClock::sleepMs(std::int64_t ms) {
    if (ms > 0)
        std::this_thread::sleep_for(chr::milliseconds(ms));
}

FakeClock::FakeClock(LocalDateTime start, std::int64_t steadyStart)
    : steady_(steadyStart), localMs_(toLocalMs(start)) {}

LocalDateTime FakeClock::now() const {
    return fromLocalMs(localMs_);
}

void FakeClock::advance(std::int64_t ms) {
    if (ms <= 0)
        return;
    steady_ += ms;
    localMs_ += ms;
}

void FakeClock::sleepMs(std::int64_t ms) {
    if (ms <= 0)
        return;
    slept_ += ms;
    advance(ms);
}

void FakeClock::setNow(LocalDateTime when) {
    localMs_ = toLocalMs(when);
}

Clock& currentClock() {
    static SystemClock system;
    Clock* c = current.load();
    return c ? *c : system;
}

Clock* setClock(Clock* c) {
    return current.exchange(c);
}

}  // namespace kaldu::platform
