// One end of turn on the largest world at day 500: a world made by the generator on the
// largest map size, with a late game's army, is played for 499 days by a random player
// (orders, annexations, buildings, the grail on day 120); then the same turn runs from
// the same saved state once in its one transaction and once with every statement
// committed on its own.
//
// The goal (at most 20 ms of work) is judged on the process CPU time of the turn,
// turn_cpu_ms: the work the game does. turn_ms is the wall time, which adds the waits
// for the disk to confirm the commit and the autosave (fsync), a property of the
// machine's disk. The ratio to the autocommitted turn is of wall times, as the cost of
// autocommitting is those waits: x_faster of the whole turns, x_faster_statements of the
// turns' database work (the autosave, one file copy alike in both, left out), and
// x_faster_cpu of CPU times; the speed report judges the 10x goal on
// x_faster_statements. BM_TurnStepsAtDay500 shows each step's share, and
// VAELGRIM_TURN_PROFILE=1 lists the slowest statements of one turn. BM_ArmyTurnDay500
// plays the same turn with an army of 150 and of 600 undead against its floor
// (turn_floor_ms: the turn's own row changes in one transaction and one synced copy of
// the save), so a turn that grows with the army shows.
#include "../tests/turn/GeneratedTurnWorld.h"
#include "../tests/turn/TurnPlay.h"
#include "turn/TNextTurn.h"
#include "turn/WorldTurnRules.h"
#include "mapscreen/MapTurnScreen.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLTransaction.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/THero.h"
#include "world/rules/TProcQuestEvents.h"
#include "world/rules/WorldRules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace vaelgrim;
using namespace vaelgrim::turntest;
using Clock = std::chrono::steady_clock;

std::filesystem::path dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(VAELGRIM_BENCH_DATA_DIR);
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double cpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class Day500 {
public:
    // The army: 10 squads of `undeadPerSquad` undead each.
    explicit Day500(int undeadPerSquad = 15) {
        Log::setQuiet(true);
        storage = std::filesystem::temp_directory_path() /
                  ("vaelgrim-turn-bench-" + std::to_string(::getpid()) + "-" + std::to_string(undeadPerSquad));
        std::filesystem::create_directories(storage / "Saves");
        FileSystem::instance().setRoots(dataDir(), storage);
        game = storage / "Saves" / "Bench_Current.sav";
        snapshot = storage / "day499.db";
        stage = std::make_shared<Stage>(1280, 720);
        mainRoot::_stage = stage.get();
        mainRoot::gScale = 0.25;
        GeneratedTurnWorldOptions options;
        options.seed = 500;
        options.playerSquads = 10;
        options.undeadPerSquad = undeadPerSquad;
        if (Status made = GeneratedTurnWorld(options).create(dataDir() / "data.db", game); !made) {
            std::fprintf(stderr, "the benchmark world could not be made: %s\n", made.error.c_str());
            std::exit(1);
        }
        Random::instance().seed(500);
        load();
        grail = GeneratedTurnWorld::grailCellId();
        // 498 days without autosaves.
        TurnPlayer player(*map, *panel, grail);
        map->filename.clear();
        while (panel->Day < 499) {
            player.play(panel->Day);
            engine->nextTurn();
            player.winFights();
        }
        mainRoot::DBConnection.close();
        std::filesystem::copy_file(game, snapshot, std::filesystem::copy_options::overwrite_existing);
        // A copy of the day-500 world for looking into its queries by hand.
        if (const char* keep = std::getenv("VAELGRIM_TURN_BENCH_KEEP")) {
            restore();
            mainRoot::DBConnection.close();
            std::filesystem::copy_file(game, keep, std::filesystem::copy_options::overwrite_existing);
        }
    }
    ~Day500() {
        questEvents.reset();
        if (map) map->free();
        map.reset();
        mainRoot::map.reset();
        stage->removeChildren();
        mainRoot::_stage = nullptr;
        mainRoot::DBConnection.close();
        MapScreens::reset();
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }

    void load() {
        questEvents.reset();
        if (map) map->free();
        stage->removeChildren();
        WorldRules::install();
        panel = std::make_shared<FakePanel>();
        map = loadTurnMap(stage.get(), game, panel);
        map->hero = MapScreens::hero(*map);
        MapScreens::heroFillData(*map->hero);
        questEvents = MapScreens::questEvents(*map);
        engine = std::make_shared<TNextTurn>(*map, std::make_shared<WorldTurnRules>(*map), std::make_shared<MapTurnScreen>(*map));
        map->NextTurn = engine;
    }

    // The game as it stood on the morning of day 500, the same draws to come. A game's
    // connection has been open all along, its page cache warm and its statements
    // compiled: the game is loaded on the morning of day 499 and that day is played
    // (with its autosave) on the same connection first.
    void restore() {
        mainRoot::DBConnection.close();
        std::filesystem::copy_file(snapshot, game, std::filesystem::copy_options::overwrite_existing);
        load();
        Random::instance().seed(499);
        TurnPlayer player(*map, *panel, grail);
        player.play(panel->Day);
        engine->nextTurn();
        player.winFights();
        player.play(panel->Day);
        Random::instance().seed(501);
    }

    std::filesystem::path storage, game, snapshot;
    int grail = 0;
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Map> map;
    std::shared_ptr<FakePanel> panel;
    std::shared_ptr<TNextTurn> engine;
    std::shared_ptr<TProcQuestEvents> questEvents;
};

