/*
 * Drives the rules of single fighters frame by frame, with every random draw scripted. A fighter
 * chooses a target and a path, walks 1.5 units a frame, and strikes on the frames of its 30-frame
 * cycle that its attack speed allows, unless a potion is drunk instead. Tests place fighters, call
 * start, and then either step the whole simulation or call one fighter's onEnterFrame so that the
 * others stand still. Setting currFrame to 2 puts a fighter straight on its first strike frame.
 * Cell centres lie at 15 + 30 * index, which gives the coordinates expected throughout.
 */
#include "BattleTestSupport.h"

#include "battle/BattleObserver.h"
#include "battle/BattleSimulation.h"
#include "battle/b_Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace vaelgrim;
using vaelgrim::test::fighterAt;
using vaelgrim::test::ScriptedDraws;

namespace {

struct Fixture : ::testing::Test {
    // Declared before the simulation, which takes it in its initializer: members are built in the
    // order of declaration.
    ScriptedDraws draws;
    BattleSimulation sim{1, 21, 12, draws};
};

using b_UnitTest = Fixture;

TEST_F(b_UnitTest, StrikeCycleTable) {
    // Strikes start at frame 2 and fall within the first 20 frames. The gap shrinks with speed: 10
    // frames at 2, 6 at 3, 4 at 4 and 5, and 2 from 6 upwards, where more speed adds nothing. A
    // missing stat behaves like speed 0.
    const std::vector<std::pair<std::optional<int>, std::vector<int>>> table = {
        {std::nullopt, {}},
        {0, {}},
        {1, {2}},
        {2, {2, 12}},
        {3, {2, 8, 14}},
        {4, {2, 6, 10, 14, 18}},
        {5, {2, 6, 10, 14, 18}},
        {6, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {7, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {8, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {9, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {10, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {11, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {12, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
    };
    for (const auto& [speed, frames] : table) {
        b_Unit u(0, 1, sim);
        u.addStat(1, 10);
        if (speed) u.addStat(7, *speed);
        EXPECT_EQ(u.AttackAt, frames) << (speed ? *speed : -1);
    }
}

// One strike with its stats as id and quantity pairs. The field asked lists the ranges that must
// be requested, in order, so a draw too many or in the wrong place fails even if the damage is
// right.
struct DamageCase {
    const char* name;
    std::vector<std::pair<int, int>> attacker, target;
    std::vector<double> draws; // forced, in the order they are asked for
    int damage;
    std::vector<std::pair<double, double>> asked;
};

TEST_F(b_UnitTest, DamageWithForcedDraws) {
    // Attack 10 counts as 12, so defence 5 leaves 7, and a critical hit doubles it to 24 and
    // leaves 19. The critical draw comes first and only if the attacker has stat 5; the evasion
    // draw follows only if the target has defence. A draw at or below 0.33 times defence evades:
    // 1.65 for defence 5, while defence 100 would give 33 and is capped at 30. A hit deals at
    // least 1, a miss 0.
    const std::vector<DamageCase> cases = {
        {"plain hit", {{2, 10}, {5, 10}}, {{1, 50}, {4, 5}}, {50, 50}, 7, {{1, 100}, {0, 100}}},
        {"critical hit", {{2, 10}, {5, 10}}, {{1, 50}, {4, 5}}, {10, 50}, 19, {{1, 100}, {0, 100}}},
        {"evaded at 0.33 x defence", {{2, 10}}, {{1, 50}, {4, 5}}, {1.65}, 0, {{0, 100}}},
        {"just not evaded", {{2, 10}}, {{1, 50}, {4, 5}}, {1.66}, 7, {{0, 100}}},
        {"evasion capped at 30", {{2, 200}}, {{1, 50}, {4, 100}}, {30}, 0, {{0, 100}}},
        {"above the cap hits", {{2, 200}}, {{1, 50}, {4, 100}}, {30.01}, 140, {{0, 100}}},
        {"defence floor of 1", {{2, 1}}, {{1, 50}, {4, 20}}, {90}, 1, {{0, 100}}},
        {"no defence: no draw, no reduction", {{2, 10}}, {{1, 50}}, {}, 12, {}},
        {"attack rounds halves up", {{2, 5}}, {{1, 50}}, {}, 6, {}},
        {"no attack still deals 1", {}, {{1, 50}}, {}, 1, {}},
        {"a critical miss stays 0", {{2, 10}, {5, 100}}, {{1, 50}, {4, 10}}, {1, 0}, 0, {{1, 100}, {0, 100}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        b_Unit attacker(0, 1, sim), target(0, 18, sim);
        for (auto [id, q] : c.attacker) attacker.addStat(id, q);
        for (auto [id, q] : c.target) target.addStat(id, q);
        attacker.enemy = &target;
        // The scripted source is shared by the cases, so the record of the previous one is dropped
        // before the next strike.
        draws.asked.clear();
        draws.values.assign(c.draws.begin(), c.draws.end());
        EXPECT_EQ(attacker.setDemage(), c.damage);
        EXPECT_EQ(draws.asked, c.asked);
        // Nothing may be left over: each forced draw has to be used.
        EXPECT_TRUE(draws.values.empty());
    }
}

// Counts the simulation's calls. The result is optional so that a battle that has not ended
// differs from one that ended in defeat.
struct Recorder : BattleObserver {
    int assigned = 0, shown = 0, fell = 0, potions = 0;
    std::optional<bool> over;
    void healthAssigned(b_Unit&) override { ++assigned; }
    void healthShown(b_Unit&) override { ++shown; }
    void fighterFell(b_Unit&) override { ++fell; }
    void potionDrunk(b_Unit&, BattlePotionRecord&) override { ++potions; }
    void battleOver(bool v) override { over = v; }
};

TEST_F(b_UnitTest, PotionAt39Of100IsDrunkInsteadOfTheStrike) {
    Recorder rec;
    sim.observer = &rec;
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 5, {{1, 100}, {2, 10}, {7, 1}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 6, 6, {{1, 100}, {2, 1}});
    // The last number is what the potion heals. The list is taken in order, so the first one
    // brings 39 to 49 and the stronger second one stays unused.
    sim.potions = std::vector<BattlePotionRecord>{{501, 73, 10}, {502, 73, 30}};
    sim.start();
    undead.HealthPoints(39);
    undead.currFrame = 2; // its strike frame
    sim.step();
    EXPECT_EQ(undead.HealthPoints(), 49);
    EXPECT_TRUE((*sim.potions)[0].Used);
    EXPECT_FALSE((*sim.potions)[1].Used);
    EXPECT_TRUE(sim.removePotion);
    EXPECT_EQ(enemy.HealthPoints(), 100);
    EXPECT_EQ(undead.currFrame, 2) << "the cycle waits on the strike frame";
    EXPECT_EQ(rec.potions, 1);

    // The flag is lowered by hand, so that the check at the end shows that a plain strike does not
    // raise it again.
    sim.removePotion = false;
    sim.step(); // 49 of 100 is not below 0.4: it strikes
    EXPECT_EQ(enemy.HealthPoints(), 88);
    EXPECT_EQ(undead.currFrame, 3);
    EXPECT_FALSE(sim.removePotion);
}

TEST_F(b_UnitTest, PotionNeverHealsBeyondTotalAndAnEmptyListMeansAStrike) {
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 5, {{1, 100}, {2, 10}, {7, 1}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 5, 5, {{1, 100}});
    sim.potions = std::vector<BattlePotionRecord>{{1, 73, 80}};
    sim.start();
    // A share of 0.3 is low enough to drink, and 30 + 80 would be 110, so the total of 100 has to
    // cut it off.
    undead.HealthPoints(30);
    undead.currFrame = 2;
    sim.step();
    EXPECT_EQ(undead.HealthPoints(), 100);

    undead.HealthPoints(10);
    undead.currFrame = 2;
    sim.step(); // every potion is used: it strikes instead
    EXPECT_EQ(undead.HealthPoints(), 10);
    EXPECT_EQ(enemy.HealthPoints(), 88);
}

TEST_F(b_UnitTest, OneCellTakesTwentyFramesAndAShortPathIsChosenAgain) {
    b_Unit& undead = fighterAt(sim, draws, 0, 0, 0, {{1, 100}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 3, 0, {{1, 100}});
    (void)enemy;
    sim.start();
    sim.step();
    ASSERT_EQ(undead.enemy, &enemy);
    // One step is 1.5 units, from the centre at 15. After 19 steps it stands at 43.5 and after 20
    // at 45, the next centre. The cell changes only on arrival, not when the border is crossed.
    EXPECT_EQ(undead.x, 16.5);
    for (int i = 0; i < 18; ++i) sim.step();
    EXPECT_EQ(undead.cell->col, 0) << "still on the cell it left";
    EXPECT_EQ(undead.x, 43.5);
    sim.step(); // frame 20: on the centre of (1, 0)
    EXPECT_EQ(undead.x, 45);
    EXPECT_EQ(undead.y, 15);
    EXPECT_EQ(undead.cell->col, 1);
    EXPECT_EQ(undead.enemy, nullptr) << "a path of 3 cells or fewer is dropped at its first cell";
    EXPECT_FALSE(undead.path.has_value());
}

TEST_F(b_UnitTest, ALongPathLosesItsFirstAndLastCellsAtEachArrival) {
    b_Unit& undead = fighterAt(sim, draws, 0, 0, 0, {{1, 100}});
    fighterAt(sim, draws, 1, 10, 10, {{1, 100}});
    sim.start();
    sim.step();
    // A path leaves out both ends: from (0, 0) to (10, 10) it holds (1, 1) to (9, 9), which is 9
    // cells. On arrival at (1, 1) the first and last go, leaving (2, 2) to (8, 8).
    ASSERT_EQ(undead.path->size(), 9u);
    for (int i = 0; i < 19; ++i) sim.step();
    EXPECT_EQ(undead.cell->col, 1);
    EXPECT_EQ(undead.cell->row, 1);
    ASSERT_EQ(undead.path->size(), 7u);
    EXPECT_EQ(undead.path->front()->col, 2);
    EXPECT_EQ(undead.path->back()->col, 8);
}

TEST_F(b_UnitTest, GrowingHorizontalDistanceDropsTheTargetAndChoosesAgainInTheSameFrame) {
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 5, {{1, 100}, {2, 10}, {7, 1}});
    b_Unit& far = fighterAt(sim, draws, 1, 1, 1, {{1, 100}});
    b_Unit& near = fighterAt(sim, draws, 1, 6, 5, {{1, 100}});
    sim.start();
    // The state is set by hand as if the target had been chosen earlier. The horizontal distance
    // is now 195 - 165 = 30, more than the stored 0, so the target is dropped. The new choice
    // finds the same fighter, as it is closer than the one loaded first, and its empty path allows
    // a strike at once.
    undead.enemy = &near;
    undead.path = std::vector<b_Cell*>{};
    undead.distanceToEnemy = 0; // the target stood level with it when last measured
    undead.currFrame = 2;
    (void)far;
    undead.onEnterFrame(); // only the undead acts
    EXPECT_EQ(undead.enemy, &near);
    EXPECT_EQ(undead.distanceToEnemy, 30);
    EXPECT_EQ(near.HealthPoints(), 88) << "struck in the same frame";
}

TEST_F(b_UnitTest, EqualPathsGoToTheFirstEnemyInLoadOrder) {
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 5, {{1, 100}});
    // This enemy and the next are both three diagonal steps away, with 2 cells between, so only
    // load order decides. The third needs 4 steps and has to lose.
    b_Unit& a = fighterAt(sim, draws, 1, 8, 2, {{1, 100}});
    b_Unit& b = fighterAt(sim, draws, 1, 2, 8, {{1, 100}});
    fighterAt(sim, draws, 1, 5, 9, {{1, 100}});
    for (bool ranked : {true, false}) {
        // The target is cleared so that the second round makes a real choice and does not just
        // keep the first result.
        undead.enemy = nullptr;
        undead.chooseTarget(ranked);
        EXPECT_EQ(undead.enemy, &a) << ranked;
        EXPECT_EQ(undead.path->size(), 2u);
    }
    a.HealthPoints(0);
    undead.enemy = nullptr;
    undead.chooseTarget();
    EXPECT_EQ(undead.enemy, &b) << "fallen fighters are never chosen";
}

TEST_F(b_UnitTest, SameOrDiagonalCellStrikesWithoutMoving) {
    for (auto [col, row] : {std::pair{5, 5}, std::pair{4, 4}, std::pair{6, 4}}) {
        // Each position gets its own battle, so health starts at 100 and the expected 88 is the
        // result of one strike.
        ScriptedDraws d;
        BattleSimulation s(1, 21, 12, d);
        b_Unit& undead = fighterAt(s, d, 0, 5, 5, {{1, 100}, {2, 10}, {7, 1}});
        b_Unit& enemy = fighterAt(s, d, 1, col, row, {{1, 100}});
        s.start();
        undead.currFrame = 2;
        undead.onEnterFrame();
        EXPECT_EQ(undead.x, 165);
        EXPECT_EQ(undead.y, 165);
        EXPECT_EQ(enemy.HealthPoints(), 88);
    }
}

TEST_F(b_UnitTest, EveryAssignmentSplashesAndTheLastFallEndsTheBattle) {
    Recorder rec;
    sim.observer = &rec;
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 5, {{1, 100}, {2, 10}, {7, 1}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 5, 6, {{1, 12}, {4, 0}});
    sim.start();
    undead.currFrame = 2;
    draws.values = {50}; // not evaded (chance 0): 12 - 0 = 12
    sim.step();
    EXPECT_EQ(enemy.HealthPoints(), 0);
    EXPECT_EQ(rec.assigned, 1);
    // A deadly assignment reports the fall but not shown health, unlike the miss below, which
    // reports both an assignment and shown health.
    EXPECT_EQ(rec.shown, 0);
    EXPECT_EQ(rec.fell, 1);
    EXPECT_EQ(rec.over, std::optional<bool>(true));
    EXPECT_TRUE(sim.isOver);
    EXPECT_TRUE(sim.victory);
    // The winner stops too, although it still stands: acting ends with the battle.
    EXPECT_FALSE(undead.acting());
    EXPECT_FALSE(enemy.onField);
    long frame = sim.frame;
    sim.step();
    EXPECT_EQ(sim.frame, frame) << "nothing runs after the end";

    // A miss assigns too.
    ScriptedDraws d;
    BattleSimulation s(1, 21, 12, d);
    Recorder r2;
    s.observer = &r2;
    b_Unit& u = fighterAt(s, d, 0, 5, 5, {{1, 100}, {2, 10}, {7, 1}});
    b_Unit& e = fighterAt(s, d, 1, 5, 6, {{1, 100}, {4, 100}});
    s.start();
    u.currFrame = 2;
    // A draw of 0 is within any evasion chance, so the strike does no damage and the health is
    // assigned unchanged.
    d.values = {0};
    s.step();
    EXPECT_EQ(e.HealthPoints(), 100);
    EXPECT_EQ(r2.assigned, 1);
    EXPECT_EQ(r2.shown, 1);
}

TEST_F(b_UnitTest, PauseFreezesTheCycleAndTheWalk) {
    b_Unit& undead = fighterAt(sim, draws, 0, 0, 0, {{1, 100}, {7, 3}});
    fighterAt(sim, draws, 1, 9, 9, {{1, 100}});
    sim.start();
    sim.paused = true;
    for (int i = 0; i < 5; ++i) sim.step();
    // The cycle starts at frame 1, and five paused steps move neither it nor the fighter.
    EXPECT_EQ(undead.currFrame, 1);
    EXPECT_EQ(undead.x, 15);
    sim.paused = false;
    sim.step();
    EXPECT_EQ(undead.currFrame, 2);
    EXPECT_EQ(undead.x, 16.5);
}

TEST_F(b_UnitTest, AHeldBackFighterIsNoTargetUntilPlacedByHand) {
    b_Unit& held = fighterAt(sim, draws, 0, 20, 0, {{1, 100}});
    b_Unit& other = fighterAt(sim, draws, 0, 20, 1, {{1, 100}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 0, 11, {{1, 100}});
    // Held back before the start. From (0, 11) both undead are 20 steps away and this one was
    // loaded first, so it would win the tie if it counted as a target.
    held.onField = false;
    sim.start();
    enemy.chooseTarget();
    EXPECT_EQ(enemy.enemy, &other);

    held.enemy = &enemy;
    // Placing by hand moves the fighter to the centre of the cell, 15 + 30 * 10 = 315 down, and
    // clears the target it had from its old place.
    held.putOnField(sim._grid.cell(1, 10));
    EXPECT_TRUE(held.onField);
    EXPECT_EQ(held.enemy, nullptr);
    EXPECT_EQ(held.x, 45);
    EXPECT_EQ(held.y, 315);
    enemy.enemy = nullptr;
    enemy.chooseTarget();
    EXPECT_EQ(enemy.enemy, &held);
}

TEST_F(b_UnitTest, TheCycleWrapsAtTheFrameRate) {
    b_Unit& undead = fighterAt(sim, draws, 0, 0, 0, {{1, 100}, {7, 3}});
    fighterAt(sim, draws, 1, 20, 11, {{1, 100}});
    sim.start();
    // From frame 1, 29 steps reach frame 30, and the next goes back to 1, not to 0.
    for (int i = 0; i < 29; ++i) sim.step();
    EXPECT_EQ(undead.currFrame, 30);
    sim.step();
    EXPECT_EQ(undead.currFrame, 1);
}

// Mended: no total hit points and missing stats count as 0 instead of dividing by zero.
TEST_F(b_UnitTest, MissingStatsCountAsZero) {
    b_Unit bare(0, 1, sim);
    EXPECT_EQ(bare.TotalHP, 0);
    EXPECT_EQ(bare.healthShare(), 0);
    EXPECT_FALSE(std::isnan(bare.healthShare()));

    // An undead with stat 1 at 0 counts as fallen at once and drinks nothing.
    b_Unit& empty = fighterAt(sim, draws, 0, 5, 5, {{1, 0}, {2, 10}, {7, 10}});
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 6, {{2, 10}, {7, 10}, {1, 50}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 5, 7, {{1, 30}});
    sim.potions = std::vector<BattlePotionRecord>{{1, 73, 10}};
    sim.start();
    // The fall is settled by the start, before a step has run. The battle goes on because the
    // other undead still stands.
    EXPECT_TRUE(empty.fallen());
    EXPECT_FALSE(empty.acting());
    EXPECT_FALSE(sim.isOver);
    // Three steps hold exactly one strike frame for the healthy undead: the cycle is at 1, 2 and 3
    // when they begin, and it strikes at 2.
    for (int i = 0; i < 3; ++i) sim.step();
    EXPECT_FALSE((*sim.potions)[0].Used);
    EXPECT_EQ(empty.HealthPoints(), 0);
    EXPECT_LT(enemy.HealthPoints(), 30);
    (void)undead;
}

TEST_F(b_UnitTest, WithoutAttackSpeedItWalksButNeverStrikes) {
    b_Unit& undead = fighterAt(sim, draws, 0, 5, 5, {{1, 100}, {2, 50}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 5, 9, {{1, 100}});
    sim.start();
    // Ten cells' worth of walking for a gap of four rows, with attack 50 so that a single strike
    // would show in the enemy's health.
    for (int i = 0; i < 200; ++i) sim.step();
    EXPECT_LE(std::abs(undead.cell->row - enemy.cell->row), 1);
    EXPECT_EQ(enemy.HealthPoints(), 100);
}

} // namespace
