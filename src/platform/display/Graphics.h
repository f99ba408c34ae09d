#pragma once

#include "platform/display/Geometry.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vaelgrim {

class BitmapData;

// One colour stop of a gradient: RGB colour, alpha 0..1, position 0..255 along the gradient.
struct GradientStop {
    uint32_t color = 0;
    double alpha = 1;
    double ratio = 0;
};

enum class GradientType { Linear, Radial };

// A recorded list of vector drawing commands: fills (solid, picture, gradient) and
// strokes, replayed with cairo. The owner (Shape, Sprite) is told of every change
// through the change callback so it can invalidate its cached rendering.
class Graphics {
public:
    using ChangeCallback = std::function<void()>;

    Graphics() = default;
    explicit Graphics(ChangeCallback onChange) : onChange_(std::move(onChange)) {}
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void setChangeCallback(ChangeCallback onChange) { onChange_ = std::move(onChange); }

    void clear();

    // A negative thickness (or noLine()) switches strokes off; 0 is a one-pixel hairline.
    void lineStyle(double thickness, uint32_t color = 0, double alpha = 1);
    void noLine() { lineStyle(-1); }

    void beginFill(uint32_t color, double alpha = 1);
    // The picture's pixel space is mapped into local coordinates by `matrix`. Without
    // `repeat` the edge pixels continue beyond the picture.
    void beginBitmapFill(std::shared_ptr<const BitmapData> bitmap, const Matrix& matrix = {},
                         bool repeat = true, bool smooth = false);
    // Gradient space is the unit square: linear runs along x from 0 to 1, radial from the
    // centre (0.5, 0.5) out to radius 0.5. `matrix` maps the square into local coordinates.
    void beginGradientFill(GradientType type, std::vector<GradientStop> stops, const Matrix& matrix);
    void endFill();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY); // quadratic
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

    void drawRect(double x, double y, double width, double height);
    // Corners are quarter ellipses of ellipseWidth x ellipseHeight (height defaults to width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void drawPolygon(const std::vector<Point>& points); // closed

    // Gradient space helper: a box of width x height at (tx, ty), turned by `rotation` radians.
    static Matrix gradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

    // Changes when a picture used by a fill changes its pixels in place.
    uint64_t pictureRevision() const;
    bool empty() const;
    // Drawn extent in local coordinates; a stroke reaches half its thickness beyond its path.
    Rect bounds() const;
    // Inside a fill (even-odd, any alpha, an alpha-0 fill included) or on a stroke.
    bool hitTest(const Point& local) const;
    void draw(cairo_t* cr) const;
    // Each picture fill with the matrix that maps its picture into local coordinates.
    void forEachPictureFill(const std::function<void(const BitmapData&, const Matrix&)>& visit) const;

private:
    enum class SegKind { Line, Cubic };
    struct Segment {
        SegKind kind;
        Point c1, c2, to;
    };
    struct Contour {
        Point start;
        std::vector<Segment> segments;
        bool closed = false;
    };
    struct LineStyle {
        double thickness = -1;
        uint32_t color = 0;
        double alpha = 1;
        bool active() const { return thickness >= 0; }
    };
    struct Fill {
        enum class Kind { Solid, Bitmap, Gradient } kind = Kind::Solid;
        uint32_t color = 0;
        double alpha = 1;
        std::shared_ptr<const BitmapData> bitmap;
        Matrix matrix;
        bool repeat = true;
        bool smooth = false;
        GradientType gradientType = GradientType::Linear;
        std::vector<GradientStop> stops;
    };
    struct Stroke {
        LineStyle style;
        Contour contour;
    };
    struct Group {
        std::optional<Fill> fill;
        std::vector<Contour> contours;
        std::vector<Stroke> strokes;
    };

    Rect computeBounds() const;
    Group& group();
    void startFill(Fill fill);
    void closeFill();
    void segmentTo(const Segment& s);
    void addClosedContour(const Contour& c);
    void changed();
    static void appendPath(cairo_t* cr, const Contour& c);
    static Rect contourBounds(const Contour& c);
    static cairo_pattern_t* createPattern(const Fill& fill);

    std::vector<Group> groups_;
    LineStyle line_;
    Point pen_;
    bool fillOpen_ = false;
    ChangeCallback onChange_;
    mutable std::optional<Rect> boundsCache_;
};

} // namespace vaelgrim
