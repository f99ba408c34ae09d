#pragma once

#include "Canvas.h"

#include <string>

namespace vaelgrim {

// Seamless ground textures: the map tiles a land picture across the whole field, so
// every one of them wraps at its edges.
class LandPainter {
public:
    // kind: meadow, forest, demon, realm, snow, swamp, steppe, fog, summon, table, parchment
    static void paint(Canvas& canvas, const std::string& kind, uint32_t seed);

private:
    static void meadow(Canvas& c, uint32_t seed);
    static void forest(Canvas& c, uint32_t seed);
    static void demon(Canvas& c, uint32_t seed, bool bright);
    static void realm(Canvas& c, uint32_t seed);
    static void snow(Canvas& c, uint32_t seed);
    static void swamp(Canvas& c, uint32_t seed);
    static void steppe(Canvas& c, uint32_t seed);
    static void fog(Canvas& c, uint32_t seed);
    static void table(Canvas& c, uint32_t seed);
    static void parchment(Canvas& c, uint32_t seed);
    static void hills(Canvas& c, uint32_t seed);
};

}  // namespace vaelgrim
