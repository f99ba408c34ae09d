#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace vaelgrim {

// Made-up screens drawn the way the game lays the pictures out, to judge them together
// at their real size. Written next to the contact sheets; never shipped.
class ScreenPreview {
public:
    using Lookup = std::function<cairo_surface_t*(const std::string&)>;

    // A stretch of map: land, objects, fog, building slots and a status icon.
    static void map(const std::string& path, const Lookup& picture, int cell = 128);
    // The battle screen on a 1280 x 720 stage: the table and its props, the field strewn
    // with trees and mountains, fighters and blood.
    static void battle(const std::string& path, const Lookup& picture);
};

}  // namespace vaelgrim
