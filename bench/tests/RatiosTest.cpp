// The ratios the benchmarks print: each under a name that says what it
// divides, with the value of that division, and a label that says which road
// is the faster whichever side of the division it is on.
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <clocale>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kaldu::bench::Measure;
using kaldu::bench::Ratios;
using kaldu::bench::Road;

// Keeps the counters and the label of every run instead of printing them.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            label = r.report_label;
            for (const auto& [name, counter] : r.counters)
                counters[name] = counter.value;
        }
    }
    std::map<std::string, double> counters;
    std::string label;
};

TEST(Ratios, EachRatioIsPrintedUnderWhatItDividesBesideTheFasterRoad) {
    // The fold takes longer than the raw road in every round; the capture
    // takes longer than the raw inserts, and less processor time.
    const std::vector<double> fold{1.40, 1.37, 1.30}, raw{1.0, 1.0, 1.0};
    const std::vector<double> rawInsert{0.8, 0.9, 0.95}, capture{1.0, 1.0, 1.0};
    const std::vector<double> rawCpu{1.2, 1.25, 0.9}, captureCpu{1.0, 1.0, 1.0};
    benchmark::RegisterBenchmark("RatiosNamedByWhatTheyDivide", [&](benchmark::State& state) {
        for (auto _ : state) {
        }
        Ratios ratios(state);
        ratios.put({"fold", fold}, {"raw", raw});
        ratios.put({"raw_insert", rawInsert}, {"capture", capture});
        ratios.put({"raw_insert", rawCpu}, {"capture", captureCpu}, Measure::Cpu);
    })->Iterations(1);
    Collector collector;
    ASSERT_EQ(benchmark::RunSpecifiedBenchmarks(&collector, "^RatiosNamedByWhatTheyDivide/"), 1u);

    const std::map<std::string, double> expected = {
        {"fold_time_over_raw_time", 1.37},
        {"fold_time_over_raw_time_lowest", 1.30},
        {"fold_time_over_raw_time_highest", 1.40},
        {"raw_insert_time_over_capture_time", 0.9},
        {"raw_insert_time_over_capture_time_lowest", 0.8},
        {"raw_insert_time_over_capture_time_highest", 0.95},
        {"raw_insert_cpu_over_capture_cpu", 1.2},
        {"raw_insert_cpu_over_capture_cpu_lowest", 0.9},
        {"raw_insert_cpu_over_capture_cpu_highest", 1.25},
    };
    EXPECT_EQ(collector.counters.size(), expected.size());
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(collector.counters.count(name)) << name;
        EXPECT_NEAR(collector.counters[name], value, 1e-9) << name;
    }
    EXPECT_EQ(collector.label,
              "faster: raw (fold takes 1.37x raw's time; raw ahead in 3/3 rounds)"
              " | faster: raw_insert (capture takes 1.11x raw_insert's time; raw_insert ahead in 3/3 rounds)"
              " | less processor: capture (raw_insert takes 1.20x capture's processor time; capture ahead in "
              "2/3 rounds)");
}

TEST(Ratios, TheLabelReadsTheSameUnderALocaleWithADecimalComma) {
    // A window benchmark's Qt application takes the desktop's locale.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8"))
        GTEST_SKIP() << "no it_IT.UTF-8 locale on this machine";
    const std::vector<double> fold{1.37}, raw{1.0};
    const Road a{"fold", fold}, b{"raw", raw};
    const auto verdict = Ratios::verdict(a, b, Measure::Time, kaldu::bench::ratioPerRound(a, b));
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(verdict, "faster: raw (fold takes 1.37x raw's time; raw ahead in 1/1 rounds)");
}

TEST(Ratios, RoadsThatRanOtherRoundsAreRefused) {
    const std::vector<double> three{1, 1, 1}, two{1, 1}, none;
    EXPECT_THROW(kaldu::bench::ratioPerRound({"a", three}, {"b", two}), std::logic_error);
    EXPECT_THROW(kaldu::bench::ratioPerRound({"a", none}, {"b", none}), std::logic_error);
}

}  // namespace
