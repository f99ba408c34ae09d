// Whole battles of the rules alone (no display tree) on the 21 x 12 field of a 16:9
// screen: every fighter chooses, walks and strikes each frame until one side is gone.
// worst_frame_ms is the slowest single frame of all runs.
#include "battle/BattleSimulation.h"
#include "platform/core/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace vaelgrim;

namespace {

// Sides of varied strength, rows as the side queries deliver them.
std::vector<FighterStatRow> side(int s, int count) {
    std::vector<FighterStatRow> rows;
    for (int i = 0; i < count; ++i) {
        auto add = [&](int stat, int q) {
            FighterStatRow r;
            r.ID = s * 10000 + i;
            r.StatsID = stat;
            r.Quantity = q;
            r.UnitID = s == 0 ? 1 : 18;
            rows.push_back(r);
        };
        add(1, 60 + (i * 13) % 45);
        add(2, 7 + (i + s) % 6);
        add(4, (i * 3 + s) % 5);
        add(5, 4 + i % 9);
        add(7, 1 + (i + 2 * s) % 7);
    }
    return rows;
}

void battle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double worst = 0;
    long frames = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Random::instance().seed(seed++);
        BattleSimulation sim(1, 21, 12);
        sim.potions = std::vector<BattlePotionRecord>{{1, 73, 10}, {2, 73, 20}, {3, 73, 30}};
        sim.addSide(1, side(1, count));
        sim.addSide(0, side(0, count));
        sim.start();
        state.ResumeTiming();
        while (!sim.isOver && sim.frame < 100000) {
            auto t0 = std::chrono::steady_clock::now();
            sim.step();
            auto t1 = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        frames += sim.frame;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(battle)->Name("Battle15v15")->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(battle)->Name("Battle60v60")->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(battle)->Name("Battle100v100")->Arg(100)->Unit(benchmark::kMillisecond);
