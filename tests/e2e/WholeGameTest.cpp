#include "PlayThrough.h"


using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

class WholeGame : public PlayThrough, public ::testing::WithParamInterface<const char*> {};

} // namespace

// New game, a battle from its fight card to the results, save, quit to the menu, load,
// and on through the final battle to victory.
TEST_P(WholeGame, ToVictory) {
    ASSERT_TRUE(start(GetParam(), 31));
    ASSERT_TRUE(newGame(1, 1));
    noHints();
    shot("map");

    // Orders and a few turns: the scout lifts fog, the day moves on.
    const auto fogged = dbInt("select count(*) from Cells where Fog = 1");
    const auto [scout, digger] = scoutAndDig();
    ASSERT_GT(scout, 0);
    ASSERT_TRUE(nextTurns(4));
    EXPECT_LT(dbInt("select count(*) from Cells where Fog = 1"), fogged) << "the scout lifted fog";
    ASSERT_GT(gatherSquads(), 0);

    const int army = capitalArmyAndStorage();
    ASSERT_GT(army, 0);
    const int raised = altarRaise();
    EXPECT_GT(raised, 0) << "the altar raised an undead";
    const int squad = sendUndeadToFight(army);
    scaleUndead(50);
    const std::string result = fightFirstCard();
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where ID = " + std::to_string(squad) + " and Goal = 1"), 0)
        << "the fought order is done";

    const int savedDay = day();
    ASSERT_TRUE(saveAs("Journey"));
    ASSERT_TRUE(quitToMenu());
    EXPECT_FALSE(map());
    ASSERT_TRUE(loadFromMenu(SaveFiles::dayFileName("Journey", savedDay)));
    EXPECT_EQ(day(), savedDay);

    auto status = finalBattle();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->victory);
    play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "after the victory");
    checkClean();
}

// New game, a lost battle, and the final battle lost too: the end-of-game screen says so.
TEST_P(WholeGame, ToDefeat) {
    ASSERT_TRUE(start(GetParam(), 32));
    ASSERT_TRUE(newGame(2, 4));
    noHints();
    sendUndeadToFight();
    scaleUndead(0);
    EXPECT_FALSE(fightFirstCard().empty());
    auto status = finalBattle();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->victory);
    play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "after the defeat");
    checkClean();
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, WholeGame, ::testing::Values("English", "Russian"),
                         [](const auto& info) { return std::string(info.param); });
