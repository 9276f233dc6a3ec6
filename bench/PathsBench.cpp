// Resolving a Windows path of a company database on the data root (five
// components, each matched without regard to case, and the links followed
// to check the path stays inside the root) against the raw limit:
// one stat() of the host path already known. The roads take turns, nine
// rounds, the first road of a round swapped from round to round, and the
// median ratio resolve_time_over_stat_time is reported with its lowest and
// highest and the load average. Loaders resolve once per file, not per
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

    constexpr int kRounds = 9;
    std::vector<double> resolveTimes, statTimes;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            kaldu::bench::inTurn(round,
                                 {[&] {
                                      const auto start = Clock::now();
                                      struct stat st;
                                      for (long i = 0; i < calls; ++i)
                                          benchmark::DoNotOptimize(::stat(host.c_str(), &st));
                                      statTimes.push_back(seconds(start));
                                  },
                                  [&] {
                                      const auto start = Clock::now();
                                      for (long i = 0; i < calls; ++i)
                                          benchmark::DoNotOptimize(kaldu::platform::resolvePath(windows));
                                      resolveTimes.push_back(seconds(start));
                                  }});
        state.SetIterationTime(kaldu::bench::median(resolveTimes) + kaldu::bench::median(statTimes));
    }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["resolve_us"] = kaldu::bench::median(resolveTimes) / double(calls) * 1e6;
    state.counters["stat_us"] = kaldu::bench::median(statTimes) / double(calls) * 1e6;
    kaldu::bench::Ratios(state).put({"resolve", resolveTimes}, {"stat", statTimes});
}

BENCHMARK(BM_ResolvePathVsStat)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
