/*
 * Draws small stages with the renderer and checks the resulting pixels together with the counters
 * for rasterizations, uploads and cached bytes. Most tests build objects on the stage, call frame,
 * probe a few pixels, change something and call frame again. The counters then show whether the
 * change cost a new drawing or only moved a texture. They run on through successive frames, so
 * later values are compared with earlier ones. The last test does the same in a real window, where
 * the pixels are read from a saved screenshot.
 */
#include "platform/app/Renderer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace vaelgrim {
namespace {

// Each test gets a fresh renderer, so its counters and cached textures start from nothing. Stage
// and renderer are both 200x150, which makes stage coordinates and pixel positions the same.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::createHeadless(200, 150);
        stage = std::make_shared<Stage>(200, 150);
    }

    // Reads one pixel back from the renderer; the last argument is the row length of 4 bytes.
    // Alpha is forced to 255, so expected values are written as 0xFFrrggbb whatever alpha the
    // target holds.
    uint32_t pixel(int x, int y) {
        SDL_Rect r{x, y, 1, 1};
        uint32_t p = 0;
        SDL_RenderReadPixels(renderer->sdlRenderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p | 0xFF000000u;
    }
    // Picks one colour out of a pixel: shift 16 is red, 8 is green and 0 is blue.
    int channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

    // The rectangle is drawn at the local origin and placed through x and y, so a test can move
    // the box without touching its drawing.
    std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(color, alpha);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        return s;
    }

    void frame(uint32_t background = 0x000000) { renderer->render(*stage, background); }

    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Stage> stage;
};

