#pragma once

#include "Canvas.h"

#include <string>
#include <utility>

namespace vaelgrim {

// Seamless ground textures. A map cell shows the whole picture of its land stretched
// to its square, and cells sit one cell across, and half a cell across and 0.775 of a
// cell down, from each other: a map land repeats on that lattice, so cells of one land
// meet without a seam. Pictures tiled as rectangles (the table, the parchment) repeat
// on the square instead.
class LandPainter {
public:
    // kind: meadow, forest, demon, realm, snow, swamp, steppe, fog, summon, table, parchment
    static void paint(Canvas& canvas, const std::string& kind, uint32_t seed);

    // The repeat of one picture, in picture widths and heights.
    struct Lattice {
        bool hex = true;
        // Coordinates in which the picture repeats every 1 along both axes.
        std::pair<float, float> at(const Canvas& c, double x, double y) const;
        // Offsets, in pixels, of the n-th repeat for n in [-2, 2] x [-2, 2].
        std::pair<double, double> offset(const Canvas& c, int i, int j) const;
        // True when a mark reaching `reach` pixels around (x, y) stays off the cell's
        // slanted edges, inside it (always on the square lattice, which has none).
        bool inside(const Canvas& c, double x, double y, double reach) const;
        // True when a mark reaching `reach` pixels around (x, y) stays clear of the
        // cell's hexagon (never on the square lattice).
        bool outside(const Canvas& c, double x, double y, double reach) const;
    };

private:
    static void meadow(Canvas& c, const Lattice& l, uint32_t seed);
    static void forest(Canvas& c, const Lattice& l, uint32_t seed);
    static void demon(Canvas& c, const Lattice& l, uint32_t seed, bool bright);
    static void realm(Canvas& c, const Lattice& l, uint32_t seed);
    static void snow(Canvas& c, const Lattice& l, uint32_t seed);
    static void swamp(Canvas& c, const Lattice& l, uint32_t seed);
    static void steppe(Canvas& c, const Lattice& l, uint32_t seed);
    static void fog(Canvas& c, const Lattice& l, uint32_t seed);
    static void table(Canvas& c, uint32_t seed);
    static void parchment(Canvas& c, uint32_t seed);
    static void hills(Canvas& c, const Lattice& l, uint32_t seed);
};

}  // namespace vaelgrim
