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
// a busy machine, though it leaves out the waits for the disk.
#pragma once

#include "platform/DataRoot.h"
#include "platform/Process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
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

// The median of a set of per-round ratios with the lowest and highest.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

// `ours[i] / theirs[i]` round by round, as median and spread.
inline Spread ratioPerRound(const std::vector<double>& ours, const std::vector<double>& theirs) {
    if (ours.size() != theirs.size() || ours.empty())
        throw std::logic_error("both roads must have run the same rounds");
    std::vector<double> r;
    for (std::size_t i = 0; i < ours.size(); ++i)
        r.push_back(ours[i] / theirs[i]);
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    return {median(r), *lo, *hi};
}

// The counters `name` (the median), `name_lowest` and `name_highest`.
inline void putRatio(benchmark::State& state, const std::string& name, const Spread& s) {
    state.counters[name] = s.median;
    state.counters[name + "_lowest"] = s.lowest;
    state.counters[name + "_highest"] = s.highest;
}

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
