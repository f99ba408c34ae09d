#include "PlayThrough.h"

using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

class LongGame : public PlayThrough, public ::testing::WithParamInterface<const char*> {};

} // namespace

// A longer game on the small map: the squad beats the two weakest guards next to the
// capital again and again as they come back, until the hero has two points and the
// stock pays an annexation and a dig; the hero learns digging and annexation, the
// site of a beaten guard is annexed from its report window and dug from the cell
// bubble until the excavation's report is in the news; the battles on the other site
// go on until their loot holds a whole skeleton and a vitae, the squad brings it home
// and the altar raises a new undead from it; the new undead joins the squad on the
// army screen, two guards of quality 2 are beaten for the buildings' artifacts; the
// squad, worn by its battles, is healed in the infirmary with the loot's bones and wins
// a third such fight for the workshop's artifact; the workshop is built, a helmet is
// ordered there and, when its days are over, worn from the storage.
TEST_P(LongGame, AnnexDigAndRaise) {
    ASSERT_TRUE(start(GetParam(), 76));
    ASSERT_TRUE(newGame(1, 1));
    noHints();
    const int squad = capitalArmyAndStorage();
    ASSERT_GT(squad, 0);
    const Target weakest = guardNextToCapital(false);
    ASSERT_GT(weakest.object, 0);
    const Record second = db().execute("select m.ID, c.Col, c.Row, sum(p.TotalPower) P from selectNearestCell n "
                                       "join Cells c on c.ID = n.nID join Map_MiniObjects m on m.CellID = c.ID "
                                       "join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null "
                                       "join selectEnemyUnitPower p on p.UnitSquadID = s.ID "
                                       "where n.CenterID = 1 and n.nID <> 1 and m.ExplorePercent >= 100 and m.ID <> " +
                                       std::to_string(weakest.object) + " group by m.ID order by P, m.ID limit 1")
                              .first();
    ASSERT_FALSE(second.empty());
    const std::vector<Target> weak = {weakest, {int(second["ID"].asInt()), int(second["Col"].asInt()),
                                                int(second["Row"].asInt())}};

    // Two skill points from the battles' experience, then the stock for both orders.
    ASSERT_TRUE(fightUntil(squad, weak, [&] { return heroPoints() >= 2; }, 60)) << "day " << day();
    ASSERT_TRUE(learnSkill(6));
    ASSERT_TRUE(learnSkill(10));
    ASSERT_TRUE(fightUntil(squad, weak, [&] { return essence() >= skillCost(6) + skillCost(10); }, 80));

    // Every cell of this map holds a site: the one annexed is a scouted site whose
    // guards were beaten and have not come back yet. The other site stays foreign.
    auto beaten = [&] { return std::find_if(weak.begin(), weak.end(), [&](const Target& t) { return !guarded(t); }); };
    ASSERT_TRUE(fightUntil(squad, weak, [&] { return beaten() != weak.end(); }, 100));
    const Target site = *beaten();
    const std::vector<Target> foreign = {site.object == weak[0].object ? weak[1] : weak[0]};
    auto cell = cellAt(site.col, site.row);
    const int before = essence(), price = skillCost(10);
    ASSERT_TRUE(annex(cell));
    EXPECT_EQ(dbInt("select SurfaceMainID from Cells where ID = " + std::to_string(cell->ID)), 4) << "the cell is ours";
    EXPECT_EQ(essence(), before - price);
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), essence());
    driver().wait(2); // the annexation's animation

    ASSERT_TRUE(dig(squad, cell->col, cell->row));
    EXPECT_EQ(dbInt("select coalesce(Goal, 0) from City_UnitSquads where ID = " + std::to_string(squad)), 5);
    constexpr int excavationReport = 10; // the news card's type
    ASSERT_TRUE(turnsUntil([&] { return hasNews(excavationReport); }, 15)) << "the excavation's report";
    EXPECT_EQ(dbInt("select Excavated from Cells where ID = " + std::to_string(cell->ID)), 1);
    EXPECT_TRUE(cell->Excavated);

    // Bones from the battles' loot until a skeleton is whole, brought home, raised.
    ASSERT_TRUE(fightUntil(squad, foreign, [&] { return skeletonGathered(squad); }, 300)) << "day " << day();
    const std::string home = "select coalesce(CellID, 0) from City_UnitSquads where ID = " + std::to_string(squad);
    ASSERT_TRUE(dragOrder(squad, map()->userCity->capital, "move"));
    ASSERT_TRUE(turnsUntil([&] { return dbInt(home) == map()->userCity->capital->ID; }, 10)) << "the squad is home";
    const int raised = altarRaise();
    ASSERT_GT(raised, 0) << "the altar raised an undead";
    EXPECT_GT(dbInt("select coalesce(ReadyAfter, 0) from City_Units where ID = " + std::to_string(raised)), 0)
        << "the new undead is in the making";

    // When it is ready the new undead joins the squad on the army screen, and the
    // stronger squad beats two guards of quality 2, whose loot hands out the buildings'
    // artifacts in their order: the gold mine's next level's, then the cemetery's.
    const std::string ready = "select count(*) from City_Units where ReadyAfter is null and ID = " + std::to_string(raised);
    ASSERT_TRUE(turnsUntil([&] { return dbInt(ready) > 0; }, 80)) << "the new undead is ready";
    auto army = openCapital<TCapitalUnits>(1, "CapitalUnits");
    ASSERT_TRUE(army);
    EXPECT_EQ(joinSquad(*army, squad), std::vector<int>{raised});
    army.reset();
    closeCapital(1);
    EXPECT_EQ(dbInt("select UnitSquadID from City_Units where ID = " + std::to_string(raised)), squad);
    const std::string strong = "select m.ID, c.Col, c.Row, sum(p.TotalPower) P from selectNearestCell n "
                               "join Cells c on c.ID = n.nID join Map_MiniObjects m on m.CellID = c.ID "
                               "join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null "
                               "join selectEnemyUnitPower p on p.UnitSquadID = s.ID "
                               "where n.CenterID = 1 and c.SurfaceMainID <> 4 and m.ExplorePercent >= 100 and "
                               "exists (select 1 from City_Units u where u.UnitSquadID = s.ID and u.QualityID = 2) "
                               "group by m.ID order by P, m.ID limit 2";
    std::vector<Target> quality2;
    for (const Record& r : db().execute(strong).rows())
        quality2.push_back({int(r["ID"].asInt()), int(r["Col"].asInt()), int(r["Row"].asInt())});
    ASSERT_EQ(quality2.size(), 2u);
    const auto has = [&](int artifact) {
        return dbInt("select count(*) from City_Objects where UnitID is null and ObjectID = " + std::to_string(artifact) +
                     " and (CityID = 1 or UnitSquadID = " + std::to_string(squad) + ")") > 0;
    };
    ASSERT_TRUE(fightUntil(squad, quality2, [&] { return has(40); }, 200)) << "day " << day();
    EXPECT_TRUE(has(37));
    // The workshop's artifact comes next; the squad, worn by its battles, comes home
    // and the infirmary gives its undead back the bones they lost, from the loot.
    EXPECT_FALSE(has(41));
    ASSERT_TRUE(dragOrder(squad, map()->userCity->capital, "move"));
    ASSERT_TRUE(turnsUntil([&] { return dbInt(home) == map()->userCity->capital->ID; }, 10)) << "the squad is home";
    EXPECT_TRUE(workshopNeedsItsArtifact());
    const std::string lost = "select coalesce(sum(s.LostBones), 0) from selectUndeadState s join City_Units u on "
                             "u.ID = s.CityUnitID where u.UnitSquadID = " + std::to_string(squad);
    const std::string power =
        "select coalesce(sum(Power), 0) from selectUndeadPower where UnitSquadID = " + std::to_string(squad);
    const std::int64_t lostBefore = dbInt(lost), powerBefore = dbInt(power);
    EXPECT_GT(healAtInfirmary(), 0) << "the infirmary healed";
    EXPECT_LT(dbInt(lost), lostBefore);
    EXPECT_GT(dbInt(power), powerBefore);

    // The healed squad wins the third such fight and brings the workshop's artifact
    // home; the workshop is built on the buildings screen, a helmet of quality 1 is
    // ordered there, and once its days are over it is worn from the storage.
    ASSERT_TRUE(fightUntil(squad, quality2, [&] { return has(41); }, day() + 200)) << "day " << day();
    ASSERT_TRUE(dragOrder(squad, map()->userCity->capital, "move"));
    ASSERT_TRUE(turnsUntil([&] { return dbInt(home) == map()->userCity->capital->ID; }, 10)) << "the squad is home";
    ASSERT_EQ(buildWhatTheStockAllows(TCapitalWorkshop::kBuilding), TCapitalWorkshop::kBuilding);
    const std::string workshopBuilt = "select count(*) from Buildings where ID = 5 and Level > 0 and DaysLeft is null";
    ASSERT_TRUE(turnsUntil([&] { return dbInt(workshopBuilt) > 0; }, 40)) << "the workshop stands";
    constexpr int helmet = 1; // the equipment type's id
    const std::int64_t piece = orderInWorkshop(helmet, 1);
    ASSERT_GT(piece, 0) << "the workshop took the order";
    const std::string pieceReady =
        "select count(*) from City_Objects where ReadyAfter is null and ID = " + std::to_string(piece);
    EXPECT_EQ(dbInt(pieceReady), 0) << "the piece is in the making";
    ASSERT_TRUE(turnsUntil([&] { return dbInt(pieceReady) > 0; }, 40)) << "the piece is ready";
    const std::int64_t unworn = dbInt(power);
    EXPECT_TRUE(equipFromStorage(squad, piece, helmet));
    EXPECT_GT(dbInt(power), unworn) << "the helmet adds to the squad's power";
    EXPECT_EQ(dbInt("select coalesce(u.UnitSquadID, 0) from City_Objects o join City_Units u on u.ID = o.UnitID "
                    "where o.ID = " + std::to_string(piece)), squad)
        << "an undead of the squad wears it";

    checkClean();
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, LongGame, ::testing::Values("English", "Russian"),
                         [](const auto& p) { return std::string(p.param); });
