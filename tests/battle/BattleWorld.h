/*
 * Builds a small game world for each test, lets the test open a battle in it and gives it the
 * means to read the results from the database. SetUp fills a test database, hands its file over to
 * the connection the game uses and then builds the map, its field and the rule objects on top of
 * it. A test calls open() with one of the targets, ends the battle with wipeOut() or moves time on
 * with frames(), and then compares rows through count() and rowsOf(). The map and the screen
 * makers are global, so TearDown has to let go of them before the next test.
 */
#pragma once

// A running map for battles, headless: the battle fixture world on the shared
// connection, the English texts, a stage, a field of map cells, and fakes for the
// heads-up display, the info window and the end-of-game screen.
#include "world/GameFixture.h"
#include "battle/b_Battle.h"
#include "battle/b_FieldView.h"
#include "data/TestDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/EnglishTexts.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/records/InfoWindowRecord.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/NullPanel.h"
#include "world/rules/Calculations.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/rules/TProcQuestEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::test {

class BattlePanel : public NullPanel {
public:
    // Counting the calls lets a test check that the panel was refreshed, and how often.
    void updateTitles() override { ++titleUpdates; }
    double miniMapX() const override { return 900; }
    int titleUpdates = 0;
};

// What the fake end-of-game screen was opened with.
class FakeGameStatus : public Sprite {
public:
    // Tests look the screen up on the stage by this name.
    explicit FakeGameStatus(bool v) : victory(v) { setName("TGameStatus"); }
    bool victory;
};

class BattleWorld : public GameFixture {
protected:
    static constexpr int cols = 5, rows = 2;

    // The stage's size for the fixture.
    virtual std::pair<double, double> stageSize() const { return {1280, 720}; }

