/*
 * Runs the loaded map screen's top display through stage clicks and database updates, then checks
 * what the player would see. Each test builds its own world first, through open() or
 * inEveryLanguageAndSize(), and the expected stock and day come from the rows TestWorld writes.
 * The next-turn tests depend on the two message columns, since a waiting fight decides whether the
 * fake turn engine is reached. The caption tests follow one card's font through several changes of
 * stock.
 */
#include "MapScreenFixture.h"

#include "kit/CardA.h"
#include "kit/asButton.h"
#include "mapscreen/MiniMap.h"
#include "mapscreen/TResourceInfo.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"

namespace vaelgrim::mapscreentest {
namespace {

using MainPanelTest = MapScreenFixture;

// The name must be that of a card the panel holds, since the result is dereferenced at once.
std::string captionOf(MainPanel& p, const std::string& name) { return p.card(name)->caption->text(); }
// The size is optional in a text format; a format without one counts as 0.
double fontOf(CardA& c) { return c.caption->defaultTextFormat().size.value_or(0); }

TEST_F(MainPanelTest, LoadingAGameShowsTheWholeScreen) {
    open();
    auto hud = stage->getChildByName("mainPanels");
    ASSERT_TRUE(hud);
    EXPECT_EQ(stage->getChildIndex(hud.get()), stage->numChildren() - 1) << "the display lies above the map";
    for (const std::string& name : MainPanel::cardNames()) EXPECT_TRUE(panel().card(name)) << name;
    for (const char* name : {"menuButton", "nextTurnButton", "miniMap", "mapMassages", "attacks"})
        EXPECT_TRUE(driver->find(std::string("stage.mainPanels.") + name)) << name;
    // TestWorld writes day 5 into row 2 of SysData and the stocks 40, 60, 500 and 40 for resources
    // 1, 2, 7 and 8.
    EXPECT_EQ(captionOf(panel(), "CurrentDay"), "5");
    EXPECT_EQ(captionOf(panel(), "Res1"), "40");
    EXPECT_EQ(captionOf(panel(), "Res2"), "60");
    EXPECT_EQ(captionOf(panel(), "Res7"), "500");
    EXPECT_EQ(captionOf(panel(), "Res8"), "40");
    // The lookup goes by resource ID, not by position in the row: 7 finds the card named Res7, and
    // an ID without a card gives null.
    EXPECT_EQ(panel().resourceCard(7)->Current, 500);
    EXPECT_EQ(panel().resourceCard(3), nullptr);
    // The row of cards is centred on half the menu button's x.
    auto first = panel().card("CurrentDay"), last = panel().card("ShowSquads");
    // Averages the left edge of the first card and the right edge of the last, with 3 pixels
    // allowed for rounding.
    EXPECT_NEAR((first->x() + last->x() + last->width()) / 2, panel().menuButton->x() / 2, 3);
    // The next-turn button stands on the minimap, as wide as it.
    EXPECT_DOUBLE_EQ(panel().nextTurnButton->ownWidth(), panel().miniMap->size);
    // The button's bottom edge lies 5 pixels above the minimap's top edge.
    EXPECT_NEAR(panel().nextTurnButton->y() + panel().nextTurnButton->ownHeight(), panel().miniMap->y() - 5, 1e-9);
    EXPECT_EQ(panel().nextTurnButton->caption(), "Next turn");
}

TEST_F(MainPanelTest, NextTurnCaptionStaysClearOfTheButtonsRimInEveryLanguageAndSize) {
    // The helper opens the screen itself, and every case has a new map, so the panel must be
    // fetched inside the body and not kept between cases.
    inEveryLanguageAndSize([&](const std::string& what) {
        const asButton& button = *panel().nextTurnButton;
        auto caption = button.captionField();
        ASSERT_TRUE(caption) << what;
        // The caption box spans the button; the text is centred in it.
        const double side = 5 * mainRoot::gScale;
        // Half of the spare width lies on each side of the text: a box 200 wide at x 0 with text
        // 120 wide starts it at 40.
        const double left = caption->x() + (caption->width() - caption->textWidth()) / 2;
        EXPECT_GE(left, side) << what;
        EXPECT_LE(left + caption->textWidth(), button.ownWidth() - side) << what;
        EXPECT_GE(caption->y(), 0) << what;
        EXPECT_LE(caption->y() + caption->height(), button.ownHeight()) << what;
        EXPECT_GE(button.shownFontSize(), int(MainPanel::minCaptionSize())) << what;
    });
}

TEST_F(MainPanelTest, NextTurnIsRefusedWhileAFightWaitsAndRunsOnceWithout) {
    open();
    news().addMessage(card(1, "News"));
    // Passing true makes the card important and gives it a fight; the plain news card beside it
    // must not block the turn.
    news().addMessage(card(10, "Fight", true));
    MapMessageRecord warning = card(3, "Warning");
    warning.important = true; // the left column never blocks
    left().addMessage(warning);
    // Read before the click, so that the refused turn can be shown to leave the stored day alone.
    const std::int64_t day = dbInt("select Value from SysData where ID = 2");

    clickOn(panel().nextTurnButton);
    auto alert = stage->getChildByName<MessageBox>("Alert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->Text, lang("Messages", "Message39"));
    EXPECT_FALSE(alert->Text.empty());
    EXPECT_EQ(turns->turns, 0);
    EXPECT_EQ(panel().Day, 5);
    EXPECT_EQ(dbInt("select Value from SysData where ID = 2"), day);
    EXPECT_EQ(news().buttons.size(), 2u);
    EXPECT_EQ(left().buttons.size(), 1u);
    // The box has to go, or the later check that no alert appears would find this old one.
    stage->removeChild(alert);

    int battles = 0;
    // Counts the battle and returns no screen, so nothing is laid over the button for the second
    // click.
    TActions::battleScreen = [&](const std::shared_ptr<BattleRecord>&) {
        ++battles;
        return TActions::BattleScreen{nullptr, false};
    };
    // The fight was added second but stands first, because fights are placed ahead of news.
    // Calling onClick directly avoids waiting for the card to slide in.
    news().onClick(news().buttons[0].button);
    EXPECT_EQ(battles, 1);
    clickOn(panel().nextTurnButton);
    EXPECT_FALSE(stage->getChildByName("Alert"));
    EXPECT_EQ(turns->turns, 1);
}

TEST_F(MainPanelTest, ResourceCardOpensItsWindowWithOneLinePerViewRow) {
    open();
    const std::size_t rows = mainRoot::DBConnection.execute("select * from selectResources").rows().size();
    ASSERT_GT(rows, 0u);
    for (const char* name : {"Res1", "Res2", "Res8", "Res7"}) {
        SCOPED_TRACE(name);
        clickOn(panel().card(name));
        auto window = stage->getChildByName<TResourceInfo>(std::string(name) + "Window");
        ASSERT_TRUE(window);
        const bool essence = std::string(name) == "Res7";
        // Res7 opens the same kind of window but with another explanation and no stock lines.
        EXPECT_EQ(window->lines().size(), essence ? 0u : rows);
        EXPECT_EQ(window->explanation()->text(),
                  mainRoot::LanguageSettings.line("Messages", essence ? "Message31" : "Message30"));
        if (!essence) {
            EXPECT_EQ(window->lines()[0]->text(),
                      lang("Objects", "ID1", "Title") + ": " + std::to_string(dbInt("select Qty from selectResources where ObjectID = 1")));
        }
        // The sheet takes the clicks meant for the cards beneath.
        const int before = stage->numChildren();
        // Picks a card other than the one whose window is open, so a click that got through would
        // add a second window and change the child count.
        clickOn(panel().card(std::string(name) == "Res8" ? "Res1" : "Res8"));
        EXPECT_EQ(stage->numChildren(), before);
        EXPECT_EQ(stage->getChildIndex(window.get()), stage->numChildren() - 1);
        clickOn(window->closeButton());
        EXPECT_FALSE(window->parent());
    }
}

TEST_F(MainPanelTest, CaptionsShrinkToFitAndStaySmall) {
    open();
    auto res7 = panel().card("Res7");
    const double start = fontOf(*res7);
    mainRoot::DBConnection.execute("update City_Resources set Quantity = 1234567 where ObjectID = 7");
    // updateTitles() reads the stock again and refits the captions, unlike incResources(), which
    // changes only the text.
    panel().updateTitles();
    EXPECT_EQ(res7->caption->text(), "1234567");
    EXPECT_LE(res7->caption->width(), res7->width() - 4);
    const double shrunk = fontOf(*res7);
    EXPECT_LT(shrunk, start);
    mainRoot::DBConnection.execute("update City_Resources set Quantity = 5 where ObjectID = 7");
    panel().updateTitles();
    // Fitting only shrinks: a single digit would have room at the starting size, yet the font
    // stays where the seven digits left it.
    EXPECT_EQ(fontOf(*res7), shrunk);
    EXPECT_NEAR(res7->caption->x() + res7->caption->width() / 2, (res7->width() - 4) / 2, 1) << "fitted at once: centred";
    // A caption that can never fit stops at the least size.
    res7->caption->setText(std::string(60, '9'));
    // Sixty digits are too wide even at the least size, so this checks that the shrinking ends
    // there.
    MainPanel::setTextScale(*res7);
    EXPECT_EQ(fontOf(*res7), MainPanel::minCaptionSize());
    // The empty captions are centred.
    auto capital = panel().card("Capital");
    EXPECT_NEAR(capital->caption->x() + capital->caption->width() / 2, (capital->width() - 4) / 2, 1);
}

TEST_F(MainPanelTest, ClosingAResourceWindowRefitsEveryResourceCard) {
    open();
    // The second number is the resource and the third the amount added: 40 + 987654321 gives the
    // 987654361 expected below.
    map->incResources({{4, 8, 987654321}, {4, 7, 987654321}});
    auto res8 = panel().card("Res8");
    EXPECT_EQ(res8->caption->text(), "987654361");
    EXPECT_GT(res8->caption->width(), res8->width() - 4) << "a change of stock does not refit";
    clickOn(panel().card("Res1"));
    auto window = stage->getChildByName<TResourceInfo>("Res1Window");
    ASSERT_TRUE(window);
    clickOn(window->closeButton());
    // The window belonged to Res1, so these two cards show that closing it refits the others as
    // well.
    for (const char* name : {"Res7", "Res8"}) {
        auto c = panel().card(name);
        EXPECT_LE(c->caption->width(), c->width() - 4) << name;
    }
}

TEST_F(MainPanelTest, ClearEmptiesThePanel) {
    open();
    news().addMessage(card(1, "News"));
    // After clearing, lookups must give null and not cards or columns that have left the display.
    panel().clear();
    EXPECT_EQ(panel().numChildren(), 0);
    EXPECT_EQ(panel().mapMassages(), nullptr);
    EXPECT_EQ(panel().resourceCard(7), nullptr);
}

} // namespace
} // namespace vaelgrim::mapscreentest
