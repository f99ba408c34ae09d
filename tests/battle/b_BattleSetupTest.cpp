/*
 * Checks what a battle looks like right after it is opened: the fighters read for each side, their
 * stats and start cells, the size of the field, the tables and counters, and the potion strip.
 * Most tests change rows in the BattleWorld database first and then open a target, because the
 * battle reads its sides at that moment. Side 0 is the undead and side 1 the enemy throughout.
 * Further tests cover battles that end on opening, with a reason and an info window but no writes,
 * and how the strip closes up after a drink.
 */
#include "BattleWorld.h"

#include "battle/b_FieldView.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/TextField.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// Keeps the order of the side, so the comparisons below also fix the order in which fighters are
// read.
std::vector<int> ids(const std::vector<std::unique_ptr<b_Unit>>& side) {
    std::vector<int> out;
    for (const auto& u : side) out.push_back(u->ID);
    return out;
}

struct BattleSetupTest : BattleWorld {
    // Every start cell lies in its side's block, clamped to the field.
    void expectStartBlocks() {
        const b_Field& f = battle->simulation()._grid;
        for (const auto& u : battle->units()[0]) {
            // With 21 columns the undead start in columns 15 to 20. A field under six columns wide
            // would give a negative bound, which max turns into 0.
            EXPECT_GE(u->cell->col, std::max(0, f.numCols - 6));
            EXPECT_LT(u->cell->col, f.numCols);
            EXPECT_LE(u->cell->row, std::min(6, f.numRows - 1));
            EXPECT_DOUBLE_EQ(u->x, u->cell->col * 30 + 15);
        }
        for (const auto& u : battle->units()[1]) {
            // The enemy's block is at the opposite corner: on 21 by 12 cells, columns 0 to 6 and
            // rows 6 to 11.
            EXPECT_LE(u->cell->col, std::min(6, f.numCols - 1));
            EXPECT_GE(u->cell->row, std::max(0, f.numRows - 6));
            EXPECT_LT(u->cell->row, f.numRows);
            EXPECT_DOUBLE_EQ(u->y, u->cell->row * 30 + 15);
        }
    }
};

TEST_F(BattleSetupTest, EachKindOfBattleReadsItsSidesFromTheDatabase) {
    struct Case {
        // One row per kind of battle; enemy and undead list unit IDs in the expected order, and an
        // empty city means the battle belongs to none.
        const char* name;
        b_Battle::Target target;
        std::vector<int> enemy, undead;
        int mmQuality, mapObject, surface;
        std::optional<int> city;
        int potions;
    } cases[] = {
        // Both squads at the mini object fight; only the owning squad's potions come along.
        {"mini object", miniObject(), {31, 32}, {1, 2, 3}, 1, 8, 1, std::nullopt, 2},
        {"site", site(), {33}, {4}, 3, 4, 2, std::nullopt, 0},
        {"city", city(), {34}, {5}, 2, 3, 5, 2, 0},
        // The final battle: the demon, the chosen squad with its disabled undead, the demon's land.
        {"final", final(), {35}, {6, 7}, 4, 1, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.target);
        // Stops the test here, since a closed battle need not have the sides, cell and tables read
        // below.
        ASSERT_FALSE(battle->close) << battle->closeReason;
        EXPECT_EQ(ids(battle->units()[1]), c.enemy);
        EXPECT_EQ(ids(battle->units()[0]), c.undead);
        EXPECT_EQ(battle->mmQualityID, c.mmQuality);
        EXPECT_EQ(battle->MapObjectID, c.mapObject);
        EXPECT_EQ(battle->tCityID, c.city);
        EXPECT_EQ(battle->simulation()._grid.surfaceID, c.surface);
        // The potions pointer may be null, which counts as no potions.
        EXPECT_EQ(battle->simulation().potions ? static_cast<int>(battle->simulation().potions->size()) : 0, c.potions);
        EXPECT_EQ(battle->UndeadView->rowCount(), c.undead.size());
        EXPECT_EQ(battle->EnemyView->rowCount(), c.enemy.size());
        EXPECT_EQ(battle->aiUnitQty->text(), std::to_string(c.enemy.size()));
        EXPECT_EQ(battle->pUnitQty->text(), std::to_string(c.undead.size()));
        ASSERT_TRUE(battle->cell);
        // The mini object's battle is expected in cell 2; the other targets name their cell
        // themselves.
        EXPECT_EQ(battle->cell->ID, c.target.MiniObjectID == 1 ? 2 : c.target.CellID);
        expectStartBlocks();
        // Each case opens a new battle on the same stage, so the finished one is taken off first.
        battle->parent()->removeChild(battle.get());
    }
}

