/*
 * Keeps the list of gallery pages and draws the picture and captions that the pages share. Static
 * Registration objects append to the list while the program starts, and whoever renders or checks
 * pages reads it through all().
 */
#include "GalleryPage.h"

#include "platform/display/TextField.h"

#include <cmath>

namespace vaelgrim {

GalleryPage::Registration::Registration(std::string name, Builder build, std::vector<Probe> probes) {
    all().push_back({std::move(name), std::move(build), std::move(probes)});
}

std::vector<GalleryPage>& GalleryPage::all() {
    // A function-local static is built on first use, so a Registration in another source file can
    // run before this file's own statics are set up.
    static std::vector<GalleryPage> pages;
    return pages;
}

std::shared_ptr<BitmapData> GalleryPage::samplePicture(int width, int height) {
    auto bmp = BitmapData::create(width, height);
    bmp->paint([&](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.2, 0.3, 0.6);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.7, 0.5, 0.2);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        // The context took its own reference in cairo_set_source, so this drops just the
        // creator's.
        cairo_pattern_destroy(sky);
        cairo_set_source_rgb(cr, 0.1, 0.4, 0.1);
        for (int i = 0; i < 4; ++i) {
            // Four triangular peaks stepped by 0.22 of the width; the last spans 0.76 to 0.96 and
            // stays inside the picture.
            cairo_move_to(cr, width * (0.1 + 0.22 * i), height * 0.9);
            cairo_line_to(cr, width * (0.2 + 0.22 * i), height * 0.35);
            cairo_line_to(cr, width * (0.3 + 0.22 * i), height * 0.9);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 0.9, 0.3);
        cairo_arc(cr, width * 0.8, height * 0.2, width * 0.1, 0, 2 * M_PI);
        cairo_fill(cr);
    });
    return bmp;
}

void GalleryPage::caption(DisplayObjectContainer& parent, const std::string& text, double x, double y,
                          double size, uint32_t color) {
    auto tf = std::make_shared<TextField>();
    tf->setDefaultTextFormat(TextFormat("", size, color));
    tf->setAutoSize(TextFieldAutoSize::Left);
    tf->setSelectable(false);
    tf->setText(text);
    tf->setX(x);
    tf->setY(y);
    parent.addChild(tf);
}

} // namespace vaelgrim
