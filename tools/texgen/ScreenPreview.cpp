/*
 * Composes two mock game screens, a hex map and a battle scene, from pictures fetched by key, and
 * writes each to a PNG file. Both methods paint back to front on their own cairo surface, and most
 * pictures go through one helper that scales and clips them. A key with no picture leaves its spot
 * as it was, so a partial set still gives a preview. Looked-up surfaces are borrowed and are not
 * destroyed here. Scatter comes from generators with fixed seeds, so adding or skipping a draw
 * shifts everything placed after it.
 */
#include "ScreenPreview.h"

#include "Noise.h"
#include "Shapes.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace vaelgrim {

namespace {

// Stretches the whole picture into a box s wide and sh high, whatever its own proportions; sh of
// zero or less means a square. The hex clip takes its size from s alone.
void fill(cairo_t* cr, cairo_surface_t* pic, double x, double y, double s, bool hex, bool smooth,
          double sh = 0) {
    if (!pic) {
        return;
    }
    if (sh <= 0) {
        sh = s;
    }
    // Clips intersect and transforms accumulate, so without this save and the matching restore
    // each picture would shrink the area left for the next.
    cairo_save(cr);
    if (hex) {
        hexPath(cr, x, y, s);
    } else {
        cairo_rectangle(cr, x, y, s, sh);
    }
    cairo_clip(cr);
    // The clip path is already laid down in page coordinates. From here one unit is one picture
    // pixel: a 60 pixel wide picture in a 30 wide box is scaled by 0.5.
    cairo_translate(cr, x, y);
    cairo_scale(cr, s / cairo_image_surface_get_width(pic), sh / cairo_image_surface_get_height(pic));
    cairo_set_source_surface(cr, pic, 0, 0);
    // The filter belongs to the source pattern, so it has to follow the call that sets the source.
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

void ScreenPreview::map(const std::string& path, const Lookup& picture, int cell) {
    const int cols = 10, rows = 8;
    // Odd rows shift right by half a cell, hence the extra 0.5. Rows step 0.775 of a cell and the
    // last needs its full height, hence 0.225. A cell of 100 gives 1050 by 642.
    const int w = static_cast<int>(cell * (cols + 0.5)), h = static_cast<int>(cell * (rows * 0.775 + 0.225));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    cairo_paint(cr);
    Rng rng(5);
    const char* lands = "1122556611225566";
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double x = c * cell + (r % 2 ? cell / 2.0 : 0), y = r * cell * 0.775;
            const int dc = c - 4, dr = r - 4;
            // Accepts offsets of at most one column and one row, giving the three by three block
            // around column 4, row 4.
            const bool home = dc * dc + dr * dr <= 3;
            const bool demon = c >= 8 && r <= 2;
            const bool fog = !home && !demon && (c + r * 3) % 7 == 0;
            // Land changes every two columns and every three rows, which makes patches. Column 7,
            // row 6 gives index 3 + 2 = 5, land 5.
            std::string land = home ? "4" : demon ? "3" : std::string(1, lands[(c / 2 + r / 3) % 16]);
            cairo_surface_t* ground = picture("Surface/" + (fog ? std::string("0") : land));
            fill(cr, ground, x, y, cell, true, false);
            hexPath(cr, x, y, cell);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Fogged cells leave before the generator is used, so changing the fog rule also
            // changes the objects on later cells.
            if (fog) {
                continue;
            }
            std::string object;
            if (home && dc == 0 && dr == 0) {
                object = "MapObjects/Cities/4/1";
            } else if (demon) {
                object = "MapObjects/Cities/3/1";
            } else if (!home) {
                const int roll = rng.range(0, 9);
                // 6 and 7 are listed twice to come up twice as often as the others. Rolls above 7
                // leave the cell bare.
                const char* kinds[] = {"1", "2", "3", "6", "7", "6", "7"};
                if (roll < 7) {
                    object = "MapObjects/Cities/" + land + "/" + kinds[roll];
                } else if (roll == 7) {
                    object = "MapObjects/" + std::to_string(rng.range(4, 5));
                }
            }
            if (!object.empty()) {
                fill(cr, picture(object), x, y, cell, true, false);
            }
            if (home && !(dc == 0 && dr == 0)) {
                // Two building slots, as the player's land shows them.
                const double R = cell / 2.0, a = 0.66 * R, g = 0.33 * (cell - 2 * a);
                const double slots[2][2] = {{g, 0.45 * R}, {2 * g + a, 0.45 * R}};
                for (int i = 0; i < 2; ++i) {
                    const double sx = x + slots[i][0], sy = y + slots[i][1];
                    cairo_rectangle(cr, sx, sy, a, a);
                    cairo_set_source_rgba(cr, 0.4, 0.2, 0.8, 0.7);
                    cairo_fill_preserve(cr);
                    cairo_set_source_rgb(cr, 0.6, 0, 0);
                    cairo_stroke(cr);
                    // The two values of i differ in parity, so exactly one slot per cell gets a
                    // building.
                    if ((c + r + i) % 2 == 0) {
                        const char* b[] = {"1", "2", "3", "4", "23"};
                        fill(cr, picture(std::string("Buildings/") + b[(c * 3 + r + i) % 5]), sx, sy, a, false, true);
                    }
                }
            }
            if (!home && !demon && c == 2 && r == 5) {
                // A round badge a quarter of the cell wide, centred across it and 8 pixels below
                // its top.
                const double d = cell / 4.0, ix = x + cell / 2.0 - d / 2, iy = y + 8;
                cairo_arc(cr, ix + d / 2, iy + d / 2, d / 2, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, 0x61 / 255.0, 0x43 / 255.0, 0x3E / 255.0, 0.7);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0xC2 / 255.0, 0x9F / 255.0, 0x71 / 255.0);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                fill(cr, picture("Icons/Move"), ix, iy, d, false, true);
            }
        }
    }
    cairo_destroy(cr);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// Paints the table, the props at its edges, the field and then the units, each layer over the
