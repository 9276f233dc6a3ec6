// The system clock, the default clock of the program.
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kaldu::platform {

namespace chr = std::chrono;

// Reads the time from the standard clocks: the steady one for the counter, the system one for the
// local date. One static instance serves as the default clock.
std::int64_t SystemClock::steadyMs() const {
    return chr::duration_cast<chr::milliseconds>(chr::steady_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::now() const {
    const auto nowPoint = chr::system_clock::now();
    const std::time_t secs = chr::system_clock::to_time_t(nowPoint);
    std::tm local{};
    ::localtime_r(&secs, &local);
    LocalDateTime t;
    // A tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    // Taken from the same instant as the seconds, since a second reading could fall in the next
    // second.
    t.millisecond =
        static_cast<int>(chr::duration_cast<chr::milliseconds>(nowPoint.time_since_epoch()).count() % 1000);
    return t;
}

void SystemClock::sleepMs(std::int64_t ms) {
    if (ms > 0)
        std::this_thread::sleep_for(chr::milliseconds(ms));
}

template <> Clock& defaultService<Clock>() {
    static SystemClock system;
    return system;
}

}  // namespace kaldu::platform
