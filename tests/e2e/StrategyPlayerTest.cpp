#include "StrategyPlayer.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

// "1-3,7" as 1, 2, 3, 7; `fallback` when the variable is unset.
std::vector<int> numbers(const char* variable, const std::string& fallback) {
    const char* set = std::getenv(variable);
    std::istringstream in(set && *set ? set : fallback);
    std::vector<int> out;
    for (std::string part; std::getline(in, part, ',');) {
        const auto dash = part.find('-');
        const int from = std::atoi(part.substr(0, dash).c_str());
        const int to = dash == std::string::npos ? from : std::atoi(part.substr(dash + 1).c_str());
        for (int n = from; n <= to; ++n) out.push_back(n);
    }
    return out;
}

class StrategyPlayerGames : public StrategyPlayer {};

} // namespace

// The games of the table the environment gives (VAELGRIM_BALANCE_SEEDS, _SIZES,
// _DIFFICULTIES, _PLAYERS "active,passive" or one of them, _DAYS the last day played),
// one line each; `make balance` plays the whole table in parallel and sums it up. The
// short default plays one small world for 100 days: both players find their way
// through the screens, the battles and the turns.
TEST_F(StrategyPlayerGames, PlayTheTable) {
    const char* players = std::getenv("VAELGRIM_BALANCE_PLAYERS");
    const std::string who = players && *players ? players : "active,passive";
    const std::vector<int> days = numbers("VAELGRIM_BALANCE_DAYS", "100");
    for (int size : numbers("VAELGRIM_BALANCE_SIZES", "1"))
        for (int difficulty : numbers("VAELGRIM_BALANCE_DIFFICULTIES", "1"))
            for (int seed : numbers("VAELGRIM_BALANCE_SEEDS", "1"))
                for (bool active : {true, false}) {
                    if (who.find(active ? "active" : "passive") == std::string::npos) continue;
                    const Game game{size, difficulty, std::uint64_t(seed), active, days.empty() ? 800 : days.front()};
                    const Outcome out = playGame(game);
                    std::cout << line(game, out) << "\n" << state << std::endl;
                    ASSERT_FALSE(HasFatalFailure()) << line(game, out);
                    EXPECT_GT(out.day, 1) << line(game, out);
                }
}
