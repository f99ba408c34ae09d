#pragma once

#include <cairo.h>

#include <algorithm>

namespace vaelgrim {

// Hermite step from 0 at e0 to 1 at e1 (e1 may be below e0 for a falling edge).
inline double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The map cell's pointy-top hexagon in the square (x, y, s): its slanted edges meet the
// vertical sides at 0.45 of the radius, as the cells draw it.
inline void hexPath(cairo_t* cr, double x, double y, double s) {
    const double r = s / 2, k = 0.45;
    cairo_move_to(cr, x + r, y);
    cairo_line_to(cr, x + 2 * r, y + k * r);
    cairo_line_to(cr, x + 2 * r, y + 2 * r - k * r);
    cairo_line_to(cr, x + r, y + 2 * r);
    cairo_line_to(cr, x, y + 2 * r - k * r);
    cairo_line_to(cr, x, y + k * r);
    cairo_close_path(cr);
}

}  // namespace vaelgrim
