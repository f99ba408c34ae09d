#pragma once

#include "AlphaMap.h"
#include "Canvas.h"
#include "IconSet.h"
#include "Manifest.h"

#include <cairo.h>

#include <map>
#include <memory>
#include <string>

namespace vaelgrim {

// Draws the pictures of the manifest, one entry at a time, and keeps each finished
// picture so that later entries (help pages, contact sheets) can reuse it.
class Texgen {
public:
    Texgen(const IconSet& icons, std::string outDir);
    ~Texgen();
    Texgen(const Texgen&) = delete;
    Texgen& operator=(const Texgen&) = delete;

    void render(const ManifestEntry& entry);

    // The finished picture "group/key", or null when it was not drawn in this run.
    cairo_surface_t* picture(const std::string& groupAndKey) const;

private:
    void glyph(Canvas& c, const ManifestEntry& e);
    void tile(Canvas& c, const ManifestEntry& e);
    void token(Canvas& c, const ManifestEntry& e);
    void fragment(Canvas& c, const ManifestEntry& e);
    void chart(Canvas& c, const ManifestEntry& e);
    // The glyphs of the entry inside the box (x, y, side) of the canvas: the first icon
    // fills the box, a second one sits on its lower right corner as a badge.
    void glyphs(Canvas& c, const ManifestEntry& e, double x, double y, double side,
                const std::string& defaultTone);

    const IconSet& icons_;
    std::string outDir_;
    std::map<std::string, cairo_surface_t*> done_;
};

}  // namespace vaelgrim
