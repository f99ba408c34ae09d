// The peak memory of a played visit: vaelgrim-bench starts itself again with
// --memory-play (a fresh process, as a player's game is one) which plays, headless at
// 1920x1080 with every frame drawn: a new game on the largest map, 50 turns, the
// capital and each of its screens, a battle, a help video. The resident set is read on
// the map before the battle, back on the map after it and after the help closed; the
// peak comes from the kernel (wait4) for the whole run.
#include "MemoryPlay.h"
#include "BenchFrames.h"

#include "lifecycle/SaveLoad.h"
#include "game/installGame.h"
#include "mapscreen/THelp.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/records/BattleRecord.h"
#include "world/City.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vaelgrim::memoryplay {

namespace {

namespace fs = std::filesystem;

// Twelve undead of a vitae and eight bones each, as the altar builds them, in a new
// squad at @Cell / @Mini; ids follow the highest in use.
const char* const kRaiseSquad[] = {
    "insert into City_UnitSquads (Title, CityID, CellID, MiniObjectID, Goal) values ('Night Watch', @City, @Cell, @Mini, 1)",
    "create temp table raised as with recursive n (i) as (select 0 union all select i + 1 from n where i < 11), "
    "k (k) as (select 0 union all select k + 1 from k where k < 8) "
    "select (select coalesce(max(ID), 0) from City_Units) + 1 + i Unit, k.k Piece, "
    "(select coalesce(max(ID), 0) from Ref_StatsGroup) + 1 + 9 * i + k.k Grp, "
    "(select coalesce(max(ID), 0) from City_Objects) + 1 + 9 * i + k.k Obj, "
    "(select coalesce(max(ID), 0) from Undead_Composition) + 1 + 9 * i + k.k Comp from n, k",
    "insert into City_Units (ID, UnitID, CityID, UnitSquadID, QualityID) select distinct Unit, 1, @City, "
    "(select max(ID) from City_UnitSquads), 1 from raised",
    "insert into Ref_StatsGroup (ID, Nope) select Grp, null from raised",
    "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) select Grp, s.StatsID, s.Quantity from raised, "
    "(select 1 StatsID, 40 Quantity union all select 2, 8 union all select 4, 2 union all select 7, 5) s where Piece = 0",
    "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) select Grp, 1, 2 from raised where Piece > 0",
    "insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID) select Obj, case when Piece = 0 then 12 when Piece <= 5 "
    "then 3 when Piece = 6 then 11 when Piece = 7 then 53 else 54 end, 1, Grp from raised",
    "insert into Undead_Composition (ID, CityObjectID, CityUnitID, Expired) select Comp, Obj, Unit, case when Piece = 0 "
    "then null else 80 end from raised",
    "drop table raised",
};

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Visit {
public:
    explicit Visit(const fs::path& storage) {
        Log::setQuiet(true);
        app = benchframes::startGame(storage, 1920, 1080);
        app->setRenderEveryFrame(true);
    }
    ~Visit() {
        if (app) uninstallGame(app->stage());
        app.reset();
        mainRoot::_stage = nullptr;
    }

    DisplayDriver& driver() { return app->driver(); }

    // Script lines one by one; what a click aims at may still be on its way, so each
    // click first waits for its target.
    bool play(const std::string& script, const std::string& label) {
        std::istringstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string command, target;
            words >> command >> target;
            if (command == "click")
                for (int i = 0; i < 1200 && !driver().resolve(target); ++i) driver().frames(1);
            std::istringstream one(line + "\n");
            ScriptRunner runner(driver(), [this] { return app->stage().exitRequested(); });
            const ScriptRunner::Result r = runner.run(one, label);
            if (r.exitCode != 0) {
                failure = label + ": " + line + ": " + r.message;
                return false;
            }
        }
        return true;
    }
    bool waitFor(const std::string& name, int frames) {
        for (int i = 0; i < frames && !driver().find(name); ++i) driver().frames(1);
        return driver().find(name) != nullptr;
    }
    int day() { return mainRoot::DBConnection.scalar("select Value from SysData where ID = 2").asInt32(); }

