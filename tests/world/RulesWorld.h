/*
 * Gives rule tests a live map over a small scratch database, with no real screen behind it. SetUp
 * fills the test database, reopens the same file through mainRoot::DBConnection and hangs the
 * calculations, actions, hero, city and fakes on one Map. The rules then write to that shared
 * connection and to the fakes, and tests read both back through the short query helpers. Tests
 * that need a grid call buildField themselves. TearDown releases the hero and the map before the
 * base fixture closes down.
 */
#pragma once

// A running map for the rules, headless: the small fixture world on the shared
// connection, the English texts, a stage, and fakes for the heads-up display, its two
// message columns and the turn engine.
#include "world/GameFixture.h"
#include "data/TestDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/EnglishTexts.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/interfaces/ITurnEngine.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/NullPanel.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::test {

class FakeColumn : public IMapMessages {
public:
    // The type always overwrites the action the caller set. The index is read before the push, so
    // the first card gets 0, and the card's name is that number as text.
    void addMessage(MapMessageRecord record) override {
        auto card = std::make_shared<Sprite>();
        record.action = record.type;
        record.index = static_cast<int>(buttons.size());
        card->setName(std::to_string(record.index));
        buttons.push_back({card, std::move(record)});
    }
    // Matches by card pointer, so an unknown card removes nothing. The indexes of the cards left
    // keep their gap until reOrder runs: after removing 1 from 0, 1, 2 they read 0, 2, then 0, 1.
    void removeCard(const std::shared_ptr<DisplayObject>& card) override {
        buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                     [&](const MapMessageSlot& s) { return s.button == card; }),
                      buttons.end());
    }
    void clear() override { buttons.clear(); }
    void reOrder() override {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i].data.index = static_cast<int>(i);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& s : buttons)
            out.push_back(s.data.title);
        return out;
    }
};

class FakePanel : public NullPanel {
public:
    FakePanel() {
        for (int id : {1, 2, 7, 8})
            cards[id] = {id, 0};
    }
    // Copies the stock table into the cards, so a test can compare the panel with the database. An
    // ObjectID without a card gets one here, because the map's index operator inserts it.
    void updateTitles() override {
        ++titleUpdates;
        const SQLResult stock =
            mainRoot::DBConnection.execute("select ObjectID, Quantity from City_Resources");
        for (const Record& r : stock.rows())
            cards[static_cast<int>(r["ObjectID"].asInt())].Current = static_cast<int>(r["Quantity"].asInt());
    }
    // Uses find so that asking for an unknown resource yields null and adds no card. The pointer
    // stays valid while other cards are added, since std::map does not move its entries.
    ResourceCardData* resourceCard(int ObjectID) override {
        auto it = cards.find(ObjectID);
        return it == cards.end() ? nullptr : &it->second;
    }
    IMapMessages* mapMassages() override { return &news; }
    IMapMessages* attacks() override { return &left; }
    void refreshMap() override { ++minimapRedraws; }
    std::shared_ptr<DisplayObject> heroCard() override { return hero; }

    std::map<int, ResourceCardData> cards;
    FakeColumn news, left;
    std::shared_ptr<Sprite> hero = std::make_shared<Sprite>();
    int titleUpdates = 0;
    int minimapRedraws = 0;
};

class FakeTurnEngine : public ITurnEngine {
public:
    void nextTurn() override {}
    // Keeps the request for the test to inspect and returns fixed stats as select terms: for group
    // 5 that is 10 of stat 1 and 2 of stat 7. The leading space lets the text follow an insert
    // clause directly.
    std::string genEnemyStats(const EnemyStatsRequest& request, int StatsGroupID) override {
        requests.push_back(request);
        const std::string g = std::to_string(StatsGroupID);
        return " select 1," + g + ", 10 union all select 7," + g + ", 2";
    }
    std::vector<EnemyStatsRequest> requests;
};

