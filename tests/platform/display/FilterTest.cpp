/*
 * Draws an opaque square on a transparent picture, runs one filter over it and reads single pixels
 * back to check where the effect landed. The shared helper always places the square at pixels 20
 * to 39 on both axes, so fixed probe points serve the tests: 18 is just outside the left edge, 21
 * just inside, 30 the middle. Limits are mostly loose because blurred values depend on the blur
 * arithmetic, while pixels the effect must not reach are compared exactly. Margins and revision
 * counters are checked on the filter alone, without a picture.
 */
#include "platform/display/BevelFilter.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/GradientBevelFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vaelgrim {
namespace {

struct Rgba {
    int r, g, b, a;
};

// The channels become signed ints so that they compare with plain literals and work in
// EXPECT_NEAR. For example 0x80FF0000 gives r 255, g 0, b 0, a 128.
Rgba split(uint32_t argb) {
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}

// A 20x20 opaque square at (20, 20) in a 60x60 picture, filtered.
std::shared_ptr<BitmapData> filteredSquare(const BitmapFilter& filter, uint32_t fill = 0xFFFF0000) {
    auto bmp = BitmapData::create(60, 60);
    bmp->fillRect({20, 20, 20, 20}, fill);
    filter.apply(bmp->surface(), 1.0);
    // The filter worked on the raw surface rather than through the bitmap's own drawing calls, so
    // the bitmap is told that its pixels changed.
    bmp->markChanged();
    return bmp;
}

TEST(GlowFilterTest, OuterGlowSurroundsAndKeepsTheShape) {
    auto bmp = filteredSquare(GlowFilter(0x00FF00, 1, 8, 8, 2));
    Rgba outside = split(bmp->getPixel32(18, 30));
    EXPECT_GT(outside.a, 60);
    // The glow is only partly opaque here, yet green reads 255: getPixel32 gives the colour with
    // the alpha multiplication undone.
    EXPECT_EQ(outside.g, 255);
    EXPECT_EQ(bmp->getPixel32(30, 30), 0xFFFF0000u);
    EXPECT_EQ(bmp->getPixel32(2, 2) >> 24, 0u);
}

TEST(GlowFilterTest, InnerGlowStaysInsideTheEdge) {
    auto bmp = filteredSquare(GlowFilter(0x00FF00, 1, 8, 8, 2, 1, true));
    Rgba edge = split(bmp->getPixel32(21, 30));
    EXPECT_GT(edge.g, 100);
    // An inner glow recolours pixels of the shape but must not thin them, so the alpha stays full.
    EXPECT_EQ(edge.a, 255);
    EXPECT_EQ(bmp->getPixel32(18, 30) >> 24, 0u);
    EXPECT_EQ(bmp->getPixel32(30, 30), 0xFFFF0000u);
}

TEST(GlowFilterTest, KnockoutRemovesTheShape) {
    auto bmp = filteredSquare(GlowFilter(0x00FF00, 1, 8, 8, 2, 1, false, true));
    EXPECT_EQ(bmp->getPixel32(30, 30) >> 24, 0u);
    EXPECT_GT(bmp->getPixel32(18, 30) >> 24, 60u);
}

TEST(GlowFilterTest, MarginsCoverTheBlurOnlyWhenOuter) {
    EXPECT_GT(GlowFilter(0, 1, 20, 20, 3).margins(1).left, 9);
    // An inner glow paints nothing beyond the shape, so it asks for no extra room around it.
    EXPECT_EQ(GlowFilter(0, 1, 20, 20, 3, 1, true).margins(1).left, 0);
    EXPECT_GT(GlowFilter(0, 1, 20, 20, 3).margins(2).left, GlowFilter(0, 1, 20, 20, 3).margins(1).left);
}

TEST(GlowFilterTest, HugeOrInvalidBlurIsBoundedAndKeepsTheShape) {
    // Beyond a 255-pixel box a blur is the widest one, not a picture too big to exist.
    int widest = GlowFilter(0, 1, 255, 255).margins(1).left;
    for (double blur : {1e4, 1e9, 1e300, std::nan("")}) {
        GlowFilter glow(0x00FF00, 1, blur, blur, 2);
        // The infinite-looking and NaN blurs must give a finite margin, since a picture is sized
        // from it.
        EXPECT_LE(glow.margins(1).left, widest) << blur;
        EXPECT_EQ(filteredSquare(glow)->getPixel32(30, 30), 0xFFFF0000u) << blur;
    }
}

TEST(BevelFilterTest, HighlightFacesTheLightShadowTheOtherSide) {
    auto bmp = filteredSquare(BevelFilter(6, 45, 0xFFFFFF, 1, 0x0000FF, 1, 4, 4, 2), 0xFF808080);
    // With the angle at 45 the lit corner is the top left, (21, 21), and the shaded one the bottom
    // right, (38, 38).
    Rgba lit = split(bmp->getPixel32(21, 21));
    Rgba dark = split(bmp->getPixel32(38, 38));
    EXPECT_GT(lit.r, 160);  // towards white
    EXPECT_LT(dark.r, 100); // towards blue
    EXPECT_GT(dark.b, dark.r);
    Rgba middle = split(bmp->getPixel32(30, 30));
    // The fill is 0x80, which is 128, so the middle lies beyond the bevel's reach and keeps its
    // grey.
    EXPECT_NEAR(middle.r, 128, 3);
    EXPECT_EQ(bmp->getPixel32(10, 10) >> 24, 0u); // inner bevel paints nothing outside
}

TEST(BevelFilterTest, TurningTheAngleSwapsTheSides) {
    // 225 is 45 + 180, the opposite direction, so the two corners trade roles.
    auto bmp = filteredSquare(BevelFilter(6, 225, 0xFFFFFF, 1, 0x000000, 1, 4, 4, 2), 0xFF808080);
    EXPECT_LT(split(bmp->getPixel32(21, 21)).r, 100);
    EXPECT_GT(split(bmp->getPixel32(38, 38)).r, 160);
}

TEST(GradientBevelFilterTest, ColoursComeFromTheGradientEnds) {
    // Each stop is colour, alpha, position. Position 0 colours the shaded side and 255 the lit
    // side, so blue is expected at the bottom right and yellow at the top left.
    GradientBevelFilter f(6, 45, {{0x0000FF, 1, 0}, {0x000000, 0, 128}, {0xFFFF00, 1, 255}}, 4, 4, 3);
    auto bmp = filteredSquare(f, 0xFF808080);
    Rgba lit = split(bmp->getPixel32(21, 21));
    Rgba dark = split(bmp->getPixel32(38, 38));
    EXPECT_GT(lit.r, 180);
    EXPECT_LT(lit.b, 100);
    EXPECT_GT(dark.b, 180);
    EXPECT_LT(dark.r, 100);
    EXPECT_NEAR(split(bmp->getPixel32(30, 30)).r, 128, 3); // flat middle: the alpha-0 stop
}

TEST(GradientBevelFilterTest, KnockoutKeepsOnlyTheRim) {
    // Both ends are red, so either side of the rim would do, and any green left in the rim could
    // only come from the square itself.
    GradientBevelFilter f(6, 45, {{0xFF0000, 1, 0}, {0xFF0000, 0, 128}, {0xFF0000, 1, 255}}, 4, 4, 3, 1,
                          BevelType::Inner, true);
    auto bmp = filteredSquare(f, 0xFF00FF00);
    EXPECT_EQ(bmp->getPixel32(30, 30) >> 24, 0u);
    Rgba rim = split(bmp->getPixel32(21, 21));
    EXPECT_GT(rim.a, 100);
    EXPECT_EQ(rim.g, 0);
}

TEST(ColorMatrixFilterTest, GreyKeepsAlphaAndWeighsChannels) {
    auto bmp = filteredSquare(ColorMatrixFilter(ColorMatrixFilter::grey()), 0x80FF0000);
    Rgba px = split(bmp->getPixel32(30, 30));
    EXPECT_EQ(px.a, 128);
    // Pure red at 255 turns into about 57, a weight of roughly 0.22. The value is not halved by
    // the alpha of 128.
    EXPECT_NEAR(px.r, 57, 2);
    EXPECT_EQ(px.r, px.g);
    EXPECT_EQ(px.g, px.b);
}

TEST(FilterRevision, EverySetterMarksTheFilterChanged) {
    BevelFilter bevel;
    auto before = bevel.revision();
    bevel.setAngle(49);
    EXPECT_GT(bevel.revision(), before);
    GradientBevelFilter gradient;
    before = gradient.revision();
    gradient.setDistance(235);
    EXPECT_GT(gradient.revision(), before);
    auto copy = gradient.clone();
    // clone() hands back the base type, so the cast relies on the copy being of the same concrete
    // class as its source.
    EXPECT_EQ(static_cast<GradientBevelFilter&>(*copy).distance(), 235);
}

} // namespace
} // namespace vaelgrim
