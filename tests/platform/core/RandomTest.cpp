/*
 * Ties randomRange to the process-wide generator: after the same seed, uniform() yields the very u
 * that the next randomRange call uses, so its result can be computed by hand. Fixed seeds make the
 * counts repeatable.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace vaelgrim;

namespace {

TEST(RandomRange, FollowsItsFormula) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Random::instance().seed(seed);
        double u = Random::instance().uniform();
        Random::instance().seed(seed);
        // With u = 0.5, floor(51.5) gives 51. With u = 0.996, floor(101.1) gives 101, and the cap
        // brings it back to 100.
        EXPECT_EQ(randomRange(1, 100, true), std::min(100.0, std::floor(u * 100 + 1 + 0.5)));
        Random::instance().seed(seed);
        EXPECT_EQ(randomRange(0.25, 0.75), u * 0.5 + 0.25); // max <= 1: no "+ 1"
    }
}

TEST(RandomRange, Ends) {
    Random::instance().seed(42);
    for (int i = 0; i < 200; ++i) {
        // With the bounds reversed the sum stays above max, so the cap decides: 5.5 - u is over
        // 4.5 and becomes 3.
        EXPECT_EQ(randomRange(5, 3, true), 3);
        EXPECT_EQ(randomRange(3, 1), 1);
        EXPECT_EQ(randomRange(2.5, 2.2), 2.2);
        EXPECT_EQ(randomRange(0, 0, true), 0);
        EXPECT_EQ(randomRange(7, 7, true), 7);
        double r = randomRange(0, 1);
        EXPECT_TRUE(r >= 0 && r < 1);
    }
}

TEST(RandomRange, Odds) {
    Random::instance().seed(2026);
    const int n = 140000;
    int six = 0, below = 0;
    std::map<double, int> ints, coin, dice;
    for (int i = 0; i < n; ++i) {
        double r = randomRange(0, 6);
        if (r == 6)
            ++six;
        else if (r >= 0 && r < 6)
            ++below;
        ++ints[randomRange(-3, 2, true)];
        ++coin[randomRange(0, 1, true)];
        ++dice[randomRange(1, 4, true)];
    }
    EXPECT_EQ(six + below, n);
    // Without rounding the width is 7, so a u of 6/7 or more is capped to exactly 6.
    EXPECT_NEAR(six / double(n), 1 / 7.0, 0.005);
    // -3..2: the lower end half as likely as the middle, the upper end one and a half times.
    ASSERT_EQ(ints.size(), 6u);
    EXPECT_EQ(ints.begin()->first, -3);
    EXPECT_EQ(ints.rbegin()->first, 2);
    EXPECT_NEAR(ints[-3] / double(n), 0.5 / 6, 0.005);
    EXPECT_NEAR(ints[0] / double(n), 1.0 / 6, 0.006);
    EXPECT_NEAR(ints[2] / double(n), 1.5 / 6, 0.006);
    ASSERT_EQ(coin.size(), 2u);
    EXPECT_NEAR(coin[0] / double(n), 0.5, 0.006);
    // floor(u * 4 + 1.5) is 1 only while u is below 0.125, and reaches 4 from 0.625 upward.
    EXPECT_NEAR(dice[1] / double(n), 0.125, 0.005);
    EXPECT_NEAR(dice[4] / double(n), 0.375, 0.006);
}

} // namespace