class RulesWorld : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A fixed seed makes the draws of a test repeat from run to run.
        Random::instance().seed(20240611);
        // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still
        // runs, possibly with no map made yet.
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.runFixture("small_world.sql"));
        ASSERT_TRUE(englishTexts());
        makeStage();
        // The map is made before the connection opens and gets its qualities here.
        map = std::make_shared<Map>();
        // The file name is taken before the close, then the shared connection opens the same file,
        // so the rules see the fixture rows loaded above.
        const std::string file = t.db.fileName();
        t.db.close();
        ASSERT_TRUE(mainRoot::DBConnection.open(file, SQLConnection::Mode::ReadWrite).ok);
        const SQLResult qualities = db().execute("select ID, Chance, StatsCoef from Ref_Qualities");
        for (const Record& q : qualities.rows())
            map->qualities[static_cast<int>(q["ID"].asInt())] = {static_cast<int>(q["ID"].asInt()),
                                                                 static_cast<int>(q["Chance"].asInt()),
                                                                 q["StatsCoef"].asDouble(), 0};
        map->startData.set("Difficult", "2");
        map->mainPanels = panel;
        panel->Day = 1;
        map->NextTurn = turn;
        // These three are built on a raw Map pointer, so the map has to outlive them.
        map->calc = std::make_shared<Calculations>(map.get());
        map->actions = std::make_shared<TActions>(map.get());
        map->hero = std::make_shared<THero>(map.get());
        map->userCity = std::make_shared<City>();
        map->userCity->ID = 1;
        map->userCity->SurfaceID = 4;
        mainRoot::map = map;
        map->hero->fillData();
        // Fills the cards from the fixture's stock, then sets the counter back so that tests count
        // only their own updates.
        panel->updateTitles();
        panel->titleUpdates = 0;
    }
    void TearDown() override {
        resetMakers();
        // The hero goes while its map still exists. Both the fixture and mainRoot hold the map, so
        // both have to let go of it.
        if (map) map->hero.reset();
        mainRoot::map.reset();
        map.reset();
        GameFixture::TearDown();
    }

    // A field with cells for the fixture's 4 x 3 grid (cell ID = Row * 4 + Col + 1).
    void buildField() {
        map->field = std::make_shared<Field>(4, 3, 128, true);
        map->field->create();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) {
                auto cell = map->field->cellAt(c, r);
                cell->ID = r * 4 + c + 1;
                cell->decor = false;
                cell->map = map.get();
                // The surface comes from the database, so a cell on the grid starts out equal to
                // its row.
                cell->SurfaceMainID = static_cast<int>(
                    db().scalar("select SurfaceMainID from Cells where ID = " + std::to_string(cell->ID))
                        .asInt());
            }
        map->userCity->capital = map->field->cellAt(0, 0);
    }
    // Turns an id back into a column and row: 7 gives (6 % 4, 6 / 4) = (2, 1). Without a field the
    // result is a new loose cell on every call, so comparing cells by pointer needs buildField
    // first.
    std::shared_ptr<Cell> cell(int id) {
        if (map->field) {
            auto c = map->field->cellAt((id - 1) % 4, (id - 1) / 4);
            if (c) return c;
        }
        auto c = std::make_shared<Cell>((id - 1) % 4, (id - 1) / 4, 128);
        c->ID = id;
        return c;
    }

    SQLConnection& db() { return mainRoot::DBConnection; }
    std::int64_t count(const std::string& sql) { return db().scalar(sql).asInt(); }
    std::vector<Record> rows(const std::string& sql) { return db().execute(sql).rows(); }
    Value one(const std::string& sql) { return db().scalar(sql); }
    // The assertion ends only this helper; the calling test goes on after a failed statement, with
    // the failure and its SQL reported.
    void run(const std::string& sql) { ASSERT_TRUE(db().execute(sql).ok) << sql; }

    // Stands behind the file that the shared connection uses, although its own connection is
    // closed in SetUp.
    TestDatabase t;
    std::shared_ptr<Map> map;
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    std::shared_ptr<FakeTurnEngine> turn = std::make_shared<FakeTurnEngine>();
};

} // namespace vaelgrim::test
