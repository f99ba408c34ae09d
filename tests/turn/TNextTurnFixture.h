/*
 * Sets up a throwaway game on disk and runs the turn engine on it, with recording doubles in place
 * of the rules and the screen. start() copies data.db, builds the test world into it over a
 * connection of its own, applies the test's statements and calls load(), which loads the map and
 * ties panel, rules, screen and engine together. The fake rules and the query helpers share
 * mainRoot::DBConnection, so a test sees the rows the turn wrote. The options and realRules are
 * read during start(), so a test has to set them before that call.
 */
#pragma once

#include "world/GameFixture.h"
#include "data/TestDatabase.h"
#include "turn/TNextTurn.h"
#include "turn/TurnRules.h"
#include "turn/TurnScreen.h"
#include "turn/TurnPlay.h"
#include "turn/TurnWorld.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/OrphanRows.h"
#include "world/rules/StatsGroups.h"
#include "world/rules/THero.h"
#include "world/rules/TProcQuestEvents.h"
#include "world/rules/WorldRules.h"
#include "turn/WorldTurnRules.h"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vaelgrim::turntest {

// The shared rules as a recording stand-in with the database effects the turn relies on.
class FakeRules : public TurnRules {
public:
    std::vector<std::string> calls;
    bool foundGrail = false;
    std::vector<int> summoned;

    SQLConnection& db() { return mainRoot::DBConnection; }

    // Absent optionals become SQL null. Only equipment gets a stats group; for anything else, or
    // when createWith yields nothing, StatsGroupID is null too.
    std::int64_t objectAdd(int ObjectID, std::optional<int> UnitID, std::optional<int> CityID, std::optional<int> QualityID,
                           bool Equipment, std::optional<int> UnitSquadID) override {
        calls.push_back("objectAdd " + std::to_string(ObjectID));
        Value group;
        if (Equipment) {
            StatsGroups groups(db());
            if (auto g = groups.createWith({{2, 1}, {4, 1}})) group = *g;
        }
        auto opt = [](std::optional<int> v) { return v ? Value(*v) : Value(); };
        db().execute("insert into City_Objects (ObjectID, CityID, UnitSquadID, UnitID, QualityID, StatsGroupID)"
                     " values (@O, @C, @S, @U, @Q, @G)",
                     {{"@O", ObjectID}, {"@C", opt(CityID)}, {"@S", opt(UnitSquadID)}, {"@U", opt(UnitID)},
                      {"@Q", opt(QualityID)}, {"@G", group}});
        // Counts on the row just inserted having the highest ID, so no other insert into
        // City_Objects may come between.
        return db().scalar("select max(ID) from City_Objects").asInt();
    }
    // The ids are pasted into the "in (...)" list, so they must be comma-separated numbers such as
    // "3,7". Objects of loot group 6 stay with their squad; the rest move to city 1.
    void fromSquadsToStorage(const std::string& ids) override {
        calls.push_back("toStorage " + ids);
        db().execute("update City_Objects set CityID = 1, UnitSquadID = null where UnitSquadID in (" + ids +
                     ") and ObjectID not in (select ID from Ref_Objects where LootGroupID = 6)");
    }
    // Each row must carry ID, the key in Undead_Composition, and CityObjectID, the piece it links.
    // Both lists are gathered first, then the links are deleted and the pieces handed to
    // removeOwners.
    void brokenBones(const std::vector<Record>& rows) override {
        calls.push_back("brokenBones " + std::to_string(rows.size()));
        IdList pieces, links;
        for (const Record& r : rows) {
            pieces.add(r["CityObjectID"].asInt());
            links.add(r["ID"].asInt());
        }
        links.execute(db(), "delete from Undead_Composition where ID in ");
        StatsGroups(db()).removeOwners(StatsGroups::Owner::Pieces, pieces);
    }
    // Takes the lower bound instead of drawing, so a range of 2 to 5 gives 2 and tests can expect
    // exact qualities.
    int genQuality(int from, int) override { return from; }
    void summon(const std::shared_ptr<Cell>& cell) override {
        calls.push_back("summon " + std::to_string(cell->ID));
        summoned.push_back(cell->ID);
        db().execute("delete from Map_Treasures where ObjectID is null and CellID = " + std::to_string(cell->ID));
        db().execute("update Cells set SurfaceMainID = 3, MapObjectID = null where ID in (select nID from selectNearestCell"
                     " where CenterID = " + std::to_string(cell->ID) + ")");
        // Nothing in this class sets it back, so hasFoundGrail() answers true for the rest of the
        // test; SetUp makes a new FakeRules for the next one.
        foundGrail = true;
    }
    void arrived(const std::shared_ptr<Cell>& cell, int squad) override {
        calls.push_back("arrived " + std::to_string(cell->ID) + " " + std::to_string(squad));
    }
    void cellExplored(const std::shared_ptr<Cell>& cell, int squad) override {
        calls.push_back("explored " + std::to_string(cell->ID) + " " + std::to_string(squad));
    }
    std::shared_ptr<BattleRecord> battleRecord(const Record&) override { return nullptr; }
    void openMainQuest(int ID) override { calls.push_back("mainQuest " + std::to_string(ID)); }
    bool hasFoundGrail() override { return foundGrail; }
    void updateCostSkill10() override { calls.push_back("costSkill10"); }

