#include "kit/Tools.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace vaelgrim;

namespace {

TEST(Tools, RandomRangeFollowsItsFormula) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Random::instance().seed(seed);
        double u = Random::instance().uniform();
        Random::instance().seed(seed);
        EXPECT_EQ(Tools::randomRange(1, 100, true), std::min(100.0, std::floor(u * 100 + 1 + 0.5)));
        Random::instance().seed(seed);
        EXPECT_EQ(Tools::randomRange(0.25, 0.75), u * 0.5 + 0.25); // max <= 1: no "+ 1"
    }
}

TEST(Tools, RandomRangeEnds) {
    Random::instance().seed(42);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Tools::randomRange(5, 3, true), 3);
        EXPECT_EQ(Tools::randomRange(3, 1), 1);
        EXPECT_EQ(Tools::randomRange(2.5, 2.2), 2.2);
        EXPECT_EQ(Tools::randomRange(0, 0, true), 0);
        EXPECT_EQ(Tools::randomRange(7, 7, true), 7);
        double r = Tools::randomRange(0, 1);
        EXPECT_TRUE(r >= 0 && r < 1);
    }
}

TEST(Tools, RandomRangeOdds) {
    Random::instance().seed(2026);
    const int n = 140000;
    int six = 0, below = 0;
    std::map<double, int> ints, coin, dice;
    for (int i = 0; i < n; ++i) {
        double r = Tools::randomRange(0, 6);
        if (r == 6)
            ++six;
        else if (r >= 0 && r < 6)
            ++below;
        ++ints[Tools::randomRange(-3, 2, true)];
        ++coin[Tools::randomRange(0, 1, true)];
        ++dice[Tools::randomRange(1, 4, true)];
    }
    EXPECT_EQ(six + below, n);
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
    EXPECT_NEAR(dice[1] / double(n), 0.125, 0.005);
    EXPECT_NEAR(dice[4] / double(n), 0.375, 0.006);
}

TEST(Tools, RoundKeepsDecimalsHalvesUp) {
    EXPECT_EQ(Tools::Round(12.345, 2), 12.35);
    EXPECT_EQ(Tools::Round(7.25, 1), 7.3);
    EXPECT_EQ(Tools::Round(7.24, 0), 7.2); // 0 counts as 1
    EXPECT_EQ(Tools::Round(-0.25, 1), -0.2);
    EXPECT_EQ(Tools::Round(0.049999999999999996, 1), 0.0);
    EXPECT_EQ(Tools::Round(99.99, 1), 100.0);
}

TEST(Tools, ConvertVersion) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0.9.4", 900400},
        {"0.9.5", 900500},
        {"1.0.0", 100},
        {"0.9.10", 900100},
        {"0.10.1", 100100},
        {"0.09.4", 90400},
        {"2.1", 200100},
        {"1.2.3.4", 1416052592},
        {"", 0},
        {"0.0", 0},
        {"x.9", 900},
        {"1234", 1234},
        {"0.9.6", 900600},
        {"9.9.9.9", -1042231260},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Tools::convertVersion(text), expected) << text;
    // The database version gate compares against 900400.
    EXPECT_GE(Tools::convertVersion("0.9.4"), 900400);
    EXPECT_LT(Tools::convertVersion("0.9.3"), 900400);
}

TEST(Tools, TextHelpers) {
    EXPECT_EQ(Tools::setLeadZero("7", 2), "07");
    EXPECT_EQ(Tools::setLeadZero("123", 2), "123");
    EXPECT_EQ(Tools::setLeadZero("", 3), "000");
    EXPECT_EQ(Tools::setLeadZero("5", 0), "5");

    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 4;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    EXPECT_EQ(Tools::getConvertedDate(std::chrono::system_clock::from_time_t(std::mktime(&tm))),
              "05.03.2026 09:04:07");

    EXPECT_EQ(Tools::isNull(Value(), 5), 5);
    EXPECT_EQ(Tools::isNull(Value(0), 5), 0);
    EXPECT_EQ(Tools::isNull(Value(""), "x"), "");
    EXPECT_EQ(Tools::isNull(std::optional<int>(), 3), 3);
    EXPECT_TRUE(Tools::valueBetween(5, 5, 10));
    EXPECT_TRUE(Tools::valueBetween(10, 5, 10));
    EXPECT_FALSE(Tools::valueBetween(10.5, 5, 10));
}

struct Shape {
    virtual ~Shape() = default;
};
struct Hex : Shape {};
struct SmallHex : Hex {};

TEST(Tools, GetClassIsExact) {
    std::shared_ptr<Shape> small = std::make_shared<SmallHex>();
    Hex hex;
    const Shape* asBase = &hex;
    EXPECT_TRUE(Tools::getClass(asBase) == typeid(Hex));
    EXPECT_FALSE(Tools::getClass(small) == typeid(Hex));
    EXPECT_TRUE(Tools::getClass(small) == typeid(SmallHex));
    const Shape* none = nullptr;
    EXPECT_FALSE(Tools::getClass(none) == typeid(Shape));
    EXPECT_TRUE(Tools::getClass(none) == Tools::getClass(std::shared_ptr<Hex>()));
}

} // namespace
