/*
 * Lays pictures out on a grid with a title and captions and writes the sheet as a PNG. The grid
 * size follows from the number of pictures, then each cell is drawn in order: checkerboard, scaled
 * picture, caption. The picture surfaces are only read and stay the caller's.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vaelgrim {

void ContactSheet::write(const std::string& path, const std::string& title,
                         const std::vector<std::pair<std::string, cairo_surface_t*>>& pictures,
                         int cell) {
    // Ten pictures give sqrt(16) = 4 columns and, rounded up, 3 rows; with cells of 200 the sheet
    // is 800 by 706. Columns stop at 8, and the lower limit of 1 keeps the division below valid
    // for an empty list, which yields just the title strip.
    const int cols = std::max(1, std::min(8, static_cast<int>(std::ceil(std::sqrt(pictures.size() * 1.6)))));
    const int rows = (static_cast<int>(pictures.size()) + cols - 1) / cols;
    const int label = 22, head = 40;
    const int w = cols * cell, h = head + rows * (cell + label);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.12, 0.11, 0.13);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 0.9, 0.85, 0.7);
    cairo_move_to(cr, 10, 28);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 13);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int x = static_cast<int>(i % cols) * cell;
        const int y = head + static_cast<int>(i / cols) * (cell + label);
        // A checkerboard shows where a picture is transparent.
        for (int cy = 0; cy < cell; cy += 16) {
            for (int cx = 0; cx < cell; cx += 16) {
                // cx and cy are multiples of 16, so their sum in tiles alternates between even and
                // odd along rows and columns.
                const bool dark = ((cx + cy) / 16) % 2;
                cairo_set_source_rgb(cr, dark ? 0.22 : 0.3, dark ? 0.22 : 0.3, dark ? 0.24 : 0.32);
                cairo_rectangle(cr, x + cx, y + cy, 16, 16);
                cairo_fill(cr);
            }
        }
        cairo_surface_t* pic = pictures[i].second;
        const double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
        // The smaller ratio keeps the proportions and leaves at least 4 pixels on each side. In a
        // cell of 200, a 400 by 200 picture gets k = 0.48 and is drawn 192 by 96. Small pictures
        // are enlarged in the same way.
        const double k = std::min((cell - 8) / pw, (cell - 8) / ph);
        // Save and restore confine the shift and scale to this picture; the caption and the next
        // cell use sheet coordinates.
        cairo_save(cr);
        cairo_translate(cr, x + (cell - pw * k) / 2, y + (cell - ph * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, pic, 0, 0);
        // The filter belongs to the current source pattern, so it must be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.85, 0.82, 0.75);
        cairo_move_to(cr, x + 6, y + cell + 15);
        // The caption gives the picture's real size, not the thumbnail's.
        const std::string text = pictures[i].first + "  " + std::to_string(static_cast<int>(pw)) +
                                 "x" + std::to_string(static_cast<int>(ph));
        cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

}  // namespace vaelgrim
