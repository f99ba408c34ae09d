// One page per filter, each on a few sample objects.
#include "GalleryPage.h"

#include "platform/display/BevelFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/GradientBevelFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace vaelgrim {
namespace {

using Filters = std::vector<std::shared_ptr<BitmapFilter>>;

// Three samples: a card-like rounded rectangle, a circle and a picture-filled square.
void samples(Stage& stage, const std::vector<std::pair<std::string, Filters>>& variants) {
    // One generated picture serves the whole page: the square sample in each row fills from this
    // same bitmap.
    auto pic = GalleryPage::samplePicture(64, 64);
    double y = 40;
    for (auto& [label, filters] : variants) {
        GalleryPage::caption(stage, label, 40, y);
        double x = 40;
        for (int kind = 0; kind < 3; ++kind) {
            // The shapes are drawn from the sprite's own origin, so this offset alone places them.
            // In the first row the rectangle covers x 80 to 280 and y 80 to 170, which puts its
            // centre at (180, 125), the point the probes below read. The second row lies 170
            // lower, with its centre at (180, 295).
            auto s = stage.addChild(std::make_shared<Sprite>());
            s->setX(x + 40);
            s->setY(y + 40);
            auto& g = s->graphics();
            if (kind == 0) {
                g.lineStyle(3, 0x000000);
                g.beginFill(0x6633CC);
                g.drawRoundRect(0, 0, 200, 90, 15);
            } else if (kind == 1) {
                g.beginFill(0x990000);
                // Centre and radius of 45 keep the circle in a box from 0 to 90, as tall as the
                // other two samples.
                g.drawCircle(45, 45, 45);
            } else {
                // The factor 90 / 64 = 1.40625 stretches the 64-pixel picture over the 90-pixel
                // square exactly once.
                g.beginBitmapFill(pic, Matrix::scaling(90.0 / 64, 90.0 / 64), false, true);
                g.drawRect(0, 0, 90, 90);
            }
            g.endFill();
            Filters own;
            // The three samples of a row start from the same filter pointers, so each sprite gets
            // clones and no filter object is shared between them.
            for (auto& f : filters)
                own.push_back(f->clone());
            s->setFilters(own);
            // The rectangle is 200 wide and the others 90, so the steps leave gaps of 100 and 90:
            // x runs 40, 340, 520.
            x += kind == 0 ? 300 : 180;
        }
        y += 170;
    }
}

// The second probe, at x 75, lies 5 pixels left of the first rectangle and beyond its 3-pixel
// outline, so it reads the outer glow itself. A blurred edge varies, hence the tolerance of 30
// instead of 8.
GalleryPage::Registration glow(
    "filter-glow",
    [](Stage& stage) {
        samples(stage,
                {{"outer glow, black, blur 20, strength 3",
                  {std::make_shared<GlowFilter>(0x000000, 1, 20, 20, 3)}},
                 {"outer glow, green, blur 10", {std::make_shared<GlowFilter>(0x00CC33, 1, 10, 10, 3)}},
                 {"inner glow, green, plus outer black",
                  {std::make_shared<GlowFilter>(0x00CC33, 1, 10, 10, 3, 1, true),
                   std::make_shared<GlowFilter>(0x000000, 1, 10, 10, 3)}},
                 {"glow knockout", {std::make_shared<GlowFilter>(0xFFCC00, 1, 12, 12, 2, 1, false, true)}}});
    },
    {{180, 125, 0x6633CC}, {75, 125, 0x000000, 30}});

// The probe sits in the middle of the first rectangle, 45 pixels from the nearest edge, where the
// fill colour must survive the bevel.
GalleryPage::Registration bevel(
    "filter-bevel",
    [](Stage& stage) {
        samples(
            stage,
            {{"bevel 10 at 45, black highlight, 0x6633CC shadow",
              {std::make_shared<BevelFilter>(10, 45, 0x000000, 1, 0x6633CC, 1)}},
             {"bevel 4 at 45, white and black", {std::make_shared<BevelFilter>(4, 45)}},
             {"bevel outer",
              {std::make_shared<BevelFilter>(6, 135, 0xFFFFFF, 1, 0, 1, 6, 6, 1, 1, BevelType::Outer)}},
             {"bevel full, knockout",
              {std::make_shared<BevelFilter>(6, 45, 0xFFFFFF, 1, 0, 1, 6, 6, 2, 1, BevelType::Full, true)}}});
    },
    {{180, 125, 0x6633CC}});

// No probes are passed, so this page registers with an empty list. In the second variant the
// middle stop has alpha 0 and the gradient vanishes there, while the third stays opaque from end
// to end.
GalleryPage::Registration gradientBevel("filter-gradient-bevel", [](Stage& stage) {
    samples(stage,
            {{"selection: 0xFF6600 stops 80/160/255, alphas 1/0.1/0.5, blur 50",
              {std::make_shared<GradientBevelFilter>(
                  5, 225,
                  std::vector<GradientStop>{{0xFF6600, 1, 80}, {0xFF6600, 0.1, 160}, {0xFF6600, 0.5, 255}},
                  50, 50, 1, 3)}},
             {"highlight: yellow/red/yellow, distance 255, blur 20, strength 3",
              {std::make_shared<GradientBevelFilter>(
                  255, 180,
                  std::vector<GradientStop>{{0xFFFF00, 0.75, 0}, {0xFF0000, 0, 128}, {0xFFFF00, 0.75, 255}},
                  20, 20, 3, 3)}},
             {"arrow: yellow/red/yellow knockout, distance 5, blur 8",
              {std::make_shared<GradientBevelFilter>(
                  5, 225, std::vector<GradientStop>{{0xFFCC00, 1, 0}, {0x990000, 1, 128}, {0xFFCC00, 1, 255}},
                  8, 8, 2, 1, BevelType::Inner, true)}}});
});

GalleryPage::Registration
    colorMatrix("filter-color-matrix",
                [](Stage& stage) {
                    // Each row of five holds four channel factors and an offset. Colours become
                    // 255 - v and alpha is kept: 0x6633CC, or 102, 51, 204, turns into 153, 204,
                    // 51, the 0x99CC33 that the second probe expects.
                    ColorMatrix invert{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
                    samples(stage,
                            {{"grey", {std::make_shared<ColorMatrixFilter>(ColorMatrixFilter::grey())}},
                             {"inverted", {std::make_shared<ColorMatrixFilter>(invert)}},
                             {"identity", {std::make_shared<ColorMatrixFilter>()}}});
                },
                {{180, 125, 0x484848, 3}, {180, 295, 0x99CC33, 3}});

} // namespace
} // namespace vaelgrim
