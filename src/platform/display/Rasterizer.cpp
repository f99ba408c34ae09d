/*
 * Renders trees of display objects through cairo. drawNode() applies a child's transform, clip,
 * alpha and blend mode, then drawOwnAndChildren() paints its content and calls drawNode() again
 * for each child. Objects with filters go through drawFiltered(), which has subtree() render them
 * into a picture of their own and paints that back. content() and subtree() return such pictures,
 * placed in device pixels, and an empty Raster stands for nothing to draw or a failed allocation.
 */
#include "platform/display/Rasterizer.h"

#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace vaelgrim {

namespace {

// Filter sizes are screen pixels: scaling or rotating an object leaves its glow as wide.
constexpr double kFilterScale = 1.0;

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

Matrix fromCairo(const cairo_matrix_t& cm) {
    return {cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};
}

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Add:
        return CAIRO_OPERATOR_ADD;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    // Modes without a case here, Layer among them, are composited as plain OVER.
    default:
        return CAIRO_OPERATOR_OVER;
    }
}

// Sums the room that the filters need on each side; null filters are skipped.
FilterMargins marginsOf(const DisplayObject& object, double scale) {
    FilterMargins m;
    for (auto& f : object.filters())
        if (f) m += f->margins(scale);
    return m;
}

// Device rectangle grown by the margins and snapped outwards to whole pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