TEST_F(RendererTest, DrawsShapesAtTheirPlaceOverTheBackground) {
    stage->addChild(box(10, 20, 30, 30, 0xFF0000));
    frame(0x0000FF);
    // The box covers x from 10 to 40 and y from 20 to 50: the first probe is its middle, the other
    // two lie outside, one of them only 5 pixels to the right.
    EXPECT_EQ(pixel(25, 35), 0xFFFF0000u);
    EXPECT_EQ(pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(pixel(45, 35), 0xFF0000FFu);
}

TEST_F(RendererTest, PicturesChangedInPlaceAreDrawnAgainWhereverTheyShow) {
    auto pic = BitmapData::create(20, 20, 0xFFFF0000);
    // Every call makes a new shape, but all of them fill from the same picture object.
    auto filled = [&] {
        auto s = std::make_shared<Shape>();
        s->graphics().beginBitmapFill(pic);
        s->graphics().drawRect(0, 0, 20, 20);
        s->graphics().endFill();
        return s;
    };
    stage->addChild(filled());                                 // a picture fill at (0, 0)
    auto cached = stage->addChild(std::make_shared<Sprite>()); // a cached group at (50, 0)
    cached->setX(50);
    cached->setCacheAsBitmap(true);
    cached->addChild(filled());
    cached->addChild(std::make_shared<Bitmap>(pic))->setY(40);
    frame();
    // The probes are the plain fill, the fill inside the cached group, and the bitmap 40 pixels
    // further down in that group.
    for (auto [x, y] : {std::pair{10, 10}, {60, 10}, {60, 50}})
        EXPECT_EQ(pixel(x, y), 0xFFFF0000u) << x << "," << y;
    auto drawn = renderer->stats().rasterizations;
    frame();
    // An unchanged second frame must draw nothing anew; otherwise the check after the change would
    // prove little.
    EXPECT_EQ(renderer->stats().rasterizations, drawn);
    // Only the picture is touched here. No object on the stage is told, so the renderer has to
    // notice the change by itself, even inside the cached group.
    pic->fillRect(pic->rect(), 0xFF0000FF);
    frame();
    for (auto [x, y] : {std::pair{10, 10}, {60, 10}, {60, 50}})
        EXPECT_EQ(pixel(x, y), 0xFF0000FFu) << x << "," << y;
}

TEST_F(RendererTest, StraightHairlinesAreDrawn) {
    auto lines = stage->addChild(std::make_shared<Shape>());
    lines->graphics().lineStyle(0, 0xFFFFFF);
    lines->graphics().moveTo(10, 50);
    lines->graphics().lineTo(90, 50);
    lines->graphics().moveTo(120, 10);
    lines->graphics().lineTo(120, 90);
    frame();
    // A line at y = 50 runs along the border between rows 49 and 50 and may fall on either or be
    // split between them, so the two are added up. The vertical line is probed the same way across
    // columns 119 and 120.
    EXPECT_GT(channel(pixel(50, 49), 16) + channel(pixel(50, 50), 16), 200);
    EXPECT_GT(channel(pixel(119, 40), 16) + channel(pixel(120, 40), 16), 200);
    EXPECT_EQ(pixel(50, 60), 0xFF000000u);
    // One far longer than any picture is cut to the screen like other huge content.
    auto longLine = stage->addChild(std::make_shared<Shape>());
    longLine->graphics().lineStyle(0, 0xFFFFFF);
    longLine->graphics().moveTo(-50000, 120);
    longLine->graphics().lineTo(50000, 120);
    frame();
    // Only the middle of the 100000 pixel line crosses the screen, and that part must be as bright
    // as a short line.
    EXPECT_GT(channel(pixel(100, 119), 16) + channel(pixel(100, 120), 16), 200);
}

// Groups far off the 200 x 150 screen (beyond its 128-pixel margin) and pictures off it
// are neither rasterized nor uploaded; a group that comes near is rasterized once and
// then only moves, and the texture of one that goes away is let go after the kept frames.
TEST_F(RendererTest, OffTheScreenNothingIsRasterizedAndUnseenTexturesAreLetGo) {
    // The box ends at x = -560, so even with its glow it is well outside the margin.
    auto glowing = stage->addChild(box(-600, 40, 40, 40, 0xFF0000));
    glowing->setFilters({std::make_shared<GlowFilter>(0x00FF00, 1, 10, 10, 3)});
    auto cached = stage->addChild(std::make_shared<Sprite>());
    cached->setCacheAsBitmap(true);
    cached->addChild(box(0, 0, 30, 30, 0x0000FF));
    // The lower edge of the margin is at 150 + 128 = 278, so y = 700 is far beyond it.
    cached->setY(700);
    auto picture = stage->addChild(std::make_shared<Bitmap>(BitmapData::create(20, 20, 0xFFFFFF00)));
    picture->setX(500);
    frame();
    const auto first = renderer->stats();
    EXPECT_EQ(first.rasterizations, 0u);
    EXPECT_EQ(first.uploads, 0u);
    EXPECT_EQ(first.texturesDrawn, 0u);

    // In from the left a few pixels a frame: one rasterization for the whole way.
    for (int x = -600; x <= 20; x += 7) glowing->setX(x), frame();
    // The loop renders 89 frames, yet the count since the start is 1: the glowing box was drawn
    // once near the edge and its texture then moved.
    EXPECT_EQ(renderer->stats().rasterizations, 1u);
    // Steps of 7 from -600 stop at x = 16, not at 20, so the probes are taken relative to the
    // box's actual position.
    EXPECT_EQ(channel(pixel(glowing->x() + 20, 60), 16), 0xFF);
    EXPECT_GT(channel(pixel(glowing->x() - 3, 60), 8), 100) << "the glow came along";
    picture->setX(150);
    frame();
    // The picture is uploaded only now that it is on the screen, and only once.
    EXPECT_EQ(renderer->stats().uploads, 1u);
    const size_t shown = renderer->stats().cachedBytes;
    EXPECT_GT(shown, 0u);

    // Out again: after the kept frames the textures are gone, the objects still there.
    glowing->setX(-600);
    picture->setX(-100);
    // A hundred frames are more than the renderer keeps an unused texture for, so the cache must
    // be down to zero bytes.
    for (int f = 0; f < 100; ++f) frame();
    EXPECT_EQ(renderer->stats().cachedBytes, 0u);
    glowing->setX(20);
    frame();
    // The texture was let go, so coming back costs a second drawing; the object itself needs no
    // help to reappear.
    EXPECT_EQ(renderer->stats().rasterizations, 2u);
    EXPECT_EQ(channel(pixel(40, 60), 16), 0xFF);
}

TEST_F(RendererTest, UnchangedObjectsAreNotRasterizedAgain) {
    auto parent = stage->addChild(std::make_shared<Sprite>());
    auto a = parent->addChild(box(0, 0, 20, 20, 0xFF0000));
    auto b = parent->addChild(box(30, 0, 20, 20, 0x00FF00));
    frame();
    auto first = renderer->stats().rasterizations;
    // One drawing for each box; the parent has no graphics of its own and adds none.
    EXPECT_EQ(first, 2u);
    frame();
    parent->setX(40); // dragging moves textures, it does not redraw them
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, first);
    EXPECT_EQ(pixel(45, 5), 0xFFFF0000u);
    // The new rectangle is drawn over the old green one, which stays in the list of drawing
    // commands beneath it.
    b->graphics().beginFill(0x0000FF);
    b->graphics().drawRect(0, 0, 20, 20);
    frame();
    // Only the changed box is drawn again; its sibling keeps its texture.
    EXPECT_EQ(renderer->stats().rasterizations, first + 1);
    // The second box now starts at 40 + 30 = 70, so x = 75 lies inside it.
    EXPECT_EQ(pixel(75, 5), 0xFF0000FFu);
    a->setScaleX(2); // a new scale is drawn afresh for sharpness
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, first + 2);
}

