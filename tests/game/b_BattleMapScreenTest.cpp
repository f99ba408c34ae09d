// The battle opened from a fight card of the real map screen, driven by a script.
#include "mapscreen/MapScreenFixture.h"

#include "battle/TacticalBattle.h"
#include "battle/b_Battle.h"
#include "mapscreen/MapMessages.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Random.h"
#include "world/records/ResourceCardData.h"

#include <sstream>

using namespace vaelgrim;
using namespace vaelgrim::mapscreentest;

namespace {

// Mini object 1 (kind 8) on the explored foreign cell (6,6) with two guards; the
// player's squad 1 with three undead has arrived there to attack it.
std::vector<std::string> attack() {
    // Both squads stand on this cell and at the same mini object. The player's squad has CityID 1
    // and Goal 1, the guards' squad 10 has no city, and that null is what keeps the guards out of
    // the later statements that select by CityID = 1.
    const std::string cell = std::to_string(TestWorld::idOf(6, 6));
    // The order matters: the player's units come first, as the next statements derive rows from
    // them. Unit u gets nine objects, 100 * u + n for n from 0 to 8, each with stats group 1000 +
    // 100 * u + n; unit 2 has objects 200 to 208 and groups 1200 to 1208. Only the group of n = 0
    // receives stats. The composition finds the unit again by integer division, 205 / 100 = 2, so
    // unit IDs must stay within 1 to 3 to match the range 100 to 399.
    return {
        "insert into Map_MiniObjects (ID, CellID, MapObjectID, ExplorePercent, Found) values (1, " + cell + ", 8, 100, 1)",
        "insert into City_UnitSquads (ID, Title, CityID, CellID, MiniObjectID, Goal) values (1, 'Grave Guard', 1, " +
            cell + ", 1, 1)",
        "insert into City_UnitSquads (ID, Title, CityID, CellID, MiniObjectID) values (10, null, null, " + cell + ", 1)",
        "insert into City_Units (ID, UnitID, CityID, UnitSquadID, QualityID) values (1, 1, 1, 1, 1), (2, 1, 1, 1, 1), "
        "(3, 1, 1, 1, 1)",
        "insert into Ref_StatsGroup (ID, Nope) with recursive k (n) as (select 0 union all select n + 1 from k where n < 8) "
        "select 1000 + 100 * u.ID + k.n, null from City_Units u, k where u.CityID = 1",
        "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) with s (StatsID, Quantity) as "
        "(values (1, 20), (2, 6), (4, 1), (7, 5)) select 1000 + 100 * u.ID, s.StatsID, s.Quantity from City_Units u, s "
        "where u.CityID = 1",
        "insert into City_Objects (ID, ObjectID, QualityID, StatsGroupID) with recursive k (n) as (select 0 union all "
        "select n + 1 from k where n < 8) select 100 * u.ID + k.n, case when k.n = 0 then 12 when k.n <= 5 then 3 "
        "when k.n = 6 then 11 when k.n = 7 then 53 else 54 end, case k.n when 0 then 2 else 1 end, "
        "1000 + 100 * u.ID + k.n from City_Units u, k where u.CityID = 1",
        "insert into Undead_Composition (ID, CityObjectID, CityUnitID) select o.ID, o.ID, o.ID / 100 from City_Objects o "
        "where o.ID between 100 and 399",
        "insert into City_Units (ID, UnitID, CityID, UnitSquadID, StatsGroupID, QualityID) values "
        "(31, 18, null, 10, 2031, 1), (32, 19, null, 10, 2032, 1)",
        "insert into Ref_StatsGroup (ID, Nope) values (2031, null), (2032, null)",
        "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) with s (StatsID, Quantity) as "
        "(values (1, 10), (2, 4), (4, 1), (7, 3)) select g.ID, s.StatsID, s.Quantity from Ref_StatsGroup g, s "
        "where g.ID in (2031, 2032)",
    };
}

struct BattleMapScreenTest : MapScreenFixture {};

TEST_F(BattleMapScreenTest, AFightCardOpensTheBattleWhoseResultsLeadBackToTheUpdatedMap) {
    open(attack());
    TacticalBattle::install();
    // The fixed seed makes the random draws repeat, and the victory expected by the script depends
    // on them; a change in how many numbers the battle draws may call for another seed.
    Random::instance().seed(21);
    ASSERT_EQ(news().buttons.size(), 1u) << "the arrived squad's fight card";
    const auto card = news().buttons.front().button;
    driver->wait(1.1); // the card slides into its slot
    const auto at = driver->centreOf(*card);
    ASSERT_TRUE(at);
    // The stock before the battle, against which the loot is measured once the battle is closed.
    const std::int64_t r7 = dbInt("select Quantity from City_Resources where ObjectID = 7");

    // The card's centre is cut to whole pixels, so (412.5, 300) would be clicked as "412,300". The
    // counts 2 and 3 are the guards and the undead inserted by attack(), and the 1500 frames must
    // be enough for the battle to end before the status is read.
    std::istringstream script("click " + std::to_string(int(at->x)) + "," + std::to_string(int(at->y)) +
                              "\n"
                              "expect b_Battle\n"
                              "expect-text aiUnitQty 2\n"
                              "expect-text pUnitQty 3\n"
                              "frames 1500\n"
                              "expect-text status Victory\n"
                              "click closeButton\n"
                              "expect-not b_Battle\n");
    ScriptRunner runner(*driver);
    const ScriptRunner::Result r = runner.run(script, "fight card");
    // The script's steps are judged here together; on failure the message names the script line
    // that stopped it.
    EXPECT_EQ(r.exitCode, 0) << "line " << r.line << ": " << r.message;

    for (const auto& slot : news().buttons) EXPECT_FALSE(slot.data.Fight) << "the fight card went with its click";
    // The beaten guards lose their units, but their squad row stays and carries the countdown of
    // 20 until they return.
    EXPECT_EQ(dbInt("select count(*) from City_Units where UnitSquadID = 10"), 0);
    EXPECT_EQ(dbInt("select RespawnAfter from City_UnitSquads where ID = 10"), 20);
    const std::int64_t now = dbInt("select Quantity from City_Resources where ObjectID = 7");
    EXPECT_GT(now, r7);
    // The map was not reopened after the battle, so equality with the database shows that the card
    // itself was refreshed.
    ASSERT_TRUE(map->mainPanels->resourceCard(7));
    EXPECT_EQ(map->mainPanels->resourceCard(7)->Current, now) << "the heads-up display shows the loot";
}

} // namespace
