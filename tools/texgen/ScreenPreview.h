#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace vaelgrim {

// A made-up stretch of the map drawn the way the cells draw themselves (land, object,
// fog, building slots, status icon), to judge the pictures together at their real size.
// Written next to the contact sheets; never shipped.
class MapPreview {
public:
    using Lookup = std::function<cairo_surface_t*(const std::string&)>;

    static void write(const std::string& path, const Lookup& picture, int cell = 128);
};

}  // namespace vaelgrim
