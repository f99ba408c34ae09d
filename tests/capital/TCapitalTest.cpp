/*
 * Tests the capital's hub: which menu cards are active, how the badge of wounded undead is
 * counted, and how sub-screens and the hub itself open and close. Buildings, the database version
 * and the screen registry are state shared outside the hub, so tests set them before opening it
 * and put a replaced screen back afterwards. Closing runs in two steps: the hub announces it with
 * an event, and the listener's side then removes it from the stage.
 */
#include "capital/CapitalWorld.h"

#include "kit/Card.h"
#include "shell/TBackground.h"

namespace vaelgrim::test {
namespace {

class TCapitalTest : public CapitalWorld {};

std::shared_ptr<Card> card(TCapital& hub, int id) {
    return hub.menu.at(static_cast<std::size_t>(id));
}

TEST_F(TCapitalTest, CardsAreEnabledByTheirBuildingsAndTheDatabaseVersion) {
    struct Case {
        std::vector<int> built;
        int version;
        std::vector<bool> enabled; // cards 0..7
    };
    // Cards 1, 3 and 5 are active in every case. Building 7 alone brings card 0, and card 4
    // appears only where building 5 is built. Card 7 depends on the version instead: 900400 is
    // enough and 900399 is one short.
    const std::vector<Case> cases = {
        {{}, 900400, {false, true, false, true, false, true, false, true}},
        {{5, 6, 7, 13}, 900400, {true, true, true, true, true, true, true, true}},
        {{7}, 900300, {true, true, false, true, false, true, false, false}},
        {{6, 13}, 900399, {false, true, true, true, false, true, true, false}},
    };
    for (const Case& c : cases) {
        map->built.clear();
        for (int b : c.built)
            map->built[b] = 1;
        mainRoot::DBVersion = c.version;
        auto h = TCapital::open();
        for (int id = 0; id < 8; ++id) {
            EXPECT_EQ(!card(*h, id)->grayed(), c.enabled[id]) << "card " << id << " version " << c.version;
            EXPECT_EQ(card(*h, id)->name(), "Type" + std::to_string(id));
        }
        EXPECT_EQ(card(*h, 7)->getChildByName("versionNote") != nullptr, c.version < 900400);
        // Each case opens a hub of its own; without the removal they would pile up on the stage.
        stage->removeChild(h.get());
    }
}

TEST_F(TCapitalTest, AGreyCardIgnoresClicksAndACardWithoutItsScreenOpensNothing) {
    // With no buildings, card 0 is grey. The press must neither open a screen nor mark the card as
    // selected.
    map->built.clear();
    openHub();
    clickOn("Type0"); // no marketplace
    EXPECT_FALSE(hub->cData);
    EXPECT_FALSE((*card(*hub, 0)->UserData)["Selected"].asBool());
    // Every card has its screen in this program: take the buildings screen away for a while.
    auto buildings = TCapital::screens().at(3);
    TCapital::setScreen(3, nullptr);
    clickOn("Type3");
    TCapital::setScreen(3, buildings);
    EXPECT_FALSE(hub->cData);
    EXPECT_TRUE(hub->getChildByName("CloseButton"));
}

TEST_F(TCapitalTest, TheBadgeCountsWoundedUndeadOfIdleSquadsAtHome) {
    // Both undead of squad 1 miss bones: undead 1 has 8 of its 15, undead 2 only its vitae.
    struct Case {
        std::string change;
        std::string badge; // empty: no badge
    };
    // Only null means idle: a Goal of 0 already takes the squad out of the count, as does any
    // InWay or a cell other than 1. Undead without a squad are not counted either, so releasing
    // one of the two leaves "1".
    const std::vector<Case> cases = {
        {"", "2"},
        {"update City_UnitSquads set Goal = 0 where ID = 1", ""},
        {"update City_UnitSquads set InWay = 2 where ID = 1", ""},
        {"update City_UnitSquads set CellID = 2 where ID = 1", ""},
        {"update City_Units set UnitSquadID = null where ID in (1, 2)", ""},
        {"update City_Units set UnitSquadID = null where ID = 2", "1"},
    };
    for (const Case& c : cases) {
        // Puts the squad and both undead back first, so each case applies its single change to the
        // same starting state.
        run("update City_UnitSquads set Goal = null, InWay = null, CellID = 1 where ID = 1");
        run("update City_Units set UnitSquadID = 1 where ID in (1, 2)");
        if (!c.change.empty()) run(c.change);
        auto h = TCapital::open();
        auto badge = std::dynamic_pointer_cast<TextField>(card(*h, 5)->getChildByName("wounded"));
        EXPECT_EQ(badge ? badge->text() : "", c.badge) << c.change;
        stage->removeChild(h.get());
    }
    // Healed: the badge goes when it is counted again.
    openHub();
    run("update City_Units set UnitSquadID = null where ID in (1, 2)");
    // Counts again on the open hub; a count of zero must remove the badge rather than show 0.
    hub->getWoundedUndead();
    EXPECT_FALSE(card(*hub, 5)->getChildByName("wounded"));
}

TEST_F(TCapitalTest, OpeningHidesTheMapAndTheMenusLogoAndClosingShowsThemAndHandsTheHubBack) {
    mainRoot::background = std::make_shared<TBackground>();
    std::shared_ptr<DisplayObject> closed;
    auto listener = stage->addEventListener(Events::CLOSEWINDOW,
                                            [&](Event& e) { closed = static_cast<Events&>(e).targetObject; });
    stage->addChild(map);
    hints.clear();
    openHub();
    EXPECT_FALSE(map->visible());
    EXPECT_FALSE(mainRoot::background->logoVisible());
    EXPECT_EQ(hints, std::vector<int>{2});
    EXPECT_EQ(stage->getChildByName("Capital"), hub);

    // A sub-screen is left only through its own card; there is no close control meanwhile.
    clickOn("Type1");
    EXPECT_TRUE(hub->getChildByName("CapitalUnits"));
    EXPECT_FALSE(hub->getChildByName("CloseButton"));
    driver->wait(0.3);
    // While a sub-screen is open the cards stand at the left margin; they return to the X kept in
    // their UserData once it closes.
    EXPECT_DOUBLE_EQ(card(*hub, 4)->x(), hub->tab);
    // The sub-screen has to be the topmost child, or the cards would cover it.
    EXPECT_EQ(hub->getChildIndex(hub->cData.get()), hub->numChildren() - 1);
    clickOn("Type1");
    EXPECT_FALSE(hub->getChildByName("CapitalUnits"));
    EXPECT_TRUE(hub->getChildByName("CloseButton"));
    EXPECT_EQ(hints.back(), 9);
    driver->wait(0.3);
    EXPECT_DOUBLE_EQ(card(*hub, 4)->x(), (*card(*hub, 4)->UserData)["X"].asDouble());

    panel->titleUpdates = 0;
    clickOn("CloseButton");
    EXPECT_TRUE(map->visible());
    EXPECT_EQ(panel->titleUpdates, 1);
    // The event carries the hub itself, so the receiver knows which window to remove. The logo
    // comes back only with that removal.
    EXPECT_EQ(closed, hub);
    EXPECT_EQ(std::vector<int>(hints.end() - 2, hints.end()), (std::vector<int>{10, 11}));
    stage->removeChild(hub.get()); // as the close-window protocol does
    EXPECT_TRUE(mainRoot::background->logoVisible());
    mainRoot::background.reset();
}

TEST_F(TCapitalTest, ARegisteredScreenGetsTheMarginAndTheCornerAndIsFreedBeforeItGoes) {
    // Records whether the screen still had a parent when free() was called, which shows that
    // freeing comes before removal.
    struct Probe : CapitalScreen {
        void free() override { freedWhileChild = parent() != nullptr; }
        bool freedWhileChild = false;
    };
    std::shared_ptr<Probe> made;
    const auto buildings = TCapital::screens().at(3);
    // The factory writes to a local variable by reference, so it must not stay registered after
    // the test; the last line puts the old one back.
    TCapital::setScreen(3, [&](TCapital&, const CapitalScreenPlace&) {
        made = std::make_shared<Probe>();
        return made;
    });
    openHub();
    clickOn("Type3");
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->tab, 10);
    // The corner is the margin of 10 plus the size of one menu card, which keeps the space of the
    // card used to go back clear.
    EXPECT_DOUBLE_EQ(made->backButton.x, 10 + hub->buttonWidth);
    EXPECT_DOUBLE_EQ(made->backButton.y, 10 + hub->buttonHeight);
    driver->wait(0.3);
    clickOn("Type3");
    EXPECT_TRUE(made->freedWhileChild);
    EXPECT_FALSE(made->parent());
    TCapital::setScreen(3, buildings);
}

} // namespace
} // namespace vaelgrim::test
