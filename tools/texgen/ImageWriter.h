#pragma once

#include <cairo.h>

#include <string>

namespace vaelgrim {

// Writes a finished picture as PNG, or as JPEG for opaque, photo-like pictures where
// PNG would be several times bigger.
class ImageWriter {
public:
    static void write(cairo_surface_t* surface, const std::string& path, const std::string& format,
                      int jpegQuality = 90);
};

}  // namespace vaelgrim
