// What the host-file benchmarks share: a temporary data root, fixed-width
// record building, fresh company databases from the template, the sqlite3
// shell run as a program, and the median of the rounds.
#pragma once

#include "platform/DataRoot.h"
#include "platform/Process.h"
#include "storage/Templates.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaldu::bench {

namespace fs = std::filesystem;

inline constexpr const char* kShell = "/usr/bin/sqlite3";

struct BenchRoot {
    fs::path path;
    BenchRoot() {
        std::string tmpl = (fs::temp_directory_path() / "kaldu_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
        platform::DataRoot::set(path);
    }
    ~BenchRoot() {
        platform::DataRoot::reset();
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

inline void put(std::string& rec, int offset, const std::string& text) {
    rec.replace(std::size_t(offset), std::min(text.size(), rec.size() - std::size_t(offset)), text);
}

inline std::string number(long n, int width) {
    std::string s = std::to_string(n);
    return s.size() >= std::size_t(width) ? s : std::string(std::size_t(width) - s.size(), '0') + s;
}

inline double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline fs::path freshDatabase(const fs::path& folder, const std::string& name) {
    const fs::path file = folder / name;
    std::error_code ec;
    fs::remove(file, ec);
    storage::CreateFromSchema("vorsep", file);
    return file;
}

inline void shell(const std::vector<std::string>& argv) {
    platform::ProcessOptions o;
    o.argv = argv;
    const auto r = platform::runProcess(o);
    if (!r.started || r.exitCode != 0)
        throw std::runtime_error("sqlite3 failed: " + r.error);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace kaldu::bench
