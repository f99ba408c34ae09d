/*
 * Checks how a hero gains levels, counts unspent skill points and derives skill values from the
 * database. Tests that need a particular starting state write it into the tables with run and then
 * build a second hero through reload, because a hero already in memory does not notice rows
 * changed behind it. Results are compared on the object and in the rows, while posted cards and
 * the glow are read from the panel.
 */
#include "world/RulesWorld.h"

#include "platform/display/BevelFilter.h"
#include "world/records/HeroSkillRecord.h"

namespace vaelgrim::test {
namespace {

TEST(THeroLevels, ExperienceNeededByLevel) {
    // The expected need is the level times a factor that grows in steps: 10 up to level 10, 20
    // from 11 to 20, 40 from 21 to 25 and 100 at 26. The pairs sit on both sides of each step, so
    // 10 gives 100 but 11 gives 220.
    const std::pair<int, int> table[] = {{1, 10},   {10, 100},  {11, 220}, {20, 400},
                                         {21, 840}, {25, 1000}, {26, 2600}};
    for (const auto& [level, need] : table)
        EXPECT_EQ(THero::nextLevelExperience(level), need) << level;
}

class THeroTest : public RulesWorld {
protected:
    // The returned hero is separate from map->hero, which keeps the values it had before.
    std::shared_ptr<THero> reload() {
        auto hero = std::make_shared<THero>(map.get());
        hero->fillData();
        return hero;
    }
};

TEST_F(THeroTest, ALevelUpKeepsTheRestAndPostsOneCard) {
    run("update Hero set Exp = 95, Level = 10");
    auto hero = reload();
    const int points = hero->uPoints();
    // Level 10 needs 100: 95 + 10 = 105, so 5 carry over into level 11.
    hero->incExperience(10);
    EXPECT_EQ(hero->level, 11);
    EXPECT_EQ(hero->experience, 5);
    EXPECT_EQ(hero->uPoints(), points + 1);
    EXPECT_EQ(count("select Level from Hero"), 11);
    EXPECT_EQ(count("select Exp from Hero"), 5);
    ASSERT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_EQ(panel->news.buttons[0].data.title, lang("Titles", "Title18"));
    EXPECT_EQ(panel->news.buttons[0].data.type, 1);
}

TEST_F(THeroTest, AtMostOneLevelPerGain) {
    auto& hero = *map->hero;
    ASSERT_EQ(hero.level, 1);
    hero.incExperience(35);
    EXPECT_EQ(hero.level, 2);
    EXPECT_EQ(hero.experience, 25); // covers the 20 of level 2, counted at the next gain
    // 25 + 1 = 26 pays the 20 of level 2 and leaves 6.
    hero.incExperience(1);
    EXPECT_EQ(hero.level, 3);
    EXPECT_EQ(hero.experience, 6);
}

TEST_F(THeroTest, AGainOfNothingWritesNothing) {
    // The row now differs from memory, so a needless write would turn the 7 into 0 and be noticed.
    run("update Hero set Exp = 7");
    map->hero->incExperience(0); // the hero in memory still holds 0
    EXPECT_EQ(count("select Exp from Hero"), 7);
    EXPECT_TRUE(panel->news.buttons.empty());
}

TEST_F(THeroTest, UnspentPointsMakeTheCardGlow) {
    run("update Hero set Level = 3, Exp = 0");
    // Level 3 gives 3 - 1 = 2 points and two skills at level 1 use both, so nothing is left to
    // spend.
    run("update Hero_Skills set Level = 1 where ID in (5, 9)");
    auto hero = reload();
    EXPECT_EQ(hero->uPoints(), 0);
    EXPECT_FALSE(hero->glowing());
    EXPECT_TRUE(panel->hero->filters().empty());
    hero->incExperience(30);
    EXPECT_EQ(hero->level, 4);
    EXPECT_EQ(hero->uPoints(), 1);
    EXPECT_TRUE(hero->glowing());
    ASSERT_EQ(panel->hero->filters().size(), 2u);
    auto bevel = std::dynamic_pointer_cast<BevelFilter>(panel->hero->filters()[1]);
    ASSERT_TRUE(bevel);
    EXPECT_DOUBLE_EQ(bevel->angle(), 45);
    EventDispatcher::dispatchEnterFrame();
    EventDispatcher::dispatchEnterFrame();
    // Two frames at 4 degrees each: 45 + 8.
    EXPECT_DOUBLE_EQ(bevel->angle(), 53) << "the light circles the card";
    hero->setUPoints(0);
    EXPECT_FALSE(hero->glowing());
    EXPECT_TRUE(panel->hero->filters().empty());
}

TEST_F(THeroTest, SkillValuesAreDerivedFromTheirLevels) {
    auto& skills = map->hero->skills;
    // Not learned: the table's values, skill 6 five dearer, skill 5 without value.
    EXPECT_EQ(skills.at(5)->Value, 0);
    EXPECT_EQ(skills.at(5)->Expired, 3);
    EXPECT_EQ(skills.at(5)->Cost, 12);
    EXPECT_EQ(skills.at(6)->Cost, 35);
    EXPECT_FALSE(skills.at(6)->Level.has_value());

    run("update Hero set Level = 10");
    run("update Hero_Skills set Level = 2 where ID in (5, 6, 8)");
    run("update Hero_Skills set Level = 1 where ID = 7");
    auto hero = reload();
    EXPECT_EQ(hero->skills.at(5)->Value, 4);
    EXPECT_EQ(hero->skills.at(5)->Expired, 5);
    EXPECT_EQ(hero->skills.at(5)->Cost, 10);
    // The price falls by the level and by 5 for each level past the first. That gives 23 here, 17
    // at level 3, and 35 at no level, where the second term turns into a surcharge of 5.
    EXPECT_EQ(hero->skills.at(6)->Cost, 30 - 2 - 5);
    EXPECT_EQ(hero->skills.at(7)->Cost, 24);
    EXPECT_EQ(hero->skills.at(8)->Value, -4);
    EXPECT_EQ(hero->skills.at(8)->Expired, 5);
    // Spent points are the sum of the skill levels, 2 + 2 + 2 + 1 = 7, taken from the hero's level
    // minus one.
    EXPECT_EQ(hero->uPoints(), 10 - 1 - 7);
}

TEST_F(THeroTest, ASpentPointPricesTheSkillAsAReloadDoes) {
    run("update Hero set Level = 6");
    auto hero = reload();
    ASSERT_EQ(hero->uPoints(), 5);
    // Skill 6 is raised three times in a row, so a price that drifted with each step would differ
    // from the one the reload works out from the stored level.
    for (int skill : {6, 6, 6, 5, 8, 10})
        ASSERT_TRUE(hero->spendPoint(skill)) << skill;
    EXPECT_EQ(hero->uPoints(), -1);
    EXPECT_EQ(count("select Level from Hero_Skills where ID = 6"), 3);
    auto again = reload();
    for (int id : {5, 6, 8, 10}) {
        EXPECT_EQ(hero->skills.at(id)->Level, again->skills.at(id)->Level) << id;
        EXPECT_EQ(hero->skills.at(id)->Cost, again->skills.at(id)->Cost) << id;
        EXPECT_EQ(hero->skills.at(id)->Value, again->skills.at(id)->Value) << id;
        EXPECT_EQ(hero->skills.at(id)->Expired, again->skills.at(id)->Expired) << id;
    }
    EXPECT_EQ(again->skills.at(6)->Cost, 30 - 3 - 10);
    // Skill 9 has 4 levels: the fifth point is refused.
    run("update Hero_Skills set Level = 4 where ID = 9");
    // The levels were changed in the table only, so a fresh hero is needed to see skill 9 as full.
    auto full = reload();
    EXPECT_FALSE(full->spendPoint(9));
    EXPECT_EQ(count("select Level from Hero_Skills where ID = 9"), 4);
}

TEST_F(THeroTest, GrailFlagsComeFromTheWorld) {
    EXPECT_FALSE(map->hero->hasGrailMap);
    EXPECT_FALSE(map->hero->hasFoundGrail);
    run("insert into City_Objects (ObjectID) values (122)");
    run("update Cells set SurfaceMainID = 3 where ID = 7");
    auto hero = reload();
    EXPECT_TRUE(hero->hasGrailMap);
    EXPECT_TRUE(hero->hasFoundGrail);
}

} // namespace
} // namespace vaelgrim::test