Day500& world() {
    static Day500 w;
    return w;
}

// The same world with another army; made once per size.
Day500& worldWithArmy(int undead) {
    static std::map<int, std::unique_ptr<Day500>> worlds;
    if (undead == 150) return world();
    auto& w = worlds[undead];
    if (!w) w = std::make_unique<Day500>(undead / 10);
    return *w;
}

// VAELGRIM_TURN_PROFILE=1: the statements of one turn that took longest, to stderr.
void profileOneTurn(Day500& w) {
    std::map<std::string, std::pair<int, double>> spent; // calls, ms
    w.restore();
    mainRoot::DBConnection.profiler = [&](std::string_view sql, double ms) {
        auto& s = spent[std::string(sql.substr(0, 110))];
        ++s.first;
        s.second += ms;
    };
    w.engine->nextTurn();
    mainRoot::DBConnection.profiler = nullptr;
    std::vector<std::pair<double, std::string>> top;
    for (const auto& [sql, s] : spent) top.push_back({s.second, std::to_string(s.first) + "x " + sql});
    std::sort(top.rbegin(), top.rend());
    for (std::size_t i = 0; i < top.size() && i < 25; ++i) std::fprintf(stderr, "%8.3f ms  %s\n", top[i].first, top[i].second.c_str());
}

// Wall and CPU milliseconds of one turn, and of its autosave alone.
struct TurnTime {
    double wall = 0, cpu = 0, autosaveWall = 0;
};

TurnTime timeTurn(TNextTurn& engine) {
    engine.timeSteps = true;
    const auto t = Clock::now();
    const double c = cpuMs();
    engine.nextTurn();
    TurnTime out{msSince(t), cpuMs() - c, 0};
    for (const auto& step : engine.stepTimes)
        if (step.name == "autosave") out.autosaveWall = step.wallMs;
    return out;
}

