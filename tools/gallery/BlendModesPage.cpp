// Blend modes over a striped background, each with a lone shape and a group.
#include "GalleryPage.h"

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace vaelgrim {
namespace {

// Registers a gallery page that shows each blend mode in its own column across the same striped
// background. A column has a plain grey shape, whose result can be worked out by hand, and a
// translucent group of two overlapping shapes. The points listed at the end give the colours
// expected at chosen places.
GalleryPage::Registration
    page("blend-modes",
         [](Stage& stage) {
             auto back = stage.addChild(std::make_shared<Shape>());
             const uint32_t stripes[] = {0x990000, 0x00CC33, 0x336699, 0xFFCC00, 0xFFFFFF, 0x000000};
             // Six bands, each 100 high, from 40 to 640. The shapes below are 600 high and start
             // at 40, so every mode meets every stripe.
             for (int i = 0; i < 6; ++i) {
                 back->graphics().beginFill(stripes[i]);
                 back->graphics().drawRect(0, 40 + i * 100, 1024, 100);
             }
             struct Mode {
                 BlendMode mode;
                 const char* name;
             };
             double x = 30;
             for (Mode m : {Mode{BlendMode::Normal, "normal"}, Mode{BlendMode::Multiply, "multiply"},
                            Mode{BlendMode::Add, "add"}, Mode{BlendMode::Screen, "screen"},
                            Mode{BlendMode::Layer, "layer"}}) {
                 GalleryPage::caption(stage, m.name, x, 10);
                 auto lone = stage.addChild(std::make_shared<Shape>());
                 lone->graphics().beginFill(0x808080);
                 lone->graphics().drawRect(0, 0, 80, 600);
                 lone->setX(x);
                 lone->setY(40);
                 // On the first stripe multiply turns red 0x99 into 0x99 * 0x80 / 0xFF = 0x4D, and
                 // screen gives 0xCC. On the second, add takes green 0xCC past the top, where it
                 // stops at 0xFF.
                 lone->setBlendMode(m.mode);
                 auto group = stage.addChild(std::make_shared<Sprite>());
                 group->setX(x + 90);
                 group->setY(40);
                 group->setAlpha(0.6);
                 group->setBlendMode(m.mode);
                 // The two shapes share the strip from 30 to 60, which shows whether the group is
                 // blended as one picture or shape by shape.
                 for (int k = 0; k < 2; ++k) {
                     auto s = group->addChild(std::make_shared<Shape>());
                     s->graphics().beginFill(k ? 0x6633CC : 0xCC6600);
                     s->graphics().drawRect(k * 30, 0, 60, 600);
                 }
                 // A column is 180 wide, so 20 stay free; the fifth ends at 1010, inside the 1024
                 // of the stripes.
                 x += 200;
             }
         },
         {{70, 90, 0x808080}, {270, 90, 0x4D0000, 3}, {470, 190, 0x80FFB3, 3}, {670, 90, 0xCC8080, 3}});

} // namespace
} // namespace vaelgrim
