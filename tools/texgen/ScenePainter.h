#pragma once

#include "AlphaMap.h"
#include "Canvas.h"
#include "IconSet.h"
#include "Manifest.h"

#include <functional>
#include <string>

namespace vaelgrim {

// The large one-off pictures: menu backdrop, victory and defeat, logo, drifting fog,
// splashes, window trim and the help pages (which reuse pictures drawn before them).
class ScenePainter {
public:
    using Lookup = std::function<cairo_surface_t*(const std::string&)>;

    ScenePainter(const IconSet& icons, Lookup lookup) : icons_(icons), lookup_(std::move(lookup)) {}

    void paint(Canvas& c, const ManifestEntry& e, uint32_t seed);

private:
    void menu(Canvas& c, const ManifestEntry& e, uint32_t seed);
    void ending(Canvas& c, const ManifestEntry& e, uint32_t seed, bool victory);
    // The undead's standard with the entry's first icon as its emblem; tilt in radians
    // (a fallen standard lies on its side).
    void banner(Canvas& c, const ManifestEntry& e, double poleX, double poleTop, double poleBottom, double size,
                double tilt, bool torn, uint32_t seed);
    void logo(Canvas& c, const ManifestEntry& e);
    void cloud(Canvas& c, uint32_t seed);
    void splat(Canvas& c, const ManifestEntry& e, uint32_t seed);
    void burst(Canvas& c, const ManifestEntry& e, uint32_t seed);
    void pillar(Canvas& c, uint32_t seed);
    void header(Canvas& c, uint32_t seed);
    void help(Canvas& c, const ManifestEntry& e, uint32_t seed);

    // Sky, stars and ranges of hills shared by the menu and the endings.
    void sky(Canvas& c, uint32_t seed, uint32_t top, uint32_t mid, uint32_t horizon, int stars);
    void ridge(Canvas& c, uint32_t seed, double base, double amplitude, uint32_t colour,
               double mistAlpha, uint32_t mist);
    void silhouette(Canvas& c, const std::string& icon, double x, double y, double side,
                    uint32_t colour, double alpha, bool mirror = false);
    AlphaMap iconAt(const Canvas& c, const std::string& icon, double x, double y, double side,
                    bool mirror = false);
    void drawPicture(Canvas& c, const std::string& key, double x, double y, double w, double h,
                     bool hexClip);

    const IconSet& icons_;
    Lookup lookup_;
};

}  // namespace vaelgrim