    // Matches the start of a recorded call: "mainQuest" counts both "mainQuest 1" and "mainQuest
    // 2". For the same reason "explored 1" also counts "explored 12 3", so end a cell number with
    // a space to pin it.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

// What the turn shows, recorded. Clearing the day empties the news column as the map
// screen's does, so that a column holds one day's cards.
class FakeScreen : public TurnScreen {
public:
    // Not owned. It is null until load() points it at the fixture's panel, which has to outlive
    // every clearDay().
    FakePanel* panel = nullptr;
    std::vector<std::string> calls;
    // The message to the player on show, "" when none is (or it was closed).
    std::string alert, alertCaption;

    void clearDay() override {
        calls.push_back("clearDay");
        if (panel) panel->news.clear();
    }
    void markAttackCost() override { calls.push_back("markAttackCost"); }
    void showDefeat() override { calls.push_back("showDefeat"); }
    // A later message overwrites the earlier one, so alert holds just the last;
    // count("tellPlayer") says how many there were.
    void tellPlayer(const std::string& caption, const std::string& text) override {
        calls.push_back("tellPlayer");
        alertCaption = caption;
        alert = text;
    }
    // Compares the whole entry, unlike the prefix match of FakeRules::count.
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

// A loaded game without a stage: the world is written to Saves/Game_Current.sav in a
// private storage directory, loaded by the map, and given an engine that shows what
// it would show on a recording screen.
class TNextTurnFixture : public test::GameFixture {
protected:
    std::shared_ptr<Map> map;
    std::shared_ptr<FakePanel> panel;
    std::shared_ptr<FakeRules> rules;
    std::shared_ptr<FakeScreen> screen;
    std::shared_ptr<TNextTurn> engine;
    std::filesystem::path storage;
    std::filesystem::path saves;
    std::filesystem::path game;
    std::vector<std::string> log;
    TurnWorldOptions options;
    // The running game's rules (action catalogue, hero, quest listener, demon land)
    // instead of the recording stand-in.
    bool realRules = false;
    // Filled only with realRules. The fixture holds it while the game runs and lets go of it
    // before the map.
    std::shared_ptr<TProcQuestEvents> questEvents;

