#include "GameRun.h"

#include "shell/MessageBox.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/ITurnEngine.h"

using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

struct Case {
    const char* language;
    int mapSize;
    int difficult;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.language << " size " << c.mapSize << " difficulty " << c.difficult; }

class NewGamePlay : public GameRun, public ::testing::WithParamInterface<Case> {};

} // namespace

// From the main menu a new world of each size in each language, up to the map screen
// and one end of turn on it.
TEST_P(NewGamePlay, MenuToMapScreen) {
    const Case c = GetParam();
    ASSERT_TRUE(start(c.language, 1000 + c.mapSize * 10 + c.difficult));
    ASSERT_TRUE(play("click newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize" +
                         std::to_string(c.mapSize) + "\nclick Difficult\nframes 10\nclick Difficult" +
                         std::to_string(c.difficult) + "\nframes 5\nclick startButton\n",
                     "new game"));
    ASSERT_TRUE(waitFor("nextTurnButton", 6000)) << driver().dump();
    ASSERT_TRUE(map() && map()->loaded());
    EXPECT_GT(map()->field->cells.size(), 10u);
    ASSERT_TRUE(play("frames 30\nexpect menuButton\nexpect mapMassages\n", "map screen"));
    checkClean();
}

INSTANTIATE_TEST_SUITE_P(EachSizeAndLanguage, NewGamePlay,
                         ::testing::Values(Case{"English", 1, 1}, Case{"English", 2, 4}, Case{"Russian", 1, 2},
                                           Case{"Russian", 2, 3}),
                         [](const auto& p) {
                             return std::string(p.param.language) + "_Size" + std::to_string(p.param.mapSize);
                         });

namespace {

using TurnOnTheMapScreen = GameRun;

} // namespace

// The running game's engine shows on the real map screen: a turn that cannot be stored
// tells the player in a box over the map, and the day stays.
TEST_F(TurnOnTheMapScreen, AFailedTurnTellsThePlayerInABox) {
    ASSERT_TRUE(start("English", 77));
    ASSERT_TRUE(play("click newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize1\nclick Difficult\n"
                     "frames 10\nclick Difficult1\nframes 5\nclick startButton\n",
                     "new game"));
    ASSERT_TRUE(waitFor("nextTurnButton", 6000)) << driver().dump();
    ASSERT_TRUE(map() && map()->mainPanels);
    const int day = map()->mainPanels->Day;
    ASSERT_TRUE(mainRoot::DBConnection
                    .execute("create trigger boom before update on SysData begin select raise(abort, 'boom'); end")
                    .ok);
    ASSERT_TRUE(map()->NextTurn);
    map()->NextTurn->nextTurn(); // the first hint covers the button
    ASSERT_TRUE(play("expect TurnAlert\n", "turn"));
    EXPECT_EQ(map()->mainPanels->Day, day);
    EXPECT_EQ(stage().getChildByName<MessageBox>("TurnAlert")->Text.find("boom"), std::string::npos);
}
