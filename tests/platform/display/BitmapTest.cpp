/*
 * Draws small pictures and display trees and then checks single pixels, sizes and hit tests.
 * BitmapData holds the pixels, Bitmap and Shape show them, and draw or paint renders into another
 * picture. The later tests cover hit masks made from drawings, pictures stored in fewer pixels
 * than their nominal size, and the walk that reports at what size each picture appears. Revision
 * numbers tie these together: a change to content raises them, so a cached result can be seen to
 * be stale.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/AlphaHitMask.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DrawnPictures.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim {
namespace {

TEST(BitmapDataTest, PixelsRoundTripUnpremultipliedAndOutsideReadsZero) {
    BitmapData bmp(3, 2);
    bmp.setPixel32(1, 1, 0x80FF8000);
    uint32_t p = bmp.getPixel32(1, 1);
    EXPECT_EQ(p >> 24, 0x80u);
    // Cairo keeps colour multiplied by alpha, so a round trip loses precision. Green 0x80 at alpha
    // 0x80 is stored as about 64 and reads back as 127 or 128, hence the tolerances.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0xFF, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x80, 2);
    EXPECT_EQ(bmp.getPixel32(0, 0), 0u);
    EXPECT_EQ(bmp.getPixel32(-1, 0), 0u);
    EXPECT_EQ(bmp.getPixel32(3, 0), 0u);
    BitmapData filled(2, 2, 0xFF123456);
    EXPECT_EQ(filled.getPixel32(1, 1), 0xFF123456u);
}

TEST(BitmapDataTest, SharedPixelsFollowChangesAndCopiesDoNot) {
    auto texture = BitmapData::create(4, 4, 0xFF00FF00);
    Bitmap shared(texture);
    // The clone is taken before the pixel changes, so it must keep green while the shared picture
    // turns red.
    auto copy = texture->clone();
    Bitmap own(copy);
    auto before = texture->revision();
    texture->setPixel32(0, 0, 0xFFFF0000);
    EXPECT_GT(texture->revision(), before);
    EXPECT_EQ(shared.bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(own.bitmapData()->getPixel32(0, 0), 0xFF00FF00u);
}

TEST(BitmapDataTest, AlphaThresholdHitTest) {
    BitmapData bmp(4, 1);
    const uint32_t alphas[] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x)
        bmp.setPixel32(x, 0, (alphas[x] << 24) | 0xFFFFFF);
    // A point belongs to the pixel it falls in: 1.5 is pixel 1 with alpha 127, just under the
    // default threshold of 128, and 2.5 is pixel 2, which just reaches it.
    EXPECT_FALSE(bmp.hitTest({0.5, 0.5}));
    EXPECT_FALSE(bmp.hitTest({1.5, 0.5}));
    EXPECT_TRUE(bmp.hitTest({2.5, 0.5}));
    EXPECT_TRUE(bmp.hitTest({3.9, 0.2}));
    // Four pixels cover 0 up to but not including 4, so 4.0 is already outside.
    EXPECT_FALSE(bmp.hitTest({4.0, 0.5}));
    EXPECT_FALSE(bmp.hitTest({-0.1, 0.5}));
    EXPECT_TRUE(bmp.hitTest({1.5, 0.5}, 100));
}

TEST(BitmapDataTest, GreyColourMatrixWeighsChannelsAndKeepsAlpha) {
    BitmapData bmp(1, 1);
    bmp.setPixel32(0, 0, 0xFF6496C8); // 100, 150, 200
    bmp.applyColorMatrix(ColorMatrixFilter::grey());
    // 22.25 + 107.535 + 12.12 is 141.905, which rounds to 142.
    int expected = int(std::lround(0.2225 * 100 + 0.7169 * 150 + 0.0606 * 200));
    uint32_t p = bmp.getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ(int((p >> 16) & 0xFF), expected);
    EXPECT_EQ(int(p & 0xFF), expected);
}

TEST(BitmapDataDraw, DrawsATreeWithTransformsAlphaAndVisibility) {
    auto root = std::make_shared<Sprite>();
    auto red = root->addChild(std::make_shared<Shape>());
    red->graphics().beginFill(0xFF0000);
    red->graphics().drawRect(0, 0, 10, 10);
    red->setX(5);
    red->setScaleX(2);
    auto faded = root->addChild(std::make_shared<Shape>());
    faded->graphics().beginFill(0x0000FF);
    faded->graphics().drawRect(0, 20, 10, 10);
    faded->setAlpha(0.5);
    auto hidden = root->addChild(std::make_shared<Shape>());
    hidden->graphics().beginFill(0x00FF00);
    hidden->graphics().drawRect(0, 0, 40, 40);
    hidden->setVisible(false);
    root->setX(1000); // the source's own transform is not used

    BitmapData bmp(40, 40);
    bmp.draw(*root, Matrix::translation(1, 1));
    // With the offset of 1, red spans x from 5 + 1 = 6 to 6 + 10 * 2 = 26 and y from 1 to 11. So
    // (3, 3) lies to its left and (20, 5) inside.
    EXPECT_EQ(bmp.getPixel32(3, 3), 0u);
    EXPECT_EQ(bmp.getPixel32(20, 5), 0xFFFF0000u);
    // The faded square covers y 21 to 31, and half of 255 rounds up to 0x80.
    EXPECT_EQ(bmp.getPixel32(5, 25) >> 24, 0x80u);
    // The hidden shape would have covered this point in green.
    EXPECT_EQ(bmp.getPixel32(35, 35), 0u);
}

TEST(BitmapDataDraw, TextAndFiltersRenderIntoPictures) {
    auto tf = std::make_shared<TextField>();
    tf->setDefaultTextFormat(TextFormat("", 30, 0xFFFFFF));
    tf->setAutoSize(TextFieldAutoSize::Left);
    tf->setText("42");
    // Centred in a 64x64 picture, as card numbers are.
    BitmapData bmp(64, 64);
    // Autosize makes width() and height() follow the text, so half of the space left over centres
    // it.
    bmp.draw(*tf, Matrix::translation((64 - tf->width()) / 2, (64 - tf->height()) / 2));
    // Counting fully white pixels leaves out the smoothed edges, and the low bound keeps the check
    // independent of the exact font.
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            lit += bmp.getPixel32(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(bmp.getPixel32(1, 1), 0u);

    auto glowing = std::make_shared<Shape>();
    glowing->graphics().beginFill(0xFF0000);
    glowing->graphics().drawRect(20, 20, 20, 20);
    glowing->setFilters({std::make_shared<GlowFilter>(0x00FF00, 1, 8, 8, 3)});
    BitmapData withGlow(64, 64);
    withGlow.draw(*glowing);
    // The square starts at x 20, so x 17 is three pixels outside and gets its alpha from the glow
    // alone.
    EXPECT_GT(withGlow.getPixel32(17, 30) >> 24, 80u);
    // The glow must not tint the shape that casts it.
    EXPECT_EQ(withGlow.getPixel32(30, 30), 0xFFFF0000u);
}

TEST(ContentObjects, ExtentsCountHalfTheStrokeAndBitmapsAreTheirPicture) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(2, 0);
    s->graphics().beginFill(0x333333);
    s->graphics().drawRoundRect(0, 0, 100, 25, 5);
    EXPECT_NEAR(s->width(), 102, 1e-9);
    EXPECT_NEAR(s->height(), 27, 1e-9);
    EXPECT_FALSE(s->isInteractive());

    auto b = std::make_shared<Bitmap>(BitmapData::create(30, 20));
    EXPECT_EQ(b->width(), 30);
    // Setting the width changes the scale, 60 / 30 = 2, and not the picture. The hit tests below
    // take points in the bitmap's own space, so the edge stays at 30.
    b->setWidth(60);
    EXPECT_EQ(b->scaleX(), 2);
    EXPECT_TRUE(b->hitTestContent({29, 19})); // transparent pixels still count for a bitmap
    EXPECT_FALSE(b->hitTestContent({30, 5}));
    EXPECT_FALSE(b->isInteractive());
}

TEST(ContentObjects, ChangingDrawingBumpsTheRevision) {
    auto s = std::make_shared<Shape>();
    // The revision is read before each change and compared by order, so the test does not fix how
    // far one change raises it.
    auto r0 = s->revision();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 1, 1);
    EXPECT_GT(s->revision(), r0);
    auto b = std::make_shared<Bitmap>();
    auto r1 = b->revision();
    b->setBitmapData(BitmapData::create(1, 1));
    EXPECT_GT(b->revision(), r1);
    auto tf = std::make_shared<TextField>();
    auto r2 = tf->revision();
    tf->setText("x");
    EXPECT_GT(tf->revision(), r2);
}

} // namespace
} // namespace vaelgrim

namespace vaelgrim {
namespace {

TEST(AlphaHitMaskTest, OnlyPixelsAtLeastHalfOpaqueOfTheOwnDrawingHit) {
    auto cell = std::make_shared<Sprite>();
    auto& g = cell->graphics();
    g.beginFill(0x333333);
    g.drawPolygon({{32, 0}, {64, 16}, {64, 48}, {32, 64}, {0, 48}, {0, 16}});
    g.beginFill(0xFFFFFF, 0.4); // a faint layer over the square's corner
    g.drawRect(60, 60, 20, 20);
    AlphaHitMask mask(*cell);
    // The mask remembers the revision it was made from; comparing it with the object's shows when
    // the mask has to be rebuilt.
    EXPECT_EQ(mask.revision(), cell->revision());
    EXPECT_TRUE(mask.hit({32, 32}));
    // At x 2 the upper left edge runs at y 15, so y 2 is above it.
    EXPECT_FALSE(mask.hit({2, 2}));   // corner of the square, outside the hexagon
    EXPECT_FALSE(mask.hit({70, 70})); // alpha 0.4 is below 128
    // 0.4 * 255 is 102, which passes a threshold of 100.
    EXPECT_TRUE(mask.hit({70, 70}, 100));
    EXPECT_FALSE(mask.hit({-5, 32}));
}

} // namespace
} // namespace vaelgrim

namespace vaelgrim {
namespace {

// Four quadrants of one colour each, so a picture kept in fewer pixels still shows them.
std::shared_ptr<BitmapData> quadrants(int side) {
    auto pic = BitmapData::create(side, side);
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
    // The lower half adds 2 and the right half 1: with side 64, (5, 60) takes colour 2, blue, and
    // (60, 60) colour 3, transparent.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pic->setPixel32(x, y, colours[(y >= side / 2) * 2 + (x >= side / 2)]);
    return pic;
}

// A picture kept in fewer pixels keeps its own size for everything but its surface: it
// places, reads and hit-tests as the whole picture, and draws as the whole one scaled
// down, as a bitmap, as a picture fill and painted into another picture.
TEST(BitmapDataTest, APictureKeptInFewerPixelsStaysItsOwnSize) {
    auto whole = quadrants(64);
    auto kept = BitmapData::keptAt(whole, 16, 16);
    // At 64 by 80 nothing would shrink, so the very same picture comes back and not a copy.
    EXPECT_EQ(BitmapData::keptAt(whole, 64, 80), whole) << "never more pixels than its own";
    ASSERT_NE(kept, whole);
    EXPECT_EQ(kept->width(), 64);
    EXPECT_EQ(kept->height(), 64);
    EXPECT_EQ(kept->pixelWidth(), 16);
    EXPECT_EQ(kept->pixelHeight(), 16);
    EXPECT_TRUE(kept->keptSmaller());
    EXPECT_EQ(kept->getPixel32(5, 5), 0xFFFF0000u);
    // Reads use the full size: x 60 of 64 falls in stored column 15 of 16.
    EXPECT_EQ(kept->getPixel32(60, 5), 0xFF00FF00u);
    EXPECT_EQ(kept->getPixel32(5, 60), 0xFF0000FFu);
    EXPECT_TRUE(kept->hitTest({10, 50}));
    EXPECT_FALSE(kept->hitTest({50, 50}));
    auto copy = kept->clone();
    EXPECT_EQ(copy->width(), 64);
    EXPECT_EQ(copy->pixelWidth(), 16);
    // origin() names the picture that was cloned, here kept, and not whole from which kept was
    // made.
    EXPECT_EQ(copy->origin(), kept.get());
    EXPECT_EQ(copy->clone()->origin(), kept.get()) << "a clone of a clone still names the stored picture";

    Bitmap bitmap(kept, true);
    EXPECT_EQ(bitmap.width(), 64);
    Shape filled;
    // The matrix counts in full-size units: 64 * 0.25 fills the 16 wide rectangle once. Counting
    // the 16 stored pixels would give tiles 4 wide, or leave most of it wrong.
    filled.graphics().beginBitmapFill(kept, Matrix::scaling(0.25, 0.25), false, true);
    filled.graphics().drawRect(0, 0, 16, 16);
    filled.graphics().endFill();
    const std::shared_ptr<BitmapData> drawnBy[3] = {BitmapData::create(16, 16), BitmapData::create(16, 16),
                                                    BitmapData::create(16, 16)};
    drawnBy[0]->draw(bitmap, Matrix::scaling(0.25, 0.25));
    drawnBy[1]->draw(filled);
    drawnBy[2]->paint([&](cairo_t* cr) {
        cairo_scale(cr, 0.25, 0.25);
        // The pattern has to carry the scaling from stored pixels to full size itself, since this
        // code scales as for a 64 wide picture. The source set on cr holds its own reference, so
        // the one from pattern() can be dropped before painting.
        cairo_pattern_t* p = kept->pattern();
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_paint(cr);
    });
    for (const auto& out : drawnBy) {
        // The samples at 2 and 13 keep clear of the seams at 8, where smoothing may blend two
        // colours.
        EXPECT_EQ(out->getPixel32(2, 2), 0xFFFF0000u);
        EXPECT_EQ(out->getPixel32(13, 2), 0xFF00FF00u);
        EXPECT_EQ(out->getPixel32(2, 13), 0xFF0000FFu);
        EXPECT_EQ(out->getPixel32(13, 13) >> 24, 0u);
    }
}

TEST(DrawnPicturesTest, EachPictureIsToldTheSizeTheScreenDrawsItAt) {
    auto pic = BitmapData::create(40, 20);
    auto root = std::make_shared<Sprite>();
    auto parent = std::make_shared<Sprite>();
    parent->setScaleX(2);
    parent->setScaleY(3);
    root->addChild(parent);
    auto bitmap = std::make_shared<Bitmap>(pic);
    bitmap->setScaleX(0.5);
    parent->addChild(bitmap);
    auto tiled = std::make_shared<Shape>();
    tiled->graphics().beginBitmapFill(pic, Matrix::scaling(0.25, 0.25));
    tiled->graphics().drawRect(0, 0, 100, 100);
    tiled->graphics().endFill();
    parent->addChild(tiled);
    auto hidden = std::make_shared<Bitmap>(pic);
    hidden->setScaleX(10);
    hidden->setVisible(false);
    root->addChild(hidden);
    std::vector<std::pair<double, double>> sizes;
    // The bitmap gives 40 * 0.5 * 2 = 40 by 20 * 3 = 60. The fill gives the size of one tile, not
    // of the rectangle: 40 * 0.25 * 2 = 20 by 20 * 0.25 * 3 = 15.
    forEachDrawnPicture(*root, [&](const BitmapData& p, double w, double h) {
        EXPECT_EQ(&p, pic.get());
        sizes.emplace_back(w, h);
    });
    // These scales are exact in binary, so the doubles can be compared for equality.
    const std::vector<std::pair<double, double>> expected{{40, 60}, {20, 15}};
    EXPECT_EQ(sizes, expected) << "the bitmap, then the fill; nothing hidden";
}

} // namespace
} // namespace vaelgrim
