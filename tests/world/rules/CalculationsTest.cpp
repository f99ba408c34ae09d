/*
 * Pins the numbers of the rule formulas, first as plain static functions and then through a map's
 * Calculations object, which takes difficulty, buildings, skills and land from the game state.
 * Where both forms exist, as for the annexation price, they are checked against each other. The
 * map tests change one input at a time on the RulesWorld fixture and read the result back.
 */
#include "world/RulesWorld.h"

#include "platform/core/Random.h"
#include "world/records/HeroSkillRecord.h"

#include <gmock/gmock.h>

namespace vaelgrim::test {
namespace {

// Each row holds the rounded ends of the range for qualities 1 to 4. Better bones last longer and
// a higher difficulty shortens them: quality 1 goes from 54 to 80 days down to 37 to 55.
TEST(CalculationsFormulas, BoneLifetimeRangesByQualityAndDifficulty) {
    struct Row {
        int difficulty;
        int lo[4];
        int hi[4];
    };
    const Row table[] = {{1, {54, 75, 88, 101}, {80, 126, 147, 168}},
                         {2, {48, 68, 79, 90}, {72, 113, 131, 150}},
                         {3, {42, 60, 70, 80}, {64, 99, 116, 133}},
                         {4, {37, 52, 60, 69}, {55, 86, 101, 115}}};
    // The seed keeps the check for the top value repeatable. The widest range, 101 to 168, has 68
    // whole days, so 400 draws are very likely to meet its end.
    Random::instance().seed(11);
    for (const Row& row : table)
        for (int q = 1; q <= 4; ++q) {
            const auto range = Calculations::boneLifetimeRange(q, row.difficulty);
            EXPECT_EQ(Calculations::roundHalfUp(range.from), row.lo[q - 1]) << row.difficulty << "/" << q;
            EXPECT_EQ(Calculations::roundHalfUp(range.to), row.hi[q - 1]) << row.difficulty << "/" << q;
            // Both start outside every range in the table, so the first draw replaces them.
            int least = 1000, most = 0;
            for (int i = 0; i < 400; ++i) {
                const int d = Calculations::drawBoneLifetime(q, row.difficulty);
                least = std::min(least, d);
                most = std::max(most, d);
            }
            EXPECT_GE(least, row.lo[q - 1]);
            EXPECT_LE(most, row.hi[q - 1]);
            EXPECT_EQ(most, row.hi[q - 1]) << "the top of the range is reachable";
        }
}

// A distance of 133 is one more than a day's 132 and so costs a second day, while a distance of
// zero still costs one.
TEST(CalculationsFormulas, TravelDaysAreAtLeastOneAndRoundUp) {
    EXPECT_EQ(Calculations::travelDays(128, 4), 1); // 132 a day
    EXPECT_EQ(Calculations::travelDays(133, 4), 2);
    EXPECT_EQ(Calculations::travelDays(0, 4), 1);
    EXPECT_EQ(Calculations::travelDays(100, 0), 4); // no speed counts as 1
    EXPECT_DOUBLE_EQ(Calculations::SpeedValueToKm(4), 132);
}

class CalculationsTest : public RulesWorld {};

// The cost comes to 400 on the scale of the last check, where 50 / 20 is used, so without the
// building it takes 400 / 20 = 20 days. Level 6 gives the same single day as level 5.
TEST_F(CalculationsTest, BuildingDaysWithAndWithoutBuilding14) {
    const std::vector<ResourceDelta> cost{{4, 1, 100}, {4, 2, 50}};
    struct Case {
        std::optional<int> level;
        int days;
    };
    for (const Case& c : {Case{std::nullopt, 20}, Case{1, 8}, Case{5, 1}, Case{6, 1}}) {
        // An empty level means no entry for the building at all, which is not the same as an entry
        // of 0.
        map->built.erase(14);
        if (c.level) map->built[14] = *c.level;
        EXPECT_EQ(map->calc->getDaysOfBuilding(cost), c.days) << c.level.value_or(0);
    }
    map->built.erase(14);
    // Paying signs do not matter; items and other loot groups add nothing.
    EXPECT_EQ(map->calc->getDaysOfBuilding({{4, 1, -100}, {4, 2, -50}}), 20);
    // Nothing here adds to the work, and the result is still one day, the least there is.
    EXPECT_EQ(map->calc->getDaysOfBuilding({{1, 120, 1}, {2, 13, 3}}), 1);
    EXPECT_EQ(map->calc->getDaysOfBuilding({{4, 8, 7}}), 1);
    EXPECT_EQ(map->calc->getDaysOfBuilding({{4, 7, 10}}), 3); // 50 / 20 = 2.5, halves up
}

TEST_F(CalculationsTest, AnnexationPriceCountsThePlayersLandAndSkill10) {
    // 10 cells of the player's land.
    run("update Cells set SurfaceMainID = case when ID <= 10 then 4 else 1 end");
    auto& skill = map->hero->skills.at(10);
    struct Case {
        std::optional<int> level;
        int price;
    };
    for (const Case& c : {Case{std::nullopt, 13}, Case{1, 12}, Case{2, 11}, Case{4, 8}}) {
        skill->Level = c.level;
        EXPECT_EQ(map->calc->getCostSkill10(), c.price) << c.level.value_or(0);
        // The static form takes the number of cells and the level directly. It has to agree with
        // the price worked out from the map.
        EXPECT_EQ(Calculations::costSkill10(10, c.level), c.price);
    }
    // The hero derives its price the same way.
    skill->Level = 2;
    map->hero->updateCostSkill10();
    EXPECT_EQ(skill->Cost, 11);
}

TEST_F(CalculationsTest, AttackReportBandsFollowSkill9) {
    // Cell 7 lies at column 2, row 1, which gives the "(2,1)" expected below.
    run("insert into Map_EnemyAttack (ID, CellID, AfterDays, Power, Type) values (5, 7, 3, 100, 2)");
    auto& skill = map->hero->skills.at(9);
    const std::string unknown = lang("Titles", "Title82");
    ASSERT_FALSE(unknown.empty());
    const std::string area = lang("Titles", "Title44"), goal = lang("Titles", "Title81"),
                      power = lang("Titles", "Title29");
    const std::string advice = lang("Messages", "Message24");
    // Builds the expected text, with the literal mark %n between its lines.
    auto report = [&](const std::string& a, const std::string& g, const std::string& p) {
        return area + ": " + a + "%n" + goal + ": " + g + "%n" + power + ": " + p + "%n" + advice;
    };
    skill->Level = std::nullopt;
    EXPECT_EQ(map->calc->getAttackInfo(5), report(unknown, unknown, unknown));
    skill->Level = 1;
    EXPECT_EQ(map->calc->getAttackInfo(5), report("(2,1)", unknown, "67 - 133"));
    skill->Level = 2;
    EXPECT_EQ(map->calc->getAttackInfo(5), report("(2,1)", lang("OffenseGoal", "ID2"), "77 - 123"));
    // The top level reports the exact power, although powerBand itself still gives 97 to 103 for
    // level 4.
    skill->Level = skill->MaxLevel;
    EXPECT_EQ(map->calc->getAttackInfo(5), report("(2,1)", lang("OffenseGoal", "ID2"), "100"));

    const struct {
        int level;
        // The margin around 100 shrinks by ten with each level: 33, 23, 13, 3.
        const char* band;
    } bands[] = {{1, "67 - 133"}, {2, "77 - 123"}, {3, "87 - 113"}, {4, "97 - 103"}};
    for (const auto& b : bands)
        EXPECT_EQ(Calculations::powerBand(100, b.level), b.band) << b.level;
}

TEST_F(CalculationsTest, TravelDistanceIsTheSameOnEveryScreen) {
    // Two neighbours of one row lie one cell apart: 128 on the design screen, 192
    // scaled pixels on a 1080-line screen. A squad of speed 4 needs 1 day on both.
    for (int size : {128, 192}) {
        map->field = std::make_shared<Field>(4, 3, size, true);
        map->field->create();
        const auto a = map->field->cellAt(0, 0), b = map->field->cellAt(1, 0);
        // The cells really do lie further apart on the larger field. The distance has to be scaled
        // back, 192 to 128, before it is turned into days.
        EXPECT_DOUBLE_EQ(b->x() - a->x(), size);
        const double d = map->calc->getDistanceBetweenCellsInPixels(*a, *b);
        EXPECT_DOUBLE_EQ(d, 128) << size;
        EXPECT_EQ(Calculations::travelDays(d, 4), 1) << size;
    }
}

// The start record may hold the difficulty as text or as a number, and both have to read the same.
TEST_F(CalculationsTest, DifficultyReadsTheStartRecordAsANumber) {
    map->startData.set("Difficult", "3");
    EXPECT_DOUBLE_EQ(map->calc->difficulty(), 3);
    map->startData.set("Difficult", 4);
    EXPECT_DOUBLE_EQ(map->calc->difficulty(), 4);
}

} // namespace
} // namespace vaelgrim::test
