// The battle screen as the game draws it: 60 undead against 60 guards on the battle
// test world, the fight running (fighters walking and striking, blood flying, the
// counters changing), every frame rendered headless at 1280x720 and at 1920x1080. The
// floor is SDL alone replaying the very copies the renderer made for those frames, so
// the ratio is what walking the tree, rasterizing and filtering cost on top of putting
// the pictures on the screen. The rules' own cost is BattleNvN's; only drawing is timed.
#include "battle/b_Battle.h"
#include "platform/app/Renderer.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

#include "BenchFrames.h"
#include "battleview/BattleViewWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace vaelgrim;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchframes::dataDir;

// 57 more undead in squad 1 (squads 1 and 2 bring three already), built bone by bone
// like the world's own, and 58 more guards of mini object 1; everyone tough enough that
// the fight lasts the whole measurement.
const char* kSixtyASide = R"sql(
insert into City_Units (ID, UnitID, CityID, UnitSquadID, QualityID)
with recursive n (i) as (select 101 union all select i + 1 from n where i < 157)
select i, 1, 1, 1, 1 from n;
insert into Ref_StatsGroup (ID, Nope)
with recursive k (n) as (select 0 union all select n + 1 from k where n < 8)
select 1000 + 100 * u.ID + k.n, null from City_Units u, k where u.ID between 101 and 157;
insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity)
with s (StatsID, Quantity) as (values (1, 900), (2, 6), (4, 1), (7, 5))
select 1000 + 100 * u.ID, s.StatsID, s.Quantity from City_Units u, s where u.ID between 101 and 157;
insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity)
with recursive k (n) as (select 1 union all select n + 1 from k where n < 8)
select 1000 + 100 * u.ID + k.n, 1, 1 from City_Units u, k where u.ID between 101 and 157;
insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID)
with recursive k (n) as (select 0 union all select n + 1 from k where n < 8)
select 100 * u.ID + k.n,
       case when k.n = 0 then 12 when k.n <= 5 then 3 when k.n = 6 then 11 when k.n = 7 then 53 else 54 end,
       1, 1000 + 100 * u.ID + k.n
  from City_Units u, k where u.ID between 101 and 157;
insert into Undead_Composition (ID, CityObjectID, CityUnitID, Expired)
select o.ID, o.ID, o.ID / 100, case when o.ObjectID = 12 then null else 80 end
  from City_Objects o where o.ID between 10100 and 15799;
update Ref_StatsGroupList set Quantity = 900 where StatsGroupID in (1100, 1200, 1300) and StatsID = 1;
insert into City_Units (ID, UnitID, CityID, UnitSquadID, StatsGroupID, QualityID)
with recursive n (i) as (select 201 union all select i + 1 from n where i < 258)
select i, 18 + i % 3, null, 10, 2031, 1 + i % 2 from n;
update Ref_StatsGroupList set Quantity = 600 where StatsGroupID in (2031, 2032) and StatsID = 1;
)sql";

class BattleScreen {
public:
    BattleScreen(int width, int height) {
        Log::setQuiet(true);
        dir = fs::temp_directory_path() / ("vaelgrim-battleframe-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        FileSystem::instance().setRoots(dataDir(), dir.string());
        FontLibrary::initialize(dataDir() + "/fonts");
        renderer = Renderer::createHeadless(width, height);
        stage = std::make_shared<Stage>(width, height);
        mainRoot::_stage = stage.get();
        mainRoot::gScale = height / 720.0;
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
        if (!LanguageTexts::loadFile(FileSystem::instance().application("Languages/English.xml"),
                                     mainRoot::LanguageSettings, &error))
            return;
        battleview::loadPictures(dataDir());
        if (!battleview::openWorld(dataDir(), VAELGRIM_BENCH_BATTLE_WORLD, dir, kSixtyASide)) {
            error = "the battle world could not be built";
            return;
        }
        Random::instance().seed(3);
        battle = std::make_shared<b_Battle>(b_Battle::Target{1, 1, 0, false});
        if (battle->close) {
            error = "the battle did not open: " + battle->closeReason;
            return;
        }
        if (battle->units()[0].size() != 60 || battle->units()[1].size() != 60) {
            error = "not 60 fighters a side: " + std::to_string(battle->units()[0].size()) + " v " +
                    std::to_string(battle->units()[1].size());
            return;
        }
        stage->addChild(battle);
        // The fighters meet and the first blood flies.
        for (int f = 0; f < 60; ++f) step(), render();
    }
    ~BattleScreen() {
        if (battle && battle->parent()) stage->removeChild(battle.get());
        battle.reset();
        renderer.reset();
        mainRoot::map.reset();
        mainRoot::DBConnection.close();
        mainRoot::Textures.clear();
        mainRoot::_stage = nullptr;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void step() {
        stage->advanceFrame(1.0 / 30);
        MainThreadQueue::instance().drain();
    }
    void render() { renderer->render(*stage); }

    fs::path dir;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Stage> stage;
    std::shared_ptr<b_Battle> battle;
    std::string error;
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_BattleScreenFrame(benchmark::State& state) {
    BattleScreen screen(int(state.range(0)), int(state.range(1)));
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    Renderer& renderer = *screen.renderer;
    for (auto _ : state) {
        state.PauseTiming();
        screen.step();
        state.ResumeTiming();
        screen.render();
    }

    // Blocks of frames and of their replays taken in turns, so a change of the machine's
    // load hits both; each replay follows the frames it copies while their textures live.
    constexpr int kFrames = 30;
    const uint64_t rasterizedBefore = renderer.stats().rasterizations;
    std::vector<double> frameTimes, floorTimes;
    uint64_t blits = 0;
    int framesDrawn = 0;
    for (int round = 0; round < 7 && !screen.battle->isOver(); ++round) {
        std::vector<std::vector<Renderer::Blit>> frames(kFrames);
        double drawing = 0;
        for (int f = 0; f < kFrames; ++f) {
            screen.step();
            renderer.recordBlits(&frames[size_t(f)]);
            const auto t = Clock::now();
            screen.render();
            drawing += msSince(t);
            renderer.recordBlits(nullptr);
        }
        frameTimes.push_back(drawing / kFrames);
        framesDrawn += kFrames;
        const auto t = Clock::now();
        for (const auto& copies : frames) benchframes::replay(renderer.sdlRenderer(), copies);
        floorTimes.push_back(msSince(t) / kFrames);
        blits = frames.back().size();
    }
    if (frameTimes.empty()) {
        state.SkipWithError("the battle ended before it was measured");
        return;
    }
    const double frameMs = benchframes::median(frameTimes), floorMs = benchframes::median(floorTimes);
    state.counters["battle_frame_ms"] = frameMs;
    state.counters["battle_floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = frameMs / floorMs;
    state.counters["blits_per_frame"] = double(blits);
    state.counters["rasterizations_per_frame"] =
        double(renderer.stats().rasterizations - rasterizedBefore) / double(std::max(1, framesDrawn));
}
BENCHMARK(BM_BattleScreenFrame)
    ->Name("BattleScreen60v60")
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->ArgNames({"w", "h"})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace
