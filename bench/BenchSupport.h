// What the benchmarks share: a private temporary folder (made the data root
// when asked), a stopwatch, the
// median of the rounds in which the roads of one benchmark take turns (so
// that they share whatever the machine is doing: the kernel's page copying,
// the disk's write cache), and sizes that an environment variable lowers.
#pragma once

#include "platform/DataRoot.h"
#include "platform/Process.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaldu::bench {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