TEST_F(RendererTest, CachedSubtreeIsOneTextureUntilSomethingInsideChanges) {
    // The cell has a background of its own and a dot as a child; caching merges both into the
    // single texture counted below.
    auto cell = stage->addChild(std::make_shared<Sprite>());
    cell->setCacheAsBitmap(true);
    cell->graphics().beginFill(0x333333);
    cell->graphics().drawRect(0, 0, 40, 40);
    auto dot = cell->addChild(box(10, 10, 10, 10, 0xFFFF00));
    frame();
    auto count = renderer->stats().rasterizations;
    EXPECT_EQ(renderer->stats().texturesDrawn, 1u);
    cell->setX(50);
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, count);
    // The dot covers 10 to 20 inside the cell, which is 60 to 70 on the screen after the move to
    // 50.
    EXPECT_EQ(pixel(65, 15), 0xFFFFFF00u);
    // Moving a child changes the picture of the cached group, so this move costs a drawing while
    // moving the group did not.
    dot->setX(25);
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, count + 1);
    EXPECT_EQ(pixel(80, 15), 0xFFFFFF00u);
    // The dot's former place must show the cell's grey again; a yellow pixel here would mean the
    // old texture was drawn over instead of renewed.
    EXPECT_EQ(pixel(65, 15), 0xFF333333u);
}

TEST_F(RendererTest, FilterDrawsAroundTheObjectAndFollowsInPlaceChanges) {
    auto s = stage->addChild(box(50, 50, 40, 40, 0xFF0000));
    auto glow = std::make_shared<GlowFilter>(0x00FF00, 1, 10, 10, 3);
    s->setFilters({glow});
    frame();
    // The box begins at x = 50, so column 47 can get its colour only from the glow.
    EXPECT_GT(channel(pixel(47, 70), 8), 100); // green just outside
    EXPECT_EQ(pixel(70, 70), 0xFFFF0000u);
    auto count = renderer->stats().rasterizations;
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, count);
    // The filter is changed without calling setFilters again, so the renderer has to compare the
    // filter's values, not just the list it was given.
    glow->setColor(0x0000FF);
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, count + 1);
    EXPECT_GT(channel(pixel(47, 70), 0), 100);
    // The old green must be gone, not merely covered by some blue.
    EXPECT_LT(channel(pixel(47, 70), 8), 20);
}

TEST_F(RendererTest, BlendModesAndAlphaProbe) {
    // The expected values follow from the background's channels 0x80, 0x40 and 0x20. For red,
    // Normal at half alpha gives 0x80 / 2 = 0x40, Multiply gives 128 * 128 / 255 = 64 = 0x40, Add
    // gives 0x80 + 0x40 = 0xC0, and Screen gives 255 - 127 * 127 / 255 = 192 = 0xC0.
    struct Case {
        BlendMode mode;
        double alpha;
        uint32_t color;
        uint32_t expected;
    };
    // Over a background of 0x804020.
    const Case cases[] = {
        {BlendMode::Normal, 1, 0x00FF00, 0xFF00FF00},   {BlendMode::Normal, 0.5, 0x00FF00, 0xFF409F10},
        {BlendMode::Multiply, 1, 0x808080, 0xFF402010}, {BlendMode::Add, 1, 0x404040, 0xFFC08060},
        {BlendMode::Screen, 1, 0x808080, 0xFFC0A090},
    };
    for (const Case& c : cases) {
        // The previous case's box has to go first, or the next would blend with it instead of the
        // background.
        stage->removeChildren();
        auto s = stage->addChild(box(0, 0, 50, 50, c.color));
        s->setBlendMode(c.mode);
        s->setAlpha(c.alpha);
        frame(0x804020);
        uint32_t p = pixel(25, 25);
        // The tolerance of 2 per channel allows for different rounding in the blending.
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(channel(p, shift), channel(c.expected, shift), 2) << int(c.mode);
    }
}

