/*
 * Reports pictures with the size they are drawn at, by two separate routes. forEachDrawnPicture
 * walks a tree, multiplying matrices on the way down and calling the visitor for each bitmap or
 * picture fill; noteDrawnPicture passes on a single picture to the one stored listener.
 */
#include "platform/display/DrawnPictures.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <cmath>

namespace vaelgrim {

namespace {

void walk(const DisplayObject& o, const Matrix& toRoot,
          const std::function<void(const BitmapData&, double, double)>& visit) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.visible()) return;
    const Matrix m = toRoot * o.matrix();
    auto drawn = [&](const BitmapData& data, const Matrix& local) {
        const Matrix g = m * local;
        // The lengths of the two transformed axes give the size, so rotation does not alter it: a
        // picture 100 wide with a = 0 and b = 2 is reported as 200 wide.
        visit(data, data.width() * std::hypot(g.a, g.b), data.height() * std::hypot(g.c, g.d));
    };
    if (auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
        if (bitmap->bitmapData()) drawn(*bitmap->bitmapData(), {});
    } else if (auto* sprite = dynamic_cast<const Sprite*>(&o)) {
        sprite->graphics().forEachPictureFill(drawn);
    } else if (auto* shape = dynamic_cast<const Shape*>(&o)) {
        shape->graphics().forEachPictureFill(drawn);
    }
    // Tested apart from the chain above, so an object with both picture fills and children reports
    // both.
    if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& child : container->children()) walk(*child, m, visit);
}

std::function<void(const BitmapData&, double, double)>& listener() {
    static std::function<void(const BitmapData&, double, double)> l;
    return l;
}

} // namespace

void noteDrawnPicture(const BitmapData& picture, double width, double height) {
    if (listener()) listener()(picture, width, height);
}

void listenToDrawnPictures(std::function<void(const BitmapData&, double width, double height)> l) {
    // Replaces the earlier listener; an empty function turns reporting off.
    listener() = std::move(l);
}

void forEachDrawnPicture(const DisplayObject& root,
                         const std::function<void(const BitmapData&, double width, double height)>& visit) {
    walk(root, {}, visit);
}

} // namespace vaelgrim
