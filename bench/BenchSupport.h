// What the benchmarks share: a private temporary folder (made the data root
// when asked), a stopwatch, the
// median of the rounds in which the roads of one benchmark take turns (so
// that they share whatever the machine is doing: the kernel's page copying,
// the disk's write cache), and sizes that an environment variable lowers.
//
// A ratio between two roads is taken round by round, each round timing both
// roads back to back, and reported as the median of those ratios with its
// spread (lowest and highest) and the load average: one round, or the ratio
// of two medians taken from different rounds, cannot tell a regression from
// a moment in which the machine was busy with something else. The same ratio
// by processor time (the road's own and its child processes') moves less on
// a busy machine, though it leaves out the waits for the disk. A ratio is
// printed under a name that says what it divides (fold_time_over_raw_time)
// beside a label that says which road is the faster, so that no figure
// can be read backwards.
#pragma once

#include "platform/DataRoot.h"
#include "platform/Process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace kaldu::bench {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds for the benchmarks whose roads take turns and whose ratio has a
// goal: enough for the median to stand when one or two rounds are disturbed.
inline constexpr int kRoundsAlternati = 7;

// Runs the roads of one round first to last in even rounds and last to
// first in odd ones, so that no road always finds what another left behind
// (a warm page cache, a file just freed).
inline void inTurn(int round, const std::vector<std::function<void()>>& roads) {
    if (round % 2 == 0)
        for (const auto& road : roads)
            road();
    else
        for (auto it = roads.rbegin(); it != roads.rend(); ++it)
            (*it)();
}

// One road's measurements, one per round, and the name its figures carry.
struct Road {
    std::string name;
    const std::vector<double>& rounds;
};

// What a ratio divides: the roads' elapsed times or their processor times.
enum class Measure { Time, Cpu };

// The median of a set of per-round ratios with the lowest and highest, and
// in how many rounds each road took less than the other.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
    int numeratorAhead = 0;
    int denominatorAhead = 0;
    int rounds = 0;
};

// `numerator / denominator` round by round, as median and spread.
inline Spread ratioPerRound(const Road& numerator, const Road& denominator) {
    const auto& a = numerator.rounds;
    const auto& b = denominator.rounds;
    if (a.size() != b.size() || a.empty())
        throw std::logic_error(numerator.name + " and " + denominator.name +
                               " must have run the same rounds");
    std::vector<double> r;
    Spread s;
    for (std::size_t i = 0; i < a.size(); ++i) {
        r.push_back(a[i] / b[i]);
        s.numeratorAhead += a[i] < b[i] ? 1 : 0;
        s.denominatorAhead += b[i] < a[i] ? 1 : 0;
    }
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    s.median = median(r);
    s.lowest = *lo;
    s.highest = *hi;
    s.rounds = int(r.size());
    return s;
}

// The ratios of one benchmark, each printed under a name that says what it
// divides, `<numerator>_time_over_<denominator>_time` (or `_cpu_over_` for
// processor time), with `_lowest` and `_highest`; and the label saying, for
// each, which road is the faster and how many times as long the other takes,
// so that no figure can be read backwards.
class Ratios {
public:
    explicit Ratios(benchmark::State& state) : state_(state) {}

    Spread put(const Road& numerator, const Road& denominator, Measure measure = Measure::Time) {
        const Spread s = ratioPerRound(numerator, denominator);
        const std::string what = measure == Measure::Time ? "time" : "cpu";
        const std::string name = numerator.name + "_" + what + "_over_" + denominator.name + "_" + what;
        state_.counters[name] = s.median;
        state_.counters[name + "_lowest"] = s.lowest;
        state_.counters[name + "_highest"] = s.highest;
        label_ += (label_.empty() ? "" : " | ") + verdict(numerator, denominator, measure, s);
        state_.SetLabel(label_);
        return s;
    }

    // "faster: raw (fold takes 1.37x raw's time; raw ahead in 7/7 rounds)".
    static std::string verdict(const Road& numerator, const Road& denominator, Measure measure,
                               const Spread& s) {
        const bool time = measure == Measure::Time;
        const std::string what = time ? "time" : "processor time";
        if (s.median == 1)
            return std::string(time ? "faster" : "less processor") + ": neither (" + numerator.name +
                   " and " + denominator.name + " take the same " + what + ")";
        const bool numeratorFaster = s.median < 1;
        const Road& fast = numeratorFaster ? numerator : denominator;
        const Road& slow = numeratorFaster ? denominator : numerator;
        const int ahead = numeratorFaster ? s.numeratorAhead : s.denominatorAhead;
        // Written the same under every locale (a window benchmark's Qt
        // application takes the desktop's).
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       numeratorFaster ? 1 / s.median : s.median, std::chars_format::fixed, 2)
                             .ptr;
        const std::string times(digits, end);
        return std::string(time ? "faster" : "less processor") + ": " + fast.name + " (" + slow.name +
               " takes " + times + "x " + fast.name + "'s " + what + "; " + fast.name + " ahead in " +
               std::to_string(ahead) + "/" + std::to_string(s.rounds) + " rounds)";
    }

private:
    benchmark::State& state_;
    std::string label_;
};

// The machine's load average over the last minute, printed beside each
// ratio: a ratio measured on a busy machine says less.
inline double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// A size that an environment variable may lower for a quick look.
inline long sizeFromEnvironment(const char* name, long fallback) {
    const char* v = std::getenv(name);
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    return n > 0 ? n : fallback;
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kaldu_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The sqlite3 shell, the raw limit of several benchmarks, run from an
// argument vector; throws unless it ran to a clean end.
inline constexpr const char* kShell = "/usr/bin/sqlite3";

inline void shell(const std::vector<std::string>& argv) {
    platform::ProcessOptions o;
    o.argv = argv;
    const auto r = platform::runProcess(o);
    if (!r.started || r.exitCode != 0)
        throw std::runtime_error("sqlite3 failed: " + r.error);
}

// A temporary folder made the data root for as long as it lives.
struct TempRoot : TempDir {
    TempRoot() { platform::DataRoot::set(path); }
    ~TempRoot() { platform::DataRoot::reset(); }
};

inline double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The processor time of this process (user and system): on a machine busy
// with other work it moves far less than the elapsed time.
inline double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The same, with the processor time of the child processes waited for (the
// sqlite3 shell of the roads that run it).
inline double processorSecondsWithChildren() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return processorSeconds() + s(r.ru_utime) + s(r.ru_stime);
}

// Elapsed and processor seconds of one road.
struct Cost {
    double elapsed = 0;
    double processor = 0;
};

template <class Road> Cost measure(Road&& road) {
    const double processorStart = processorSecondsWithChildren();
    const auto start = std::chrono::steady_clock::now();
    road();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processorSecondsWithChildren() - processorStart};
}

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace kaldu::bench
