/*
 * Checks that a resource change reaches the City_Resources table and the panel's cached cards
 * together, or neither of them. Most tests load a game, call incResources or cast a spell, then
 * compare the stored quantity with the card. Cards in the fake panel start at 0 and are not filled
 * by loading, so a card shows just the change unless a test copies the stock into it first.
 */
#include "WorldFixture.h"

#include "world/rules/THero.h"
#include "world/rules/WorldRules.h"

namespace vaelgrim::worldtest {
namespace {

using MapResourcesTest = WorldFixture;

std::int64_t stock(int id) {
    return mainRoot::DBConnection.scalar("select Quantity from City_Resources where ObjectID = " + std::to_string(id))
        .asInt();
}

// Each change is a kind, an ID and an amount, and kind 4 is the one that touches resources.
// Resource 7 goes from 1 to -4 and resource 1 from 40 to 50; the entry of kind 1 is skipped.
TEST_F(MapResourcesTest, OnlyResourcesChangeTheDatabaseAndTheCardsTogether) {
    ASSERT_TRUE(load());
    for (int id : {1, 2, 7, 8}) panel->cards[id].Current = int(stock(id));
    map->incResources({{4, 7, -5}, {1, 33, -1}, {4, 1, 10}});
    EXPECT_EQ(stock(7), -4); // no floor: the callers check the stock first
    EXPECT_EQ(stock(1), 50);
    EXPECT_EQ(stock(2), 60);
    EXPECT_EQ(stock(8), 40);
    EXPECT_EQ(panel->cards[7].Current, -4);
    EXPECT_EQ(panel->cards[1].Current, 50);
    EXPECT_EQ(panel->cards[2].Current, 60);
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "showResource 7"), panel->calls.end());
    EXPECT_EQ(std::find(panel->calls.begin(), panel->calls.end(), "showResource 2"), panel->calls.end());
}

TEST_F(MapResourcesTest, NothingToChangeSendsNoStatement) {
    ASSERT_TRUE(load());
    std::vector<std::string> log;
    // With the connection closed any statement would fail and be logged.
    mainRoot::DBConnection.close();
    Log::setSink([&](std::string_view line) { log.emplace_back(line); });
    map->incResources({});
    map->incResources({{1, 33, -1}, {6, 73, 2}});
    // The sink refers to the local log, so it is removed before that vector goes out of scope.
    Log::setSink({});
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(panel->cards[7].Current, 0);
}

TEST_F(MapResourcesTest, AFailedUpdateLeavesTheCachedStockAsStored) {
    ASSERT_TRUE(load());
    mainRoot::DBConnection.close();
    map->incResources({{4, 7, -5}});
    EXPECT_EQ(panel->cards[7].Current, 0);
}

TEST_F(MapResourcesTest, WithoutTheHeadsUpDisplayTheDatabaseStillChanges) {
    // Has to be cleared before loading, because the map takes its panel while it loads.
    MapScreens::mainPanel = nullptr;
    ASSERT_TRUE(load());
    EXPECT_EQ(map->mainPanels, nullptr);
    map->incResources({{4, 8, -15}});
    EXPECT_EQ(stock(8), 25);
}

TEST_F(MapResourcesTest, CardsNotBuiltYetAreSkipped) {
    ASSERT_TRUE(load());
    panel->withCards = false;
    map->incResources({{4, 2, 5}});
    EXPECT_EQ(stock(2), 65);
}

TEST_F(MapResourcesTest, ABlessingPutsItsTemporaryStatsOnTheSquadAndIsPaidFor) {
    WorldRules::install();
    alterGame("update Hero_Skills set Level = 2 where ID = 5");
    ASSERT_TRUE(load());
    ASSERT_TRUE(map->hero);
    ASSERT_EQ(panel->Day, 40);
    map->setSpellOnSquad(5, 1);
    // Cast on day 40 with Till 45, so the blessing's rows run for five days.
    const auto rows = mainRoot::DBConnection
                          .execute("select HeroSkillID, UnitSquadID, StatsID, Value from City_UnitSquadTempStats"
                                   " where Till = 45 order by StatsID")
                          .rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Record{{"HeroSkillID", 5}, {"UnitSquadID", 1}, {"StatsID", 2}, {"Value", 4}}));
    EXPECT_EQ(rows[1]["StatsID"].asInt(), 4);
    EXPECT_EQ(rows[1]["Value"].asInt(), 4);
    // The price is 10. The table goes from 1 to -9, while the card, never filled here, goes from 0
    // to -10.
    EXPECT_EQ(stock(7), 1 - 10);
    EXPECT_EQ(panel->cards[7].Current, -10);
}

// The spell's rows and its payment stand or fall together: when the trigger aborts the payment,
// the rows inserted before it must be gone too.
TEST_F(MapResourcesTest, ASpellWhosePaymentFailsIsNotCastEither) {
    WorldRules::install();
    alterGame("update Hero_Skills set Level = 1 where ID = 8");
    ASSERT_TRUE(load());
    // The payment breaks after the spell's rows went in.
    ASSERT_TRUE(mainRoot::DBConnection
                    .execute("create trigger NoPayment before update on City_Resources"
                             " begin select raise(abort, 'no payment'); end")
                    .ok);
    map->setSpellOnSquad(8, 2);
    EXPECT_EQ(mainRoot::DBConnection.scalar("select count(*) from City_UnitSquadTempStats where HeroSkillID = 8").asInt(),
              0);
    EXPECT_EQ(stock(7), 1);
    EXPECT_EQ(panel->cards[7].Current, 0);
}

} // namespace
} // namespace vaelgrim::worldtest
