/*
 * Records drawing commands as groups and replays them with cairo. A group holds an optional fill
 * with its contours, plus strokes painted above it; starting a fill or ending an open one adds a
 * new group, so the order of groups_ is the painting order. Path commands share the pen, the line
 * style and fillOpen_, and append each segment to the open fill's contour and to the current
 * stroke. Contours without segments are only placeholders for a start point, and bounds, hit tests
 * and drawing get nothing from them. Changes to the drawn result go through changed(), which drops
 * the cached bounds and tells the owner.
 */
#include "platform/display/Graphics.h"

#include "platform/display/BitmapData.h"

#include <cmath>
#include <numbers>

namespace vaelgrim {

namespace {

// Control-point offset for a quarter ellipse drawn with one cubic.
constexpr double kKappa = 0.5522847498307936;

void setSourceRgba(cairo_t* cr, uint32_t color, double alpha) {
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                          (color & 0xFF) / 255.0, alpha);
}

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

// Extremes of one coordinate of a cubic Bezier on [0, 1].
void cubicRange(double p0, double p1, double p2, double p3, double& lo, double& hi) {
    auto at = [&](double t) {
        double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    auto take = [&](double t) {
        if (t > 0 && t < 1) {
            double v = at(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // lo and hi are only widened, so the caller must start them inside the curve's range.
    // contourBounds passes its running box.
    lo = std::min(lo, std::min(p0, p3));
    hi = std::max(hi, std::max(p0, p3));
    // Derivative: a t^2 + b t + c.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    // The common factor 3 of the derivative is dropped, which leaves its roots alone. For values
    // 0, 1, 1, 0 a is 0, b is -2 and c is 1, so the turn is at t = 0.5 with value 0.75.
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) take(-c / b);
        return;
    }
    double disc = b * b - 4 * a * c;
    // No real root means the coordinate never turns back, and the end points already cover it.
    if (disc < 0) return;
    double sq = std::sqrt(disc);
    take((-b + sq) / (2 * a));
    take((-b - sq) / (2 * a));
}

// Each thread keeps one surface, and each call returns a new context that the caller must destroy.
// One pixel is enough because cairo's in-fill and in-stroke tests ignore the surface size.
cairo_t* scratchContext() {
    thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    return cairo_create(surface);
}

} // namespace

void Graphics::changed() {
    // The cache goes first, so an owner that asks for bounds() inside the callback gets a fresh
    // result.
    boundsCache_.reset();
    if (onChange_) onChange_();
}

void Graphics::clear() {
    groups_.clear();
    line_ = {};
    pen_ = {};
    fillOpen_ = false;
    changed();
}

// Strokes can be drawn before any fill, so the first use adds a group without one. The reference
// lasts only until groups_ grows.
Graphics::Group& Graphics::group() {
    if (groups_.empty()) groups_.emplace_back();
    return groups_.back();
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    // NaN turns strokes off, as a negative thickness does.
    line_ = {std::isnan(thickness) ? -1 : thickness, color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)};
    // Later segments belong to a stroke of the new style, starting at the pen.
    auto& strokes = group().strokes;
    // The new stroke has no segments yet and draws nothing, so no changed() is needed here.
    if (line_.active()) strokes.push_back({line_, Contour{pen_, {}, false}});
}

void Graphics::startFill(Fill fill) {
    closeFill();
    Group g;
    g.fill = std::move(fill);
    // Starting at the pen lets a lineTo follow without a moveTo.
    g.contours.push_back(Contour{pen_, {}, false});
    if (line_.active()) g.strokes.push_back({line_, Contour{pen_, {}, false}});
    groups_.push_back(std::move(g));
    fillOpen_ = true;
    changed();
}

void Graphics::closeFill() {
    if (!fillOpen_) return;
    fillOpen_ = false;
    // Strokes drawn after the fill go into a group of their own, above the fill.
    Group g;
    if (line_.active()) g.strokes.push_back({line_, Contour{pen_, {}, false}});
    groups_.push_back(std::move(g));
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Fill f;
    f.color = color & 0xFFFFFF;
    f.alpha = std::clamp(alpha, 0.0, 1.0);
    startFill(std::move(f));
}

void Graphics::beginBitmapFill(std::shared_ptr<const BitmapData> bitmap, const Matrix& matrix, bool repeat,
                               bool smooth) {
    // Without a picture no fill is open, and later commands only stroke. This also keeps null out
    // of Bitmap fills, which createPattern relies on.
    if (!bitmap) {
        closeFill();
        return;
    }
    Fill f;
    f.kind = Fill::Kind::Bitmap;
    f.bitmap = std::move(bitmap);
    f.matrix = matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    startFill(std::move(f));
}

void Graphics::beginGradientFill(GradientType type, std::vector<GradientStop> stops, const Matrix& matrix) {
    Fill f;
    f.kind = Fill::Kind::Gradient;
    f.gradientType = type;
    f.stops = std::move(stops);
    f.matrix = matrix;
    startFill(std::move(f));
}

void Graphics::endFill() {
    closeFill();
    changed();
}

void Graphics::moveTo(double x, double y) {
    pen_ = {x, y};
    auto& g = group();
    // The new contour joins the same fill, so under the even-odd rule one drawn inside another
    // cuts a hole.
    if (fillOpen_) g.contours.push_back(Contour{pen_, {}, false});
    if (line_.active()) g.strokes.push_back({line_, Contour{pen_, {}, false}});
}

void Graphics::segmentTo(const Segment& s) {
    auto& g = group();
    if (fillOpen_) {
        if (g.contours.empty()) g.contours.push_back(Contour{pen_, {}, false});
        g.contours.back().segments.push_back(s);
    }
    if (line_.active()) {
        if (g.strokes.empty()) g.strokes.push_back({line_, Contour{pen_, {}, false}});
        g.strokes.back().contour.segments.push_back(s);
    }
    // The pen moves last because the lines above may still need the old position as a start.
    pen_ = s.to;
    changed();
}

void Graphics::lineTo(double x, double y) {
    segmentTo({SegKind::Line, {}, {}, {x, y}});
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    // Quadratic to cubic: control points two thirds of the way to the quadratic one.
    Point p0 = pen_;
    // From pen (0, 0) with control (3, 3) and end (6, 0) this gives (2, 2) and (4, 2).
    Point c1{p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y)};
    Point c2{x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y)};
    segmentTo({SegKind::Cubic, c1, c2, {x, y}});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    segmentTo({SegKind::Cubic, {c1x, c1y}, {c2x, c2y}, {x, y}});
}

