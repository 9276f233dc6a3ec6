// Measuring and waiting: the shared stopwatch AvviaTempo/TempoTrascorso
// (seconds), the stopwatch object Cronometro the application holds (its
// duration as formatted text) and Attendi.
//
// Both stopwatches read the platform's 64-bit steady millisecond counter, so
// a measure never wraps, whatever the machine's uptime: the 32-bit counters
// the system once used went negative after 24.8 days and back to 0 after
// 49.7. Results are what they always were for any time below those limits.
#pragma once

#include <cstdint>
#include <string>

namespace kaldu::core {

// Sets the one start mark shared by every caller (0 until the first call).
void AvviaTempo();

// Seconds since the last AvviaTempo, as single precision (1500 ms give 1.5).
float TempoTrascorso();

class Cronometro {
public:
    // Set the start and the end mark to the current counter.
    void inizio();
    void Fine();
    // End mark minus start mark in milliseconds, formatted "##0,000" with the
    // regional grouping character: with Italian settings 1234 ms read
    // "1.234", 5 ms "0.005", 1234567 ms "1.234.567". A mark never set
    // counts as 0.
    std::string Durata() const;

private:
    int64_t inizio_ = 0;
    int64_t fine_ = 0;
};

// Sleeps for `millisecondi` (nothing for 0 or less).
void Attendi(int32_t millisecondi);

}  // namespace kaldu::core
