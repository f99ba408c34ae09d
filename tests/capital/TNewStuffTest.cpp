// The reveal of a new item: splash, plate by footprint, stats or description, closing.
#include "CraftWorld.h"

#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"
#include "world/rules/Calculations.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// Time passes only through driver->wait here, so a test can stop the reveal in the middle of its
// animation. The returned pointer keeps the reveal alive after it has left the stage, which lets a
// test look at its parent and state once it has closed.
class TNewStuffTest : public CraftWorld {
protected:
    std::shared_ptr<TNewStuff> show(std::int64_t id, int kind, int Q) {
        auto r = std::make_shared<TNewStuff>(id, kind, Q);
        stage->addChild(r);
        return r;
    }
    // Past the growing (1.2 s) and the shrinking (0.3 s).
    void uncover() { driver->wait(1.6); }
};

TEST_F(TNewStuffTest, PlateFootprintFollowsTheItem) {
    struct Case {
        int kind;
        bool equipment;
        int w, h;
    } cases[] = {
        {13, true, 2, 2},  // type 1
        {17, true, 3, 4},  // type 2
        {21, true, 2, 3},  // type 3
        {25, true, 2, 2},  // type 4
        {29, true, 3, 3},  // type 5
        {33, true, 3, 3},  // type 6
        {73, false, 3, 3}, // a potion without stats
        {12, false, 3, 4}, // the vitae: template stats, no equipment type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto id = map->actions->object_Add(c.kind, std::nullopt, 1, 1, 3, c.equipment);
        ASSERT_GT(id, 0);
        auto r = show(id, c.kind, 1);
        // The plate does not exist while the splash grows. The wait of 1.25 s ends just after the
        // 1.2 s of growing.
        EXPECT_FALSE(r->plate);
        driver->wait(1.25);
        ASSERT_TRUE(r->plate);
        EXPECT_EQ(r->plate->name(), "objectIcon");
        // A footprint cell is 24 pixels wide and high, so kind 17 with 3 by 4 cells gives a plate
        // of 72 by 96.
        EXPECT_NEAR(r->plate->width(), 24 * c.w, 1);
        EXPECT_NEAR(r->plate->height(), 24 * c.h, 1);
        // Centred, its lower edge at half the stage height.
        EXPECT_NEAR(r->plate->x() + r->plate->width() / 2, 640, 1);
        // The lower edge is the fixed one: a taller plate grows upwards, and the space from 360
        // down stays free for the stats or the description.
        EXPECT_NEAR(r->plate->y() + r->plate->height(), 360, 1);
        stage->removeChild(r.get());
    }
    // Without equipment the type is ignored: type 2 would give 3 by 4, but the result is 3 by 3.
    // Equipment without a type falls back to 3 by 4.
    EXPECT_EQ(TNewStuff::plateCells(false, 2), (TNewStuff::Footprint{3, 3}));
    EXPECT_EQ(TNewStuff::plateCells(true, std::nullopt), (TNewStuff::Footprint{3, 4}));
}

TEST_F(TNewStuffTest, ClosesOnAClickOnlyOnceTheSplashHasGone) {
    const auto id = map->actions->object_Add(73, std::nullopt, 1, 1, 1, false);
    auto r = show(id, 73, 1);
    // The clicks fall at 1.0 s, while growing, and at 1.3 s, while shrinking (1.2 to 1.5 s). Both
    // have to be ignored, and only the state Shown lets a click close the reveal.
    driver->wait(1.0);
    driver->click({100, 100});
    EXPECT_EQ(r->parent(), stage.get());
    EXPECT_EQ(r->state(), TNewStuff::State::Growing);
    driver->wait(0.3);
    driver->click({640, 600});
    EXPECT_EQ(r->parent(), stage.get()) << "still shrinking";
    uncover();
    EXPECT_EQ(r->state(), TNewStuff::State::Shown);
    EXPECT_FALSE(r->splash);
    // Nothing beneath takes the click: the cover covers the stage.
    bool beneath = false;
    auto under = std::make_shared<Sprite>();
    // The sprite is filled and lies under the point clicked, so without the cover it would receive
    // the click and the test would notice.
    under->graphics().beginFill(0xFFFFFF);
    under->graphics().drawRect(0, 0, 200, 200);
    under->on(MouseEvent::CLICK, [&](Event&) { beneath = true; });
    stage->addChildAt(under, 0);
    driver->click({100, 100});
    EXPECT_FALSE(beneath);
    // The same click that is kept from the sprite beneath closes the reveal, which shows as a
    // missing parent.
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_FALSE(reveal());
}

