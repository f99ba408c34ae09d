/*
 * Fights whole battles from a fight card on the map, through the battle screen and back, then
 * checks the result, the loot and the database. The fixture installs the battle screen on top of
 * BattleWorld, and its fight helper seeds the random generator, starts the battle through the
 * map's actions, steps the stage until the fight is over and clicks the close button. The seed has
 * to be set before the battle starts, or a run could not be repeated. Other tests let a script
 * play the fight or take the enemy away beforehand.
 */
#include "BattleWorld.h"

#include "battle/TacticalBattle.h"
#include "kit/asButton.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ScriptRunner.h"
#include "platform/display/TextField.h"
#include "world/records/BattleRecord.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

struct BattleFlowTest : BattleWorld {
    void SetUp() override {
        BattleWorld::SetUp();
        TacticalBattle::install();
    }
    void TearDown() override {
        // battleScreen belongs to the class and not to one fixture, so a value left here would
        // last into the next test.
        TActions::battleScreen = nullptr;
        BattleWorld::TearDown();
    }
    std::shared_ptr<BattleRecord> fightCard() {
        // A fight card carries the squad's row with UnitSquadID set to its ID.
        Record row = db().execute("select * from City_UnitSquads where ID = 1").first();
        auto record = std::make_shared<BattleRecord>(BattleRecord::fromRow(row, "ID", "CellID"));
        return record;
    }
    struct Outcome {
        bool victory = false;
        long frames = 0;
        std::vector<Record> carried;
    };
    // The fight card's battle, fought out on the stage frame by frame, then closed.
    Outcome fight(std::uint64_t seed) {
        Random::instance().seed(seed);
        auto record = fightCard();
        map->actions->other_SetNewBattle(record);
        EXPECT_EQ(record->MapObjectID, 8);
        auto screen = stage->getChildByName<b_Battle>("b_Battle");
        EXPECT_TRUE(screen);
        // ASSERT_TRUE works only in functions returning void, so a missing screen is reported
        // above and an empty Outcome (no victory, 0 frames) goes back.
        if (!screen) return {};
        long n = 0;
        // The cap of 6000 frames, 200 seconds at 30 frames a second, keeps an endless battle from
        // hanging the run; the check after the loop then fails.
        while (!screen->isOver() && n < 6000) {
            stage->advanceFrame(1.0 / 30);
            ++n;
        }
        EXPECT_TRUE(screen->isOver());
        // Read before the screen is closed. ID sets the order but is not selected, so two outcomes
        // compare by what is carried and not by row IDs.
        Outcome out{screen->victory, n, rowsOf("select ObjectID, QualityID, StatsGroupID from City_Objects "
                                              "where UnitSquadID = 1 order by ID")};
        DisplayDriver driver(stage);
        EXPECT_TRUE(driver.findByName("closeButton"));
        if (auto button = driver.findByName("closeButton")) driver.click(*driver.centreOf(*button));
        EXPECT_FALSE(screen->stage()) << "closing returns to the map";
        return out;
    }
};

TEST_F(BattleFlowTest, AFightCardsBattleRunsToItsResultsAndBackToTheMap) {
    const int updates = panel->titleUpdates;
    const Outcome a = fight(21);
    EXPECT_GT(a.frames, 1);
    EXPECT_TRUE(a.victory) << "three undead beat the two guards";
    // A lost battle is reported once above, without further failures about loot that was not won.
    if (a.victory) {
        EXPECT_EQ(panel->titleUpdates, updates + 1) << "the heads-up display shows the loot";
        EXPECT_FALSE(a.carried.empty());
    }
    EXPECT_EQ(orphans(), 0);
}

TEST_F(BattleFlowTest, TheSameSeedFightsTheSameBattle) {
    // Two copies of the same world: the battle and its loot repeat frame for frame.
    const std::string file = db().fileName();
    const std::string copy = file + ".copy";
    std::filesystem::copy_file(file, copy);
    const Outcome a = fight(5);
    // The connection must be closed before its file is overwritten. Reopening under the same name
    // then gives the second fight the rows the first one started from.
    db().close();
    std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(db().open(file, SQLConnection::Mode::ReadWrite).ok);
    // The hero object outlives the swap of files, so it is filled again from the restored rows.
    map->hero->fillData();
    const Outcome b = fight(5);
    EXPECT_EQ(a.victory, b.victory);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.carried, b.carried);
}

TEST_F(BattleFlowTest, AScriptFightsAFightCardsBattleToTheResultsAndBack) {
    Random::instance().seed(21);
    map->actions->other_SetNewBattle(fightCard());
    DisplayDriver driver(stage);
    ScriptRunner runner(driver);
    const ScriptRunner::Result r = runner.runFile((fixturesDir() / "battle" / "fight.script").string());
    EXPECT_EQ(r.exitCode, 0) << "line " << r.line << ": " << r.message;
    EXPECT_EQ(panel->titleUpdates, 1);
    EXPECT_EQ(count("select RespawnAfter from City_UnitSquads where ID = 10"), 20);
}

TEST_F(BattleFlowTest, NothingToFightClearsTheOrdersThroughTheActionCatalogue) {
    run("delete from City_Units where UnitSquadID = 10");
    map->actions->other_SetNewBattle(fightCard());
    EXPECT_FALSE(stage->getChildByName<b_Battle>("b_Battle"));
    ASSERT_EQ(infoWindows.size(), 1u);
    // The card names squad 1 only, yet squad 2 must lose its orders too, hence a count of 2.
    EXPECT_EQ(count("select count(*) from City_UnitSquads where ID in (1, 2) and Goal is null and MiniObjectID is null"), 2);
}

} // namespace
