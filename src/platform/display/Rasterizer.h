#pragma once

#include "platform/display/Geometry.h"

#include <cairo.h>

#include <optional>

namespace vaelgrim {

class DisplayObject;

// Draws display objects with cairo: a subtree into a context (BitmapData::draw), or one
// object's content or whole subtree into a new picture for the renderer's textures.
class Rasterizer {
public:
    // A premultiplied ARGB32 picture whose top-left pixel lies at (x, y) in device space.
    struct Raster {
        cairo_surface_t* surface = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        Raster() = default;
        Raster(Raster&& o) noexcept { *this = std::move(o); }
        Raster& operator=(Raster&& o) noexcept;
        ~Raster();
        explicit operator bool() const { return surface != nullptr; }
    };

    // Draws `object` with its children in cr's current user space transformed by `m`;
    // the object's own transform, alpha and visibility are not applied, its filters,
    // clip and blend of children are.
    static void drawSubtree(cairo_t* cr, const DisplayObject& object, const Matrix& m = {});

    // The object's own content (no children) through `toDevice`; empty when nothing is
    // drawn. `limit` (device space) bounds the picture's size.
    static Raster content(const DisplayObject& object, const Matrix& toDevice,
                          const std::optional<Rect>& limit = std::nullopt);
    // The object with its children and its filters (not its own alpha or blend mode).
    // `limit` (device space) bounds the picture's size.
    static Raster subtree(const DisplayObject& object, const Matrix& toDevice,
                          const std::optional<Rect>& limit);

    // Like Matrix::apply, but a line without width or height keeps its place and length.
    static Rect deviceRect(const Matrix& m, const Rect& r);
    // Device pixels per local unit of a transform (geometric mean of its axis scales).
    static double scaleOf(const Matrix& m);
    // Extent in device space of `object`'s subtree with its filters' margins.
    static Rect deviceBounds(const DisplayObject& object, const Matrix& toDevice);

private:
    static void drawNode(cairo_t* cr, const DisplayObject& object);
    static void drawOwnAndChildren(cairo_t* cr, const DisplayObject& object);
    static void drawFiltered(cairo_t* cr, const DisplayObject& object, double alpha, cairo_operator_t op);
};

} // namespace vaelgrim