TEST_F(TNewStuffTest, APotionWithoutStatsShowsItsHealingAsTheBattleHeals) {
    for (int Q : {1, 2, 4}) {
        SCOPED_TRACE(Q);
        const auto id = map->actions->object_Add(73, std::nullopt, 1, Q, 1, false);
        auto r = show(id, 73, Q);
        uncover();
        ASSERT_TRUE(r->description);
        EXPECT_TRUE(r->statCards.empty());
        const std::string heal = std::to_string(Calculations::potionHeal(Q));
        // Pins the rule itself, 10 hit points for each step of Q. Without it a changed potionHeal
        // would alter the text and the expectation together, and the test would still pass.
        EXPECT_EQ(heal, std::to_string(10 * Q));
        EXPECT_NE(r->description->text().find("restores " + heal + " hit points"), std::string::npos)
            << r->description->text();
        // The description begins where the plate ends, at half the stage height.
        EXPECT_NEAR(r->description->y(), 360, 1);
        stage->removeChild(r.get());
    }
}

TEST_F(TNewStuffTest, StatCardsFadeInOneAfterAnother) {
    // A piece with four stats.
    const auto id = map->actions->object_Add(29, std::nullopt, 1, 1, 2, true);
    const auto group = one("select StatsGroupID from City_Objects where ID = " + std::to_string(id)).asInt();
    // Replaces the stats the piece was created with by four known rows, before the reveal is
    // built, so that the number of cards and their order are fixed.
    run("delete from Ref_StatsGroupList where StatsGroupID = " + std::to_string(group));
    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" + std::to_string(group) +
        ", 1, 3), (" + std::to_string(group) + ", 2, 4), (" + std::to_string(group) + ", 4, 1), (" +
        std::to_string(group) + ", 5, 2)");
    // The reveal is given 3 as its Q, while the piece was added with quality 1. The colour checked
    // below is that of quality 1, so the cards do not take it from this argument.
    auto r = show(id, 29, 3);
    uncover();
    ASSERT_EQ(r->statCards.size(), 4u);
    EXPECT_FALSE(r->description);
    const double h = r->statCards[0]->height();
    for (std::size_t i = 0; i < 4; ++i) {
        auto& card = r->statCards[i];
        EXPECT_EQ(card->color(), static_cast<std::uint32_t>(map->qualities[1].Color)) << "quality 1's colour";
        // The cards are stacked downwards from 360, each one card height and one border width
        // below the one before.
        EXPECT_NEAR(card->y(), 360 + double(i) * (h + map->borderWidth), 1);
        EXPECT_NEAR(card->width(), 320, 1);
    }
    // The second card belongs to the row with StatsID 2 and Quantity 4.
    EXPECT_EQ(r->statCards[1]->caption->text(), "Attack");
    EXPECT_EQ(r->statCards[1]->getChildByName<TextField>("quantity")->text(), "4");
    // The fades are staggered: 1.3 s after uncover() the first card is fully opaque and the fourth
    // is not yet.
    driver->wait(1.3);
    EXPECT_DOUBLE_EQ(r->statCards[0]->alpha(), 1);
    EXPECT_LT(r->statCards[3]->alpha(), 1);
    driver->wait(2.0); // 3.3 s after the shrinking
    EXPECT_DOUBLE_EQ(r->statCards[3]->alpha(), 1);
    // A click on a card closes the reveal.
    clickOn(r->statCards[2]);
    // The cards do not swallow the click: one that lands on a card closes the reveal like one
    // beside it.
    EXPECT_EQ(r->parent(), nullptr);
}

} // namespace
