/*
 * Runs whole battles without a screen and checks that they repeat exactly, that ranking the
 * targets changes nothing, and how a battle is set up, paused and ended. fight() seeds the shared
 * random stream, adds the enemies as side 1 and the undead as side 0, starts the simulation and
 * steps it until it is over. After each step it folds the position and hit points of the fighters
 * into one hash, so two summaries are equal only if the battles ran alike frame by frame. Seeding
 * has to come before the sides are added, because placing the fighters already takes draws. Later
 * tests script those draws to put fighters on known cells.
 */
#include "BattleTestSupport.h"

#include "battle/BattleDraws.h"
#include "battle/BattleObserver.h"
#include "battle/BattleSimulation.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vaelgrim;
using vaelgrim::test::ScriptedDraws;

namespace {

// A side of `count` units with varied stats, as the side queries deliver them.
std::vector<FighterStatRow> sideRows(int side, int count) {
    // Each unit gets several rows with the same ID, one for each stat. The quantities come from
    // the index alone, so the seed affects the battle but not the fighters' stats.
    std::vector<FighterStatRow> rows;
    for (int i = 0; i < count; ++i) {
        const int id = (side == 0 ? 1000 : 2000) + i;
        auto add = [&](int stat, int q) { rows.push_back({id, 7, stat, q, side == 0 ? 1 : 18 + i % 4, 5, 40, 7, 1}); };
        if (side == 0) {
            add(1, 60 + (i * 7) % 40);
            add(2, 8 + i % 5);
            // Some units lack a stat altogether, others have it with quantity 0 (i = 4 here), so
            // both forms go through the battle.
            if (i % 3 != 0) add(4, i % 4);
            add(5, 5 + i % 10);
            add(7, 1 + i % 6);
        } else {
            // Stat 1 is the unit's hit points: enemy 12 starts with 50 + 132 % 50 = 82.
            add(1, 50 + (i * 11) % 50);
            add(2, 6 + i % 7);
            add(4, i % 5);
            if (i % 4 != 0) add(5, i % 8);
            add(7, 1 + i % 8);
        }
    }
    return rows;
}

// The defaulted comparison takes in the trace as well, so equal survivors reached by different
// moves still count as a different battle.
struct Summary {
    bool victory = false;
    long endFrame = 0;
    std::vector<std::pair<int, int>> survivors; // ID, hit points
    int potionsUsed = 0;
    std::uint64_t trace = 1469598103934665603ull;
    bool operator==(const Summary&) const = default;
};

// Folds v in byte by byte, lowest byte first. The multiplication wraps around at 64 bits by
// design, and the result depends on the order of the values, so units must always be visited in
// the same order.
void mix(std::uint64_t& h, long long v) {
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
}

// Draws from a cosmetic stream on every hit point change, as the screen's splashes do.
struct Splasher : BattleObserver {
    CosmeticDraws looks{99};
    void healthAssigned(b_Unit&) override {
        // The number of draws made here must not matter to the fight. Drawn from the shared
        // stream, they would shift every later draw of the battle.
        looks.randomRange(0, 60);
        looks.randomRange(0, 60);
    }
};

struct Options {
    bool ranked = true;
    bool splashes = false;
    bool potions = false;
    int cols = 21, rows = 12;
};

Summary fight(std::uint64_t seed, int undead, int enemies, Options o = {}) {
    Random::instance().seed(seed);
    BattleSimulation sim(1, o.cols, o.rows);
    sim.rankTargets = o.ranked;
    Splasher splasher;
    if (o.splashes) sim.observer = &splasher;
    if (o.potions) sim.potions = std::vector<BattlePotionRecord>{{1, 73, 10}, {2, 73, 20}, {3, 73, 30}};
    // The enemies are placed before the undead. Swapping the two calls would hand the start cell
    // draws to other fighters and change the fixed results below.
    sim.addSide(1, sideRows(1, enemies));
    sim.addSide(0, sideRows(0, undead));
    sim.start();
    Summary s;
    // The frame limit keeps a battle that never ends from hanging the test run.
    while (!sim.isOver && sim.frame < 20000) {
        sim.step();
        for (auto& side : sim.units)
            for (auto& u : side) {
                // Doubling before the cut to a whole number keeps half pixels in the hash: 10.5
                // becomes 21.
                mix(s.trace, static_cast<long long>(u->x * 2));
                mix(s.trace, static_cast<long long>(u->y * 2));
                mix(s.trace, u->HealthPoints());
            }
    }
    if (sim.potions)
        for (auto& p : *sim.potions) s.potionsUsed += p.Used;
    s.victory = sim.victory;
    s.endFrame = sim.frame;
    for (auto& side : sim.units)
        for (auto& u : side)
            if (u->HealthPoints() > 0) s.survivors.emplace_back(u->ID, u->HealthPoints());
    return s;
}

// Seeded battles whose outcome is fixed: any change of a rule, of the draws' order or
// of the tie order shows here.
TEST(BattleSimulation, GoldenBattles) {
    {
        Summary s = fight(1, 15, 15);
        EXPECT_FALSE(s.victory);
        EXPECT_EQ(s.endFrame, 278);
        // Both survivors still have their starting hit points: 50 + 132 % 50 = 82 and 50 + 143 %
        // 50 = 93.
        EXPECT_EQ(s.survivors, (std::vector<std::pair<int, int>>{{2012, 82}, {2013, 93}}));
        EXPECT_EQ(s.trace, 1902459862284509166ull);
    }
    {
        Summary s = fight(2, 6, 10, {.potions = true});
        EXPECT_FALSE(s.victory);
        EXPECT_EQ(s.endFrame, 216);
        EXPECT_EQ(s.potionsUsed, 3);
        // Only unit 2009 was hurt among these five: it began with 50 + 99 % 50 = 99 and has 35
        // left.
        EXPECT_EQ(s.survivors,
                  (std::vector<std::pair<int, int>>{{2002, 72}, {2003, 83}, {2004, 94}, {2007, 77}, {2009, 35}}));
        EXPECT_EQ(s.trace, 1316311544046572646ull);
    }
    {
        Summary s = fight(3, 60, 60);
        EXPECT_TRUE(s.victory);
        EXPECT_EQ(s.endFrame, 272);
        EXPECT_EQ(s.survivors, (std::vector<std::pair<int, int>>{
                                   {1021, 47}, {1024, 57}, {1027, 89}, {1028, 96}, {1034, 98}, {1035, 65}, {1037, 79},
                                   {1038, 86}, {1041, 67}, {1042, 74}, {1043, 81}, {1044, 88}, {1045, 95}, {1047, 69},
                                   {1049, 83}, {1050, 90}, {1051, 97}, {1052, 64}, {1053, 71}, {1055, 85}, {1058, 66}}));
        EXPECT_EQ(s.trace, 17496891393110585445ull);
    }
}

TEST(BattleSimulation, ASeedRepeatsTheBattleFrameForFrame) {
    const Summary first = fight(11, 20, 20, {.potions = true});
    EXPECT_EQ(fight(11, 20, 20, {.potions = true}), first);
    // Another seed must give another trace. If the seed did not reach the battle, the equality
    // above would prove nothing.
    EXPECT_NE(fight(12, 20, 20, {.potions = true}).trace, first.trace);
    // Blood splashes draw from their own stream and change nothing.
    EXPECT_EQ(fight(11, 20, 20, {.splashes = true, .potions = true}), first);
}

TEST(BattleSimulation, RankedTargetChoiceGivesTheSameBattleAsSearchingEveryEnemy) {
    for (std::uint64_t seed : {3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // The whole summaries are compared, so ranking may save searches but may neither pick
        // another target nor take a draw more or less.
        EXPECT_EQ(fight(seed, 25, 25, {.ranked = true}), fight(seed, 25, 25, {.ranked = false}));
    }
}

TEST(BattleSimulation, RankedChoiceMatchesOnAFieldWithBlockedCells) {
    auto run = [](bool ranked) {
        Random::instance().seed(21);
        BattleSimulation sim(1, 21, 12);
        sim.rankTargets = ranked;
        // The wall fills column 10 but leaves rows 0 and 11 open, so the sides can still reach
        // each other. Wall and shelf lie outside the blocks where fighters start.
        for (int row = 1; row < 11; ++row) sim._grid.cell(10, row).walkable = false;
        for (int col = 4; col < 9; ++col) sim._grid.cell(col, 5).walkable = false;
        sim.addSide(1, sideRows(1, 12));
        sim.addSide(0, sideRows(0, 12));
        sim.start();
        std::uint64_t h = 1469598103934665603ull;
        vaelgrim::test::LogCapture quiet;
        while (!sim.isOver && sim.frame < 20000) {
            sim.step();
            // Packs position and hit points into one number, which keeps them apart as long as hit
            // points stay below 100000.
            for (auto& side : sim.units)
                for (auto& u : side) mix(h, static_cast<long long>(u->x * 2) * 100000 + u->HealthPoints());
        }
        return std::pair{h, sim.frame};
    };
    auto a = run(true);
    EXPECT_EQ(a, run(false));
    // Without this check two battles that both ran into the frame limit could pass as equal.
    EXPECT_LT(a.second, 20000);
}

TEST(BattleSimulation, TheBattleHandlerRunsFirstInEachFrame) {
    Random::instance().seed(5);
    BattleSimulation sim(1, 21, 12);
    sim.addSide(1, sideRows(1, 3));
    sim.addSide(0, sideRows(0, 3));
    // Pauses the battle from inside its third frame and clears the pause in the others.
    sim.onBattle = [&] { sim.paused = sim.frame == 3; };
    sim.start();
    sim.step();
    sim.step();
    // State after two frames. The third step must leave it alone, which holds only if the handler
    // has set the pause before any fighter moves or advances its animation.
    double x = sim.units[0][0]->x;
    int cycle = sim.units[1][2]->currFrame;
    sim.step();
    EXPECT_EQ(sim.units[0][0]->x, x);
    EXPECT_EQ(sim.units[1][2]->currFrame, cycle);
}

TEST(BattleSimulation, StartCellsLieInTheirBlocksAndOnSmallFields) {
    Random::instance().seed(8);
    BattleSimulation sim(1, 21, 12);
    // The cells are drawn at random, so many are drawn to test the limits of the blocks.
    for (int i = 0; i < 200; ++i) {
        b_Cell& u = sim.getCellForUnit(0);
        EXPECT_GE(u.col, 15);
        EXPECT_LE(u.row, 6);
        b_Cell& e = sim.getCellForUnit(1);
        EXPECT_LE(e.col, 6);
        EXPECT_GE(e.row, 6);
    }
    // A field smaller than the blocks keeps its fighters on it.
    BattleSimulation small(1, 4, 3);
    for (int i = 0; i < 100; ++i) {
        b_Cell& u = small.getCellForUnit(0);
        b_Cell& e = small.getCellForUnit(1);
        EXPECT_TRUE(small._grid.contains(u.col, u.row));
        EXPECT_TRUE(small._grid.contains(e.col, e.row));
    }
}

TEST(BattleSimulation, ASideWithoutStandingFightersLosesAtTheStart) {
    ScriptedDraws draws;
    BattleSimulation noUndead(1, 21, 12, draws);
    // A lone enemy: with nobody on side 0 the battle is lost within start(), before any step.
    vaelgrim::test::fighterAt(noUndead, draws, 1, 2, 8, {{1, 50}});
    noUndead.start();
    EXPECT_TRUE(noUndead.isOver);
    EXPECT_FALSE(noUndead.victory);

    BattleSimulation deadEnemy(1, 21, 12, draws);
    vaelgrim::test::fighterAt(deadEnemy, draws, 0, 18, 2, {{1, 50}});
    // A fighter with 0 hit points is present but does not count as standing.
    vaelgrim::test::fighterAt(deadEnemy, draws, 1, 2, 8, {{1, 0}});
    deadEnemy.start();
    EXPECT_TRUE(deadEnemy.isOver);
    EXPECT_TRUE(deadEnemy.victory);
}

TEST(BattleSimulation, RowsMakeOneFighterPerUnit) {
    ScriptedDraws draws;
    // Two cells as column and row pairs: (16, 2) for the first unit and (17, 3) for the second.
    draws.values = {16, 2, 17, 3};
    BattleSimulation sim(1, 21, 12, draws);
    auto row = [](int id, int stat, int q) {
        FighterStatRow r;
        r.ID = id, r.UnitSquadID = 1, r.StatsID = stat, r.Quantity = q, r.UnitID = 1;
        return r;
    };
    auto made = sim.addSide(0, {row(7, 1, 80), row(7, 2, 9), row(7, 7, 3), row(9, 1, 40)});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->ID, 7);
    EXPECT_EQ(made[0]->TotalHP, 80);
    EXPECT_EQ(made[0]->Stats.get(2), 9);
    // Stat 7 with quantity 3 gives three entries six apart. Unit 9 has no such stat and its list
    // stays empty.
    EXPECT_EQ(made[0]->AttackAt, (std::vector<int>{2, 8, 14}));
    // The fighter stands in the middle of its cell, which is 30 wide: 16 x 30 + 15 = 495.
    EXPECT_EQ(made[0]->x, 16 * 30 + 15);
    EXPECT_EQ(made[0]->y, 2 * 30 + 15);
    EXPECT_EQ(made[0]->bloodTexture, "UndeadBlood");
    EXPECT_EQ(made[0]->enemyIndex, 1);
    EXPECT_EQ(made[1]->ID, 9);
    EXPECT_TRUE(made[1]->AttackAt.empty());
    EXPECT_EQ(made[1]->cell, &sim._grid.cell(17, 3));
}

} // namespace
