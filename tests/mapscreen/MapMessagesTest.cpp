/*
 * Checks the two columns of message cards: their order, their slide into place, and what a click
 * on each kind does. Cards enter through addMessage() and take about a second to reach their
 * slots, so most tests wait 1.1 seconds before clicking at a position on the stage. A card's place
 * in the list, its object name and its data.index must agree after each insertion or removal. News
 * and fight cards leave once clicked, while warnings and quests stay.
 */
#include "MapScreenFixture.h"

#include "mapscreen/TMapMessagesInfo.h"
#include "platform/display/TextField.h"
#include "world/Cell.h"
#include "world/Field.h"

namespace vaelgrim::mapscreentest {
namespace {

using MapMessagesTest = MapScreenFixture;

TEST_F(MapMessagesTest, RemovingTheMiddleCardRenamesAndReslotsTheRest) {
    open();
    for (const char* t : {"a", "b", "c"}) news().addMessage(card(1, t));
    driver->wait(1.1);
    // Kept by pointer, so the checks can tell that the same card object moved up and was not built
    // anew.
    auto third = news().buttons[2].button;
    news().removeCard(news().buttons[1].button);
    ASSERT_EQ(news().buttons.size(), 2u);
    EXPECT_EQ(news().buttons[1].button, third);
    // Names count from 0, so the card that was "2" becomes "1" once the middle one is gone.
    EXPECT_EQ(third->name(), "1");
    EXPECT_EQ(news().buttons[1].data.index, 1);
    EXPECT_EQ(news().buttons[1].data.title, "c");
    EXPECT_EQ(news().getChildByName("1"), third);
    EXPECT_FALSE(news().getChildByName("2"));
    EXPECT_DOUBLE_EQ(third->y(), 2.0 * news().size) << "the slide starts where the card stood";
    // Halfway through the slide the card must be between slots 2 and 1; 0.6 seconds more brings it
    // to rest.
    driver->wait(0.5);
    EXPECT_GT(third->y(), 1.0 * news().size);
    EXPECT_LT(third->y(), 2.0 * news().size);
    driver->wait(0.6);
    EXPECT_DOUBLE_EQ(third->y(), 1.0 * news().size);

    for (const char* t : {"d", "e", "f"}) news().addMessage(card(1, t));
    // The three new cards are still sliding at this point, so clearing has to cope with moving
    // cards too.
    news().clear();
    EXPECT_TRUE(news().buttons.empty());
    EXPECT_EQ(news().numChildren(), 0);
}

TEST_F(MapMessagesTest, FightCardsComeFirstAndAClickStartsTheBattleAndLeaves) {
    open();
    news().addMessage(card(1, "news"));
    // Added second, the fight must be put ahead of the news already there, which moves from index
    // 0 to 1.
    news().addMessage(card(10, "fight", true));
    news().addMessage(card(1, "more news"));
    ASSERT_EQ(news().buttons.size(), 3u);
    EXPECT_EQ(news().buttons[0].data.title, "fight");
    EXPECT_EQ(news().buttons[1].data.title, "news");
    EXPECT_EQ(news().buttons[1].button->name(), "1");
    EXPECT_EQ(news().buttons[1].data.index, 1);
    // The type given to card() comes back as the action of the column's entry.
    EXPECT_EQ(news().buttons[0].data.action, 10);

    std::vector<std::shared_ptr<BattleRecord>> fought;
    TActions::battleScreen = [&](const std::shared_ptr<BattleRecord>& f) {
        fought.push_back(f);
        auto screen = std::make_shared<Sprite>();
        screen->setName("Battle");
        return TActions::BattleScreen{screen, false};
    };
    // Copied before the click, because the entry leaves the column when the battle starts.
    const auto fight = news().buttons[0].data.Fight;
    driver->wait(1.1);
    clickOn(news().buttons[0].button);
    ASSERT_EQ(fought.size(), 1u);
    // Compares pointers: the battle screen must receive the very record the card carried.
    EXPECT_EQ(fought[0], fight);
    EXPECT_TRUE(stage->getChildByName("Battle"));
    EXPECT_FALSE(stage->getChildByName("MapMessagesInfo"));
    ASSERT_EQ(news().buttons.size(), 2u);
    EXPECT_FALSE(news().buttons[0].data.important);
    EXPECT_EQ(news().buttons[0].button->name(), "0");
}

TEST_F(MapMessagesTest, EveryFightCardCanBeReachedByScrollingTheColumn) {
    open();
    // Fourteen cards are taller than the visible band, which gives the column something to scroll.
    for (int i = 0; i < 14; ++i) news().addMessage(card(10, "fight " + std::to_string(i), true));
    driver->wait(1.1);
    ASSERT_GT(news().maxScrollPosition(), 0);
    auto lastCard = news().buttons.back().button;
    // centreOf() gives nothing for an object that cannot be seen, which is also why clickOn()
    // could not reach this card yet.
    EXPECT_FALSE(driver->centreOf(*lastCard)) << "hidden below the band at first";
    // The band ends above the next-turn button.
    EXPECT_LE(driver->visibleBounds(news()).bottom(), panel().nextTurnButton->y() + 1e-9);

    int battles = 0;
    TActions::battleScreen = [&](const std::shared_ptr<BattleRecord>&) {
        ++battles;
        return TActions::BattleScreen{nullptr, false};
    };
    const auto column = driver->visibleBounds(news());
    // The drag starts 5 pixels above the band's lower edge, on the cards, so a drag mistaken for a
    // click would start a battle.
    const Point from{column.x + column.width / 2, column.bottom() - 5};
    // The second point lies 2000 pixels up, further than the column can scroll, so the position
    // must stop at its maximum.
    driver->drag(from, {{from.x, from.y - 200}, {from.x, from.y - 2000}});
    EXPECT_EQ(battles, 0) << "a scroll is not a click";
    EXPECT_DOUBLE_EQ(news().scrollPosition(), news().maxScrollPosition());
    clickOn(lastCard);
    EXPECT_EQ(battles, 1);
    EXPECT_EQ(news().buttons.size(), 13u);
}

TEST_F(MapMessagesTest, AWarningShowsTheReportAndCentresOnlyWithSkillNine) {
    // The attack is placed by cell ID: column 9, row 9 gives 9 * 15 + 9 + 2 = 146.
    open({"insert into Map_EnemyAttack (ID, CellID, AfterDays, Power, Type) values (4, " +
          std::to_string(TestWorld::idOf(9, 9)) + ", 3, 120, 1)"});
    setSkill(9, std::nullopt);
    // Loading the game made the warning of the pending attack.
    ASSERT_EQ(left().buttons.size(), 1u);
    EXPECT_EQ(left().buttons[0].data.MapEnemyAttackID, 4);
    // The report is not written when the card is made; the first click produces it.
    EXPECT_FALSE(left().buttons[0].data.description);
    driver->wait(1.1);
    const double fx = map->field->x(), fy = map->field->y();

    clickOn(left().buttons[0].button);
    auto info = stage->getChildByName<TMapMessagesInfo>("MapMessagesInfo");
    ASSERT_TRUE(info);
    const std::string report = info->body()->text();
    const std::string unknown = lang("Titles", "Title82");
    // With an empty word the search below would match the title and colon alone and prove nothing.
    ASSERT_FALSE(unknown.empty());
    EXPECT_NE(report.find(lang("Titles", "Title44") + ": " + unknown), std::string::npos) << report;
    EXPECT_EQ(report.find("(9,9)"), std::string::npos) << "the area stays unknown";
    EXPECT_EQ(info->body()->defaultTextFormat().align, TextAlign::Left);
    // Gives a centring move time to show itself, so that an unchanged field position means none
    // was started.
    driver->wait(0.5);
    EXPECT_EQ(map->field->x(), fx);
    EXPECT_EQ(map->field->y(), fy);
    EXPECT_EQ(left().buttons.size(), 1u) << "a warning stays";
    clickOn(info->closeButton());
    EXPECT_FALSE(stage->getChildByName("MapMessagesInfo"));

    // The skill is learned after the report exists, so the map now centres on the cell while the
    // text still calls the area unknown.
    setSkill(9, 1);
    clickOn(left().buttons[0].button);
    EXPECT_EQ(stage->getChildByName<TMapMessagesInfo>("MapMessagesInfo")->body()->text(), report)
        << "the report is made once";
    driver->wait(0.5);
    auto cell = cellAt(9, 9);
    EXPECT_EQ(map->selectedCell, cell);
    // The field is shifted until the cell's origin meets the middle of the stage: on a stage 1280
    // wide, a cell at x 900 needs the field at 640 - 900 = -260.
    EXPECT_NEAR(map->field->x(), -cell->x() + stage->stageWidth() / 2, 1e-6);
    EXPECT_NEAR(map->field->y(), -cell->y() + stage->stageHeight() / 2, 1e-6);
}

TEST_F(MapMessagesTest, AQuestCardCentresOnItsCellAndStays) {
    open();
    MapMessageRecord quest = card(4, "Quest");
    quest.quest = true;
    // Col and Row are what leads the click to its cell; the test looks for the selection at column
    // 5, row 9.
    quest.aData = Record{{"ID", Value(1)}, {"Col", Value(5)}, {"Row", Value(9)}, {"Expired", Value(9)}};
    left().addMessage(quest);
    driver->wait(1.1);
    clickOn(left().buttons[0].button);
    EXPECT_TRUE(stage->getChildByName("MapMessagesInfo"));
    driver->wait(0.5);
    auto cell = cellAt(5, 9);
    EXPECT_EQ(map->selectedCell, cell);
    EXPECT_EQ(cell->selected(), map->cellStyle.Selected);
    EXPECT_NEAR(map->field->x(), -cell->x() + stage->stageWidth() / 2, 1e-6);
    EXPECT_EQ(left().buttons.size(), 1u);
}

TEST_F(MapMessagesTest, ANewsCardOpensItsTextAndLeaves) {
    open();
    MapMessageRecord news1 = card(1, "Level up");
    // %n marks a line break in message texts, and the window turns it into a real one.
    news1.description = "one%ntwo";
    news().addMessage(news1);
    driver->wait(1.1);
    clickOn(news().buttons[0].button);
    auto info = stage->getChildByName<TMapMessagesInfo>("MapMessagesInfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caption()->text(), "Level up");
    EXPECT_EQ(info->body()->text(), "one\ntwo");
    EXPECT_EQ(info->body()->defaultTextFormat().align, TextAlign::Center);
    EXPECT_TRUE(info->badge());
    EXPECT_TRUE(news().buttons.empty());
    // A second window above the first: closing it leaves the first working.
    auto second = std::make_shared<TMapMessagesInfo>(InfoWindowRecord{"Second", "x", 10, nullptr});
    stage->addChild(second);
    // This window was made with a null last field, where the card's window had a picture to show.
    EXPECT_FALSE(second->badge());
    clickOn(second->closeButton());
    EXPECT_FALSE(second->parent());
    EXPECT_TRUE(info->parent());
    clickOn(info->closeButton());
    EXPECT_FALSE(stage->getChildByName("MapMessagesInfo"));
}

} // namespace
} // namespace vaelgrim::mapscreentest
