// Many turns on the largest generated world with the running game's rules, orders given
// at random and every fight card won at once. `make soak` plays 500 turns; the test suite
// a few.
#include "TNextTurnSoakFixture.h"

namespace vaelgrim::turntest {
namespace {

using TNextTurnSoak = TNextTurnSoakFixture;

TEST_F(TNextTurnSoak, TheLargestWorldPlaysOnWithoutErrorsOrStrayRows) {
    ASSERT_NO_FATAL_FAILURE(startGenerated(2026));
    const int n = turns("VAELGRIM_SOAK_TURNS", 25);
    const auto fogBefore = count("select count(*) from Cells where Fog = 1");
    std::map<int, int> cards; // by type, over the whole run
    for (int turn = 0; turn < n; ++turn) {
        ASSERT_NO_FATAL_FAILURE(playDay());
        for (const auto& card : panel->news.buttons) ++cards[card.data.type];
        winFights();
    }
    // The world moved: scouts lifted fog, squads arrived and fought, and in a long game
    // enemies struck and the demon land spread.
    EXPECT_LT(count("select count(*) from Cells where Fog = 1"), fogBefore);
    EXPECT_GT(cards[1], 0);
    EXPECT_GT(cards[10], 0);
    if (n >= 300) {
        EXPECT_GT(cards[2], 0);
        EXPECT_GT(count("select count(*) from Cells where SurfaceMainID = 3"), 7);
    }
    EXPECT_EQ(panel->Day, 1 + n);
    EXPECT_EQ(sysDay(), 1 + n);
    for (const auto& line : log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(orphanGroups(), 0);
    int autosaves = 0;
    for (const auto& e : std::filesystem::directory_iterator(saves)) {
        const std::string name = e.path().filename().string();
        autosaves += name.rfind("Game_", 0) == 0 && name != "Game_Current.sav" && e.path().extension() == ".sav";
    }
    EXPECT_LE(autosaves, 11);
    EXPECT_EQ(autosaves, std::min(n, 11));
    // The stock on the cards is the stock in the database.
    for (int id : {1, 2, 7, 8})
        EXPECT_EQ(panel->cards[id].Current, count("select Quantity from City_Resources where ObjectID = " + std::to_string(id)));
}

} // namespace
} // namespace vaelgrim::turntest
