/*
 * Pins down how writing stays legible on coloured grounds: the contrast ratio, the dark or light
 * text picked for a ground, the shift given to a coloured text, and the cards that apply these
 * choices to their fields. The table tests trace the colour under test, so a failure names its
 * row; the trace prints in decimal, 0xBFBFBF as 12566463.
 */
#include "kit/Card.h"
#include "kit/CardA.h"
#include "kit/Contrast.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

using namespace vaelgrim;

namespace {

// Reads the colour of the first character. An unset colour counts as 0, black, which would fail
// the ratio check on a dark fill such as 0x003333.
std::uint32_t colourOf(const TextField& t) { return t.getTextFormat(0, 1).color.value_or(0); }

TEST(Contrast, RatiosFollowTheAccessibilityFormula) {
    // White over black is (1 + 0.05) / (0 + 0.05) = 21, and swapping the arguments must not turn
    // it into 1/21.
    EXPECT_NEAR(Contrast::ratio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(Contrast::ratio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(Contrast::ratio(0x777777, 0x777777), 1.0, 1e-9);
    EXPECT_NEAR(Contrast::ratio(0x767676, 0xFFFFFF), 4.54, 0.01); // the usual grey just at 4.5:1
}

TEST(Contrast, TheWritingPickedOnAGroundReadsAtBodyTextRatio) {
    struct Case {
        std::uint32_t ground;
        std::uint32_t writing;
    };
    // The shipped quality colours, the game's plates and strips, and the worst grounds.
    for (const Case& c : {Case{0xBFBFBF, Contrast::kDarkText}, Case{0x4CC44C, Contrast::kDarkText},
                          Case{0x4C8CFF, Contrast::kDarkText}, Case{0xC35CFF, Contrast::kDarkText},
                          Case{0x6633CC, Contrast::kLightText}, Case{0x003333, Contrast::kLightText},
                          Case{0x990000, Contrast::kLightText}, Case{0x336699, Contrast::kLightText},
                          Case{0x000000, Contrast::kLightText}, Case{0xFFFFFF, Contrast::kDarkText}}) {
        SCOPED_TRACE(c.ground);
        EXPECT_EQ(Contrast::textOn(c.ground), c.writing);
        EXPECT_GE(Contrast::ratio(Contrast::textOn(c.ground), c.ground), Contrast::kText);
    }
}

TEST(Contrast, AColouredWritingMovesOnlyAsFarAsItMustAndKeepsItsHue) {
    struct Case {
        std::uint32_t text, ground;
        double least;
    };
    for (const Case& c : {Case{0x990000, 0x6633CC, Contrast::kText}, Case{0xBFBFBF, 0x6633CC, Contrast::kText},
                          Case{0x990000, 0x000000, Contrast::kText}, Case{0x00CC33, 0x4C8CFF, Contrast::kTitle},
                          Case{0xFF0000, 0x2B2118, Contrast::kTitle}}) {
        SCOPED_TRACE(c.text);
        const std::uint32_t r = Contrast::readable(c.text, c.ground, c.least);
        EXPECT_GE(Contrast::ratio(r, c.ground), c.least);
        // A colour that already reaches the ratio has to come back unchanged.
        if (Contrast::ratio(c.text, c.ground) >= c.least) EXPECT_EQ(r, c.text);
        else EXPECT_NE(r, Contrast::textOn(c.ground)) << "a tint is not replaced by plain writing";
    }
    // Red on black turns a lighter red: red stays the strongest channel.
    const std::uint32_t red = Contrast::readable(0x990000, 0x000000);
    // The comparison is strict, so a fallback to white or grey, whose channels are equal, fails
    // here.
    EXPECT_GT((red >> 16) & 0xFF, (red >> 8) & 0xFF);
}

TEST(Contrast, CardsOnALightFillWriteDarkAndBackLightWhenTheFillDarkens) {
    Card card;
    card.caption->setText("Bone shield");
    card.description->setText("2");
    CardA tile;
    tile.caption->setText("Iron");
    // The third fill needs light writing and the fourth dark again, so a colour left over from the
    // previous fill shows up.
    for (std::uint32_t fill : {0xBFBFBFu, 0x4CC44Cu, 0x003333u, 0xC35CFFu}) {
        SCOPED_TRACE(fill);
        card.setColor(fill);
        tile.setColor(fill);
        for (const TextField* t : {card.caption.get(), card.description.get(), tile.caption.get()})
            EXPECT_GE(Contrast::ratio(colourOf(*t), fill), Contrast::kText);
        // A text set after the colour takes the readable writing too.
        card.caption->setText("Skull");
        EXPECT_EQ(colourOf(*card.caption), Contrast::textOn(fill));
    }
}

} // namespace
