#include "CrashSafety.h"
#include "GameRun.h"

#include "platform/core/FileSystem.h"

#include <cstdlib>

using namespace vaelgrim;
using namespace vaelgrim::e2e;

// Killed at random moments of its turns, autosaves, saves and new games, the game
// leaves every save a valid game and the player's named save untouched.
// VAELGRIM_CRASH_KILLS sets the number of kills (`make crash` runs 50 of each; the
// suite 8, 4 and 4).
namespace vaelgrim::e2e {
void PrintTo(CrashSafety::Work work, std::ostream* os) {
    *os << (work == CrashSafety::Work::Files ? "the file work" : work == CrashSafety::Work::Game ? "the game" : "new games");
}
} // namespace vaelgrim::e2e

namespace {
using Work = CrashSafety::Work;
class CrashSafetyRun : public ::testing::TestWithParam<Work> {};
} // namespace

TEST_P(CrashSafetyRun, KilledAtRandomTheSavesStayGames) {
    Folder storage;
    FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    Log::setQuiet(true);
    const Work work = GetParam();
    CrashSafety harness(storage.path(), work);
    Status prepared = harness.prepare(25);
    ASSERT_TRUE(prepared) << prepared.error;
    const char* env = std::getenv("VAELGRIM_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : work == Work::Files ? 8 : 4; // the game takes seconds to start
    // New games: from the start of the first up to a little more than a small world's
    // generation (about 350 ms in Debug), so kills fall in every step and after it.
    const int maxDelayMs = work == Work::Files ? 400 : work == Work::Game ? 1500 : 450;
    for (int i = 0; i < kills; ++i) {
        Status s = harness.killOnce(100 + std::uint64_t(i), maxDelayMs);
        ASSERT_TRUE(s) << "kill " << i << ": " << s.error;
    }
    if (work == Work::NewGame) {
        // A new game started after the kills is made and loaded.
        Status s = harness.newGameToTheEnd(500);
        ASSERT_TRUE(s) << s.error;
    }
    std::string during;
    for (const auto& [what, n] : harness.killedDuring()) during += what + " " + std::to_string(n) + " ";
    RecordProperty("killedDuring", during);
    std::printf("killed %d times during: %s\n", harness.runs(), during.c_str());
    if (work == Work::NewGame) {
        std::string left;
        for (const auto& [what, n] : harness.leftBehind()) left += what + " " + std::to_string(n) + " ";
        std::printf("worlds made before a kill: %d; left for the load window: %s; the last new game took %d ms\n",
                    harness.worldsMade(), left.c_str(), harness.generationMs());
    }
    mainRoot::DBConnection.close();
    Log::setQuiet(false);
}

// The file work alone (many kills a second), the game itself with its real turns, and
// the game making new worlds.
INSTANTIATE_TEST_SUITE_P(FilesAndGame, CrashSafetyRun, ::testing::Values(Work::Files, Work::Game, Work::NewGame),
                         [](const auto& p) {
                             return p.param == Work::Files  ? std::string("TheFileWork")
                                    : p.param == Work::Game ? std::string("TheGame")
                                                               : std::string("NewGames");
                         });
