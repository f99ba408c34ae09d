#include "HeroScreenFixture.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "mapscreen/HelpMessage.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

using namespace vaelgrim;
using herotest::HeroScreenTest;

namespace {

class HelpMessageTest : public HeroScreenTest {
protected:
    std::shared_ptr<HelpMessage> hint() { return stage->getChildByName<HelpMessage>("HelpMessage"); }
    bool rowExists(int id) { return scalar("select count(*) from Help where ID = " + std::to_string(id)).asInt() == 1; }
};

TEST_F(HelpMessageTest, LoadingShowsStepOneAndClosingItOpensTheArrowAtTheCapitalCard) {
    auto game = play({}, true);
    auto first = hint();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ID, 1);
    ASSERT_TRUE(first->closeButton);
    // Every click but the two buttons is taken by the window.
    int capitalClicks = 0;
    auto l = panel->capital->addEventListener(MouseEvent::CLICK, [&](Event&) { ++capitalClicks; });
    clickOn(*panel->capital);
    EXPECT_EQ(capitalClicks, 0);

    clickOn(*first->closeButton);
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(rowExists(1));
    EXPECT_FALSE(game->help.count(1));
    auto arrow = hint();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->ID, 2);
    EXPECT_EQ(arrow->control.lock(), panel->capital);
    EXPECT_EQ(game->targetHelpID, 2);
    ASSERT_TRUE(arrow->arrow);
    EXPECT_EQ(arrow->arrow->parent(), stage.get());
    // The tip rests under the card's bottom edge, in its middle, bobbing downwards.
    const Rect card = panel->capital->getBounds(stage.get());
    EXPECT_DOUBLE_EQ(arrow->arrow->x(), card.x + card.width / 2);
    EXPECT_DOUBLE_EQ(arrow->arrow->y() - arrow->arrowOffset(), card.bottom());

    // Only the pointed control stays clickable.
    auto other = std::make_shared<Sprite>();
    other->graphics().beginFill(0xFFFFFF);
    other->graphics().drawRect(700, 400, 100, 100);
    other->graphics().endFill();
    stage->addChildAt(other, 0);
    int otherClicks = 0;
    auto l2 = other->addEventListener(MouseEvent::CLICK, [&](Event&) { ++otherClicks; });
    driver->click({750, 450});
    EXPECT_EQ(otherClicks, 0);
    clickOn(*panel->capital);
    EXPECT_EQ(capitalClicks, 1);

    // It bobs away from the card and back.
    double far = 0, near = 1e9;
    for (int i = 0; i < 30; ++i) {
        driver->frames(1);
        far = std::max(far, arrow->arrowOffset());
        near = std::min(near, arrow->arrowOffset());
    }
    EXPECT_GT(far, 0.2 * stage->stageHeight() * 0.1);
    EXPECT_LE(near, 0);

    // The screen's step control closes it (the capital hub asks for step 2 once it is open).
    auto hub = std::make_shared<Sprite>();
    hub->setName("Capital");
    stage->addChild(hub);
    game->checkHelp(2);
    EXPECT_FALSE(arrow->parent());
    EXPECT_FALSE(arrow->arrow->parent());
    EXPECT_FALSE(rowExists(2));
    EXPECT_EQ(hint()->ID, 3); // its follow-up window
}

TEST_F(HelpMessageTest, TheWindowIsCentredAndItsTextKeepsClearOfTheRimAndCaption) {
    for (double height : {720.0, 1080.0}) {
        stop();
        ASSERT_TRUE(start("", height));
        play({}, true);
        auto shown = hint();
        ASSERT_TRUE(shown && shown->window) << height;
        const Sprite& window = *shown->window;
        auto caption = window.getChildByName("caption");
        ASSERT_TRUE(caption) << height;
        const double capH = caption->height(), panelH = 0.5 * height, w = 0.4 * stage->stageWidth();
        // The window (caption strip and panel) is centred, not the window with its buttons.
        EXPECT_NEAR(window.y() + (capH + panelH) / 2, height / 2, 1) << height;
        EXPECT_NEAR(window.x() + w / 2, stage->stageWidth() / 2, 1) << height;
        // Its text stays inside the frame with room to spare on every side.
        const double rim = mainRoot::map->borderWidth, gap = 4;
        const TScrollPanelEx& panel = *shown->textPanel;
        const Rect text{panel.x(), panel.y(), panel.width(), panel.height()};
        EXPECT_GE(text.x, rim + gap) << height;
        EXPECT_LE(text.right(), w - rim - gap) << height;
        EXPECT_GE(text.y, capH + gap) << height;
        EXPECT_LE(text.bottom(), capH + panelH - gap) << height;
        EXPECT_LE(shown->text->textWidth(), shown->textPanel->width()) << height;
        // The buttons stay on the stage.
        EXPECT_LE(shown->closeButton->y() + shown->closeButton->height(), height) << height;
    }
}

