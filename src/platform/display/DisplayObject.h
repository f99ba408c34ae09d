#pragma once

#include "platform/display/EventDispatcher.h"
#include "platform/display/Geometry.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class BitmapFilter;
class DisplayObjectContainer;
class Stage;

enum class BlendMode { Normal, Multiply, Add, Screen, Layer };

// A node of the display tree. Objects live in std::shared_ptr; a parent owns its
// children and a child knows its parent only by a plain pointer, cleared on removal.
// Content classes (shapes, bitmaps, text) override the three content hooks; every
// property change that alters the picture bumps a revision so the renderer knows
// which cached textures are stale.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // Class name shown in tree dumps.
    virtual std::string className() const { return "DisplayObject"; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    double rotation() const { return rotation_; } // degrees, clockwise
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);

    // Drawn extent (content and visible children) in the parent's coordinates;
    // setting one changes the scale so the extent takes that size.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // Local to parent: translate(x, y) * rotate * scale.
    Matrix matrix() const;
    // Local to stage (to the root of the tree when not on a stage).
    Matrix concatenatedMatrix() const;

    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);
    const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters);
    // Clip in local coordinates: nothing outside it is drawn or hit. It does not
    // shift the content.
    const std::optional<Rect>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rect> r);

    // Pointer interaction. A non-interactive object (shape, bitmap) is never a
    // target itself: a hit on it counts for its parent.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    virtual bool isInteractive() const { return true; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    // The topmost ancestor (the stage when on it).
    DisplayObject* root();
    std::shared_ptr<DisplayObject> shared() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }
    std::weak_ptr<DisplayObject> weak() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }

    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;
    // Pointer position in local coordinates (0, 0 off stage).
    double mouseX() const;
    double mouseY() const;

    // Own content and visible children in local coordinates, clipped by scrollRect.
    Rect localBounds() const;
    // Bounds in the coordinates of space (the stage/root when null).
    Rect getBounds(const DisplayObject* space) const;
    // Whether the stage point lies on this object: shapeFlag tests drawn content,
    // otherwise the bounding box.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    // Drawn content or a visible child under the local point (pointer settings ignored).
    bool hitTestLocal(const Point& local) const;

    // Content hooks for the content classes.
    // Drawn content without children, local coordinates (a stroke counts half its width outside).
    virtual Rect contentBounds() const { return {}; }
    virtual bool hitTestContent(const Point& /*local*/) const { return false; }
    virtual void drawContent(cairo_t* /*cr*/) const {}
    // Text shown by the object, for the test driver (text fields override).
    virtual std::optional<std::string> textContent() const { return std::nullopt; }
    // Objects that take typed text while focused (editable text fields).
    virtual bool acceptsTextInput() const { return false; }

    // Own content changed: bumps revision() and the tree revision of this object
    // and its ancestors.
    void invalidate();
    std::uint64_t revision() const { return revision_; }
    // Changes whenever anything drawn by this subtree changes (content, child
    // properties, children added, removed or reordered, own filters, blend mode and
    // clip); cached bitmaps of the subtree compare it.
    std::uint64_t treeRevision() const { return treeRevision_; }

    // Dragging: the object follows the pointer until stopDrag. lockCenter puts its
    // origin at the pointer; bounds (parent coordinates, negative sizes allowed)
    // limit where the origin may go.
    void startDrag(bool lockCenter = false, std::optional<Rect> bounds = std::nullopt);
    void stopDrag();
    // The deepest visible object under the pointer, not counting this object's own
    // subtree; null when off stage.
    std::shared_ptr<DisplayObject> dropTarget() const;

protected:
    EventDispatcher* eventParent() const override;
    // Tree revision of this object and its ancestors moved on (a child's property
    // changed, a child was added); the object's own picture may be unchanged.
    void treeChanged();
    // A property affecting how this object is placed in its parent changed (x, y,
    // scale, rotation, alpha, visible): the parent's tree revision moves, this
    // object's own does not, so moving or fading a cached object re-renders nothing.
    void placementChanged();

private:
    friend class DisplayObjectContainer;
    friend class Stage;

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    BlendMode blendMode_ = BlendMode::Normal;
    bool cacheAsBitmap_ = false;
    std::vector<std::shared_ptr<BitmapFilter>> filters_;
    std::optional<Rect> scrollRect_;
    bool mouseEnabled_ = true;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
    bool doubleClickEnabled_ = false;
    DisplayObjectContainer* parent_ = nullptr;
    bool isStage_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t treeRevision_ = 0;
};

} // namespace vaelgrim