PixelBox pixelBox(const Rect& r, const FilterMargins& m, const std::optional<Rect>& limit) {
    Rect grown{r.x - m.left, r.y - m.top, r.width + m.left + m.right, r.height + m.top + m.bottom};
    if (limit) grown = grown.intersected(*limit);
    if (grown.empty()) return {};
    int x0 = int(std::floor(grown.x)), y0 = int(std::floor(grown.y));
    int x1 = int(std::ceil(grown.right())), y1 = int(std::ceil(grown.bottom()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// A picture for `box` and a context drawing into it in the space `toDevice` maps from.
cairo_t* allocate(Rasterizer::Raster& out, const PixelBox& box, const Matrix& toDevice) {
    out.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.w, box.h);
    // Cairo reports failure through an error surface, not null. It is released and reset so that
    // the Raster tests as false.
    if (cairo_surface_status(out.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out.surface);
        out.surface = nullptr;
        return nullptr;
    }
    out.x = box.x, out.y = box.y, out.width = box.w, out.height = box.h;
    cairo_t* cr = cairo_create(out.surface);
    // Shifts device space so that the box's corner falls on pixel (0, 0) of the picture. The
    // caller must destroy the returned context.
    cairo_matrix_t cm = toCairo(Matrix::translation(-box.x, -box.y) * toDevice);
    cairo_set_matrix(cr, &cm);
    return cr;
}

} // namespace

Rasterizer::Raster& Rasterizer::Raster::operator=(Raster&& o) noexcept {
    if (this != &o) {
        if (surface) cairo_surface_destroy(surface);
        // The surface changes owner and the source is set to null, or both destructors would
        // release it. The move constructor also comes through here, with no surface of its own
        // yet.
        surface = o.surface, x = o.x, y = o.y, width = o.width, height = o.height;
        o.surface = nullptr;
    }
    return *this;
}

Rasterizer::Raster::~Raster() {
    if (surface) cairo_surface_destroy(surface);
}

Rect Rasterizer::deviceRect(const Matrix& m, const Rect& r) {
    // Under rotation or mirroring any corner can be the outermost one, so all four are mapped and
    // the extremes taken.
    Point p[4] = {m.apply(Point{r.x, r.y}), m.apply(Point{r.right(), r.y}), m.apply(Point{r.x, r.bottom()}),
                  m.apply(Point{r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p)
        l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
    return {l, t, rr - l, bb - t};
}

double Rasterizer::scaleOf(const Matrix& m) {
    // The determinant is the change in area, so its root is the mean scale: axis scales of 2 and 8
    // give 4. A mirrored transform has a negative determinant, hence the abs.
    return std::sqrt(std::abs(m.determinant()));
}

void Rasterizer::drawOwnAndChildren(cairo_t* cr, const DisplayObject& object) {
    // Keeps state changes made by drawContent(), such as a clip or transform, from reaching the
    // children.
    cairo_save(cr);
    object.drawContent(cr);
    cairo_restore(cr);
    if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
        for (auto& child : container->children())
            if (child) drawNode(cr, *child);
    // Overlays are drawn after the children and so lie on top of them.
    if (auto* stage = dynamic_cast<const Stage*>(&object))
        for (auto& overlay : stage->overlays())
            if (overlay) drawNode(cr, *overlay);
}

void Rasterizer::drawFiltered(cairo_t* cr, const DisplayObject& object, double alpha, cairo_operator_t op) {
    cairo_matrix_t cm;
    cairo_get_matrix(cr, &cm);
    Matrix toDevice = fromCairo(cm);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    Rect clip = Rect{x1, y1, x2 - x1, y2 - y1}.normalized();
    Raster r = subtree(object, toDevice, clip);
    if (!r) return;
    cairo_save(cr);
    // The picture is already in device pixels; with the current matrix left in place the transform
    // would be applied twice.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, r.surface, r.x, r.y);
    cairo_set_operator(cr, op);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void Rasterizer::drawNode(cairo_t* cr, const DisplayObject& object) {
    if (!object.visible() || object.alpha() <= 0) return;
    cairo_save(cr);
    cairo_matrix_t m = toCairo(object.matrix());
    // The transform comes before the clip, so scrollRect is measured in the object's own
    // coordinates.
    cairo_transform(cr, &m);
    if (auto& clip = object.scrollRect()) {
        cairo_rectangle(cr, clip->x, clip->y, clip->width, clip->height);
        cairo_clip(cr);
    }
    cairo_operator_t op = operatorFor(object.blendMode());
    if (!object.filters().empty()) {
        drawFiltered(cr, object, object.alpha(), op);
    } else if (object.alpha() < 1 || op != CAIRO_OPERATOR_OVER || object.blendMode() == BlendMode::Layer) {
        // The group flattens the object and its children first, so alpha applies once to the
        // whole: two overlapping children at 0.5 do not show through each other. Layer takes this
        // path even at full alpha, which keeps the children's blend modes inside the group.
        cairo_push_group(cr);
        drawOwnAndChildren(cr, object);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, op);
        cairo_paint_with_alpha(cr, object.alpha());
    } else {
        drawOwnAndChildren(cr, object);
    }
    cairo_restore(cr);
}

void Rasterizer::drawSubtree(cairo_t* cr, const DisplayObject& object, const Matrix& m) {
    cairo_save(cr);
    cairo_matrix_t cm = toCairo(m);
    cairo_transform(cr, &cm);
    if (!object.filters().empty())
        drawFiltered(cr, object, 1.0, CAIRO_OPERATOR_OVER);
    else
        drawOwnAndChildren(cr, object);
    cairo_restore(cr);
}

// The exact extent, without the spare pixel and the rounding that subtree() adds, so a picture
// from there can be slightly larger.
Rect Rasterizer::deviceBounds(const DisplayObject& object, const Matrix& toDevice) {
    Rect r = toDevice.apply(object.localBounds());
    FilterMargins m = marginsOf(object, kFilterScale);
    return {r.x - m.left, r.y - m.top, r.width + m.left + m.right, r.height + m.top + m.bottom};
}

Rasterizer::Raster Rasterizer::content(const DisplayObject& object, const Matrix& toDevice,
                                       const std::optional<Rect>& limit) {
    Rect local = object.contentBounds();
    // Both sizes must be zero to give up. A horizontal line of height 0 at y 5 goes on, and the
    // spare pixels below make it a box from 4 to 6.
    if (local.width <= 0 && local.height <= 0) return {};
    Rect bounds = deviceRect(toDevice, local);
    // One spare pixel each side for antialiased edges.
    PixelBox box = pixelBox(bounds, {1, 1, 1, 1}, limit);
    Raster out;
    if (box.w <= 0 || box.h <= 0) return out;
    cairo_t* cr = allocate(out, box, toDevice);
    if (!cr) return out;
    object.drawContent(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush completes it before the pixels are read directly.
    cairo_surface_flush(out.surface);
    return out;
}

Rasterizer::Raster Rasterizer::subtree(const DisplayObject& object, const Matrix& toDevice,
                                       const std::optional<Rect>& limit) {
    double scale = kFilterScale;
    FilterMargins margins = marginsOf(object, scale);
    Rect bounds = toDevice.apply(object.localBounds());
    Raster out;
    // With margins the picture is still made for empty bounds, since the filters ask for room.
    if (bounds.empty() && !(margins.left || margins.top || margins.right || margins.bottom)) return out;
    PixelBox box = pixelBox(
        bounds, {margins.left + 1, margins.top + 1, margins.right + 1, margins.bottom + 1}, std::nullopt);
    // Filters need the whole picture around the visible part; clip only what lies far away.
    if (limit) {
        Rect lim = *limit;
        // With margins of 5, a limit from 100 to 200 becomes 94 to 206, so shapes just outside it
        // can still spread their glow into view.
        lim = {lim.x - margins.left - 1, lim.y - margins.top - 1,
               lim.width + margins.left + margins.right + 2, lim.height + margins.top + margins.bottom + 2};
        // The box already contains the margins, so none are added here.
        PixelBox clipped =
            pixelBox(Rect{double(box.x), double(box.y), double(box.w), double(box.h)}, {}, lim);
        box = clipped;
    }
    if (box.w <= 0 || box.h <= 0) return out;
    cairo_t* cr = allocate(out, box, toDevice);
    if (!cr) return out;
    // Clipping happens before the filters run, so they work on the clipped picture.
    if (auto& clip = object.scrollRect()) {
        cairo_rectangle(cr, clip->x, clip->y, clip->width, clip->height);
        cairo_clip(cr);
    }
    drawOwnAndChildren(cr, object);
    cairo_destroy(cr);
    cairo_surface_flush(out.surface);
    // Filters run in list order, each on the surface as the one before left it. The flush above
    // must come first, as they work on the finished pixels.
    for (auto& f : object.filters())
        if (f) f->apply(out.surface, scale);
    return out;
}

} // namespace vaelgrim
