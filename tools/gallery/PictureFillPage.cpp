// Picture fills: a picture scaled by a matrix into a rectangle, a rounded rectangle,
// a hexagon and a circle, smoothed or not, padded or repeated; a Bitmap sharing and
// copying pixels; the grey colour matrix on a copy.
#include "GalleryPage.h"

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shape.h"

#include <cmath>

namespace vaelgrim {
namespace {

// Puts one 64x64 sample picture on a gallery page in several ways, so that scaling, smoothing,
// repeating and pixel sharing can be compared side by side. A static registration hands the page's
// name, builder and pixel probes to the gallery, and the builder runs later, on the stage it is
// given. Each fill is drawn from its shape's own origin, so picture and outline line up wherever
// the shape stands. The last two items show the picture as Bitmap objects instead of fills.
std::vector<Point> hexagon(double size) {
    double r = size / 2;
    std::vector<Point> pts;
    for (int i = 0; i < 6; ++i) {
        // Starting at 30 degrees puts corners at the top and bottom and leaves the sides upright.
        // For size 150, r is 75: the first point is about (140, 112.5), the second (75, 150).
        double a = M_PI / 6 + i * M_PI / 3;
        pts.push_back({r + r * std::cos(a), r + r * std::sin(a)});
    }
    return pts;
}

GalleryPage::Registration
    page("picture-fills",
         [](Stage& stage) {
             auto pic = GalleryPage::samplePicture(64, 64);
             auto add = [&](double x, double y) {
                 auto s = stage.addChild(std::make_shared<Shape>());
                 s->setX(x);
                 s->setY(y);
                 return s;
             };
             double size = 150;
             // Since size is a double the division keeps its fraction: 150 / 64 = 2.34375, which
             // makes the picture cover a 150-pixel square exactly once.
             Matrix fit = Matrix::scaling(size / pic->width(), size / pic->height());

             auto r = add(30, 40);
             r->graphics().beginBitmapFill(pic, fit, false, true);
             r->graphics().drawRect(0, 0, size, size);
             GalleryPage::caption(stage, "rectangle, smoothed", 30, 195);

             auto rr = add(210, 40);
             rr->graphics().lineStyle(3, 0x000000);
             rr->graphics().beginBitmapFill(pic, fit, false, true);
             rr->graphics().drawRoundRect(0, 0, size, size, 30);
             GalleryPage::caption(stage, "rounded rectangle", 210, 195);

             auto hex = add(390, 40);
             hex->graphics().lineStyle(1, 0x000000);
             hex->graphics().beginBitmapFill(pic, fit, false, false);
             hex->graphics().drawPolygon(hexagon(size));
             GalleryPage::caption(stage, "hexagon, not smoothed", 390, 195);

             auto circle = add(570, 40);
             circle->graphics().lineStyle(3, 0xC29F71);
             circle->graphics().beginBitmapFill(pic, fit, false, true);
             circle->graphics().drawCircle(size / 2, size / 2, size / 2);
             GalleryPage::caption(stage, "circle", 570, 195);

             auto pad = add(750, 40);
             // At 1.5 the picture covers only 96 of the 150 pixels and starts a little inside the
             // corner. With repeat off, its border pixels fill the rest on all four sides.
             pad->graphics().beginBitmapFill(pic, Matrix::translation(3, 3) * Matrix::scaling(1.5, 1.5),
                                             false, true);
             pad->graphics().drawRect(0, 0, size, size);
             GalleryPage::caption(stage, "edge pixels continue", 750, 195);

             auto tiled = add(30, 250);
             // Half scale gives tiles of 32 pixels, so about 10.3 fit across and 4.7 down, and the
             // last column and row are cut.
             tiled->graphics().beginBitmapFill(pic, Matrix::scaling(0.5, 0.5), true, true);
             tiled->graphics().drawRect(0, 0, 330, size);
             GalleryPage::caption(stage, "repeated", 30, 405);

             auto shared = stage.addChild(std::make_shared<Bitmap>(pic, true));
             shared->setX(390);
             shared->setY(250);
             shared->setScaleX(size / pic->width());
             shared->setScaleY(size / pic->height());
             GalleryPage::caption(stage, "bitmap, shared pixels", 390, 405);

             // The colour matrix changes the bitmap it is called on, so it works on a clone; run
             // on pic, it would also grey the Bitmap that shares those pixels.
             auto grey = pic->clone();
             grey->applyColorMatrix(ColorMatrixFilter::grey());
             auto copy = stage.addChild(std::make_shared<Bitmap>(grey, true));
             copy->setX(570);
             copy->setY(250);
             copy->setScaleX(size / pic->width());
             copy->setScaleY(size / pic->height());
             GalleryPage::caption(stage, "copied pixels, grey matrix", 570, 405);
         },
         {{35, 42, 0x334D99, 12}, {620, 260, 0x4D4D4D, 40}});

} // namespace
} // namespace vaelgrim
