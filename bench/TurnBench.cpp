// One end of turn on the largest world at day 500: the world is played for 499 days by
// a random player (orders, annexations, buildings, the grail on day 120), then the same
// turn runs from the same saved state once in its one transaction and once with every
// statement committed on its own. Counters: turn_ms and autocommit_ms per turn, and the
// time of each step within the transaction.
#include "../tests/lifecycle/TurnPlay.h"
#include "lifecycle/TNextTurn.h"
#include "lifecycle/WorldTurnRules.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLTransaction.h"
#include "world/MapScreens.h"
#include "world/THero.h"
#include "world/TProcQuestEvents.h"
#include "world/WorldRules.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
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

class Day500 {
public:
    Day500() {
        Log::setQuiet(true);
        storage = std::filesystem::temp_directory_path() / ("vaelgrim-turn-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(storage / "Saves");
        FileSystem::instance().setRoots(dataDir(), storage);
        game = storage / "Saves" / "Bench_Current.sav";
        snapshot = storage / "day500.db";
        stage = std::make_shared<Stage>(1280, 720);
        mainRoot::_stage = stage.get();
        mainRoot::gScale = 0.25;
        Random::instance().seed(500);

        TurnWorldOptions options;
        options.playable = 14;
        options.playerSquads = 10;
        options.undeadPerSquad = 15;
        options.difficulty = 3;
        const TurnWorld world(options);
        std::filesystem::copy_file(dataDir() / "data.db", game, std::filesystem::copy_options::overwrite_existing);
        {
            SQLConnection db;
            db.open(game, SQLConnection::Mode::ReadWrite);
            world.build(db);
            db.execute("update Buildings set Level = 10 where OnCell = 0"); // a capital that does not fall
            db.execute("update SysData set Value = '0' where ID = 9");
        }
        load();
        // 499 days without autosaves.
        TurnPlayer player(*map, *panel, world);
        map->filename.clear();
        while (panel->Day < 500) {
            player.play(panel->Day);
            engine->nextTurn();
            player.winFights();
        }
        player.play(panel->Day);
        mainRoot::DBConnection.close();
        std::filesystem::copy_file(game, snapshot, std::filesystem::copy_options::overwrite_existing);
        // A copy of the day-500 world for looking into its queries by hand.
        if (const char* keep = std::getenv("VAELGRIM_TURN_BENCH_KEEP"))
            std::filesystem::copy_file(snapshot, keep, std::filesystem::copy_options::overwrite_existing);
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
        map = loadTurnMap(*stage, game, panel);
        map->hero = MapScreens::hero(*map);
        MapScreens::heroFillData(*map->hero);
        questEvents = MapScreens::questEvents(*map);
        engine = std::make_shared<TNextTurn>(*map, std::make_shared<WorldTurnRules>(*map));
        map->NextTurn = engine;
    }

    // The game as it stood on the morning of day 500, the same draws to come. A game's
    // connection has been open all along, so its page cache is warm: read every table
    // and index once, as the days before would have.
    void restore() {
        mainRoot::DBConnection.close();
        std::filesystem::copy_file(snapshot, game, std::filesystem::copy_options::overwrite_existing);
        load();
        const SQLResult tables = mainRoot::DBConnection.execute("select name from sqlite_master where type = 'table'");
        for (const Record& t : tables.rows()) mainRoot::DBConnection.execute("select * from " + t["name"].asString());
        mainRoot::DBConnection.execute("select count(*) from selectUndeadSquadInfo");
        Random::instance().seed(501);
    }

    std::filesystem::path storage, game, snapshot;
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

void BM_TurnAtDay500(benchmark::State& state) {
    Day500& w = world();
    double turn = 0, autocommit = 0;
    for (auto _ : state) {
        w.restore();
        auto t = Clock::now();
        w.engine->nextTurn();
        const double ms = msSince(t);
        turn += ms;
        state.SetIterationTime(ms / 1000);

        w.restore();
        w.engine->useTransaction = false;
        t = Clock::now();
        w.engine->nextTurn();
        autocommit += msSince(t);
    }
    const double n = double(state.iterations());
    state.counters["turn_ms"] = turn / n;
    state.counters["autocommit_ms"] = autocommit / n;
    state.counters["x_faster"] = autocommit / turn;
}
BENCHMARK(BM_TurnAtDay500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Where the time of a turn goes: each step on its own, in the turn's order, inside one
// transaction as nextTurn runs it (the autosave alone at the end).
void BM_TurnStepsAtDay500(benchmark::State& state) {
    Day500& w = world();
    using Step = void (TNextTurn::*)();
    const std::pair<const char*, Step> steps[] = {
        {"procRecoverExpiredBones", &TNextTurn::procRecoverExpiredBones}, {"procBonesToBroke", &TNextTurn::procBonesToBroke},
        {"procSpoiledBonesByRats", &TNextTurn::procSpoiledBonesByRats},   {"Excavations", &TNextTurn::Excavations},
        {"destroyBuildings", &TNextTurn::destroyBuildings},               {"generateEnemy", &TNextTurn::generateEnemy},
        {"Respawn", &TNextTurn::Respawn},                                 {"SquadMovements", &TNextTurn::SquadMovements},
        {"CellExploration", &TNextTurn::CellExploration},                 {"generateEnemyEquipment", &TNextTurn::generateEnemyEquipment},
        {"resetGoals", &TNextTurn::resetGoals},                           {"ResourceIncomings", &TNextTurn::ResourceIncomings},
        {"BuildBuildings", &TNextTurn::BuildBuildings},                   {"CreateStuff", &TNextTurn::CreateStuff},
        {"CreateUndead", &TNextTurn::CreateUndead},                       {"generateEnemyAttack", &TNextTurn::generateEnemyAttack},
        {"DeamonAttack", &TNextTurn::DeamonAttack},                       {"EnemyAttack", &TNextTurn::EnemyAttack},
        {"removeTempStats", &TNextTurn::removeTempStats},                 {"generateQuests", &TNextTurn::generateQuests},
        {"procQuests", &TNextTurn::procQuests},                           {"procCemeteries", &TNextTurn::procCemeteries},
        {"OtherUpdates", &TNextTurn::OtherUpdates},
    };
    std::map<std::string, double> spent;
    for (auto _ : state) {
        w.restore();
        double total = 0;
        {
            SQLTransaction tx(mainRoot::DBConnection);
            for (const auto& [name, step] : steps) {
                const auto t = Clock::now();
                ((*w.engine).*step)();
                const double ms = msSince(t);
                spent[name] += ms;
                total += ms;
            }
            tx.commit();
        }
        const auto t = Clock::now();
        w.engine->createNewSaveFile();
        spent["createNewSaveFile"] += msSince(t);
        state.SetIterationTime((total + msSince(t)) / 1000);
    }
    for (const auto& [name, ms] : spent) state.counters[name] = ms / double(state.iterations());
}
BENCHMARK(BM_TurnStepsAtDay500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// The views a turn reads, on the day-500 world.
void BM_TurnViewsAtDay500(benchmark::State& state) {
    Day500& w = world();
    w.restore();
    const std::pair<const char*, const char*> queries[] = {
        {"squadInfo", "select * from selectUndeadSquadInfo"},
        {"squadInfoOnTheRoad", "select * from selectUndeadSquadInfo where InWay is not null"},
        {"scouts", "select UnitSquadID, Title, CellID, InWay, Goal, s8 from selectScoutSquads"},
        {"squadStrength", "select * from v_SquadStrength"},
        {"undeadStrength", "select * from v_UndeadStrength"},
        {"undeadState", "select * from selectUndeadState"},
        {"capitalDefence", "select coalesce(sum(Defence), 0) from selectCellDefence where ID = 1"},
        {"border", "select CenterID from selectNearestCell where SurfaceMainID = 4 and nSurfaceMainID <> 4 order by random() limit 1"},
        {"demonFrontier", "select nID from selectNearestCell where SurfaceMainID = 3 and nSurfaceMainID <> 3 group by nID"
                          " order by random() limit 1"},
        {"production", "select ObjectID, sum(Qty) Qty from v_Production group by ObjectID"},
    };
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
