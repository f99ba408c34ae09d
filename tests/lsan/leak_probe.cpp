// Draws a line of text the way the game does (fontconfig, Pango and cairo set up their
// process-wide caches), then, when asked, leaks a cairo surface or a Pango layout of its
// own. Run under the leak check with tests/lsan.supp: the plain run must stay quiet, each
// leak must be reported, so the suppressions hide only the libraries' own caches.
#include "platform/display/BitmapData.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/TextField.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>

using namespace vaelgrim;

int main(int argc, char** argv) {
    const char* leak = argc > 1 ? argv[1] : "";
    FontLibrary::ensureInitialized();
    {
        auto field = std::make_shared<TextField>();
        field->setDefaultTextFormat(TextFormat("", 20, 0x202020));
        field->setText("Vaelgrim \xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F");
        BitmapData picture(200, 40);
        picture.draw(*field);
    }
    if (std::strcmp(leak, "cairo-surface") == 0) {
        cairo_surface_t* lost = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        std::printf("surface status %d\n", int(cairo_surface_status(lost)));
    } else if (std::strcmp(leak, "pango-layout") == 0) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t* cr = cairo_create(surface);
        PangoLayout* lost = pango_cairo_create_layout(cr);
        pango_layout_set_text(lost, "lost", -1);
        std::printf("layout width %d\n", pango_layout_get_width(lost));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    } else if (*leak) {
        std::fprintf(stderr, "usage: %s [cairo-surface|pango-layout]\n", argv[0]);
        return 2;
    }
    return 0;
}
