/*
 * Pins down the results of the small static helpers for rounding, version numbers, text, dates,
 * null defaults, ranges and run-time types. The tests share no state, and the tables and literals
 * hold exact results that callers may rely on.
 */
#include "kit/Tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace vaelgrim;

namespace {

TEST(Tools, RoundKeepsDecimalsHalvesUp) {
    EXPECT_EQ(Tools::Round(12.345, 2), 12.35);
    EXPECT_EQ(Tools::Round(7.25, 1), 7.3);
    EXPECT_EQ(Tools::Round(7.24, 0), 7.2); // 0 counts as 1
    // Halves go towards positive infinity, so -0.25 becomes -0.2 and not -0.3.
    EXPECT_EQ(Tools::Round(-0.25, 1), -0.2);
    // Scaled by 10 this lies just under one half, yet adding 0.5 in doubles gives exactly 1, so a
    // plain floor of the sum would return 0.1.
    EXPECT_EQ(Tools::Round(0.049999999999999996, 1), 0.0);
    EXPECT_EQ(Tools::Round(99.99, 1), 100.0);
}

// The values fit parts padded on the right to three digits and joined, leaving out parts that are
// zero or no number: "0.9.10" gives 900 and 100. Results wrap to 32 bits, so 100200300400 becomes
// 1416052592.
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
    // Lets mktime decide about daylight saving; a 0 would claim standard time and could shift the
    // hour.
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
    // The comparison is with the exact dynamic type, so a derived object does not count as its
    // base.
    EXPECT_FALSE(Tools::getClass(small) == typeid(Hex));
    EXPECT_TRUE(Tools::getClass(small) == typeid(SmallHex));
    const Shape* none = nullptr;
    EXPECT_FALSE(Tools::getClass(none) == typeid(Shape));
    // Null pointers share one type whatever they are declared to point to.
    EXPECT_TRUE(Tools::getClass(none) == Tools::getClass(std::shared_ptr<Hex>()));
}

} // namespace