    void SetUp() override {
        GameFixture::SetUp();
        Log::setSink([this](std::string_view line) { log.emplace_back(line); });
        // Process ID and counter together give each test its own directory, even when several test
        // processes run at once.
        static int counter = 0;
        storage = std::filesystem::temp_directory_path() /
                  ("vaelgrim-turn-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        saves = storage / "Saves";
        std::filesystem::create_directories(saves);
        // Game data is read from the test data directory while everything written lands in the
        // private storage.
        FileSystem::instance().setRoots(test::dataDir(), storage);
        game = saves / "Game_Current.sav";
        mainRoot::gScale = 0.25; // small cells keep the headless drawing cheap
        // Tests look for English phrases in what the player is told, so the texts must be loaded
        // before a turn runs.
        LanguageTexts::parse(test::readFile(test::dataDir() / "Languages" / "English.xml"), mainRoot::LanguageSettings);
        // The icons a turn shows, so cards and cells carry real pictures.
        TextureGroup& icons = mainRoot::Textures.groupOrCreate("Icons");
        for (const char* name : {"BrokenBone", "Rats", "Excavations", "MapTeleport", "Fight", "Finished", "Exploration",
                                 "Attention", "Buildings", "Done", "Adviser", "Robbery", "Seized", "Defended", "Move"})
            icons.set(name, std::make_shared<BitmapData>(4, 4, 0xFF808080));
        rules = std::make_shared<FakeRules>();
        screen = std::make_shared<FakeScreen>();
        // A fixed seed makes the random draws of a turn repeat from run to run.
        Random::instance().seed(12345);
    }

    void TearDown() override {
        questEvents.reset();
        // The map is null when start() stopped at a failed assertion before load() made one.
        if (map) map->free();
        map.reset();
        mainRoot::map.reset();
        engine.reset();
        panel.reset();
        GameFixture::TearDown();
        mainRoot::LanguageSettings = LanguageTexts{};
        mainRoot::Textures.clear();
        // The sink set in SetUp captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        Log::setSink({});
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing; leftovers in the temporary
        // directory do not fail a test.
        std::filesystem::remove_all(storage, ec);
    }

    // Builds the world, runs the statements on it, and loads it.
    void start(const std::vector<std::string>& statements = {}) {
        std::filesystem::copy_file(test::dataDir() / "data.db", game, std::filesystem::copy_options::overwrite_existing);
        {
            // The block ends this connection's life before load() opens the same file.
            SQLConnection db;
            ASSERT_TRUE(db.open(game, SQLConnection::Mode::ReadWrite));
            TurnWorld world(options);
            ASSERT_TRUE(world.build(db));
            // The statements run in order on the finished world. The first that fails ends start()
            // with its SQL in the message, and load() is not reached.
            for (const std::string& sql : statements) ASSERT_TRUE(db.execute(sql).ok) << sql;
        }
        load();
    }

    // The game as loading builds it, with the engine.
    void load() {
        // Comes before the map is loaded, so the installed rules are already in place while it
        // loads.
        if (realRules) WorldRules::install();
        panel = std::make_shared<FakePanel>();
        map = loadTurnMap(stage.get(), game, panel);
        ASSERT_TRUE(map);
        std::shared_ptr<TurnRules> turnRules = rules;
        if (realRules) {
            map->hero = MapScreens::hero(*map);
            MapScreens::heroFillData(*map->hero);
            questEvents = MapScreens::questEvents(*map);
            turnRules = std::make_shared<WorldTurnRules>(*map);
        }
        screen->panel = panel.get();
        engine = std::make_shared<TNextTurn>(*map, turnRules, screen);
        // Code that reaches the engine through the map gets the same object the test drives.
        map->NextTurn = engine;
    }

    SQLConnection& db() { return mainRoot::DBConnection; }

    // A squad of the player with one ready undead: the vitae (with the scouting and
    // digging stats given) and a full skeleton whose bones break on day `expired`.
    struct SquadSpec {
        int cell = 1;
        // These are pasted into the SQL as they stand: "null" gives SQL null and "2" a number.
        std::string goal = "null", inWay = "null", target = "null", ready = "null", mini = "null";
        int scout = 0, dig = 0, expired = 500;
    };
    // Inserts the squad, its one unit, then the unit's pieces, each found again by max(ID), so the
    // inserts must keep this order. Call it after start(), as it writes to the loaded game's
    // database.
    int addSquad(const SquadSpec& s) {
        exec("insert into City_UnitSquads (Title, CityID, CellID, Goal, InWay, TargetCellID, MiniObjectID) values ('Test " +
             std::to_string(count("select count(*) from City_UnitSquads") + 1) + "', 1, " + std::to_string(s.cell) + ", " +
             s.goal + ", " + s.inWay + ", " + s.target + ", " + s.mini + ")");
        const int squad = int(count("select max(ID) from City_UnitSquads"));
        exec("insert into City_Units (UnitID, CityID, UnitSquadID, QualityID, ReadyAfter) values (1, 1, " +
             std::to_string(squad) + ", 1, " + s.ready + ")");
        const std::string unit = std::to_string(count("select max(ID) from City_Units"));
        // Sixteen pieces: the vitae (12) and fifteen bones, eight of them of kind 3. Each gets its
        // own stats group.
        for (int kind : {12, 3, 3, 3, 3, 3, 3, 3, 3, 11, 53, 54, 55, 55, 56, 56}) {
            StatsGroups groups(db());
            std::vector<StatsGroups::Stat> stats{{1, 2}};
            // Only the vitae carries the squad's stats: with scout 3 and dig 1 its group is {7,
            // 1}, {8, 3}, {6, 1}, while a bone keeps {1, 2}.
            if (kind == 12) stats = {{7, 1}, {8, s.scout}, {6, s.dig}};
            const auto g = groups.createWith(stats);
            exec("insert into City_Objects (ObjectID, QualityID, StatsGroupID) values (" + std::to_string(kind) + ", 1, " +
                 std::to_string(*g) + ")");
            // max(ID) picks the object inserted just above. The vitae's Expired is null, so it has
            // no breaking day; the bones share s.expired.
            exec("insert into Undead_Composition (CityObjectID, CityUnitID, Expired) values ((select max(ID) from City_Objects), " +
                 unit + ", " + (kind == 12 ? std::string("null") : std::to_string(s.expired)) + ")");
        }
        return squad;
    }
    // Counts every composition row of the squad's units, the vitae included, so a fresh addSquad()
    // squad gives 16.
    std::int64_t bonesOf(int squad) {
        return count("select count(*) from Undead_Composition uc join City_Units u on u.ID = uc.CityUnitID where u.UnitSquadID = " +
                     std::to_string(squad));
    }
    // Reads the first value of any query as a number, so it serves for max(ID) or a single column
    // as well as for counts.
    std::int64_t count(const std::string& sql) { return db().scalar(sql).asInt(); }
    Value scalar(const std::string& sql) { return db().scalar(sql); }
    // A failed assertion here leaves only this helper: the test is marked failed but its next line
    // still runs.
    void exec(const std::string& sql) { ASSERT_TRUE(db().execute(sql).ok) << sql; }
    int sysDay() { return int(count("select Value from SysData where ID = 2")); }
    // Database and panel both hold the day and are moved together to stay in step. The panel
    // exists only after start().
    void setDay(int day) {
        exec("update SysData set Value = '" + std::to_string(day) + "' where ID = 2");
        panel->Day = day;
    }
    // A new description from the same options, for working out cells and coordinates; it does not
    // touch the database.
    TurnWorld world() const { return TurnWorld(options); }
    std::shared_ptr<Cell> cell(int id) { return cellOf(*map, id); }
    // Looks for the part anywhere in a line, over all lines since SetUp, so a message from an
    // earlier turn of the test also counts.
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Private stats groups nobody owns, and stat rows of no group.
    std::int64_t orphanGroups() { return count(leftovers::kStatsGroups); }
};

} // namespace vaelgrim::turntest
