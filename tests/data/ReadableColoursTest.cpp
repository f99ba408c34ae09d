/*
 * Measures contrast ratios between writing and its ground, first for the quality colours stored in
 * the database, then for a fixed table of pairs. Both tests read the plate colours from a
 * default-constructed Style, so a changed default is measured here without editing them.
 */
#include "TestDatabase.h"

#include "kit/Contrast.h"
#include "shell/Style.h"

#include <gtest/gtest.h>

using namespace vaelgrim;
using vaelgrim::test::TestDatabase;

namespace {

// Every quality colour is a card's fill somewhere and a table's text colour elsewhere.
TEST(ReadableColours, EveryQualityColourTakesReadableWritingAndReadsAsATintOnThePlates) {
    TestDatabase data;
    ASSERT_TRUE(data.ok());
    const Style style;
    const auto qualities = data.rows("select ID, Color from Ref_Qualities order by ID");
    // Without rows the loop below would pass having measured nothing.
    ASSERT_FALSE(qualities.empty());
    for (const Record& q : qualities) {
        SCOPED_TRACE(q["ID"].asInt());
        const auto colour = std::uint32_t(q["Color"].asInt());
        // Here the quality colour is the ground; below it is the text, and what readable() returns
        // for each plate is measured, not the stored colour.
        EXPECT_GE(Contrast::ratio(Contrast::textOn(colour), colour), Contrast::kText);
        for (std::uint32_t plate : {style.thirdColor, style.secondColor, style.mainColor})
            EXPECT_GE(Contrast::ratio(Contrast::readable(colour, plate), plate), Contrast::kText) << plate;
    }
}

TEST(ReadableColours, TheScreensFixedWritingReadsOnItsGround) {
    const Style style;
    struct Pair {
        const char* where;
        std::uint32_t text, ground;
        double least;
    };
    // Grounds and titles given as hex literals do not follow Style, so changing Style leaves those
    // values as they are.
    for (const Pair& p : {Pair{"caption strips", style.fontColor, style.secondColor, Contrast::kText},
                          Pair{"table rows, bubbles", style.fontColor, style.thirdColor, Contrast::kText},
                          Pair{"windows", style.fontColor, style.mainColor, Contrast::kText},
                          Pair{"close buttons", style.fontColor, 0x990000, Contrast::kText},
                          Pair{"blue buttons", style.fontColor, style.blue, Contrast::kText},
                          Pair{"victory title on the wood", 0x00FF66, 0x2B2118, Contrast::kTitle},
                          Pair{"defeat title on the wood", 0xFF0000, 0x2B2118, Contrast::kTitle}}) {
        EXPECT_GE(Contrast::ratio(p.text, p.ground), p.least) << p.where;
    }
}

} // namespace
