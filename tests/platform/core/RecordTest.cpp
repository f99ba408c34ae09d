/*
 * Fixes how Value tells null, numbers and text apart when comparing, yet converts each of them on
 * request, and how Record keeps named Values in the order they were added.
 */
#include "platform/core/Record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using vaelgrim::Record;
using vaelgrim::Value;

TEST(Value, NullIsDistinctFromZeroAndEmptyText) {
    Value null, zero = 0, empty = "";
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(zero.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_NE(null, zero);
    EXPECT_NE(null, empty);
    EXPECT_NE(zero, empty);
    EXPECT_EQ(null, Value(nullptr));
    // ...but all three read alike through the conversions.
    for (const Value& v : {null, zero, empty}) {
        EXPECT_EQ(v.asInt(), 0);
        EXPECT_EQ(v.asDouble(), 0.0);
        EXPECT_FALSE(v.asBool());
    }
    EXPECT_EQ(null.asString(), "");
    EXPECT_EQ(zero.asString(), "0");
}

TEST(Value, Conversions) {
    struct Case {
        Value v;
        std::int64_t i;
        double d;
        const char* s;
    };
    // Each row gives an input and its integer, double and text readings. Fractions are cut toward
    // zero, so -7.9 gives -7, and text must be a number as a whole, so "12abc" gives 0.
    // 9007199254740993 is 2^53 + 1, which no double holds: reading it as an integer must not go
    // through one. 1e300 is clamped, since casting it would be undefined.
    const Case cases[] = {
        {42, 42, 42.0, "42"},
        {-7.9, -7, -7.9, "-7.9"},
        {12.0, 12, 12.0, "12"},
        {0.1, 0, 0.1, "0.1"},
        {" 15 ", 15, 15.0, " 15 "},
        {"2.75", 2, 2.75, "2.75"},
        {"9007199254740993", 9007199254740993LL, 9007199254740992.0, "9007199254740993"},
        {"abc", 0, 0.0, "abc"},
        {"12abc", 0, 0.0, "12abc"},
        {1e300, std::numeric_limits<std::int64_t>::max(), 1e300, "1e+300"},
        {true, 1, 1.0, "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.i) << c.v;
        EXPECT_EQ(c.v.asDouble(), c.d) << c.v;
        EXPECT_EQ(c.v.asString(), c.s) << c.v;
    }
    // NaN fails every range comparison, so clamping alone would not catch it before the cast.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_TRUE(Value("1").asBool());
    EXPECT_FALSE(Value("0").asBool());
}

// Ids and levels: null is "none" (or the caller's default), a stored 0 stays 0.
TEST(Value, NarrowIntsKeepNullApart) {
    EXPECT_EQ(Value().asInt32(), 0);
    EXPECT_EQ(Value().asInt32(1), 1);
    EXPECT_EQ(Value(0).asInt32(1), 0);
    EXPECT_EQ(Value("17").asInt32(1), 17);
    EXPECT_EQ(Value(-3.5).asInt32(), -3);
    EXPECT_EQ(Value().asOptInt32(), std::nullopt);
    EXPECT_EQ(Value(0).asOptInt32(), 0);
    // Empty text is a value, so the optional holds 0; only null leaves it empty.
    EXPECT_EQ(Value("").asOptInt32(), 0);
    EXPECT_EQ(Value(42).asOptInt32(), 42);
    // ...and back: an empty optional is null, a held 0 is 0.
    EXPECT_TRUE(Value(std::optional<int>()).isNull());
    // The type is checked separately because equality alone would also accept a real 0.0.
    EXPECT_EQ(Value(std::optional<int>(0)).type(), Value::Type::Integer);
    EXPECT_EQ(Value(std::optional<int>(0)), Value(0));
}

TEST(Value, EqualityAcrossKinds) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(1.5));
    // Integer and real compare by number, but text never equals a number, even when it spells the
    // same one.
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value("Ghoul"), "Ghoul");
    EXPECT_NE(Value("Ghoul"), "ghoul");
    EXPECT_EQ(fmt::format("{} {} {}", Value(), Value(3), Value("x")), "null 3 x");
}

TEST(Record, KeepsInsertionOrderAndExactNames) {
    Record r{{"ID", 7}, {"Title", "Crypt"}};
    r.set("param", 1);
    r.set("ID", 8); // replaced in place
    EXPECT_EQ(r.names(), (std::vector<std::string>{"ID", "Title", "param"}));
    EXPECT_EQ(r["ID"], 8);
    EXPECT_TRUE(r["id"].isNull());
    // Looking up an absent name reads as null and adds nothing: the size is still 2 at the end.
    EXPECT_TRUE(r["Missing"].isNull());
    EXPECT_FALSE(r.has("title"));
    EXPECT_TRUE(r.erase("Title"));
    EXPECT_FALSE(r.erase("Title"));
    EXPECT_EQ(r.size(), 2u);
    // Erasing closes the gap, so "param" moves from index 2 to 1.
    EXPECT_EQ(r.at(1).first, "param");
    EXPECT_EQ(fmt::format("{}", r), "{ID: 8, param: 1}");
}