void Graphics::addClosedContour(const Contour& c) {
    auto& g = group();
    if (fillOpen_) g.contours.push_back(c);
    if (line_.active()) g.strokes.push_back({line_, c});
    pen_ = c.start;
    // Path commands after a shape continue from the shape's start, in a fresh contour.
    if (fillOpen_) g.contours.push_back(Contour{pen_, {}, false});
    if (line_.active()) g.strokes.push_back({line_, Contour{pen_, {}, false}});
    changed();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    Contour c{{x, y}, {}, true};
    c.segments.push_back({SegKind::Line, {}, {}, {x + w, y}});
    c.segments.push_back({SegKind::Line, {}, {}, {x + w, y + h}});
    c.segments.push_back({SegKind::Line, {}, {}, {x, y + h}});
    addClosedContour(c);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (eh < 0) eh = ew;
    // Radii are capped at half the size, so neighbouring corners cannot overlap: width 10 with ew
    // 30 gives rx 5, and the straight top run has length 0.
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    // Without a corner radius the path starts at (x, y), so the pen ends there and not at (x + rx,
    // y).
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    double kx = rx * kKappa, ky = ry * kKappa;
    double r = x + w, b = y + h;
    Contour c{{x + rx, y}, {}, true};
    auto line = [&](double px, double py) { c.segments.push_back({SegKind::Line, {}, {}, {px, py}}); };
    auto cubic = [&](double ax, double ay, double bx, double by, double px, double py) {
        c.segments.push_back({SegKind::Cubic, {ax, ay}, {bx, by}, {px, py}});
    };
    line(r - rx, y);
    cubic(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    line(r, b - ry);
    cubic(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    line(x + rx, b);
    cubic(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    line(x, y + ry);
    cubic(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    addClosedContour(c);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    double kx = rx * kKappa, ky = ry * kKappa;
    // The path starts and the pen ends at the rightmost point: drawCircle(0, 0, 10) leaves the pen
    // at (10, 0).
    Contour c{{cx + rx, cy}, {}, true};
    auto cubic = [&](double ax, double ay, double bx, double by, double px, double py) {
        c.segments.push_back({SegKind::Cubic, {ax, ay}, {bx, by}, {px, py}});
    };
    cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    addClosedContour(c);
}

void Graphics::drawCircle(double x, double y, double radius) {
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawPolygon(const std::vector<Point>& points) {
    // Fewer than two points make no segment; the pen stays where it was and the owner is not told.
    if (points.size() < 2) return;
    Contour c{points.front(), {}, true};
    for (size_t i = 1; i < points.size(); ++i)
        c.segments.push_back({SegKind::Line, {}, {}, points[i]});
    addClosedContour(c);
}

Matrix Graphics::gradientBox(double width, double height, double rotation, double tx, double ty) {
    // Read from the right: centre the unit square on the origin, scale, turn, then move it. With
    // size 100 x 50, no rotation and offset (10, 20), corner (0, 0) goes to (-50, -25) and then to
    // (10, 20).
    return Matrix::translation(tx + width / 2, ty + height / 2) * Matrix::rotation(rotation) *
           Matrix::scaling(width, height) * Matrix::translation(-0.5, -0.5);
}

uint64_t Graphics::pictureRevision() const {
    uint64_t sum = 0;
    for (auto& g : groups_)
        if (g.fill && g.fill->bitmap) sum += g.fill->bitmap->revision();
    return sum;
}

bool Graphics::empty() const {
    for (auto& g : groups_) {
        for (auto& c : g.contours)
            if (!c.segments.empty()) return false;
        for (auto& s : g.strokes)
            if (!s.contour.segments.empty()) return false;
    }
    return true;
}

Rect Graphics::contourBounds(const Contour& c) {
    // Begins with a zero-size box at the start point, which gives cubicRange valid limits to
    // widen. The closing side lies between points already covered.
    double l = c.start.x, r = c.start.x, t = c.start.y, b = c.start.y;
    Point prev = c.start;
    for (auto& s : c.segments) {
        if (s.kind == SegKind::Line) {
            l = std::min(l, s.to.x), r = std::max(r, s.to.x);
            t = std::min(t, s.to.y), b = std::max(b, s.to.y);
        } else {
            cubicRange(prev.x, s.c1.x, s.c2.x, s.to.x, l, r);
            cubicRange(prev.y, s.c1.y, s.c2.y, s.to.y, t, b);
        }
        prev = s.to;
    }
    return {l, t, r - l, b - t};
}

namespace {
// Union that keeps zero-width or zero-height extents (a straight line still has extent).
struct Extent {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    void add(const Rect& rc) {
        if (!any) {
            any = true, l = rc.x, t = rc.y, r = rc.right(), b = rc.bottom();
            return;
        }
        l = std::min(l, rc.x), t = std::min(t, rc.y), r = std::max(r, rc.right()),
        b = std::max(b, rc.bottom());
    }
};
} // namespace

Rect Graphics::bounds() const {
    // Kept until the next changed(). moveTo and lineStyle can leave the cache alone because they
    // add only contours without segments.
    if (boundsCache_) return *boundsCache_;
    boundsCache_ = computeBounds();
    return *boundsCache_;
}

Rect Graphics::computeBounds() const {
    Extent e;
    for (auto& g : groups_) {
        if (g.fill)
            for (auto& c : g.contours)
                if (!c.segments.empty()) e.add(contourBounds(c));
        for (auto& s : g.strokes) {
            if (s.contour.segments.empty()) continue;
            Rect r = contourBounds(s.contour);
            double half = s.style.thickness / 2;
            // draw uses round joins and caps, so half the thickness is the full reach: a line from
            // (0, 0) to (10, 0) of thickness 4 gives x -2, y -2, width 14, height 4.
            e.add({r.x - half, r.y - half, r.width + 2 * half, r.height + 2 * half});
        }
    }
    if (!e.any) return {};
    return {e.l, e.t, e.r - e.l, e.b - e.t};
}

void Graphics::appendPath(cairo_t* cr, const Contour& c) {
    if (c.segments.empty()) return;
    // Adds to the current path and does not clear it, so callers can combine contours; they call
    // cairo_new_path first.
    cairo_move_to(cr, c.start.x, c.start.y);
    for (auto& s : c.segments) {
        if (s.kind == SegKind::Line)
            cairo_line_to(cr, s.to.x, s.to.y);
        else
            cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y);
    }
    if (c.closed) cairo_close_path(cr);
}

bool Graphics::hitTest(const Point& p) const {
    // Most tests miss: reject outside the drawn extent (a hairline reaches one pixel).
    Rect b = bounds();
    if (p.x < b.x - 1 || p.y < b.y - 1 || p.x > b.right() + 1 || p.y > b.bottom() + 1) return false;
    cairo_t* cr = scratchContext();
    bool hit = false;
    for (auto it = groups_.rbegin(); it != groups_.rend() && !hit; ++it) {
        const Group& g = *it;
        if (g.fill) {
            cairo_new_path(cr);
            for (auto& c : g.contours) {
                appendPath(cr, c);
                cairo_close_path(cr);
            }
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            hit = cairo_in_fill(cr, p.x, p.y);
        }
        for (auto& s : g.strokes) {
            if (hit) break;
            if (s.contour.segments.empty()) continue;
            cairo_new_path(cr);
            appendPath(cr, s.contour);
            // A hairline has width 0 and could not be hit, so it is tested as one unit wide.
            cairo_set_line_width(cr, std::max(s.style.thickness, 1.0));
            hit = cairo_in_stroke(cr, p.x, p.y);
        }
    }
    cairo_destroy(cr);
    return hit;
}

void Graphics::forEachPictureFill(const std::function<void(const BitmapData&, const Matrix&)>& visit) const {
    for (const Group& g : groups_)
        if (g.fill && g.fill->kind == Fill::Kind::Bitmap && g.fill->bitmap) visit(*g.fill->bitmap, g.fill->matrix);
}

// The caller owns the pattern and must destroy it; null means there is nothing to paint with.
cairo_pattern_t* Graphics::createPattern(const Fill& fill) {
    // A flattened picture or gradient (a zero-size box) has no inverse; cairo would put
    // the whole context in error and drop everything drawn after it.
    double det = fill.matrix.determinant();
    if (fill.kind != Fill::Kind::Solid && (det == 0 || !std::isfinite(det))) return nullptr;
    switch (fill.kind) {
    case Fill::Kind::Solid:
        return cairo_pattern_create_rgba(((fill.color >> 16) & 0xFF) / 255.0,
                                         ((fill.color >> 8) & 0xFF) / 255.0, (fill.color & 0xFF) / 255.0,
                                         fill.alpha);
    case Fill::Kind::Bitmap: {
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(fill.bitmap->surface());
        // A cairo pattern matrix maps from user space to the pattern, the opposite of fill.matrix,
        // so the inverse is needed.
        cairo_matrix_t m = toCairo(fill.matrix.inverted());
        // A picture kept in fewer pixels is still filled at its own size.
        cairo_matrix_t toPixels;
        cairo_matrix_init_scale(&toPixels, fill.bitmap->pixelScaleX(), fill.bitmap->pixelScaleY());
        // The inverse acts first, then the pixel scale: with a scale of 0.5, picture position
        // (100, 40) reads pixel (50, 20).
        cairo_matrix_multiply(&m, &m, &toPixels);
        cairo_pattern_set_matrix(pat, &m);
        cairo_pattern_set_extend(pat, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pat, fill.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        return pat;
    }
    case Fill::Kind::Gradient: {
        cairo_pattern_t* pat = fill.gradientType == GradientType::Linear
                                   ? cairo_pattern_create_linear(0, 0, 1, 0)
                                   : cairo_pattern_create_radial(0.5, 0.5, 0, 0.5, 0.5, 0.5);
        // Ratio 51 becomes offset 0.2. cairo orders stops by offset itself, so they need no
        // sorting here.
        for (auto& s : fill.stops)
            cairo_pattern_add_color_stop_rgba(
                pat, std::clamp(s.ratio / 255.0, 0.0, 1.0), ((s.color >> 16) & 0xFF) / 255.0,
                ((s.color >> 8) & 0xFF) / 255.0, (s.color & 0xFF) / 255.0, s.alpha);
        cairo_matrix_t m = toCairo(fill.matrix.inverted());
        cairo_pattern_set_matrix(pat, &m);
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
        return pat;
    }
    }
    return nullptr;
}

void Graphics::draw(cairo_t* cr) const {
    cairo_save(cr);
    for (auto& g : groups_) {
        // An invisible solid fill is skipped here, though hitTest still counts it.
        if (g.fill && !(g.fill->kind == Fill::Kind::Solid && g.fill->alpha <= 0)) {
            cairo_new_path(cr);
            bool any = false;
            for (auto& c : g.contours) {
                if (c.segments.empty()) continue;
                appendPath(cr, c);
                cairo_close_path(cr);
                any = true;
            }
            if (cairo_pattern_t* pat = any ? createPattern(*g.fill) : nullptr) {
                cairo_set_source(cr, pat);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
                // cairo_set_source took its own reference, so this one can go.
                cairo_pattern_destroy(pat);
            }
        }
        for (auto& s : g.strokes) {
            if (s.contour.segments.empty() || s.style.alpha <= 0) continue;
            cairo_new_path(cr);
            appendPath(cr, s.contour);
            setSourceRgba(cr, s.style.color, s.style.alpha);
            if (s.style.thickness == 0) {
                // Hairline: one device pixel whatever the scale.
                double ux = 1, uy = 1;
                // At a scale of 4 the distance is 0.25 user units, which is one device pixel; with
                // unequal scales the larger value is used.
                cairo_device_to_user_distance(cr, &ux, &uy);
                cairo_set_line_width(cr, std::max(std::abs(ux), std::abs(uy)));
            } else {
                cairo_set_line_width(cr, s.style.thickness);
            }
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    // cairo_restore does not bring back the path, so the leftover one is cleared by hand.
    cairo_new_path(cr);
    cairo_restore(cr);
}

} // namespace vaelgrim
