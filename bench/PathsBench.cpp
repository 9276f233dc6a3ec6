// Resolving a Windows path of a company database on the data root (five
// components, each matched without regard to case, and the links followed
// to check the path stays inside the root) against the raw limit:
// one stat() of the host path already known. Rounds alternate the two roads
// and the median ratio is reported. Loaders resolve once per file, not per
// record, so the ratio only has to stay small in absolute time.
#include "bench/BenchSupport.h"
#include "platform/DataRoot.h"
#include "platform/Paths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using BenchRoot = kaldu::bench::TempRoot;

using kaldu::bench::seconds;

void BM_ResolvePathVsStat(benchmark::State& state) {
    const long calls = state.range(0);
    BenchRoot root;
    const fs::path host = root.path / "c" / "VORSEP" / "KALDU2000" / "Azienda01" / "VORSEP.MDB";
    fs::create_directories(host.parent_path());
    for (int i = 0; i < 40; ++i)  // a folder with neighbours, as a data folder has
        std::ofstream(host.parent_path() / ("R" + std::to_string(i) + ".DAT"));
    std::ofstream(host) << "x";
    const std::string windows = "c:\\vorsep\\kaldu2000\\azienda01\\vorsep.mdb";

    std::vector<double> ratios;
    double resolveTotal = 0, statTotal = 0;
    for (auto _ : state) {
        for (int round = 0; round < 9; ++round) {
            auto start = Clock::now();
            struct stat st;
            for (long i = 0; i < calls; ++i)
                benchmark::DoNotOptimize(::stat(host.c_str(), &st));
            const double raw = seconds(start);
            start = Clock::now();
            for (long i = 0; i < calls; ++i)
                benchmark::DoNotOptimize(kaldu::platform::resolvePath(windows));
            const double resolved = seconds(start);
            ratios.push_back(resolved / raw);
            resolveTotal += resolved;
            statTotal += raw;
        }
        state.SetIterationTime(resolveTotal + statTotal);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["resolve_us"] = resolveTotal / (9.0 * calls) * 1e6;
    state.counters["stat_us"] = statTotal / (9.0 * calls) * 1e6;
    state.counters["resolve_to_stat_median"] = ratios[ratios.size() / 2];
}

BENCHMARK(BM_ResolvePathVsStat)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
