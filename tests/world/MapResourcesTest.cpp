#include "WorldFixture.h"

namespace vaelgrim::worldtest {
namespace {

using MapResourcesTest = WorldFixture;

std::int64_t stock(int id) {
    return mainRoot::DBConnection.scalar("select Quantity from City_Resources where ObjectID = " + std::to_string(id))
        .asInt();
}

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

} // namespace
} // namespace vaelgrim::worldtest
