// The turn soak's world and automatic player played for many more days, watching the
// memory: `make soak-long` plays 1000 turns on the Release build and wants the resident
// set at the last turn within 10% of the one at turn 100. The suite plays a few turns.
#include "turn/TNextTurnSoakFixture.h"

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

using LongSoak = TNextTurnSoakFixture;

TEST_F(LongSoak, AThousandDaysKeepTheMemoryFlat) {
    ASSERT_NO_FATAL_FAILURE(startGenerated(1000));
    const int n = turns("VAELGRIM_LONG_SOAK_TURNS", 8);
    double at100 = 0;
    for (int turn = 1; turn <= n; ++turn) {
        ASSERT_NO_FATAL_FAILURE(playDay());
        winFights();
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
