// Vector drawing: fills with alpha, strokes, rounded rectangles, circles, ellipses,
// polygons, curves and gradients.
#include "GalleryPage.h"

#include "platform/display/Shape.h"

#include <cmath>

namespace vaelgrim {
namespace {

// Draws one sample of each vector feature on a single page, each in its own shape so that
// coordinates start from zero and line or fill settings do not leak from one sample to the next.
// Within a shape, a style is set first and applies to what is drawn after it. The probes at the
// end sample the middle of the button, the ellipse and the star, and one half-transparent spot.
GalleryPage::Registration
    page("shapes",
         [](Stage& stage) {
             auto add = [&](double x, double y) {
                 auto s = stage.addChild(std::make_shared<Shape>());
                 s->setX(x);
                 s->setY(y);
                 return s;
             };
             auto rect = add(40, 60);
             rect->graphics().lineStyle(2, 0x000000);
             rect->graphics().beginFill(0x333333);
             rect->graphics().drawRoundRect(0, 0, 100, 25, 5);
             GalleryPage::caption(stage, "button 100x25, border 2", 40, 95);

             auto card = add(200, 40);
             card->graphics().lineStyle(3, 0x000000);
             card->graphics().beginFill(0x2C2C42);
             card->graphics().drawRoundRect(0, 0, 300, 150, 15);
             // The second pair of styles replaces the first for the ring only. Its fill has alpha
             // 0, so the panel's colour shows through; centre (33, 75) with radius 30 leaves 3
             // pixels to the left edge and centres it in the height of 150.
             card->graphics().lineStyle(3, 0xCCCCCC);
             card->graphics().beginFill(0x000000, 0);
             card->graphics().drawCircle(33, 75, 30);
             GalleryPage::caption(stage, "card: rounded panel, ring r=30", 200, 195);

             auto alpha = add(560, 40);
             // The circles overlap between x = 50 and x = 100, where both colours mix. The probe
             // at (580, 90) hits red alone: half of FF0000 over the gallery's background 202428
             // gives 8F1214, with a tolerance of 4 for rounding.
             alpha->graphics().beginFill(0xFF0000, 0.5);
             alpha->graphics().drawCircle(50, 50, 50);
             alpha->graphics().beginFill(0x0000FF, 0.5);
             alpha->graphics().drawCircle(100, 50, 50);
             GalleryPage::caption(stage, "alpha fills", 560, 150);

             auto ellipse = add(760, 40);
             ellipse->graphics().lineStyle(4, 0xFFCC00);
             ellipse->graphics().beginFill(0x336699);
             // Takes the corner and size of the bounding box, where drawCircle takes a centre; the
             // middle is thus (100, 50), or (860, 90) on the stage, which is probed.
             ellipse->graphics().drawEllipse(0, 0, 200, 100);
             GalleryPage::caption(stage, "ellipse with stroke", 760, 150);

             auto poly = add(40, 260);
             poly->graphics().lineStyle(1, 0x000000);
             poly->graphics().beginFill(0x00CC33);
             std::vector<Point> star;
             for (int i = 0; i < 10; ++i) {
                 // Even points lie on the outer radius 70 and odd ones on the inner 30, 36 degrees
                 // apart. The angle starts at -90 degrees, which is up because y grows downwards:
                 // the first point is (70, 0), the second about (87.6, 45.7).
                 double r = i % 2 ? 30 : 70, a = -M_PI / 2 + i * M_PI / 5;
                 star.push_back({70 + r * std::cos(a), 70 + r * std::sin(a)});
             }
             poly->graphics().drawPolygon(star);
             GalleryPage::caption(stage, "polygon", 40, 410);

             auto curve = add(220, 260);
             curve->graphics().lineStyle(6, 0xCC6600);
             curve->graphics().moveTo(0, 120);
             // The first pair is the control point, which the curve is pulled towards but does not
             // reach: halfway along, y is 120 / 4 - 60 / 2 + 120 / 4 = 30.
             curve->graphics().curveTo(80, -60, 160, 120);
             // Thickness 0 still draws, as the thinnest line. The moveTo below lifts the pen, so
             // no stroke joins the curve's end to the line.
             curve->graphics().lineStyle(0, 0xFFFFFF);
             curve->graphics().moveTo(0, 130);
             curve->graphics().lineTo(160, 130);
             GalleryPage::caption(stage, "curve, hairline", 220, 410);

             auto linear = add(440, 260);
             // Each stop is a colour, an alpha and a position from 0 to 255, so 128 is the middle.
             // The gradient box has the size of the rectangle; a smaller or larger one would not
             // end at its edges.
             linear->graphics().beginGradientFill(GradientType::Linear,
                                                  {{0x990000, 1, 0}, {0xFFCC00, 1, 128}, {0x336699, 1, 255}},
                                                  Graphics::gradientBox(220, 120));
             linear->graphics().drawRoundRect(0, 0, 220, 120, 30);
             GalleryPage::caption(stage, "linear gradient", 440, 410);

             auto radial = add(720, 260);
             // The alpha falls from 1 to 0 along with the colour. The circle just fits the
             // 140-pixel box, so it fades out right at its rim and shows no hard edge.
             radial->graphics().beginGradientFill(GradientType::Radial,
                                                  {{0xFFFFFF, 1, 0}, {0x6633CC, 0, 255}},
                                                  Graphics::gradientBox(140, 140));
             radial->graphics().drawCircle(70, 70, 70);
             GalleryPage::caption(stage, "radial gradient to transparent", 720, 410);

             auto hit = add(40, 470);
             hit->graphics().lineStyle(1, 0x666666);
             // An invisible fill gives the inside an area that can be hit, which an outline alone
             // would not.
             hit->graphics().beginFill(0x000000, 0);
             hit->graphics().drawRect(0, 0, 160, 80);
             GalleryPage::caption(stage, "alpha-0 fill (still hit)", 40, 555);
         },
         {{90, 72, 0x333333}, {860, 90, 0x336699}, {110, 330, 0x00CC33}, {580, 90, 0x8F1214, 4}});

} // namespace
} // namespace vaelgrim
