/*
 * Holds a display node's placement, derives matrices, bounds and hit tests from it, and records
 * when cached pictures go stale. Placement setters skip unchanged values and otherwise move the
 * tree revision from the parent upwards; blend mode, filters, clip and caching move it from the
 * node itself. Conversions between local and stage space multiply matrix() along the parent_
 * chain, so they need no stage, while pointer and drag calls first look one up and do without when
 * there is none.
 */
#include "platform/display/DisplayObject.h"

#include "platform/core/Log.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <numbers>

namespace vaelgrim {

namespace {
// One counter serves all objects and starts at 1, so a number handed out here is not handed out
// again, even to another object.
std::uint64_t nextRevision() {
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace

DisplayObject::DisplayObject() : revision_(nextRevision()), treeRevision_(revision_) {}

DisplayObject::~DisplayObject() = default;

void DisplayObject::setX(double v) {
    if (v == x_) return;
    x_ = v;
    placementChanged();
}

void DisplayObject::setY(double v) {
    if (v == y_) return;
    y_ = v;
    placementChanged();
}

void DisplayObject::setScaleX(double v) {
    if (v == scaleX_) return;
    scaleX_ = v;
    placementChanged();
}

void DisplayObject::setScaleY(double v) {
    if (v == scaleY_) return;
    scaleY_ = v;
    placementChanged();
}

void DisplayObject::setRotation(double degrees) {
    // Kept in -180..180 like the classic display lists.
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, -190 becomes 170, and 540 becomes 180 and stays there.
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    if (r == rotation_) return;
    rotation_ = r;
    placementChanged();
}

void DisplayObject::setAlpha(double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    alpha_ = v;
    placementChanged();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    placementChanged();
}

double DisplayObject::width() const { return matrix().apply(localBounds()).width; }
double DisplayObject::height() const { return matrix().apply(localBounds()).height; }

void DisplayObject::setWidth(double w) {
    Rect b = localBounds();
    // Empty bounds give no ratio to scale by, so the scale stays as it was.
    if (b.width <= 0) return;
    // Only the size of the scale is replaced, its sign is kept so a mirrored object stays
    // mirrored: scaleX -2 with content 100 wide and w = 50 gives -0.5.
    setScaleX((scaleX_ < 0 ? -1 : 1) * w / b.width);
}

void DisplayObject::setHeight(double h) {
    Rect b = localBounds();
    if (b.height <= 0) return;
    setScaleY((scaleY_ < 0 ? -1 : 1) * h / b.height);
}

Matrix DisplayObject::matrix() const {
    Matrix m = Matrix::scaling(scaleX_, scaleY_);
    if (rotation_ != 0) m = Matrix::rotation(rotation_ * std::numbers::pi / 180.0) * m;
    return Matrix::translation(x_, y_) * m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // Each parent goes on the left, so a point passes through the object's own matrix first and
    // the root's last.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

void DisplayObject::setBlendMode(BlendMode m) {
    if (m == blendMode_) return;
    blendMode_ = m;
    treeChanged();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (v == cacheAsBitmap_) return;
    cacheAsBitmap_ = v;
    treeChanged();
}

void DisplayObject::setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters) {
    // There is no comparison with the old list, so setting the same filters again still makes
    // cached pictures stale.
    filters_ = std::move(filters);
    treeChanged();
}

void DisplayObject::setScrollRect(std::optional<Rect> r) {
    if (r == scrollRect_) return;
    scrollRect_ = r;
    treeChanged();
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    // isStage_ stands in for a dynamic_cast; the static_cast is valid only if the flag is set on
    // nothing but a Stage.
    return top->isStage_ ? static_cast<Stage*>(const_cast<DisplayObject*>(top)) : nullptr;
}

DisplayObject* DisplayObject::root() {
    DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    return top;
}

Point DisplayObject::localToGlobal(const Point& local) const { return concatenatedMatrix().apply(local); }

Point DisplayObject::globalToLocal(const Point& global) const { return concatenatedMatrix().inverted().apply(global); }

double DisplayObject::mouseX() const {
    Stage* s = stage();
    return s ? globalToLocal(s->pointer()).x : 0;
}

double DisplayObject::mouseY() const {
    Stage* s = stage();
    return s ? globalToLocal(s->pointer()).y : 0;
}

Rect DisplayObject::localBounds() const {
    Rect r = contentBounds();
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(this)) {
        for (const auto& child : c->children()) {
            if (!child->visible()) continue;
            // Recursion returns the child's bounds in the child's own coordinates, already clipped
            // by its scrollRect, so only its matrix is needed to bring them here.
            r = r.united(child->matrix().apply(child->localBounds()));
        }
    }
    // Clipping follows the union, so it limits the children as well as the own content.
    if (scrollRect_) r = r.intersected(*scrollRect_);
    return r;
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Rect local = localBounds();
    if (local.empty()) {
        // An empty object still has a place: its origin.
        Point p = localToGlobal({0, 0});
        if (space) p = space->globalToLocal(p);
        return {p.x, p.y, 0, 0};
    }
    Matrix m = concatenatedMatrix();
    // Goes up to the root and back down into space. When space is the parent, the shared ancestors
    // cancel out and matrix() remains.
    if (space) m = space->concatenatedMatrix().inverted() * m;
    return m.apply(local);
}

bool DisplayObject::hitTestLocal(const Point& local) const {
    if (!visible_) return false;
    if (scrollRect_ && !scrollRect_->contains(local)) return false;
    if (hitTestContent(local)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(this)) {
        for (const auto& child : c->children()) {
            Matrix m = child->matrix();
            // A child scaled to zero has a determinant of 0 and no inverse, so it is passed over
            // before inverting. Order among children does not matter here, since the answer is
            // only whether something was hit.
            if (m.determinant() != 0 && child->hitTestLocal(m.inverted().apply(local))) return true;
        }
    }
    return false;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) return getBounds(nullptr).contains({stageX, stageY});
    if (concatenatedMatrix().determinant() == 0) return false;
    return hitTestLocal(globalToLocal({stageX, stageY}));
}

void DisplayObject::invalidate() {
    revision_ = nextRevision();
    treeChanged();
}

void DisplayObject::treeChanged() {
    // The number is drawn once and stamped on the whole chain, so a cache kept at any level above
    // the change sees a different value.
    std::uint64_t r = nextRevision();
    for (DisplayObject* p = this; p; p = p->parent_) p->treeRevision_ = r;
}

void DisplayObject::placementChanged() {
    if (parent_) parent_->treeChanged();
}

void DisplayObject::startDrag(bool lockCenter, std::optional<Rect> bounds) {
    Stage* s = stage();
    if (!s) {
        Log::trace("startDrag: \"{}\" is not on the stage", name_);
        return;
    }
    // The stage runs the drag, which is why an object off the stage can only log and return.
    s->beginDrag(this, lockCenter, bounds);
}

void DisplayObject::stopDrag() {
    if (Stage* s = stage()) s->endDrag(this);
}

std::shared_ptr<DisplayObject> DisplayObject::dropTarget() const {
    Stage* s = stage();
    if (!s) return nullptr;
    // Passing this leaves the dragged object out of the search; it would otherwise lie under the
    // pointer and be found itself.
    return s->objectUnder(s->pointer(), this);
}

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

} // namespace vaelgrim