    void SetUp() override {
        const auto [width, height] = stageSize();
        GameFixture::SetUp();
        Random::instance().seed(7);
        // A failed assertion leaves SetUp at once, but gtest still calls TearDown, which must
        // therefore cope with a world that is only half built.
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.runFixture("battle_world.sql"));
        ASSERT_TRUE(englishTexts());
        makeStage(width, height);
        // Keeps a copy of each request for the tests and answers with an empty sprite. The
        // function holds a pointer to this fixture, so it must not be called once the test is
        // over.
        MapScreens::infoWindow = [this](const InfoWindowRecord& r) {
            infoWindows.push_back(r);
            auto w = std::make_shared<Sprite>();
            w->setName("MapMessagesInfo");
            return w;
        };
        MapScreens::gameStatus = [](bool victory) { return std::make_shared<FakeGameStatus>(victory); };
        map = std::make_shared<Map>();
        // The name is taken while the database is still open. The test's own connection is then
        // closed before the game's connection opens the same file.
        const std::string file = t.db.fileName();
        t.db.close();
        ASSERT_TRUE(mainRoot::DBConnection.open(file, SQLConnection::Mode::ReadWrite).ok);
        for (const Record& q : rowsOf("select ID, Chance, StatsCoef, Color from Ref_Qualities"))
            map->qualities[static_cast<int>(q["ID"].asInt())] = {static_cast<int>(q["ID"].asInt()),
                                                                 static_cast<int>(q["Chance"].asInt()),
                                                                 q["StatsCoef"].asDouble(),
                                                                 static_cast<int>(q["Color"].asInt())};
        // The six base bone kinds of a full skeleton with their counts and template groups.
        for (const Record& b : rowsOf("select ID, StatsGroupID from Ref_Objects where LootGroupID = 3 "
                                      "and QualityID = 1 and Texture is null order by ID"))
            map->bones[1].list.push_back({static_cast<int>(b["ID"].asInt()), static_cast<int>(b["StatsGroupID"].asInt()),
                                          b["ID"].asInt() == 3 ? 8 : (b["ID"].asInt() >= 55 ? 2 : 1)});
        map->mainPanels = panel;
        map->userCity = std::make_shared<City>();
        map->userCity->ID = 1;
        map->field = std::make_shared<Field>(cols, rows, 128, true);
        map->field->create();
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                auto cell = map->field->cellAt(c, r);
                // IDs run along the rows and start at 1, matching the Cells table: column 2 of row
                // 0 is cell 3, column 1 of row 1 is cell 7.
                cell->ID = r * cols + c + 1;
                cell->decor = false;
                cell->map = map.get();
                // A cell with nothing on it has a null MapObjectID in the table, which becomes 0
                // on the map.
                const Record row = db().execute("select SurfaceMainID, coalesce(MapObjectID, 0) MapObjectID from Cells "
                                                "where ID = " + std::to_string(cell->ID))
                                       .first();
                cell->SurfaceMainID = static_cast<int>(row["SurfaceMainID"].asInt());
                cell->MapObjectID = static_cast<int>(row["MapObjectID"].asInt());
            }
        map->userCity->capital = map->field->cellAt(0, 0);
        mainRoot::map = map;
        // The rule objects are given a bare pointer to the map and do not keep it alive.
        map->calc = std::make_shared<Calculations>(map.get());
        map->actions = std::make_shared<TActions>(map.get());
        map->hero = std::make_shared<THero>(map.get());
        map->hero->fillData();
        quests = std::make_shared<TProcQuestEvents>(map.get());
    }
    void TearDown() override {
        // Battle, quests and hero go before the map, since the quests and the hero were made with
        // a bare pointer to it.
        battle.reset();
        quests.reset();
        // The map is missing if SetUp stopped early.
        if (map) map->hero.reset();
        resetMakers();
        // The global and the fixture both own the map, so both have to let go before the base
        // fixture is taken down.
        mainRoot::map.reset();
        map.reset();
        GameFixture::TearDown();
    }

    // The battle for a target, made as the action catalogue makes it.
    std::shared_ptr<b_Battle> open(b_Battle::Target target, bool show = true) {
        battle = std::make_shared<b_Battle>(target);
        // A battle can already be closed when its constructor returns, and then it is not shown.
        // Tests check battle->close before they go on.
        if (show && !battle->close) stage->addChild(battle);
        return battle;
    }
    // The first number is the attacking squad: tests look for loot under squad 1 after this target
    // and under squad 4 after city(). The last value is set only for the final battle.
    static b_Battle::Target miniObject() { return {1, 1, 0, false}; }
    static b_Battle::Target site() { return {3, -2, 3, false}; }
    static b_Battle::Target city() { return {4, -2, 4, false}; }
    static b_Battle::Target final() { return {5, -2, 1, true}; }

    void frames(int n) {
        // One frame is a thirtieth of a second, so frames(60) covers two seconds.
        for (int i = 0; i < n; ++i) stage->advanceFrame(1.0 / 30);
    }
    // Every fighter of a side falls, so the battle ends.
    void wipeOut(int side) {
        // Fighters that have already fallen are passed over and keep the value they fell with.
        // Tests read the results straight after this call without advancing a frame, so the end of
        // the battle has to run inside it.
        for (auto& u : battle->units()[side])
            if (u->HealthPoints() > 0) u->HealthPoints(0);
    }

    SQLConnection& db() { return mainRoot::DBConnection; }
    std::int64_t count(const std::string& sql) { return db().scalar(sql).asInt(); }
    std::vector<Record> rowsOf(const std::string& sql) { return db().execute(sql).rows(); }
    // The assertion only leaves this helper. The test itself is marked as failed but carries on.
    void run(const std::string& sql) { ASSERT_TRUE(db().execute(sql).ok) << sql; }

    // Stats groups no piece or unit owns (above the shipped templates), list rows of no
    // group, and pieces or compositions that point at nothing.
    std::int64_t orphans() {
        // Adds six counts, so 0 means that none of these leftovers exists. A test that adds a
        // stats group of its own above 44 must delete it before asking.
        return count("select (select count(*) from Ref_StatsGroup g where g.ID > 44 "
                     "  and not exists (select 1 from City_Objects o where o.StatsGroupID = g.ID) "
                     "  and not exists (select 1 from City_Units u where u.StatsGroupID = g.ID)) "
                     "+ (select count(*) from Ref_StatsGroupList l "
                     "  where not exists (select 1 from Ref_StatsGroup g where g.ID = l.StatsGroupID)) "
                     "+ (select count(*) from City_Objects o where o.UnitID is not null "
                     "  and not exists (select 1 from City_Units u where u.ID = o.UnitID)) "
                     "+ (select count(*) from City_Objects o where o.StatsGroupID is not null "
                     "  and not exists (select 1 from Ref_StatsGroup g where g.ID = o.StatsGroupID)) "
                     "+ (select count(*) from Undead_Composition c "
                     "  where not exists (select 1 from City_Objects o where o.ID = c.CityObjectID)) "
                     "+ (select count(*) from City_Units u where u.UnitSquadID is not null "
                     "  and not exists (select 1 from City_UnitSquads s where s.ID = u.UnitSquadID))");
    }

    TestDatabase t;
    std::shared_ptr<Map> map;
    // Made with the fixture and shared with the map, so a test can read what the game did to the
    // panel.
    std::shared_ptr<BattlePanel> panel = std::make_shared<BattlePanel>();
    std::shared_ptr<b_Battle> battle;
    std::shared_ptr<TProcQuestEvents> quests;
    std::vector<InfoWindowRecord> infoWindows;
};

} // namespace vaelgrim::test
