/*
 * Records vector drawing commands in a Graphics object and checks them in three ways: by the
 * bounds it computes, by whether a point hits the drawn shape, and by the pixels it gives when
 * replayed through cairo onto a bitmap. The bounds and hit tests need no picture at all. The
 * drawing tests go through one helper that renders afresh for each pixel asked, so the probes do
 * not influence each other.
 */
#include "platform/display/Graphics.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <functional>

namespace vaelgrim {
namespace {

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-6);
    EXPECT_NEAR(r.y, y, 1e-6);
    EXPECT_NEAR(r.width, w, 1e-6);
    EXPECT_NEAR(r.height, h, 1e-6);
}

TEST(GraphicsBounds, StrokeReachesHalfItsWidthBeyondThePath) {
    Graphics g;
    g.lineStyle(2, 0x000000);
    g.beginFill(0x333333);
    g.drawRoundRect(0, 0, 100, 25, 5);
    g.endFill();
    // A stroke of 2 adds 1 on each side: the origin moves to -1, the width grows to 100 + 2 and
    // the height to 25 + 2.
    expectRect(g.bounds(), -1, -1, 102, 27);
}

TEST(GraphicsBounds, FillOnlyAndHairline) {
    Graphics g;
    g.beginFill(0xFF0000);
    g.drawCircle(50, 40, 10);
    g.endFill();
    expectRect(g.bounds(), 40, 30, 20, 20);

    Graphics hair;
    hair.lineStyle(0, 0xFFFFFF);
    hair.moveTo(0, 5);
    hair.lineTo(30, 5);
    // A line of thickness 0 adds nothing to the bounds, so a horizontal one has a height of
    // exactly 0.
    expectRect(hair.bounds(), 0, 5, 30, 0);
}

TEST(GraphicsBounds, CurveExtentIsTheCurveNotItsControlPoint) {
    Graphics g;
    g.beginFill(0);
    g.moveTo(0, 0);
    g.curveTo(50, 100, 100, 0);
    g.endFill();
    // A quadratic reaches half way to its control point.
    expectRect(g.bounds(), 0, 0, 100, 50);
}

TEST(GraphicsBounds, EmptyAndCleared) {
    Graphics g;
    EXPECT_TRUE(g.bounds().empty());
    g.beginFill(0);
    g.drawRect(1, 2, 3, 4);
    EXPECT_FALSE(g.empty());
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.bounds().empty());
}

TEST(GraphicsHitTest, AlphaZeroFillStillHitsAndHolesPassThrough) {
    Graphics g;
    g.beginFill(0x000000, 0);
    g.drawRect(0, 0, 100, 100);
    g.drawRect(25, 25, 50, 50); // even-odd: a hole
    g.endFill();
    // A fill with alpha 0 draws nothing visible but still counts as a surface for the pointer.
    EXPECT_TRUE(g.hitTest({10, 10}));
    EXPECT_FALSE(g.hitTest({50, 50}));
    EXPECT_FALSE(g.hitTest({150, 10}));
}

TEST(GraphicsHitTest, HexagonCornerIsOutside) {
    Graphics g;
    g.beginFill(0x333333);
    g.drawPolygon({{32, 0}, {64, 16}, {64, 48}, {32, 64}, {0, 48}, {0, 16}});
    g.endFill();
    EXPECT_TRUE(g.hitTest({32, 32}));
    // (2, 2) lies inside the 64 x 64 bounding box but beyond the slanted edge from (0, 16) to (32,
    // 0), so testing the box alone would fail here.
    EXPECT_FALSE(g.hitTest({2, 2}));
}

TEST(GraphicsHitTest, StrokeCounts) {
    Graphics g;
    g.lineStyle(6, 0xFF0000);
    g.moveTo(0, 10);
    g.lineTo(100, 10);
    // A stroke of 6 around y = 10 covers 7 to 13, which takes in 12 but not 20.
    EXPECT_TRUE(g.hitTest({50, 12}));
    EXPECT_FALSE(g.hitTest({50, 20}));
}

TEST(GraphicsChange, CallbackFiresOnEveryDrawingChange) {
    int calls = 0;
    Graphics g([&] { ++calls; });
    g.beginFill(0xFFFFFF);
    g.drawRect(0, 0, 1, 1);
    g.endFill();
    int afterDraw = calls;
    // Only a lower bound is checked, so the number of calls per drawing command may change without
    // breaking the test.
    EXPECT_GE(afterDraw, 2);
    g.clear();
    EXPECT_GT(calls, afterDraw);
}