    bool newGame() {
        if (!play("wait 3\nclick newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize2\n"
                  "click Difficult\nframes 10\nclick Difficult2\nframes 5\nclick startButton\n",
                  "new game"))
            return false;
        if (!waitFor("nextTurnButton", 6000) || !mainRoot::map) return fail("the map screen never appeared");
        driver().frames(30);
        if (driver().find("stage.HelpMessage.dontShowButton") &&
            !play("click stage.HelpMessage.dontShowButton\nframes 20\n", "hints"))
            return false;
        return true;
    }

    bool turns(int n) {
        for (int i = 0; i < n; ++i) {
            if (driver().find("stage.MapMessagesInfo") &&
                !play("click stage.MapMessagesInfo.window.CloseButton\nframes 30\n", "story"))
                return false;
            const int before = day();
            if (!play("click nextTurnButton\nframes 60\n", "next turn")) return false;
            for (int f = 0; f < 600 && day() == before; ++f) driver().frames(1);
            if (day() == before) return fail("turn " + std::to_string(i + 1) + " never ended");
            driver().frames(30);
            // A battle the turn brought (an attack on the capital) is fought out.
            if (driver().find("b_Battle") && !fightOut()) return false;
        }
        return true;
    }

    // The hub, each of its screens under its card in turn, the hub closed.
    bool capital() {
        if (!play("click stage.mainPanels.Capital\nframes 40\n", "capital")) return false;
        if (!waitFor("stage.Capital", 300)) return fail("the capital never opened");
        for (int card = 0; card < 8; ++card) {
            const std::string name = "stage.Capital.Type" + std::to_string(card);
            if (!driver().find(name)) continue;
            if (!play("click " + name + "\nwait 1.5\nclick " + name + "\nframes 40\n", "capital screen")) return false;
        }
        return play("click stage.Capital.CloseButton\nframes 60\n", "close the capital");
    }

    // A squad of a dozen undead raised beside the most guarded object (the visit has no
    // time to gather bones) and the fight opened there as a fight card opens it.
    bool battle() {
        SQLConnection& db = mainRoot::DBConnection;
        const int city = mainRoot::map->userCity ? mainRoot::map->userCity->ID : 1;
        const Record guarded = db.execute("select m.ID, m.CellID from Map_MiniObjects m join City_UnitSquads g on "
                                          "g.MiniObjectID = m.ID and g.CityID is null join City_Units u on "
                                          "u.UnitSquadID = g.ID group by m.ID order by count(*) desc, m.ID limit 1")
                                   .first();
        if (guarded.empty()) return fail("no guarded object for a battle");
        const std::pair<const char*, Value> at[] = {{"@City", city}, {"@Cell", guarded["CellID"]}, {"@Mini", guarded["ID"]}};
        for (const std::string sql : kRaiseSquad) {
            // A statement takes exactly the parameters it names.
            Record params;
            for (const auto& [name, value] : at)
                if (sql.find(name) != std::string::npos) params.set(name, value);
            const SQLResult r = db.execute(sql, params);
            if (!r.ok) return fail("the squad could not be raised: " + r.error);
        }
        auto record = std::make_shared<BattleRecord>();
        record->UnitSquadID = db.scalar("select max(ID) from City_UnitSquads").asInt32();
        record->MiniObjectID = guarded["ID"].asInt32();
        record->CellID = guarded["CellID"].asInt32();
        mainRoot::map->actions->other_SetNewBattle(record);
        if (!waitFor("b_Battle", 300)) return fail("the battle never opened");
        return fightOut();
    }

    // The running battle to its results, which are closed.
    bool fightOut() {
        // A battle opened in hand placement starts from its pause button.
        if (driver().find("stage.b_Battle.pauseButton")) play("click stage.b_Battle.pauseButton\nframes 5\n", "start");
        for (int i = 0; i < 12000 && !driver().find("stage.b_Battle.closeButton") && !driver().find("status"); ++i)
            driver().frames(1);
        driver().frames(30);
        if (!play("click closeButton\nframes 60\n", "close the results")) return false;
        for (int i = 0; i < 300 && driver().find("b_Battle"); ++i) driver().frames(1);
        return driver().find("b_Battle") ? fail("the battle never closed") : true;
    }

