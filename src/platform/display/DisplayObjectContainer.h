#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

// A display object with children, drawn bottom (index 0) to top. Out-of-range
// indexes and foreign children are logged and ignored rather than thrown.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    std::string className() const override { return "DisplayObjectContainer"; }

    // Adds on top; a child that already has a parent is moved here. Returns the child.
    template <class T> std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        insertChild(child, static_cast<int>(children_.size()));
        return child;
    }
    template <class T> std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        insertChild(child, index);
        return child;
    }
    // Returns the removed child (null when it was not a child here).
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) { return removeChild(child.get()); }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // First child with that name, or null.
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    template <class T> std::shared_ptr<T> getChildByName(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    int getChildIndex(const DisplayObject* child) const; // -1 when not a child
    void setChildIndex(DisplayObject* child, int index);
    void swapChildrenAt(int a, int b);
    // True for this object itself and for every descendant.
    bool contains(const DisplayObject* object) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // False: children are never pointer targets; hits on them go to this container.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

protected:
    // Sends a non-bubbling event to root and all its descendants, parents first.
    static void dispatchToSubtree(const std::shared_ptr<DisplayObject>& root, const char* type);

private:
    void insertChild(const std::shared_ptr<DisplayObject>& child, int index);
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

} // namespace vaelgrim
