#pragma once

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

namespace vaelgrim {

// One texture group at a glance: every picture as a labelled thumbnail on a grid.
class ContactSheet {
public:
    static void write(const std::string& path, const std::string& title,
                      const std::vector<std::pair<std::string, cairo_surface_t*>>& pictures,
                      int cell = 200);
};

}  // namespace vaelgrim
