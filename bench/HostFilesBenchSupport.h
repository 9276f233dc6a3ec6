// What the host-file benchmarks share: a temporary data root, fixed-width
// record building, fresh company databases from the template, the sqlite3
// shell run as a program and its timed ".import", and the medians of the
// rounds reported with their ratio.
#pragma once

#include "bench/BenchSupport.h"
#include "platform/DataRoot.h"
#include "platform/Process.h"
#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/Templates.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaldu::bench {

namespace fs = std::filesystem;

inline constexpr const char* kShell = "/usr/bin/sqlite3";

using BenchRoot = bench::TempRoot;

inline void put(std::string& rec, int offset, const std::string& text) {
    rec.replace(std::size_t(offset), std::min(text.size(), rec.size() - std::size_t(offset)), text);
}

inline std::string number(long n, int width) {
    std::string s = std::to_string(n);
    return s.size() >= std::size_t(width) ? s : std::string(std::size_t(width) - s.size(), '0') + s;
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

// Seconds the shell takes to ".import" `csv` into `table` of `database`;
// throws unless the table then holds `rows` rows.
inline double timeImport(const fs::path& database, const fs::path& csv, const std::string& table, long rows) {
    const auto start = std::chrono::steady_clock::now();
    shell({kShell, database.string(), ".import --csv " + csv.string() + " " + table});
    const double took = seconds(start);
    const auto imported =
        storage::Database::open(database)->openQuery("SELECT COUNT(*) FROM " + table).field(0).toInt();
    if (imported != rows)
        throw std::runtime_error(".import stored " + std::to_string(imported) + " rows");
    return took;
}

// The medians of both roads as `unit`s per second, and their ratio (loader
// / .import: above 1 the loader is the faster).
inline void reportRoads(benchmark::State& state, long count, const std::string& unit,
                        const std::vector<double>& loaderTimes, const std::vector<double>& importTimes) {
    const double l = median(loaderTimes), i = median(importTimes);
    state.SetIterationTime(l + i);
    state.counters["loader_" + unit + "_per_s"] = double(count) / l;
    state.counters["import_" + unit + "_per_s"] = double(count) / i;
    state.counters["loader_to_import"] = i / l;
}

}  // namespace kaldu::bench