TEST_F(BattleSetupTest, SidesCarryPowerStatsAndTheirTableRows) {
    open(miniObject());
    // Guard 31 wears a helm: 10 hit points, defence 1 + 2; its power counts the helm.
    EXPECT_EQ(battle->totalEnemyPower, 49 + 43);
    EXPECT_EQ(battle->enemies, "31,32");
    EXPECT_EQ(battle->enemySquadID, 10);
    const b_Unit& guard = *battle->units()[1][0];
    EXPECT_EQ(guard.TotalHP, 10);
    EXPECT_EQ(guard.Stats.get(4), 3);
    EXPECT_EQ(guard.AttackAt.size(), 3u);
    const b_Unit& undead = *battle->units()[0][0];
    EXPECT_EQ(undead.TotalHP, 28);
    EXPECT_EQ(undead.Stats.get(2), 6);
    // Row 1 is the second guard, 32, whose ID stands in the last of the three columns checked.
    const auto& row = battle->EnemyView->dataController()[1];
    EXPECT_EQ(row[0]->value().asString(), lang("Units", "ID19", "Title"));
    EXPECT_EQ(row[1]->value().asString(), "10");
    EXPECT_EQ(row[2]->value().asString(), "32");
    // The field fills half the stage; the window is centred, the tables beside it.
    const b_Field& f = battle->simulation()._grid;
    // Half of 1280 is 640, and 640 / 30 leaves 21 whole columns; half of 720 is 360, exactly 12
    // rows. The window is therefore 21 * 30 = 630 wide and starts at x 325.
    EXPECT_EQ(f.numCols, 21);
    EXPECT_EQ(f.numRows, 12);
    EXPECT_DOUBLE_EQ(battle->battlefieldWindow->x(), (1280 - 630) / 2);
    EXPECT_DOUBLE_EQ(battle->UndeadView->x(), battle->battlefieldWindow->x() + 630);
    EXPECT_DOUBLE_EQ(battle->potionStrip->y() + battle->potionStrip->height(), battle->battlefieldWindow->y());
}

TEST_F(BattleSetupTest, FightersWithoutHitPointsAreLeftOutAndTheEndIsCheckedOnce) {
    // Undead 2's stats sum to no hit points; guard 32 has none left either.
    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (1200, 1, -40)");
    // The guard's hit points are set to 0 directly, while the undead's are pulled down by an extra
    // negative row, so both ways of having none are covered.
    run("update Ref_StatsGroupList set Quantity = 0 where StatsGroupID = 2032 and StatsID = 1");
    open(miniObject());
    EXPECT_EQ(ids(battle->units()[0]), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(battle->units()[1]), (std::vector<int>{31}));
    EXPECT_EQ(battle->aiUnitQty->text(), "1");
    frames(1);
    // One guard is still standing, so leaving the other out must not end the battle at the first
    // frame.
    EXPECT_FALSE(battle->isOver());
    // Won, the fallen guard goes with the others; the undead left out stays.
    wipeOut(1);
    // Guard 32 never took the field, yet his row must go with the defeated squad.
    EXPECT_EQ(count("select count(*) from City_Units where ID in (31, 32)"), 0);
    EXPECT_EQ(count("select count(*) from City_Units where ID = 2"), 1);
    EXPECT_EQ(orphans(), 0);
}

TEST(BattleFieldSize, HalfTheStageInCellsOfTheUncutSize) {
    struct Case {
        double W, H;
        int cols, rows;
    } cases[] = {{1280, 720, 21, 12}, {1920, 1080, 21, 12}, {1280, 1024, 14, 11}, {1024, 768, 16, 12}, {300, 720, 5, 12}};
    // The third argument is the scale against a height of 720. At 1920 by 1080 it is 1.5, so a
    // cell is 45 pixels: 960 / 45 leaves 21 columns and 540 / 45 gives 12 rows, the same field as
    // at 1280 by 720.
    for (const Case& c : cases)
        EXPECT_EQ(b_Battle::fieldCells(c.W, c.H, c.H / 720), std::make_pair(c.cols, c.rows)) << c.W << "x" << c.H;
}

struct NarrowBattleTest : BattleSetupTest {
    // Half of 300 holds 5 columns, fewer than a start block is wide. The bounds in
    // expectStartBlocks then become max(0, -1) = 0 for the undead and min(6, 4) = 4 for the enemy.
    std::pair<double, double> stageSize() const override { return {300, 720}; }
};