// last. The canvas starts black and stays so where no table picture is found.
void ScreenPreview::battle(const std::string& path, const Lookup& picture) {
    const int W = 1280, H = 720;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = cairo_create(s);
    auto at = [&](const std::string& key, double x, double y) {
        cairo_surface_t* p = picture(key);
        if (p) {
            cairo_set_source_surface(cr, p, x, y);
            cairo_paint(cr);
        }
    };
    if (cairo_surface_t* table = picture("Other/Table")) {
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(table);
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so ours can go at once.
        cairo_pattern_destroy(pat);
    }
    auto width = [&](const std::string& k) { cairo_surface_t* p = picture(k); return p ? cairo_image_surface_get_width(p) : 0; };
    auto height = [&](const std::string& k) { cairo_surface_t* p = picture(k); return p ? cairo_image_surface_get_height(p) : 0; };
    // Props keep their natural size and hang over the canvas edge by a share of it. A missing one
    // measures 0 and is then skipped by the drawing helper.
    at("Other/Compass", -0.1 * width("Other/Compass"), -0.2 * height("Other/Compass"));
    at("Other/Spyglass", W - 0.8 * width("Other/Spyglass"), -0.3 * height("Other/Spyglass"));
    at("Other/Spot", W - 0.9 * width("Other/Spot"), H - 0.8 * height("Other/Spot"));
    // The field: half the stage, cells of 30 pixels, the forest's land.
    const int cs = 30, cols = W / 2 / cs, rows = H / 2 / cs;
    const double fx = W / 4.0, fy = H / 8.0;
    if (cairo_surface_t* land = picture("Surface/2")) {
        cairo_save(cr);
        cairo_rectangle(cr, fx, fy, cols * cs, rows * cs);
        cairo_clip(cr);
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(land);
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // A pattern matrix maps page to pattern space, so the negative shift starts the first tile
        // at the field's corner.
        cairo_matrix_init_translate(&m, -fx, -fy);
        cairo_pattern_set_matrix(pat, &m);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        cairo_pattern_destroy(pat);
        cairo_restore(cr);
    }
    Rng rng(3);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double roll = rng.uniform(0, 100);
            // The limits are cumulative: 6, 5 and 3 in a hundred for the three pictures, and
            // nothing for the rest.
            const char* deco = roll < 6 ? "MapObjects/MiniMap/Mountains" : roll < 11 ? "MapObjects/Cities/2/6"
                             : roll < 14 ? "MapObjects/Cities/2/7" : nullptr;
            if (deco) {
                fill(cr, picture(deco), fx + c * cs, fy + r * cs, cs, false, true);
            }
        }
    }
    const char* foes[] = {"Units/6", "Units/7", "Units/8", "Units/9"};
    for (int i = 0; i < 8; ++i) {
        // Rows step by 1.3 cells so the line spreads down the field. The last unit starts at row
        // 10.1 and still fits within the 12.
        const double ux = fx + (2 + i % 2) * cs, uy = fy + (1 + i * 1.3) * cs;
        fill(cr, picture("Units/1"), ux, uy, cs, false, true);
        const double ex = fx + (cols - 4 + i % 3) * cs, ey = fy + (1 + i * 1.2) * cs;
        fill(cr, picture(foes[i % 4]), ex, ey, cs, false, true);
        // Marks foes 0, 3 and 6, one cell to their left; of these just 3 is odd and takes the
        // first picture.
        if (i % 3 == 0) {
            fill(cr, picture(i % 2 ? "Other/Blood" : "Other/UndeadBlood"), ex - cs, ey + 10, cs, false, true);
        }
    }
    // The context also holds a reference to the surface, so both must be released, the surface
    // after it has been written.
    cairo_destroy(cr);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

}  // namespace vaelgrim
