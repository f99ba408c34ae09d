// A patch of the map: picture-filled hexagons cached as bitmaps, one selected with a
// gradient-bevel glow, a decor row in multiply blend.
#include "GalleryPage.h"

#include "platform/display/GradientBevelFilter.h"
#include "platform/display/Sprite.h"

#include <cmath>

namespace vaelgrim {
namespace {

// The probe at (10, 10) lies above and to the left of the field, which starts at (60, 40), so it
// reads the stage background.
GalleryPage::Registration
    page("hexagons",
         [](Stage& stage) {
             auto pic = GalleryPage::samplePicture(128, 128);
             const double size = 96, r = size / 2;
             std::vector<Point> hex;
             for (int i = 0; i < 6; ++i) {
                 // Starting at -90 degrees puts the first corner at the top, (48, 0), and steps of
                 // 60 degrees give a hexagon standing on its point. It is 96 high but narrower
                 // than its box, from about 6.4 to 89.6.
                 double a = -M_PI / 2 + i * M_PI / 3;
                 hex.push_back({r + r * std::cos(a), r + r * std::sin(a)});
             }
             // Width between the two upright sides, about 83.1 for a size of 96.
             double w = size * std::sqrt(3.0) / 2;
             auto field = stage.addChild(std::make_shared<Sprite>());
             field->setX(60);
             field->setY(40);
             for (int row = 0; row < 8; ++row)
                 for (int col = 0; col < 10; ++col) {
                     auto cell = field->addChild(std::make_shared<Sprite>());
                     // Odd rows shift by half a width to sit in the gaps of the row above. The
                     // last term, about 6.4, removes the empty margin left of the hexagon in its
                     // box, so column 0 begins at the field's x 0.
                     cell->setX(col * w + (row % 2 ? w / 2 : 0) - (size - w) / 2);
                     // Rows advance by 72, not 96, so the slanted ends of neighbouring rows
                     // interlock over the remaining 24.
                     cell->setY(row * size * 0.75);
                     auto& g = cell->graphics();
                     g.lineStyle(1, 0x000000);
                     g.beginFill(0x333333);
                     g.drawPolygon(hex);
                     g.endFill();
                     // Scales by 96 / 128 = 0.75, so one copy of the picture covers the hexagon's
                     // box.
                     g.beginBitmapFill(pic, Matrix::scaling(size / pic->width(), size / pic->height()), false,
                                       false);
                     g.drawPolygon(hex);
                     g.endFill();
                     cell->setCacheAsBitmap(true);
                     if (row == 0 || row == 7) cell->setBlendMode(BlendMode::Multiply);
                     if (row == 3 && col == 4)
                         cell->setFilters({std::make_shared<GradientBevelFilter>(
                             5, 225,
                             std::vector<GradientStop>{
                                 {0xFF6600, 1, 80}, {0xFF6600, 0.1, 160}, {0xFF6600, 0.5, 255}},
                             50, 50, 1, 3)});
                 }
             GalleryPage::caption(stage, "cached hexagons; one selected; top and bottom rows in multiply", 60,
                                  680);
         },
         {{10, 10, 0x202428}});

} // namespace
} // namespace vaelgrim