TEST_F(RendererTest, LayerBlendAppliesAlphaToTheGroupAsAWhole) {
    auto group = stage->addChild(std::make_shared<Sprite>());
    group->addChild(box(0, 0, 40, 40, 0xFF0000));
    group->addChild(box(20, 0, 40, 40, 0x0000FF));
    group->setAlpha(0.5);
    frame(0x000000);
    // Both boxes cover x = 30. Each is halved separately, so red is 128 after the first box and 64
    // after the second.
    uint32_t plain = pixel(30, 20); // blue over half-red: red shows through
    group->setBlendMode(BlendMode::Layer);
    frame(0x000000);
    // As a layer the group is put together at full strength first, where blue hides red, and then
    // halved as one: no red is left and blue is about 128.
    uint32_t layered = pixel(30, 20);
    EXPECT_GT(channel(plain, 16), 30);
    EXPECT_LT(channel(layered, 16), 5);
    EXPECT_NEAR(channel(layered, 0), 128, 3);
}

TEST_F(RendererTest, ScrollRectClipsChildren) {
    auto view = stage->addChild(std::make_shared<Sprite>());
    view->setX(10);
    view->setY(10);
    // The clip is in the view's own coordinates, so on the screen it runs from 10 to 40 on both
    // axes, though the child inside reaches to 110.
    view->setScrollRect(Rect{0, 0, 30, 30});
    view->addChild(box(0, 0, 100, 100, 0xFFFFFF));
    frame(0x000000);
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(50, 20), 0xFF000000u);
    EXPECT_EQ(pixel(20, 50), 0xFF000000u);
}

TEST_F(RendererTest, BitmapsAreScaledAndPicturesUploadedOnce) {
    auto pic = BitmapData::create(2, 2, 0xFF00FF00);
    pic->setPixel32(1, 1, 0xFFFF0000);
    // The three bitmaps stand at x = 0, 50 and 100, each 20 pixels wide, and share one picture.
    for (int i = 0; i < 3; ++i) {
        auto bmp = stage->addChild(std::make_shared<Bitmap>(pic));
        bmp->setScaleX(10);
        bmp->setScaleY(10);
        bmp->setX(i * 50);
    }
    frame();
    EXPECT_EQ(renderer->stats().uploads, 1u);
    EXPECT_EQ(pixel(5, 5), 0xFF00FF00u);
    // The third copy starts at x = 100 and is scaled by 10, so (115, 15) falls into picture pixel
    // (1, 1), the red one.
    EXPECT_EQ(pixel(115, 15), 0xFFFF0000u);
    // One changed pixel renews the shared texture once, not once for each bitmap; the probe below
    // reads it from the second copy.
    pic->setPixel32(0, 0, 0xFF0000FF);
    frame();
    EXPECT_EQ(renderer->stats().uploads, 2u);
    EXPECT_EQ(pixel(55, 5), 0xFF0000FFu);
}

TEST_F(RendererTest, TurnedBitmapIsDrawnAgainWhenItsPixelsChange) {
    // A quarter turn is drawn through cairo, not scaled by SDL.
    auto pic = BitmapData::create(40, 40, 0xFFFF0000);
    auto bmp = stage->addChild(std::make_shared<Bitmap>(pic));
    bmp->setX(50);
    bmp->setY(10);
    // The turn is around the bitmap's corner at (50, 10), so the picture extends to the left and
    // covers 10 to 50 on both axes, with (30, 30) in its middle.
    bmp->setRotation(90);
    frame();
    EXPECT_EQ(pixel(30, 30), 0xFFFF0000u);
    auto drawn = renderer->stats().rasterizations;
    frame();
    EXPECT_EQ(renderer->stats().rasterizations, drawn);
    // Here the pixels are baked into a drawn texture, so a change of the picture has to trigger a
    // new drawing and not just an upload.
    pic->fillRect(pic->rect(), 0xFF00FF00);
    frame();
    EXPECT_EQ(pixel(30, 30), 0xFF00FF00u);
}

TEST_F(RendererTest, OverlaysLieAboveChildren) {
    stage->addChild(box(0, 0, 50, 50, 0xFF0000));
    stage->addOverlay(box(0, 0, 20, 20, 0x00FF00));
    // The overlay is added before the second child, so it stays on top because it is an overlay
    // and not because of the order of adding.
    stage->addChild(box(0, 0, 50, 50, 0x0000FF));
    frame();
    EXPECT_EQ(pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(30, 30), 0xFF0000FFu);
}

