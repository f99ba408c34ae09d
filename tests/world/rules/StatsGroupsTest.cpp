/*
 * Pins the select text for a group's stats: pairs given out of order come back ascending, and
 * amounts below one are left out.
 */
#include "world/rules/StatsGroups.h"

#include <gtest/gtest.h>

namespace vaelgrim {
namespace {

TEST(StatsGroupsSelectTerms, StatsWithQuantityInAscendingIdJoinedAsOneSelect) {
    EXPECT_EQ(StatsGroups::selectTerms(5, {{4, 2}, {1, 4}, {5, 0}, {7, 1}}),
              " select 1,5, 4 union all select 4,5, 2 union all select 7,5, 1");
    EXPECT_EQ(StatsGroups::selectTerms(9, {{2, -1}, {5, 0}}), "") << "nothing to insert";
}

} // namespace
} // namespace vaelgrim
