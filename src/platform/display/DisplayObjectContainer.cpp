/*
 * Keeps an ordered list of owned children and each child's parent_ pointer in step with it.
 * insertChild links the child first and then sends ADDED and ADDED_TO_STAGE, while removeChild
 * sends its events first, with the child still linked, and unlinks afterwards. Listeners may
 * change the tree during these events, so both hold a strong reference to the child and look at
 * its position again once a listener has run. Changes to the list end in treeChanged(), which
 * makes cached pictures of the ancestors stale.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "platform/core/Log.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace vaelgrim {

namespace {
void collectSubtree(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(o);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get()))
        for (const auto& child : c->children()) collectSubtree(child, out);
}
} // namespace

// Pre-order over a snapshot, so listeners may change the tree meanwhile; an object
// a listener has already taken out of the subtree or off the stage is skipped, so
// nothing hears it was added to a stage it is no longer on.
void DisplayObjectContainer::dispatchToSubtree(const std::shared_ptr<DisplayObject>& root, const char* type) {
    std::vector<std::shared_ptr<DisplayObject>> all;
    collectSubtree(root, all);
    // Noted before the first event, so each object is compared with the stage the subtree was on
    // when dispatch began.
    const Stage* stage = root->stage();
    auto* rootContainer = dynamic_cast<const DisplayObjectContainer*>(root.get());
    for (const auto& o : all) {
        if (o != root && (!rootContainer || !rootContainer->contains(o.get()))) continue;
        if (o->stage() != stage) continue;
        Event e(type);
        o->dispatchEvent(e);
    }
}

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
    // A child can outlive its container when someone else holds a shared_ptr to it; its plain
    // pointer would then dangle.
    for (const auto& c : children_) c->parent_ = nullptr;
}

void DisplayObjectContainer::insertChild(const std::shared_ptr<DisplayObject>& childIn, int index) {
    std::shared_ptr<DisplayObject> child = childIn; // keep it alive through the listeners below
    if (!child) {
        Log::trace("addChild: null child ignored");
        return;
    }
    // A cycle in the tree would make the owners keep each other alive and the walks up parent_ run
    // forever.
    if (child.get() == this || (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
                                static_cast<DisplayObjectContainer*>(child.get())->contains(this))) {
        Log::trace("addChild: \"{}\" cannot be added to itself or its own descendant", child->name());
        return;
    }
    // The index test matters because a stage overlay has the stage as parent_ without being in
    // children_; it must go through the move below. For a real child the index is trimmed to the
    // last slot: addChild on one of 3 children passes 3, which becomes 2, the top.
    if (child->parent_ == this && getChildIndex(child.get()) >= 0) {
        // Already here: only the stacking order changes.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    if (child->parent_) {
        // A parent that does not list the child is a stage holding it as an overlay, which has its
        // own way of removal.
        if (auto* s = dynamic_cast<Stage*>(child->parent_); s && child->parent_->getChildIndex(child.get()) < 0)
            s->removeOverlay(child.get());
        else
            child->parent_->removeChild(child.get());
    }
    // Checked only after the child has left its old parent, because listeners called by that
    // removal may have changed the number of children here.
    if (index < 0 || index > numChildren()) {
        Log::trace("addChildAt: index {} out of range 0..{}, clamped", index, numChildren());
        index = std::clamp(index, 0, numChildren());
    }
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    treeChanged();
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // An ADDED listener may have taken the child away again, so the parent is checked before
    // announcing the stage.
    if (child->parent_ == this && stage()) dispatchToSubtree(child, Event::ADDED_TO_STAGE);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    int index = getChildIndex(child);
    if (index < 0 && child && child->parent_ == this && isStage_) {
        // An overlay of the stage: removing it from its parent ends it too.
        std::shared_ptr<DisplayObject> keep = child->shared();
        static_cast<Stage*>(this)->removeOverlay(child);
        return keep;
    }
    if (index < 0) {
        Log::trace("removeChild: \"{}\" is not a child of \"{}\"", child ? child->name() : std::string("null"), name());
        return nullptr;
    }
    // child is a plain pointer and the list may hold its last owner, so this reference keeps it
    // alive through the listeners and the erase.
    std::shared_ptr<DisplayObject> keep = children_[index];
    Event removed(Event::REMOVED, true);
    // Sent before unlinking, so the event can still bubble to the old ancestors and listeners can
    // still reach parent() and stage().
    keep->dispatchEvent(removed);
    if (stage()) dispatchToSubtree(keep, Event::REMOVED_FROM_STAGE);
    // A listener may have moved it already.
    index = getChildIndex(child);
    if (index >= 0) {
        children_.erase(children_.begin() + index);
        keep->parent_ = nullptr;
        treeChanged();
    }
    return keep;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        Log::trace("removeChildAt: index {} out of range 0..{}", index, numChildren() - 1);
        return nullptr;
    }
    return removeChild(children_[index].get());
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) {
        auto before = children_.size();
        removeChild(children_.back().get());
        if (children_.size() == before) break; // a listener put it back; do not spin
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) {
        Log::trace("setChildIndex: not a child of \"{}\"", name());
        return;
    }
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) return;
    auto keep = children_[from];
    children_.erase(children_.begin() + from);
    // The index counts positions after the erase, so it is the child's final place: in A, B, C, D
    // moving A to 2 gives B, C, A, D.
    children_.insert(children_.begin() + index, keep);
    treeChanged();
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) {
        Log::trace("swapChildrenAt: index out of range");
        return;
    }
    if (a == b) return;
    std::swap(children_[a], children_[b]);
    treeChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // Climbs from the object instead of searching the lists, so the cost is its depth, stage
    // overlays count as contained, and null gives false.
    for (const DisplayObject* p = object; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

} // namespace vaelgrim
