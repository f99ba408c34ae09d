/*
 * Plain value types for positions, boxes and affine transforms. Operations return new values and
 * leave their operands alone. A Matrix maps a Point directly and a Rect through its corners, and
 * products chain transforms from right to left. Equality compares doubles exactly, so computed
 * values that differ by rounding are unequal.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace vaelgrim {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// Axis-aligned rectangle; width/height below zero are normalised by normalized().
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // The right and bottom edges are outside, so two boxes side by side never both contain a point
    // on their shared edge.
    bool contains(const Point& p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    Rect normalized() const {
        Rect r = *this;
        // x moves to the other edge: x = 10 with width -4 becomes x = 6 with width 4.
        if (r.width < 0) r.x += r.width, r.width = -r.width;
        if (r.height < 0) r.y += r.height, r.height = -r.height;
        return r;
    }
    // Union that treats an empty rectangle as nothing.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Boxes that only touch give the zero rectangle, not one of zero width at the shared edge.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
};

// 2D affine matrix [a c tx; b d ty]: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const Matrix&) const = default;
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // this applied after m: (this * m)(p) = this(m(p)).
    Matrix operator*(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    Matrix inverted() const {
        double det = determinant();
        // A matrix that flattens the plane has no inverse; the zero matrix returned instead sends
        // every point to 0, 0.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // Bounding box of a transformed rectangle.
    Rect apply(const Rect& r) const {
        // Negative sizes count as empty here too, so such a rectangle must be normalized first.
        if (r.empty()) return {};
        // After a rotation any corner may be the outermost, so all four are mapped. A quarter turn
        // takes {0, 0, 2, 1} to about {-1, 0, 1, 2}.
        Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                      apply(Point{r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
        return {l, t, rr - l, bb - t};
    }
};

} // namespace vaelgrim
