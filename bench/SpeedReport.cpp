// main() of vaelgrim-bench: every benchmark as Google Benchmark runs them, then one
// table of the game's speed goals, each measured value (the median of the runs of its
// benchmark, --benchmark_repetitions=N for more than one) against its goal.
#include "MemoryPlay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps every finished run (by name; repetitions add runs under the same name) while
// printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<Run>> runs;
    void ReportRuns(const std::vector<Run>& report) override {
        for (const Run& r : report)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) runs[r.benchmark_name()].push_back(r);
        ConsoleReporter::ReportRuns(report);
    }
};

using Run = benchmark::BenchmarkReporter::Run;
using Match = std::function<bool(const std::string&)>;

double milliseconds(const Run& r) {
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

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
Match named(const char* part) {
    return [part](const std::string& n) { return has(n, part); };
}
Match namedBoth(const char* part, const char* other) {
    return [part, other](const std::string& n) { return has(n, part) && has(n, other); };
}
bool isTurn(const std::string& n) { return has(n, "TurnAtDay500"); }

// A value judged on one run is at the mercy of the machine's load at that moment: each
// value is the median over the runs of the first benchmark that matches.
std::optional<double> medianOver(const CollectingReporter& rep, const Match& match,
                                 const std::function<std::optional<double>(const Run&)>& value) {
    for (const auto& [name, runs] : rep.runs) {
        if (!match(name)) continue;
        std::vector<double> values;
        for (const Run& r : runs)
            if (auto v = value(r)) values.push_back(*v);
        if (values.empty()) return std::nullopt;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    return std::nullopt;
}

std::optional<double> counterOf(const Run& r, const char* name) {
    auto it = r.counters.find(name);
    return it == r.counters.end() ? std::nullopt : std::optional<double>(double(it->second));
}

std::optional<double> counter(const CollectingReporter& rep, const Match& match, const char* name) {
    return medianOver(rep, match, [name](const Run& r) { return counterOf(r, name); });
}

// The ratio of two counters of one run (a frame and its floor measured side by side).
std::optional<double> ratio(const CollectingReporter& rep, const Match& match, const char* over, const char* under) {
    return medianOver(rep, match, [over, under](const Run& r) -> std::optional<double> {
        auto a = counterOf(r, over), b = counterOf(r, under);
        if (!a || !b || *b <= 0) return std::nullopt;
        return *a / *b;
    });
}

// How far the memory visit's resident figure lies from the one on the map before it.
std::optional<double> apartFromTheMap(const CollectingReporter& rep, const char* figure) {
    auto before = counter(rep, named("PeakMemoryOfAPlay"), "map_rss_mb");
    auto after = counter(rep, named("PeakMemoryOfAPlay"), figure);
    if (!before || !after) return std::nullopt;
    return std::abs(*after - *before);
}

std::optional<double> time(const CollectingReporter& rep, const Match& match) {
    return medianOver(rep, match, [](const Run& r) { return std::optional<double>(milliseconds(r)); });
}

} // namespace

int main(int argc, char** argv) {
    // The memory benchmark's own fresh process.
    if (argc == 3 && std::string(argv[1]) == "--memory-play") return vaelgrim::memoryplay::run(argv[2]);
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
        {"World generation, largest map (no ticker)", "ms", 150, true, [](auto& r) { return time(r, named("Generate")); }},
        {"Battle 60 v 60, worst frame of the rules", "ms", 2, true,
         [](auto& r) { return counter(r, named("Battle60v60"), "worst_frame_ms"); }},
        {"Battle screen 60 v 60 at 1280x720 against its floor", "x", 1.5, true,
         [](auto& r) { return ratio(r, namedBoth("BattleScreen", "w:1280"), "battle_frame_ms", "battle_floor_ms"); }},
        {"  its drawn frame", "ms", 0, true,
         [](auto& r) { return counter(r, namedBoth("BattleScreen", "w:1280"), "battle_frame_ms"); }},
        {"Battle screen 60 v 60 at 1920x1080 against its floor", "x", 1.5, true,
         [](auto& r) { return ratio(r, namedBoth("BattleScreen", "w:1920"), "battle_frame_ms", "battle_floor_ms"); }},
        {"  its drawn frame", "ms", 0, true,
         [](auto& r) { return counter(r, namedBoth("BattleScreen", "w:1920"), "battle_frame_ms"); }},
        {"Map screen frame against the direct-blit floor", "x", 1.2, true,
         [](auto& r) { return counter(r, named("MapScreenFrame"), "ratio_to_floor"); }},
        {"Start-up to the main menu", "ms", 300, true, [](auto& r) { return time(r, named("StartupToMenu")); }},
        {"Peak memory of a played visit, 1920x1080", "MB", 250, true,
         [](auto& r) { return counter(r, named("PeakMemoryOfAPlay"), "peak_rss_mb"); }},
        {"  back on the map after the battle, over the map's", "MB", 20, true,
         [](auto& r) { return apartFromTheMap(r, "after_battle_rss_mb"); }},
        {"  on the map after the help video, over the map's", "MB", 20, true,
         [](auto& r) { return apartFromTheMap(r, "after_help_rss_mb"); }},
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
