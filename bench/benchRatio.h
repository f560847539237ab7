// Shared by the bench programs: every figure stands beside its baseline
// from the same binary. A program names its pairs with BenchRatio(); the
// main of this header runs the benchmarks (the median of three repetitions
// unless the command line says otherwise) and then prints one line per pair:
// the subject's and the baseline's time per item and their ratio, with the
// aim when one is given. A line over its aim by more than kAimSlack (room for
// a machine that other work loads) fails the program: it exits non-zero after
// the whole table is printed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace protoemu_bench {

inline constexpr double kAimSlack = 1.25;

struct RatioLine {
    std::string label;
    std::string subject;
    std::string baseline;
    double aim;       // 0: none
    bool absolute;    // aim and figure in ns per item of the subject alone
};

inline std::vector<RatioLine>& RatioLines()
{
    static std::vector<RatioLine> lines;
    return lines;
}

// Registers a line of the closing table; names as Google Benchmark prints
// them without the aggregate suffix (for example "BM_Decode/64/real_time").
inline int BenchRatio(const char* label, const char* subject, const char* baseline, double aim = 0)
{
    RatioLines().push_back({label, subject, baseline, aim, false});
    return 0;
}

// A line whose aim is a time per item rather than a ratio (a CPU budget).
inline int BenchAimNs(const char* label, const char* subject, double aimNs)
{
    RatioLines().push_back({label, subject, "", aimNs, true});
    return 0;
}

// The baseline most figures stand beside: one memcpy of n bytes per item.
inline void MemcpyBaseline(benchmark::State& state, std::size_t n)
{
    std::vector<unsigned char> from(n, 0x5A), to(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// A run whose time another run of the same binary measured (a live peer's
// half of a lab run): that time as its manual time, or the reason it has
// none.
inline void MeasuredElsewhere(benchmark::State& state, bool measured, double seconds, int64_t items,
                              const char* missing)
{
    if (!measured) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) state.SetIterationTime(seconds);
    state.SetItemsProcessed(state.iterations() * items);
}

// Collects the time per item of every run (the median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration;
            if (!median && !single) {
                continue;
            }
            auto it = run.counters.find("items_per_second");
            if (it == run.counters.end() || it->second.value <= 0) {
                continue;
            }
            const std::string name = run.run_name.str();
            // A median always replaces the single runs it summarises.
            if (median || m_nsPerItem.count(name) == 0 || !m_fromMedian[name]) {
                m_nsPerItem[name] = 1e9 / it->second.value;
                m_fromMedian[name] = median;
            }
        }
    }

    // Prints the table; false when a line is over its aim beyond the slack.
    bool PrintRatios() const
    {
        if (RatioLines().empty()) {
            return true;
        }
        bool withinAims = true;
        std::printf("\n%-52s %14s %14s %9s %9s\n", "operation", "ns/item", "baseline ns", "ratio", "aim");
        for (const RatioLine& l : RatioLines()) {
            auto s = m_nsPerItem.find(l.subject);
            auto b = l.absolute ? m_nsPerItem.end() : m_nsPerItem.find(l.baseline);
            if (s == m_nsPerItem.end() || (!l.absolute && b == m_nsPerItem.end())) {
                std::printf("%-52s (not run: %s%s%s)\n", l.label.c_str(), l.subject.c_str(),
                            l.absolute ? "" : " / ", l.baseline.c_str());
                continue;
            }
            const double figure = l.absolute ? s->second : s->second / b->second;
            const bool over = l.aim > 0 && figure > l.aim * kAimSlack;
            withinAims &= !over;
            char aim[24] = "";
            if (l.aim > 0 && l.absolute) {
                std::snprintf(aim, sizeof aim, "%.0f ns", l.aim);
            } else if (l.aim > 0) {
                std::snprintf(aim, sizeof aim, "%.1fx", l.aim);
            }
            if (l.absolute) {
                std::printf("%-52s %14.2f %14s %9s %9s%s\n", l.label.c_str(), s->second, "", "", aim,
                            over ? "  OVER" : "");
            } else {
                std::printf("%-52s %14.2f %14.2f %8.2fx %9s%s\n", l.label.c_str(), s->second, b->second, figure,
                            aim, over ? "  OVER" : "");
            }
        }
        if (!withinAims) {
            std::printf("over aim by more than %.0f %%: see the lines marked OVER\n", (kAimSlack - 1) * 100);
        }
        std::fflush(stdout);
        return withinAims;
    }

private:
    std::map<std::string, double> m_nsPerItem;
    std::map<std::string, bool> m_fromMedian;
};

inline int RatioMain(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    static char reps[] = "--benchmark_repetitions=3";
    static char only[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(reps);
        args.push_back(only);
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool withinAims = reporter.PrintRatios();
    benchmark::Shutdown();
    return withinAims ? 0 : 1;
}

}  // namespace protoemu_bench

#define PROTOEMU_BENCH_CONCAT2(a, b) a##b
#define PROTOEMU_BENCH_CONCAT(a, b) PROTOEMU_BENCH_CONCAT2(a, b)
// PROTOEMU_RATIO("label", "subject run name", "baseline run name"[, aim])
#define PROTOEMU_RATIO(...)                                                           \
    [[maybe_unused]] static const int PROTOEMU_BENCH_CONCAT(protoemu_ratio_, __LINE__) = \
        ::protoemu_bench::BenchRatio(__VA_ARGS__)
// PROTOEMU_AIM_NS("label", "subject run name", aim in ns per item)
#define PROTOEMU_AIM_NS(...)                                                          \
    [[maybe_unused]] static const int PROTOEMU_BENCH_CONCAT(protoemu_aim_, __LINE__) = \
        ::protoemu_bench::BenchAimNs(__VA_ARGS__)
#define PROTOEMU_BENCH_MAIN()             \
    int main(int argc, char** argv)       \
    {                                     \
        return ::protoemu_bench::RatioMain(argc, argv); \
    }
