#include "shell/ShellFixture.h"

#include "kit/asButton.h"
#include "shell/MessageBox.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <fstream>

namespace vaelgrim {
namespace {

// The whole application: a refused game brings the main menu back under its message.
class MapMenuReturnTest : public shelltest::ShellFixture {};

TEST_F(MapMenuReturnTest, ARefusedGameReturnsToTheMainMenuUnderItsMessage) {
    ASSERT_TRUE(start());
    MapScreens::reset();
    const auto bad = storage.path() / "Broken_Current.sav";
    std::ofstream(bad, std::ios::binary) << "not a database, just words";
    root->clearScreen(); // as the load window does before it loads
    ASSERT_FALSE(stage->getChildByName("newGameButton"));
    auto map = std::make_shared<Map>();
    mainRoot::map = map;
    map->filename = bad.string();
    EXPECT_FALSE(map->loadGame());
    EXPECT_EQ(mainRoot::map, nullptr);
    EXPECT_TRUE(stage->getChildByName("newGameButton"));
    auto box = stage->getChildByName<MessageBox>("Alert");
    ASSERT_TRUE(box);
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), std::static_pointer_cast<DisplayObject>(box));
    EXPECT_FALSE(stage->getChildByName("map"));
    driver->click(*driver->centreOf(*box->CloseButton));
    EXPECT_FALSE(stage->getChildByName("Alert"));
    EXPECT_TRUE(stage->getChildByName("newGameButton"));
}

} // namespace
} // namespace vaelgrim
