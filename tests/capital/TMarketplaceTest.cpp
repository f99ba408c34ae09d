/*
 * Exercises the trade of one good for another: the rate by level, the rounding, the limits of the
 * stepper and what a deal writes. A stock card picks the good to sell, a goods card the good to
 * buy, the stepper sets the amount and the deal button writes both rows. The level has to be in
 * map->built[7] before the screen opens. While the market is open its own cards carry the running
 * stock, and the panel keeps the old figures until closing. The last test takes the same path
 * through the hub.
 */
#include "CapitalScreenWorld.h"
#include "capital/CapitalWorld.h"
#include "capital/TMarketplace.h"
#include "kit/CardA.h"
#include "kit/TUpDown.h"
#include "kit/asButton.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// The helpers step and side work on the market opened last, so openMarket has to come first. The
// shared pointer keeps that screen alive after the hub has let go of it.
class Marketplace : public CapitalScreenWorld {
protected:
    std::shared_ptr<TMarketplace> openMarket(int level) {
        map->built[7] = level;
        market = open<TMarketplace>();
        return market;
    }
    void step(bool up) { clickOn(up ? market->stepper->plusButton() : market->stepper->minusButton()); }
    // Side 0 is the amount given and any other index the amount received. The text is empty, not
    // "0", while no deal is set.
    std::string side(int i) { return (i == 0 ? market->Trade0 : market->Trade1)->caption->text(); }
    std::shared_ptr<TMarketplace> market;
};

} // namespace

TEST(MarketRate, FallsByTwoALevelAndNeverBelowOne) {
    // The rate is 11 - 2 * level, with limits at both ends: level 4 gives 3, level 6 would give -1
    // and becomes 1, and level 0 would give 11 but counts as level 1 and gives 9.
    const std::pair<int, int> cases[] = {{1, 9}, {2, 7}, {3, 5}, {4, 3}, {5, 1}, {6, 1}, {12, 1}, {0, 9}, {-3, 9}};
    for (auto [level, rate] : cases)
        EXPECT_EQ(TMarketplace::rateForLevel(level), rate) << "level " << level;
}

TEST(MarketRate, TheAmountReceivedRoundsHalvesUp) {
    // The result is sold / rate to the nearest whole number: 4 / 9 = 0.44 gives 0 and 5 / 9 = 0.56
    // gives 1. The true halves are 3 at 2 (1.5 becomes 2) and 1 at 2 (0.5 becomes 1).
    const std::tuple<int, int, int> cases[] = {{4, 9, 0}, {5, 9, 1}, {40, 9, 4}, {45, 9, 5}, {3, 2, 2}, {1, 2, 1},
                                               {7, 7, 1}, {10, 7, 1}, {11, 7, 2}, {0, 9, 0}, {13, 1, 13}};
    for (auto [sold, rate, got] : cases)
        EXPECT_EQ(TMarketplace::received(sold, rate), got) << sold << " at " << rate;
}

TEST_F(Marketplace, TheDescriptionAndTheStepperFollowTheLevel) {
    for (int level : {1, 3, 5}) {
        openMarket(level);
        const int rate = TMarketplace::rateForLevel(level);
        EXPECT_EQ(market->rate, rate);
        // One click moves the amount sold by the rate, so a full step is worth one unit of the
        // other good.
        EXPECT_EQ(market->stepper->step, rate);
        std::string expected = lang("Messages", "Message21");
        // The expected text is built from the language entry itself, so rewording the message does
        // not break the test. Only the first %Rate and the first %n are replaced.
        if (auto at = expected.find("%Rate"); at != std::string::npos) expected.replace(at, 5, std::to_string(rate));
        if (auto at = expected.find("%n"); at != std::string::npos) expected.replace(at, 2, "\n");
        EXPECT_EQ(market->description->text(), expected);
        hub->removeChild(market);
    }
}

TEST_F(Marketplace, TheStepperStopsAtTheStockAndKeepsTheRemainderDownwards) {
    openMarket(1);
    // Stone (2) holds 60 in this world; make it 40.
    market->stockCards[1]->UserData->set("Current", 40);
    // The limit of 40 used below comes from the card's Current value, since the database row still
    // holds 60.
    clickOn(market->stockCards[1]);
    clickOn(market->goodsCards[2]);
    std::vector<int> up, down;
    for (int i = 0; i < 6; ++i) {
        step(true);
        up.push_back(market->stepper->value());
    }
    for (int i = 0; i < 6; ++i) {
        step(false);
        down.push_back(market->stepper->value());
    }
    // The fifth step would reach 45 and is cut to 40. Going down subtracts 9 from 40 without
    // returning to multiples of 9, and the step from 4 stops at 0.
    EXPECT_EQ(up, (std::vector<int>{9, 18, 27, 36, 40, 40}));
    EXPECT_EQ(down, (std::vector<int>{31, 22, 13, 4, 0, 0}));
    step(true);
    step(true);
    step(true);
    step(true);
    step(true);
    EXPECT_EQ(side(0), "40");
    // 40 / 9 = 4.44, rounded to 4.
    EXPECT_EQ(side(1), "4");
}

