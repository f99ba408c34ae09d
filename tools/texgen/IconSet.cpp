/*
 * Turns named icons from a JSON icon set into coverage masks. The constructor reads the file once
 * into two name tables, one of SVG bodies and one of aliases, and later calls only read them.
 * Rendering looks up the body, wraps it in a complete SVG document, has librsvg draw it on a
 * temporary cairo surface and keeps just the alpha. Failures surface as exceptions.
 */
#include "IconSet.h"

#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace vaelgrim {

IconSet::IconSet(const std::string& jsonPath) {
    std::ifstream in(jsonPath);
    if (!in) {
        throw std::runtime_error("cannot open the icon set " + jsonPath);
    }
    const nlohmann::json doc = nlohmann::json::parse(in);
    viewSize_ = doc.value("width", 512);
    // A missing "icons" object or "body" throws here, while the width falls back to 512 and
    // aliases are optional.
    for (const auto& [name, icon] : doc.at("icons").items()) {
        bodies_[name] = icon.at("body").get<std::string>();
    }
    if (doc.contains("aliases")) {
        for (const auto& [name, alias] : doc.at("aliases").items()) {
            aliases_[name] = alias.at("parent").get<std::string>();
        }
    }
}

bool IconSet::has(const std::string& name) const {
    return bodies_.count(name) > 0 || aliases_.count(name) > 0;
}

std::string IconSet::bodyOf(const std::string& name) const {
    auto it = bodies_.find(name);
    if (it != bodies_.end()) {
        return it->second;
    }
    // Real icons win over aliases of the same name. The recursion lets an alias point at another
    // alias.
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) {
        return bodyOf(alias->second);
    }
    throw std::runtime_error("the icon set has no icon \"" + name + "\"");
}

AlphaMap IconSet::render(const std::string& name, int w, int h, bool mirror,
                         double degrees) const {
    // White resolves any currentColor in the body to an opaque paint; the hue itself is lost when
    // only alpha is read.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                            std::to_string(viewSize_) + " " + std::to_string(viewSize_) +
                            "\" color=\"#ffffff\">" + bodyOf(name) + "</svg>";
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        std::string message = error ? error->message : "unknown error";
        if (error) {
            g_error_free(error);
        }
        throw std::runtime_error("icon \"" + name + "\" does not parse: " + message);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const double side = std::min(w, h);
    // Cairo applies the last transform first: the icon's centre moves to the origin, then it is
    // mirrored, turned and moved to the middle of the surface. Mirroring before turning keeps
    // positive degrees clockwise on screen. With w = 64 and h = 32 the side is 32, so an unturned
    // icon spans x 16 to 48.
    cairo_translate(cr, w / 2.0, h / 2.0);
    if (degrees != 0.0) {
        cairo_rotate(cr, degrees * std::numbers::pi / 180.0);
    }
    if (mirror) {
        cairo_scale(cr, -1.0, 1.0);
    }
    cairo_translate(cr, -side / 2.0, -side / 2.0);
    RsvgRectangle viewport{0.0, 0.0, side, side};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        std::string message = error ? error->message : "unknown error";
        if (error) {
            g_error_free(error);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        throw std::runtime_error("icon \"" + name + "\" does not render: " + message);
    }
    cairo_destroy(cr);
    g_object_unref(handle);
    AlphaMap map = AlphaMap::fromSurfaceAlpha(surface);
    cairo_surface_destroy(surface);
    return map;
}

}  // namespace vaelgrim