TEST_F(HelpMessageTest, AnArrowWhosePathNamesNothingIsNotShownAndStaysPending) {
    auto game = play([](SQLConnection& db) { db.execute("update Help set Object = 'stage.nowhere.Capital' where ID = 2"); },
                     true);
    ASSERT_TRUE(hint());
    clickOn(*hint()->closeButton);
    EXPECT_FALSE(hint());
    EXPECT_TRUE(game->help.count(2));
    EXPECT_TRUE(rowExists(2));
    EXPECT_NE(log().find("stage.nowhere.Capital"), std::string::npos);
    game->showHelp(2);
    EXPECT_FALSE(hint());
}

TEST_F(HelpMessageTest, SwitchingOffKeepsTheRowsAndShowsNothingMore) {
    auto game = play({}, true);
    ASSERT_TRUE(hint());
    clickOn(*hint()->dontShowButton);
    EXPECT_FALSE(hint());
    EXPECT_EQ(scalar("select Value from SysData where ID = 9").asString(), "0");
    EXPECT_TRUE(game->help.empty());
    EXPECT_TRUE(rowExists(1));
    EXPECT_TRUE(rowExists(2));
    game->checkHelp(12);
    game->showHelp(2);
    EXPECT_FALSE(hint());
}

TEST_F(HelpMessageTest, AskingForAStepWhileAnotherIsOpenClosesTheOpenOne) {
    auto game = play([](SQLConnection& db) { db.execute("delete from Help where ID < 10"); }, true);
    // Loading left step 11 waiting for step 10; step 10 opens.
    game->showHelp(10);
    ASSERT_TRUE(hint());
    EXPECT_EQ(hint()->ID, 10);
    game->checkHelp(11); // waits for 10: nothing
    EXPECT_EQ(hint()->ID, 10);
    game->checkHelp(13);
    EXPECT_FALSE(rowExists(10));
    EXPECT_TRUE(rowExists(13));
    ASSERT_TRUE(hint());
    EXPECT_EQ(hint()->ID, 11); // step 10's follow-up, not step 13
}

TEST_F(HelpMessageTest, AWindowHintWaitsForItsWindowThenStaysAboveEverything) {
    struct Case {
        int step;
        std::vector<std::string> window; // names from the stage down to the window
    };
    for (const Case& c : {Case{20, {"ForeignCellInfo"}}, Case{13, {"SelectCard"}}, Case{9, {"Capital", "CapitalUnits"}}}) {
        SCOPED_TRACE(c.step);
        auto game = play([&](SQLConnection& db) { db.execute("delete from Help where ID < " + std::to_string(c.step)); },
                         true);
        ASSERT_FALSE(hint());
        // Asked for before its window is there (as the screens do): nothing shows yet.
        game->checkHelp(c.step);
        EXPECT_FALSE(hint());
        EXPECT_TRUE(rowExists(c.step));
        EXPECT_EQ(HelpMessage::waiting(), std::vector<int>{c.step});

        std::shared_ptr<DisplayObjectContainer> parent = stage;
        for (const auto& name : c.window) {
            auto w = std::make_shared<Sprite>();
            w->setName(name);
            parent->addChild(w);
            parent = w;
        }
        ASSERT_TRUE(hint());
        EXPECT_EQ(hint()->ID, c.step);
        EXPECT_TRUE(HelpMessage::waiting().empty());
        auto later = std::make_shared<Sprite>();
        later->setName("Alert");
        stage->addChild(later);
        EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), hint());

        clickOn(*hint()->closeButton);
        EXPECT_FALSE(hint());
        EXPECT_FALSE(rowExists(c.step));
        stage->removeChildren();
    }
}

TEST_F(HelpMessageTest, AHintWaitingForAWindowOpensOnlyOnceTheOpenHintIsClosed) {
    auto game = play([](SQLConnection& db) { db.execute("delete from Help where ID < 10"); }, true);
    game->checkHelp(20); // no report window yet: it waits
    game->showHelp(10);
    ASSERT_TRUE(hint());
    auto report = std::make_shared<Sprite>();
    report->setName("ForeignCellInfo");
    stage->addChild(report);
    EXPECT_EQ(hint()->ID, 10); // one hint at a time
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), hint());
    clickOn(*hint()->closeButton); // its follow-up, 11, waits for nothing and comes first
    ASSERT_TRUE(hint());
    EXPECT_EQ(hint()->ID, 11);
    clickOn(*hint()->closeButton);
    ASSERT_TRUE(hint());
    EXPECT_EQ(hint()->ID, 20);
}

} // namespace