// Renders `g` into a fresh picture and reads one pixel back.
uint32_t renderedPixel(const Graphics& g, int w, int h, int x, int y) {
    // The bitmap starts fully transparent, so a pixel that nothing was drawn on reads 0.
    BitmapData bmp(w, h);
    bmp.paint([&](cairo_t* cr) { g.draw(cr); });
    return bmp.getPixel32(x, y);
}

TEST(GraphicsDraw, SolidFillWithAlphaAndStroke) {
    Graphics g;
    g.lineStyle(4, 0x0000FF);
    g.beginFill(0xFF0000, 0.5);
    g.drawRect(10, 10, 40, 40);
    g.endFill();
    uint32_t inside = renderedPixel(g, 60, 60, 30, 30);
    // Half of 255 is 127.5, which rounds up to 128, while red still reads 255 because the colour
    // comes back unmultiplied.
    EXPECT_EQ(inside >> 24, 128u);
    EXPECT_EQ((inside >> 16) & 0xFF, 255u);
    // The stroke of 4 is centred on x = 10 and covers 8 to 12, so this pixel is solid blue even
    // where the fill reaches under it.
    EXPECT_EQ(renderedPixel(g, 60, 60, 10, 30), 0xFF0000FFu);
    EXPECT_EQ(renderedPixel(g, 60, 60, 55, 55), 0u);
}

TEST(GraphicsDraw, BitmapFillScaledByMatrixPadsInsteadOfTiling) {
    auto pic = BitmapData::create(2, 2, 0xFF00FF00);
    // Only the lower right pixel is red. Scaled by 10 it covers 10 to 19 on both axes, which is
    // where the probe at (15, 15) falls.
    pic->setPixel32(1, 1, 0xFFFF0000);
    Graphics g;
    // The 2x2 picture stretched to 20x20, not repeated, not smoothed.
    g.beginBitmapFill(pic, Matrix::scaling(10, 10), false, false);
    g.drawRect(0, 0, 40, 40);
    g.endFill();
    EXPECT_EQ(renderedPixel(g, 40, 40, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(renderedPixel(g, 40, 40, 15, 15), 0xFFFF0000u);
    // Beyond the picture its edge pixels continue.
    EXPECT_EQ(renderedPixel(g, 40, 40, 35, 35), 0xFFFF0000u);
    EXPECT_EQ(renderedPixel(g, 40, 40, 2, 35), 0xFF00FF00u);

    Graphics tiled;
    tiled.beginBitmapFill(pic, Matrix::scaling(10, 10), true, false);
    tiled.drawRect(0, 0, 40, 40);
    tiled.endFill();
    // The pattern repeats every 20 pixels, so (22, 22) shows what (2, 2) does, green. With padding
    // it would be red.
    EXPECT_EQ(renderedPixel(tiled, 40, 40, 22, 22), 0xFF00FF00u);
}

TEST(GraphicsDraw, LinearGradientRunsAcrossItsBox) {
    Graphics g;
    g.beginGradientFill(GradientType::Linear, {{0x000000, 1, 0}, {0xFFFFFF, 1, 255}},
                        Graphics::gradientBox(100, 10));
    g.drawRect(0, 0, 100, 10);
    g.endFill();
    // Near the left end about 1.5 / 100 of the way gives a value around 4, and near the right end
    // about 251, so both limits leave room for rounding.
    EXPECT_LT(renderedPixel(g, 100, 10, 1, 5) & 0xFF, 20u);
    EXPECT_GT(renderedPixel(g, 100, 10, 98, 5) & 0xFF, 235u);
}

TEST(GraphicsDraw, FlattenedPictureOrGradientFillLeavesLaterDrawingIntact) {
    auto pic = BitmapData::create(4, 4, 0xFFFF0000);
    // Both fills have a matrix with no inverse: a gradient box of zero width and a picture scaled
    // to 0 across. Cairo keeps an error on its context once set and ignores later drawing, so such
    // a matrix must never reach it.
    std::vector<std::function<void(Graphics&)>> flattened = {
        [](Graphics& g) {
            g.beginGradientFill(GradientType::Linear, {{0xFF0000, 1, 0}, {0x0000FF, 1, 255}},
                                Graphics::gradientBox(0, 10));
        },
        [&](Graphics& g) { g.beginBitmapFill(pic, Matrix::scaling(0, 1)); },
    };
    for (auto& begin : flattened) {
        Graphics g;
        begin(g);
        g.drawRect(0, 0, 10, 10);
        g.beginFill(0x00FF00);
        g.drawRect(20, 0, 10, 10);
        g.endFill();
        // The probe lies in the second, plain green rectangle, which would be blank if the first
        // fill had spoiled the context.
        EXPECT_EQ(renderedPixel(g, 40, 20, 25, 5), 0xFF00FF00u);
    }
}

} // namespace
} // namespace vaelgrim
