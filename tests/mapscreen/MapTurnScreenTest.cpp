// What a turn shows on the map screen: the clearing of the day before, the attack cost,
// the lost game and the message of a failed turn.
#include "MapScreenFixture.h"

#include "mapscreen/MapTurnScreen.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/TSelectObject.h"

namespace vaelgrim::mapscreentest {
namespace {

using MapTurnScreenTest = MapScreenFixture;

// The display objects of `type` anywhere under `root`.
template <typename T> std::vector<std::shared_ptr<T>> allOf(const DisplayObjectContainer& root) {
    // Collects depth first, with a match listed before the matches inside it; the root itself is
    // not tested.
    std::vector<std::shared_ptr<T>> out;
    for (const auto& child : root.children()) {
        if (auto t = std::dynamic_pointer_cast<T>(child)) out.push_back(t);
        // A child that matched is searched as well, so matches nested in one another are all
        // found.
        if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
            auto more = allOf<T>(*inner);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

TEST_F(MapTurnScreenTest, ClearingTheDayDropsSelectionWindowsNewsAndOverlayButNotTheLeftColumn) {
    open();
    news().addMessage(card(1, "yesterday"));
    left().addMessage(card(3, "warning"));
    map->cellClick(cellAt(8, 8));
    ASSERT_TRUE(map->selectedCell);
    // Proves that the click filled the bubble, so finding it empty later means that clearDay() did
    // it.
    ASSERT_FALSE(bubble().line1->text().empty());
    auto squads = panel().card("ShowSquads");
    // Starts from a mode other than 0, so the reset can be seen.
    squads->UserData = Record{{"Mode", Value(1)}};

    MapTurnScreen(*map).clearDay();
    EXPECT_FALSE(map->selectedCell);
    EXPECT_TRUE(map->selectedCells.empty());
    EXPECT_TRUE(bubble().line1->text().empty());
    EXPECT_TRUE(news().buttons.empty());
    // Warnings outlive the day, so only the news column may be emptied.
    ASSERT_EQ(left().buttons.size(), 1u);
    EXPECT_EQ(left().buttons[0].data.title, "warning");
    EXPECT_EQ((*squads->UserData)["Mode"].asInt(), 0);
}

TEST_F(MapTurnScreenTest, TheAttackCostLightsUpTheEssenceCard) {
    open();
    MapTurnScreen(*map).markAttackCost();
    // Searches the whole tree, because the light is added beside the card and not directly to the
    // stage.
    auto lights = allOf<TSelectObject>(*stage);
    ASSERT_EQ(lights.size(), 1u);
    auto essence = panel().card("Res7");
    // With the same parent, equal x and y mean the light lies exactly on the card.
    EXPECT_EQ(lights[0]->parent(), essence->parent());
    EXPECT_DOUBLE_EQ(lights[0]->x(), essence->x());
    EXPECT_DOUBLE_EQ(lights[0]->y(), essence->y());
}

TEST_F(MapTurnScreenTest, ALostGameCoversTheMapWithTheDefeatScreen) {
    open();
    std::vector<bool> outcomes;
    // Stands in for the real end screen and notes which outcome it was asked for.
    MapScreens::gameStatus = [&](bool victory) {
        outcomes.push_back(victory);
        auto screen = std::make_shared<Sprite>();
        screen->setName("GameStatus");
        return screen;
    };
    MapTurnScreen(*map).showDefeat();
    // Comparing the whole list checks two things: the screen was requested once, and for a defeat.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    auto screen = stage->getChildByName("GameStatus");
    ASSERT_TRUE(screen);
    // A higher child index is drawn later, so the screen lies over the map.
    EXPECT_GT(stage->getChildIndex(screen.get()), stage->getChildIndex(map.get()));
}

TEST_F(MapTurnScreenTest, AFailedTurnShowsOneBoxAtATime) {
    open();
    MapTurnScreen screen(*map);
    screen.tellPlayer("The turn", "first");
    // The second message must replace the box of the first, not stack another over it; its %n also
    // has to come out as a line break.
    screen.tellPlayer("The turn", "second%nline");
    auto boxes = allOf<MessageBox>(*stage);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->name(), MapTurnScreen::kAlertName);
    EXPECT_EQ(boxes[0]->Text.find("first"), std::string::npos);
    EXPECT_NE(boxes[0]->Text.find("second"), std::string::npos);
    EXPECT_EQ(boxes[0]->Text.find("%n"), std::string::npos) << "the line breaks";
    EXPECT_EQ(boxes[0]->header()->text(), "The turn");
}

} // namespace
} // namespace vaelgrim::mapscreentest