void BM_TurnAtDay500(benchmark::State& state) {
    Day500& w = world();
    if (std::getenv("VAELGRIM_TURN_PROFILE")) profileOneTurn(w);
    TurnTime one, autocommit;
    for (auto _ : state) {
        w.restore();
        const TurnTime a = timeTurn(*w.engine);
        if (!w.engine->failedStep().empty()) state.SkipWithError(("failed in " + w.engine->failedStep()).c_str());
        state.SetIterationTime(a.wall / 1000);
        w.restore();
        w.engine->useTransaction = false;
        const TurnTime b = timeTurn(*w.engine);
        for (auto [sum, x] : {std::pair{&one, a}, std::pair{&autocommit, b}}) {
            sum->wall += x.wall;
            sum->cpu += x.cpu;
            sum->autosaveWall += x.autosaveWall;
        }
    }
    const double n = double(state.iterations());
    state.counters["turn_ms"] = one.wall / n;
    state.counters["turn_cpu_ms"] = one.cpu / n;
    state.counters["autocommit_ms"] = autocommit.wall / n;
    state.counters["autocommit_cpu_ms"] = autocommit.cpu / n;
    state.counters["x_faster"] = autocommit.wall / one.wall;
    state.counters["x_faster_cpu"] = autocommit.cpu / one.cpu;
    // The turn's statements alone: the autosave, the same file copy in both, left out.
    state.counters["x_faster_statements"] = (autocommit.wall - autocommit.autosaveWall) / (one.wall - one.autosaveWall);
}
BENCHMARK(BM_TurnAtDay500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// Where the time of the turn goes: wall_<step> and cpu_<step> for each step, the commit
// and the autosave, as nextTurn runs them.
void BM_TurnStepsAtDay500(benchmark::State& state) {
    Day500& w = world();
    std::map<std::string, std::pair<double, double>> steps; // wall, cpu
    for (auto _ : state) {
        w.restore();
        const TurnTime t = timeTurn(*w.engine);
        state.SetIterationTime(t.wall / 1000);
        for (const auto& step : w.engine->stepTimes) {
            steps[step.name].first += step.wallMs;
            steps[step.name].second += step.cpuMs;
        }
    }
    const double n = double(state.iterations());
    for (const auto& [name, t] : steps) {
        state.counters["wall_" + name] = t.first / n;
        state.counters["cpu_" + name] = t.second / n;
    }
}
BENCHMARK(BM_TurnStepsAtDay500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// The views a turn reads, on the day-500 world.
void BM_TurnViewsAtDay500(benchmark::State& state) {
    Day500& w = world();
    w.restore();
    const std::string frontier[] = {TNextTurn::demonFrontierQuery(false), TNextTurn::demonFrontierQuery(true)};
    std::pair<const char*, const char*> queries[] = {
        {"squadInfo", "select * from selectUndeadSquadInfo"},
        {"squadInfoOnTheRoad", "select * from selectUndeadSquadInfo where InWay is not null"},
        {"scouts", "select UnitSquadID, Title, CellID, InWay, Goal, s8 from selectScoutSquads"},
        {"squadStrength", "select * from v_SquadStrength"},
        {"undeadStrength", "select * from v_UndeadStrength"},
        {"undeadState", "select * from selectUndeadState"},
        {"capitalDefence", "select coalesce(sum(Defence), 0) from selectCellDefence where ID = 1"},
        {"border", "select CenterID from selectNearestCell where SurfaceMainID = 4 and nSurfaceMainID <> 4 order by random() limit 1"},
        {"demonFrontier", nullptr},
        {"demonFrontierFromOutside", nullptr},
        {"production", "select ObjectID, sum(Qty) Qty from v_Production group by ObjectID"},
    };
    for (auto& [name, sql] : queries)
        if (!sql) sql = frontier[std::string(name) == "demonFrontier" ? 0 : 1].c_str();
    std::map<std::string, double> spent;
    for (auto _ : state)
        for (const auto& [name, sql] : queries) {
            const auto t = Clock::now();
            benchmark::DoNotOptimize(mainRoot::DBConnection.execute(sql));
            spent[name] += msSince(t);
        }
    for (const auto& [name, ms] : spent) state.counters[name] = ms / double(state.iterations());
}
BENCHMARK(BM_TurnViewsAtDay500)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

namespace {

// The rows a turn changes by its own statements (not what the triggers refresh for them).
int rowChangesOfOneTurn(Day500& w) {
    w.restore();
    int changes = 0;
    mainRoot::DBConnection.profiler = [&](std::string_view sql, double) {
        const auto first = sql.find_first_not_of(" \t\n");
        if (first == std::string_view::npos) return;
        std::string verb(sql.substr(first, 7));
        for (char& c : verb) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (verb.rfind("insert", 0) == 0 || verb.rfind("update", 0) == 0 || verb.rfind("delete", 0) == 0 ||
            verb.rfind("replace", 0) == 0)
            changes += int(mainRoot::DBConnection.scalar("select changes()").asInt());
    };
    w.engine->nextTurn();
    mainRoot::DBConnection.profiler = nullptr;
    return changes;
}

// The floor of a turn, in CPU milliseconds: as many single-row changes as the turn makes,
// in one transaction, and one copy of the save with its sync (the autosave's part).
double turnFloorCpuMs(Day500& w, int changes) {
    SQLConnection& db = mainRoot::DBConnection;
    db.execute("create table if not exists BenchFloor (ID integer primary key, V integer not null)");
    db.execute("delete from BenchFloor");
    db.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < @N) insert into BenchFloor select i, 0 from n",
               {{"@N", changes}});
    const double c = cpuMs();
    {
        SQLTransaction tx(db);
        for (int i = 1; i <= changes; ++i) db.execute("update BenchFloor set V = V + 1 where ID = @ID", {{"@ID", i}});
        tx.commit();
    }
    FileSystem::instance().copy(w.game, w.storage / "floor.sav");
    return cpuMs() - c;
}

// A day-500 turn with an army of 150 and of 600 undead against its floor: the squads'
// strength is kept per undead, so a larger army costs little more than its floor.
void BM_ArmyTurnDay500(benchmark::State& state) {
    const int undead = int(state.range(0));
    Day500& w = worldWithArmy(undead);
    double cpu = 0, floor = 0, changes = 0;
    for (auto _ : state) {
        const int rows = rowChangesOfOneTurn(w);
        w.restore();
        const TurnTime t = timeTurn(*w.engine);
        if (!w.engine->failedStep().empty()) state.SkipWithError(("failed in " + w.engine->failedStep()).c_str());
        state.SetIterationTime(t.wall / 1000);
        cpu += t.cpu;
        floor += turnFloorCpuMs(w, rows);
        changes += rows;
    }
    const double n = double(state.iterations());
    state.counters["undead"] = double(mainRoot::DBConnection.scalar("select count(*) from City_Units where CityID = 1").asInt());
    state.counters["turn_cpu_ms"] = cpu / n;
    state.counters["turn_floor_ms"] = floor / n;
    state.counters["row_changes"] = changes / n;
    state.counters["x_floor"] = cpu / floor;
}
BENCHMARK(BM_ArmyTurnDay500)->Arg(150)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
