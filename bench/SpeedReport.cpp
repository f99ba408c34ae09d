// main() of vaelgrim-bench: every benchmark as Google Benchmark runs them, then one
// table of the game's speed goals, each measured value against its goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps each finished run (by name) while printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Run> runs;
    void ReportRuns(const std::vector<Run>& report) override {
        for (const Run& r : report)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) runs[r.benchmark_name()] = r;
        ConsoleReporter::ReportRuns(report);
    }
};

double milliseconds(const benchmark::BenchmarkReporter::Run& r) {
    const double t = r.GetAdjustedRealTime();
    switch (r.time_unit) {
    case benchmark::kNanosecond: return t / 1e6;
    case benchmark::kMicrosecond: return t / 1e3;
    case benchmark::kMillisecond: return t;
    case benchmark::kSecond: return t * 1e3;
    }
    return t;
}

struct Goal {
    const char* what;
    const char* unit;
    double limit;
    bool atMost; // the value must stay at or under the limit (else: reach at least it)
    std::function<std::optional<double>(const CollectingReporter&)> measure;
};

const benchmark::BenchmarkReporter::Run* find(const CollectingReporter& rep, const std::function<bool(const std::string&)>& match) {
    for (const auto& [name, run] : rep.runs)
        if (match(name)) return &run;
    return nullptr;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool isTurn(const std::string& n) { return has(n, "TurnAtDay500"); }

std::optional<double> counter(const CollectingReporter& rep, const std::function<bool(const std::string&)>& match,
                              const char* name) {
    const auto* run = find(rep, match);
    if (!run) return std::nullopt;
    auto it = run->counters.find(name);
    if (it == run->counters.end()) return std::nullopt;
    return double(it->second);
}

std::optional<double> time(const CollectingReporter& rep, const std::function<bool(const std::string&)>& match) {
    const auto* run = find(rep, match);
    return run ? std::optional<double>(milliseconds(*run)) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The turn's goal of work is judged on its process CPU time; the wall time adds the
    // disk's fsync waits and is shown beside it (limit 0: not judged).
    const std::vector<Goal> goals = {
        {"End of turn, largest map, day 500 (CPU: the work)", "ms", 20, true,
         [](auto& r) { return counter(r, isTurn, "turn_cpu_ms"); }},
        {"  its wall time, with the waits for the disk", "ms", 0, true, [](auto& r) { return counter(r, isTurn, "turn_ms"); }},
        {"  the same statements autocommitted, times slower", "x", 10, false,
         [](auto& r) { return counter(r, isTurn, "x_faster_statements"); }},
        {"  the whole turns with their autosave, times slower", "x", 0, false,
         [](auto& r) { return counter(r, isTurn, "x_faster"); }},
        {"World generation, largest map (no ticker)", "ms", 150, true,
         [](auto& r) { return time(r, [](const std::string& n) { return has(n, "Generate"); }); }},
        {"Battle 60 v 60, worst frame", "ms", 2, true,
         [](auto& r) { return counter(r, [](const std::string& n) { return has(n, "Battle60v60"); }, "worst_frame_ms"); }},
        {"Map screen frame against the direct-blit floor", "x", 1.5, true,
         [](auto& r) { return counter(r, [](const std::string& n) { return has(n, "MapScreenFrame"); }, "ratio_to_floor"); }},
        {"Start-up to the main menu", "ms", 1000, true,
         [](auto& r) { return time(r, [](const std::string& n) { return has(n, "StartupToMenu"); }); }},
        {"Peak memory of a game on the largest map", "MB", 250, true,
         [](auto& r) { return counter(r, [](const std::string& n) { return has(n, "PeakMemory"); }, "peak_rss_mb"); }},
    };
    std::printf("\nSpeed report (value / goal; a ratio of 1 or less meets an upper limit)\n");
    std::printf("%-52s %12s %10s %8s  %s\n", "", "measured", "goal", "ratio", "");
    int missed = 0;
    for (const Goal& g : goals) {
        const std::optional<double> v = g.measure(reporter);
        if (!v) {
            std::printf("%-52s %12s %7s%-3s %8s  %s\n", g.what, "-", g.atMost ? "<=" : ">=", "", "-",
                        "not measured in this run");
            continue;
        }
        if (g.limit == 0) {
            std::printf("%-52s %9.2f %-2s %10s %8s  %s\n", g.what, *v, g.unit, "", "", "shown, not judged");
            continue;
        }
        const bool met = g.atMost ? *v <= g.limit : *v >= g.limit;
        missed += !met;
        std::printf("%-52s %9.2f %-2s %s%6.1f %-2s %8.2f  %s\n", g.what, *v, g.unit, g.atMost ? "<=" : ">=", g.limit,
                    g.unit, *v / g.limit, met ? "met" : "MISSED");
    }
    std::printf("%d goal(s) missed\n", missed);
    return 0;
}