TEST_F(RendererTest, InvisibleAndTransparentObjectsAreSkipped) {
    auto hidden = stage->addChild(box(0, 0, 50, 50, 0xFF0000));
    hidden->setVisible(false);
    auto clear = stage->addChild(box(60, 0, 50, 50, 0xFF0000));
    clear->setAlpha(0);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(pixel(80, 20), 0xFF000000u);
    // The black pixels alone would also pass if the boxes were drawn and then not shown; the count
    // proves that no work was spent on them.
    EXPECT_EQ(renderer->stats().rasterizations, 0u);
}

TEST_F(RendererTest, ScreenshotWritesThePngOfTheFrame) {
    stage->addChild(box(0, 0, 100, 150, 0xFF8000));
    // The text stands over the box at the top left, clear of the two pixels compared below.
    auto text = stage->addChild(std::make_shared<TextField>());
    text->setText("Shot");
    frame(0x102030);
    auto path = (std::filesystem::temp_directory_path() / "vaelgrim-renderer-shot.png").string();
    ASSERT_TRUE(renderer->screenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, 200);
    EXPECT_EQ(argb->h, 150);
    auto* px = static_cast<uint32_t*>(argb->pixels);
    // The pitch is in bytes, so it is divided by 4 to step through 32-bit pixels. Row 50 is probed
    // at column 50 inside the box, which ends at 100, and at column 150 in the background.
    EXPECT_EQ(px[50 * (argb->pitch / 4) + 50], 0xFFFF8000u);
    EXPECT_EQ(px[50 * (argb->pitch / 4) + 150], 0xFF102030u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    std::remove(path.c_str());
    // A path that cannot be written gives false, not an exception.
    EXPECT_FALSE(renderer->screenshot("/nonexistent-dir/x.png"));
}

TEST_F(RendererTest, ContentFarLargerThanTheScreenIsDrawnWhereItShows) {
    // A plain shape and a cached group go through the same test, since both would need a texture
    // far larger than the screen if drawn whole.
    auto wide = stage->addChild(box(0, 0, 20000, 100, 0xFF0000));
    auto tall = stage->addChild(std::make_shared<Sprite>());
    tall->setCacheAsBitmap(true);
    tall->addChild(box(0, 0, 50, 30000, 0x00FF00));
    tall->setX(150);
    frame();
    EXPECT_EQ(pixel(100, 50), 0xFFFF0000u);
    EXPECT_EQ(pixel(170, 140), 0xFF00FF00u);
    // The screen now shows columns 15000 to 15200 of the wide box and rows 20000 to 20150 of the
    // tall one. A texture holding only the part seen first would leave these places empty, so the
    // visible part has to be drawn anew.
    wide->setX(-15000);
    tall->setY(-20000);
    frame();
    EXPECT_EQ(pixel(100, 50), 0xFFFF0000u);
    EXPECT_EQ(pixel(170, 140), 0xFF00FF00u);
}

TEST_F(RendererTest, ResizeGivesANewFrameSize) {
    renderer->resize(320, 240);
    EXPECT_EQ(renderer->width(), 320);
    EXPECT_EQ(renderer->height(), 240);
    // The box lies outside the former 200x150 frame, so its pixel can be read only if the drawing
    // area has really grown.
    stage->addChild(box(300, 200, 10, 10, 0xFFFFFF));
    frame();
    EXPECT_EQ(pixel(305, 205), 0xFFFFFFFFu);
}

} // namespace
} // namespace vaelgrim

namespace vaelgrim {
namespace {

TEST(RendererWindow, OpensAWindowAndDrawsIntoIt) {
    // No application is there to start SDL's video part, so the test does it and must also end it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope destroys the renderer and its window before the video subsystem is shut
        // down below.
        auto renderer = Renderer::createWindow("test", 160, 120, false);
        EXPECT_FALSE(renderer->headless());
        ASSERT_NE(renderer->window(), nullptr);
        auto stage = std::make_shared<Stage>(160, 120);
        auto s = stage->addChild(std::make_shared<Shape>());
        s->graphics().beginFill(0x00FF00);
        s->graphics().drawRect(0, 0, 80, 120);
        renderer->render(*stage, 0x000000);
        auto path = (std::filesystem::temp_directory_path() / "vaelgrim-window-shot.png").string();
        ASSERT_TRUE(renderer->screenshot(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        auto* px = static_cast<uint32_t*>(argb->pixels);
        // The rectangle fills the left half of the 160 pixel wide window: column 40 is green and
        // column 120 keeps the background.
        EXPECT_EQ(px[60 * (argb->pitch / 4) + 40], 0xFF00FF00u);
        EXPECT_EQ(px[60 * (argb->pitch / 4) + 120], 0xFF000000u);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(loaded);
        std::remove(path.c_str());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace vaelgrim