TEST_F(Marketplace, ADealIsOneChangeOfBothGoodsAndTheDisplayLearnsOfItOnLeaving) {
    setStock(1, 40);
    openMarket(1);
    EXPECT_EQ(market->stockCards[0]->caption->text(), "40");
    // Sell 4 gold for iron at rate 9: 0 iron, and the 4 gold are still taken.
    market->stockCards[0]->UserData->set("Current", 4);
    clickOn(market->stockCards[0]);
    // Card positions are not object ids: cards 0, 1 and 2 stand for objects 1, 2 and 8. The
    // panel's cards are indexed by object id.
    clickOn(market->goodsCards[2]);
    step(true);
    ASSERT_EQ(side(0), "4");
    ASSERT_EQ(side(1), "0");
    // The trigger adds one row for each updated row of City_Resources, even if the value stays the
    // same. That is why the iron row, 40 before and after, still counts as a write.
    run("create temp table ResourceWrites (n integer)");
    run("create temp trigger countWrites after update on City_Resources begin insert into ResourceWrites values (1); end");
    clickOn(market->dealButton);
    // The database loses the amount sold (40 - 4 = 36), while the card shows its own 4 - 4 = 0. A
    // deal subtracts from the row and does not copy the card's figure into it.
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 1").asInt(), 36);
    // The card counts down from the stock it showed.
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 8").asInt(), 40);
    EXPECT_EQ(count("select count(*) from ResourceWrites"), 2) << "the two goods' rows, nothing else";
    EXPECT_EQ(market->stockCards[0]->caption->text(), "0");
    // Everything is reset after the deal.
    EXPECT_EQ(market->sellIndex, -1);
    EXPECT_EQ(market->buyIndex, -1);
    EXPECT_EQ(side(0), "");
    for (auto& c : market->goodsCards)
        EXPECT_TRUE(c->visible());

    // A second deal starts from the stock shown after the first: 18 stone for 2 iron.
    clickOn(market->stockCards[1]);
    clickOn(market->goodsCards[2]);
    step(true);
    step(true);
    clickOn(market->dealButton);
    // 60 - 18 = 42 stone, and 40 + 18 / 9 = 42 iron; that both are 42 is chance.
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 2").asInt(), 42);
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 8").asInt(), 42);
    EXPECT_EQ(market->stockCards[2]->caption->text(), "42");

    // The heads-up display still shows the old stock until the market closes.
    EXPECT_EQ(panel->cards[8].Current, 40);
    EXPECT_EQ(panel->titleUpdates, 0);
    market->free();
    // Two deals were made, but the panel is refreshed once, on closing.
    EXPECT_EQ(panel->titleUpdates, 1);
    EXPECT_EQ(panel->cards[1].Current, 36);
    EXPECT_EQ(panel->cards[8].Current, 42);
}

TEST_F(Marketplace, AnIncompleteDealOrAGoodForItselfChangesNothing) {
    openMarket(1);
    // Buy first, then sell the same good: the choice to buy is undone.
    clickOn(market->goodsCards[0]);
    clickOn(market->stockCards[0]);
    EXPECT_EQ(market->buyIndex, -1);
    EXPECT_FALSE(market->goodsCards[0]->visible());
    // With only one side chosen the stepper has no range, so it cannot leave 0 and the deal button
    // has nothing to carry out.
    EXPECT_EQ(market->stepper->maxValue(), 0);
    step(true);
    EXPECT_EQ(market->stepper->value(), 0);
    clickOn(market->dealButton);
    // An amount set, then another good to sell: both amounts are cleared.
    clickOn(market->goodsCards[1]);
    clickOn(market->stockCards[2]);
    step(true);
    EXPECT_EQ(side(0), "9");
    // Clearing the amounts matters because the 9 was chosen against the stock of another good.
    clickOn(market->stockCards[0]);
    EXPECT_EQ(side(0), "");
    EXPECT_EQ(side(1), "");
    clickOn(market->dealButton);
    // The sum of the four starting stocks, 141: neither of the two clicks on the deal button
    // changed it.
    EXPECT_EQ(one("select sum(Quantity) from City_Resources").asInt(), 40 + 60 + 1 + 40);
    market->free();
    // Closing without a deal must not refresh the panel.
    EXPECT_EQ(panel->titleUpdates, 0);

    // A stock of 0 cannot be sold.
    setStock(2, 0);
    openMarket(1);
    clickOn(market->stockCards[1]);
    step(true);
    EXPECT_EQ(market->stepper->value(), 0);
}

namespace {
// Here the market is opened and closed by clicks in the hub, so the test also covers the way the
// closing reaches the panel.
class MarketplaceInHub : public CapitalWorld {};
} // namespace

TEST_F(MarketplaceInHub, ADealShowsOnTheHeadsUpDisplayOnceTheMarketCloses) {
    map->built[7] = 5;
    openHub();
    clickOn("Type0");
    // The cast gives null if the click opened some other screen, and the check below then stops
    // the test.
    auto market = std::dynamic_pointer_cast<TMarketplace>(hub->cData);
    ASSERT_TRUE(market);
    EXPECT_EQ(market->rate, 1);
    // At rate 1 a single step trades one unit for one: 40 - 1 = 39 of good 1 and 60 + 1 = 61 of
    // good 2.
    market->chooseSell(0);
    market->chooseBuy(1);
    clickOn(market->stepper->plusButton());
    clickOn(market->dealButton);
    EXPECT_EQ(panel->cards[2].Current, 60);
    driver->wait(0.3);
    clickOn("Type0");
    // A second click on the same entry closes the open screen and leaves cData empty.
    EXPECT_FALSE(hub->cData);
    EXPECT_EQ(panel->cards[1].Current, 39);
    EXPECT_EQ(panel->cards[2].Current, 61);
}
