// The turn soak's world and automatic player played for many more days, watching the
// memory: `make soak-long` plays 1000 turns on the Release build and wants the resident
// set at the last turn within 10% of the one at turn 100. The suite plays a few turns.
#include "lifecycle/TNextTurnFixture.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace vaelgrim::turntest {
namespace {

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class LongSoak : public TNextTurnFixture {
protected:
    static int turns() {
        const char* n = std::getenv("VAELGRIM_LONG_SOAK_TURNS");
        return n ? std::max(1, std::atoi(n)) : 8;
    }
};

TEST_F(LongSoak, AThousandDaysKeepTheMemoryFlat) {
    options.playable = 14;
    options.playerSquads = 6;
    options.undeadPerSquad = 4;
    options.difficulty = 3;
    realRules = true;
    start({"update Buildings set Level = 10 where OnCell = 0", "update SysData set Value = '0' where ID = 9"});
    Random::instance().seed(1000);
    TurnPlayer player(*map, *panel, world());
    const int n = turns();
    double at100 = 0;
    for (int turn = 1; turn <= n; ++turn) {
        player.play(panel->Day);
        engine->nextTurn();
        ASSERT_EQ(engine->failedStep(), "") << "day " << panel->Day;
        ASSERT_FALSE(engine->defeat) << "day " << panel->Day;
        player.winFights();
        if (turn == 100) at100 = residentMb();
        if (turn % 100 == 0) std::printf("turn %d: %.1f MB resident\n", turn, residentMb());
    }
    const double atEnd = residentMb();
    RecordProperty("resident_mb_at_100", std::to_string(at100));
    RecordProperty("resident_mb_at_end", std::to_string(atEnd));
    if (n >= 200) {
        EXPECT_LE(atEnd, at100 * 1.10) << "turn 100: " << at100 << " MB, turn " << n << ": " << atEnd << " MB";
    }
    EXPECT_EQ(sysDay(), 1 + n);
    for (const auto& line : log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(orphanGroups(), 0);
}

} // namespace
} // namespace vaelgrim::turntest
