#pragma once

#include "AlphaMap.h"
#include "Canvas.h"
#include "IconSet.h"
#include "Manifest.h"

#include <cairo.h>

#include <functional>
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

    // Draws and writes the picture; throws when a picture that is laid over others
    // reaches its canvas edge with more than kMaxBorderAlpha of opacity.
    void render(const ManifestEntry& entry);
    static const int kMaxBorderAlpha;

    // The finished picture "group/key", or null when it was not drawn in this run.
    cairo_surface_t* picture(const std::string& groupAndKey) const;

private:
    void glyph(Canvas& c, const ManifestEntry& e);
    // Draws with draw(shrink), shrinking the drawing until its border is clear.
    void fitted(Canvas& c, const std::function<void(double shrink)>& draw);
    // The dark disc and ring a fighter stands on (option base=1).
    void unitBase(Canvas& c, const ManifestEntry& e, double radius);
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
