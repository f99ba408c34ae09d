#include "CrashSafety.h"
#include "GameRun.h"

#include "platform/core/FileSystem.h"

#include <cstdlib>

using namespace vaelgrim;
using namespace vaelgrim::e2e;

// Killed at random moments of its turns, autosaves and saves, the game leaves every
// save a valid game and the player's named save untouched. VAELGRIM_CRASH_KILLS sets
// the number of kills (`make crash` runs 50).
TEST(CrashSafetyRun, KilledAtRandomTheSavesStayGames) {
    Folder storage;
    FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    Log::setQuiet(true);
    CrashSafety harness(storage.path());
    Status prepared = harness.prepare(25);
    ASSERT_TRUE(prepared) << prepared.error;
    const char* env = std::getenv("VAELGRIM_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : 8;
    for (int i = 0; i < kills; ++i) {
        Status s = harness.killOnce(100 + std::uint64_t(i), 400);
        ASSERT_TRUE(s) << "kill " << i << ": " << s.error;
    }
    std::string during;
    for (const auto& [what, n] : harness.killedDuring()) during += what + " " + std::to_string(n) + " ";
    RecordProperty("killedDuring", during);
    std::printf("killed %d times during: %s\n", harness.runs(), during.c_str());
    mainRoot::DBConnection.close();
    Log::setQuiet(false);
}