TEST_F(NarrowBattleTest, StartCellsStayOnANarrowField) {
    open(miniObject());
    ASSERT_FALSE(battle->close);
    EXPECT_EQ(battle->simulation()._grid.numCols, 5);
    for (int i = 0; i < 20; ++i) battle->simulation().getCellForUnit(i % 2);
    expectStartBlocks();
}

TEST_F(BattleSetupTest, ABattleThatCannotBeFoughtEndsAtOnceWithTheInfoWindow) {
    struct Case {
        const char* name;
        const char* change;
        b_Battle::Target target;
        const char* reason;
    } cases[] = {
        {"guards already killed", "delete from City_Units where UnitSquadID = 10", miniObject(), "enemy"},
        {"no enabled undead", "update City_Units set ReadyAfter = 4 where ID = 4", site(), "undead"},
        {"the site is gone", "update Cells set MapObjectID = null where ID = 3", site(), "target"},
    };
    // The changes add up from case to case. Undead 4 is still disabled when the site is removed,
    // so the last case also shows that a missing target is reported ahead of missing undead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.change);
        infoWindows.clear();
        // Taken after the case's own change, so that only writes made by opening the battle would
        // show.
        const std::int64_t before = count("select total_changes()");
        open(c.target);
        EXPECT_TRUE(battle->close);
        EXPECT_EQ(battle->closeReason, c.reason);
        EXPECT_EQ(count("select total_changes()"), before) << "nothing written";
        EXPECT_FALSE(battle->stage());
        ASSERT_EQ(infoWindows.size(), 1u);
        EXPECT_EQ(infoWindows[0].title, lang("Titles", "Title100"));
        EXPECT_EQ(stage->getChildByName<DisplayObject>("MapMessagesInfo") != nullptr, true);
    }
    // The no-enemy text names the squad, the cell and the target.
    open(miniObject(), false);
    // The guards deleted in the first case are still gone, which is why this battle has no enemy
    // either. The list was not cleared before it, so its window is the last one.
    EXPECT_NE(infoWindows.back().description.find("Grave Guard"), std::string::npos);
    EXPECT_NE(infoWindows.back().description.find("1:0"), std::string::npos);
}

TEST_F(BattleSetupTest, WithoutSkillOneTheFightStartsAtOnceWithThePotions) {
    open(miniObject());
    EXPECT_TRUE(battle->forSelection.empty());
    // Without skulls to place there is nothing to wait for, and the button is not even created.
    EXPECT_FALSE(battle->pauseButton);
    auto content = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->potionStrip->source());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->name(), "ss");
    EXPECT_EQ(content->numChildren(), 2);
    const double x = battle->units()[0][0]->x, y = battle->units()[0][0]->y;
    frames(20);
    EXPECT_TRUE(battle->units()[0][0]->x != x || battle->units()[0][0]->y != y) << "the undead walk";
    // The counters keep the numbers of the start.
    wipeOut(1);
    // Both guards are dead by now, but the counter still shows the two who started.
    EXPECT_EQ(battle->aiUnitQty->text(), "2");
}

TEST_F(BattleSetupTest, ADrunkPotionLeavesTheStripAndTheOthersSlideLeft) {
    // A third potion, of quality 3, joins the two that squad 1 already carries; at 10 hit points
    // per quality it heals 30.
    run("insert into City_Objects (ID, ObjectID, UnitSquadID, QualityID) values (953, 73, 1, 3)");
    open(miniObject());
    auto content = std::dynamic_pointer_cast<DisplayObjectContainer>(battle->potionStrip->source());
    ASSERT_EQ(content->numChildren(), 3);
    EXPECT_EQ((*battle->simulation().potions)[2].Heal, 30) << "10 hit points per quality";
    const double size = content->getChildAt(0)->width();
    // Both icons are fetched now because their indexes shift once the first one is removed.
    auto second = content->getChildAt(1), third = content->getChildAt(2);
    // One drink: the first icon goes at the next frame, the others close up 2 pixels a frame.
    battle->simulation().removePotion = true;
    frames(1);
    EXPECT_EQ(content->numChildren(), 2);
    EXPECT_DOUBLE_EQ(second->x(), size - 2);
    EXPECT_DOUBLE_EQ(third->x(), 2 * size - 2);
    frames(3);
    // Four frames have passed since the drink, at 2 pixels each.
    EXPECT_DOUBLE_EQ(second->x(), size - 8);
    // As many frames as the icon has pixels is about twice what the slide needs, so the icons must
    // also stop at their new places and not run past them.
    frames(static_cast<int>(size));
    EXPECT_DOUBLE_EQ(second->x(), 0);
    EXPECT_DOUBLE_EQ(third->x(), size);
}

} // namespace
