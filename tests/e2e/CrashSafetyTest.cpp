#include "CrashSafety.h"
#include "GameRun.h"

#include "platform/core/FileSystem.h"

#include <cstdlib>

using namespace vaelgrim;
using namespace vaelgrim::e2e;

// Killed at random moments of its turns, autosaves and saves, the game leaves every
// save a valid game and the player's named save untouched. VAELGRIM_CRASH_KILLS sets
// the number of kills (`make crash` runs 50 of each; the suite 8 and 4).
namespace {
class CrashSafetyRun : public ::testing::TestWithParam<bool> {};
} // namespace

TEST_P(CrashSafetyRun, KilledAtRandomTheSavesStayGames) {
    Folder storage;
    FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    Log::setQuiet(true);
    CrashSafety harness(storage.path(), GetParam());
    Status prepared = harness.prepare(25);
    ASSERT_TRUE(prepared) << prepared.error;
    const char* env = std::getenv("VAELGRIM_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : GetParam() ? 4 : 8; // the game takes seconds to start
    for (int i = 0; i < kills; ++i) {
        Status s = harness.killOnce(100 + std::uint64_t(i), GetParam() ? 1500 : 400);
        ASSERT_TRUE(s) << "kill " << i << ": " << s.error;
    }
    std::string during;
    for (const auto& [what, n] : harness.killedDuring()) during += what + " " + std::to_string(n) + " ";
    RecordProperty("killedDuring", during);
    std::printf("killed %d times during: %s\n", harness.runs(), during.c_str());
    mainRoot::DBConnection.close();
    Log::setQuiet(false);
}

// The file work alone (many kills a second), and the game itself with its real turns.
INSTANTIATE_TEST_SUITE_P(FilesAndGame, CrashSafetyRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("TheGame") : std::string("TheFileWork"); });