    // The game menu's help, a chapter with its video played for a while, the help closed.
    bool help() {
        if (!play("click menuButton\nframes 30\nclick stage.GameMenu.Help\nframes 30\n", "help")) return false;
        auto screen = app->stage().getChildByName<THelp>("Help");
        if (!screen) return fail("the help never opened");
        screen->showChapter(9);
        driver().frames(150);
        std::weak_ptr<THelp> shown = screen;
        screen.reset();
        if (!play("click stage.Help.closeButton\nframes 60\n", "close the help")) return false;
        return shown.expired() ? true : fail("the help screen was kept after it closed");
    }

    bool fail(const std::string& why) {
        failure = why;
        return false;
    }

    std::unique_ptr<Application> app;
    std::string failure;
};

} // namespace

int run(const std::string& resultFile) {
    const fs::path storage = fs::temp_directory_path() / ("vaelgrim-memoryplay-" + std::to_string(::getpid()));
    fs::remove_all(storage);
    fs::create_directories(storage);
    std::map<std::string, double> figures;
    std::string failure;
    {
        Visit visit(storage);
        auto settle = [&](const char* figure) {
            visit.driver().frames(120); // past the frames an unused texture is kept
            ImageLoader::waitIdle();
            figures[figure] = residentMb();
        };
        // VAELGRIM_MEMORY_TURNS plays fewer (or more) turns while the visit itself is worked on.
        const char* turns = std::getenv("VAELGRIM_MEMORY_TURNS");
        // The peak so far after each part shows which part sets it.
        auto peak = [&](const char* part) {
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            figures[std::string("peak_after_") + part + "_mb"] = double(usage.ru_maxrss) / 1024.0;
            return true;
        };
        bool ok = visit.newGame() && peak("new_game") && visit.turns(turns ? std::atoi(turns) : 50) && peak("turns") &&
                  visit.capital() && peak("capital");
        if (ok) settle("map_rss_mb");
        if (ok) figures["map_textures_mb"] = double(visit.app->renderer()->stats().cachedBytes) / (1024.0 * 1024.0);
        ok = ok && visit.battle() && peak("battle");
        if (ok) settle("after_battle_rss_mb");
        ok = ok && visit.help() && peak("help");
        if (ok) settle("after_help_rss_mb");
        failure = visit.failure;
        if (!ok && failure.empty()) failure = "the visit stopped";
    }
    std::error_code ec;
    fs::remove_all(storage, ec);
    std::ofstream out(resultFile);
    for (const auto& [name, mb] : figures) out << name << ' ' << mb << '\n';
    if (!failure.empty()) out << "failure " << failure << '\n';
    return failure.empty() ? 0 : 1;
}

namespace {

void BM_PeakMemoryOfAPlay(benchmark::State& state) {
    const fs::path result = fs::temp_directory_path() / ("vaelgrim-memoryplay-" + std::to_string(::getpid()) + ".txt");
    double peakMb = 0;
    std::map<std::string, double> figures;
    std::string failure;
    for (auto _ : state) {
        fs::remove(result);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string file = result.string();
            ::execl("/proc/self/exe", "vaelgrim-bench", "--memory-play", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        peakMb = std::max(peakMb, double(usage.ru_maxrss) / 1024.0);
        std::ifstream in(result);
        std::string name;
        while (in >> name) {
            if (name == "failure") {
                std::getline(in, failure);
                break;
            }
            in >> figures[name];
        }
        if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failure = "the visit ended with status " + std::to_string(status);
    }
    fs::remove(result);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["peak_rss_mb"] = peakMb;
    for (const auto& [name, mb] : figures) state.counters[name] = mb;
}
BENCHMARK(BM_PeakMemoryOfAPlay)->Name("PeakMemoryOfAPlay")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace vaelgrim::memoryplay
