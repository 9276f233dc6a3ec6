// What the host-file benchmarks share: a temporary data root, fixed-width
// record building (the price-list records among them), fresh company databases from the template, the sqlite3
// shell run as a program and its timed ".import", and the medians of the
// rounds reported with the per-round ratio of the times.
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
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaldu::bench {

namespace fs = std::filesystem;

using BenchRoot = bench::TempRoot;

inline void put(std::string& rec, int offset, const std::string& text) {
    rec.replace(std::size_t(offset), std::min(text.size(), rec.size() - std::size_t(offset)), text);
}

inline std::string number(long n, int width) {
    std::string s = std::to_string(n);
    return s.size() >= std::size_t(width) ? s : std::string(std::size_t(width) - s.size(), '0') + s;
}

// A file of `count` fixed-width records of `length` bytes, each made of
// blanks and then filled by `fill(record, index)`.
template <class Fill> void writeRecords(const fs::path& file, long count, int length, Fill&& fill) {
    std::ofstream out(file, std::ios::binary);
    std::string rec;
    for (long i = 0; i < count; ++i) {
        rec.assign(std::size_t(length), ' ');
        fill(rec, i);
        out << rec;
    }
}

// An f314 price-list header (`h` from 0): its key (list, group, EUR, MT),
// description, area text, choice and code h + 1.
inline void putTestataF314(std::string& rec, long h, const std::string& codList, const std::string& raggr,
                           const std::string& area, const std::string& scelta) {
    put(rec, 0, codList);
    put(rec, 5, raggr);
    put(rec, 12, "EUR");
    put(rec, 17, "MT");
    put(rec, 19, "LISTINO " + std::to_string(h));
    put(rec, 79, area);
    put(rec, 94, scelta);
    put(rec, 124, "1");
    put(rec, 125, number(h + 1, 4));
}

// An f315 price row of serial `s` under header `h`: an odd serial names the
// header by its code, an even one by its key.
inline void putRigaF315(std::string& rec, long h, long s, const std::string& codList,
                        const std::string& raggr, const std::string& costo) {
    if (s % 2) {
        put(rec, 45, number(h + 1, 4));
    } else {
        put(rec, 0, codList);
        put(rec, 5, raggr);
        put(rec, 12, "EUR");
        put(rec, 17, "MT");
        put(rec, 45, "0000");
    }
    put(rec, 19, number(s, 6));
    put(rec, 25, "T");
    put(rec, 26, "A");
    put(rec, 27, "   12,50");
    put(rec, 35, costo);
}

inline fs::path freshDatabase(const fs::path& folder, const std::string& name) {
    const fs::path file = folder / name;
    std::error_code ec;
    fs::remove(file, ec);
    storage::CreateFromSchema("vorsep", file);
    return file;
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

// The medians of both roads as `unit`s per second, the load average, and
// the ratio `<limit>_time_over_<ours>_time` round by round (above 1 ours is
// the faster), as its median with the lowest and highest.
inline void reportRoads(benchmark::State& state, Ratios& ratios, long count, const std::string& unit,
                        const Road& ours, const Road& limit) {
    state.SetIterationTime(median(ours.rounds) + median(limit.rounds));
    state.counters["load_avg"] = loadAverage();
    state.counters[ours.name + "_" + unit + "_per_s"] = double(count) / median(ours.rounds);
    state.counters[limit.name + "_" + unit + "_per_s"] = double(count) / median(limit.rounds);
    ratios.put(limit, ours);
}

}  // namespace kaldu::bench
