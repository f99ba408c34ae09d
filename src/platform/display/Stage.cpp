/*
 * Turns pointer, key and text input into events on the display tree. A pointer move stores the
 * position, moves the dragged object and then refreshes hover, so hit tests see the tree after the
 * drag; presses, releases and wheel turns make the same move first when the position differs. Key
 * and text events go to the focused object, or to the stage without one. Focus, hover, press and
 * drag are weak references, so they keep no object alive, and code that uses them must cope with
 * one that is gone.
 */
#include "platform/display/Stage.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/display/FocusEvent.h"
#include "platform/display/FrameClock.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextEvent.h"
#include "platform/display/Tween.h"

#include <algorithm>
#include <unordered_set>

namespace vaelgrim {

namespace {

constexpr double kDoubleClickSeconds = 0.5;

// A hit without a target means the point struck something that can't take the pointer itself; the
// caller decides whether the parent takes it or the search goes on.
struct Hit {
    bool hit = false;
    DisplayObject* target = nullptr;
};

// Topmost-first pointer hit. A hit on a non-interactive leaf counts for its parent
// and hides what lies beneath it; a hit on an object with mouseEnabled false lets
// the search go on beneath it, and only when nothing there takes the pointer does
// it count for the parent. A container is hit only through its content or children.
Hit pick(DisplayObject& o, const Point& inParent) {
    // Scaled to nothing (a tween from 0): no area, and no inverse to test with.
    if (!o.visible() || o.matrix().determinant() == 0) return {};
    // Matrices map an object's space to its parent's, so the inverse brings the point into the
    // space where the scroll rectangle, content and children are tested.
    Point p = o.matrix().inverted().apply(inParent);
    if (o.scrollRect() && !o.scrollRect()->contains(p)) return {};
    bool hitAny = false;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        const auto& kids = c->children();
        for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
            DisplayObject& child = *kids[i];
            Hit h = pick(child, p);
            if (!h.hit) continue;
            hitAny = true;
            // With mouseChildren off one struck child is enough: the loop ends and the container
            // itself becomes the candidate target.
            if (!c->mouseChildren()) break;
            if (h.target) return h;
            // For a Shape lying over a Sprite in the same container, the Shape gives a hit with no
            // target, the loop stops here, and the container becomes the target without the Sprite
            // being tested.
            if (!child.isInteractive()) break;
        }
    }
    if (!hitAny && o.hitTestContent(p)) hitAny = true;
    if (!hitAny) return {};
    return {true, o.isInteractive() && o.mouseEnabled() ? &o : nullptr};
}

// Searches children from the top down before the object's own content, with no regard to
// mouseEnabled, mouseChildren or isInteractive. The checks in front match those in pick, so a zero
// determinant never reaches inverted(). Skipping exclude also skips everything below it.
DisplayObject* deepest(DisplayObject& o, const Point& inParent, const DisplayObject* exclude) {
    if (&o == exclude || !o.visible() || o.matrix().determinant() == 0) return nullptr;
    Point p = o.matrix().inverted().apply(inParent);
    if (o.scrollRect() && !o.scrollRect()->contains(p)) return nullptr;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        const auto& kids = c->children();
        for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i)
            if (DisplayObject* d = deepest(*kids[i], p, exclude)) return d;
    }
    return o.hitTestContent(p) ? &o : nullptr;
}

// Lists the object and its ancestors, innermost first; null gives an empty list. The shared
// pointers keep them alive while listeners change the tree.
std::vector<std::shared_ptr<DisplayObject>> chain(DisplayObject* o) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    for (DisplayObject* p = o; p; p = p->parent()) out.push_back(p->shared());
    return out;
}

} // namespace

Stage::Stage(double width, double height)
    : stageWidth_(width), stageHeight_(height), screenWidth_(static_cast<int>(width)),
      screenHeight_(static_cast<int>(height)) {
    setName("stage");
    isStage_ = true;
}

Stage::~Stage() {
    // Overlays can outlive the stage through other owners, and their raw parent pointer must not
    // be left pointing at it.
    for (const auto& o : overlays_) o->parent_ = nullptr;
}

void Stage::setStageSize(double width, double height) {
    // An unchanged size sends no RESIZE; otherwise the new size is stored first, so listeners read
    // the new values.
    if (width == stageWidth_ && height == stageHeight_) return;
    stageWidth_ = width;
    stageHeight_ = height;
    treeChanged();
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setScreenResolution(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void Stage::setFrameRate(double fps) {
    if (fps <= 0) {
        Log::trace("Stage: frame rate {} ignored", fps);
        return;
    }
    frameRate_ = fps;
}

// An object that was destroyed or has left this stage reads as no focus, though focus_ itself is
// not cleared here.
DisplayObject* Stage::focus() const {
    auto f = focus_.lock();
    if (!f || f->stage() != this) return nullptr;
    return f.get();
}

void Stage::setFocus(DisplayObject* object) { setFocus(object ? object->shared() : nullptr); }

void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) {
    std::shared_ptr<DisplayObject> old = focus() ? focus_.lock() : nullptr;
    if (old == object) return;
    // Stored before either event goes out, so a listener that asks for the focus already gets the
    // new object. FOCUS_OUT goes only to an old object still on this stage.
    focus_ = object;
    if (old) {
        FocusEvent out(FocusEvent::FOCUS_OUT, object.get());
        old->dispatchEvent(out);
    }
    if (object) {
        FocusEvent in(FocusEvent::FOCUS_IN, old.get());
        object->dispatchEvent(in);
    }
}

void Stage::requestExit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

// Null, the stage itself and an object already in the list are ignored. The object leaves its old
// parent first, and ADDED_TO_STAGE goes out only once parent_ points to the stage.
void Stage::addOverlay(std::shared_ptr<DisplayObject> object) {
    if (!object || object.get() == this) return;
    if (std::find(overlays_.begin(), overlays_.end(), object) != overlays_.end()) return;
    if (object->parent()) object->parent()->removeChild(object.get());
    overlays_.push_back(object);
    object->parent_ = this;
    treeChanged();
    dispatchToSubtree(object, Event::ADDED_TO_STAGE);
}

void Stage::removeOverlay(const DisplayObject* object) {
    auto it = std::find_if(overlays_.begin(), overlays_.end(), [&](const auto& o) { return o.get() == object; });
    if (it == overlays_.end()) return;
    // Holds the object through its own removal. REMOVED_FROM_STAGE goes out while it is still
    // attached, and since a listener may change overlays_, the erase below searches by value
    // instead of using the iterator.
    std::shared_ptr<DisplayObject> keep = *it;
    dispatchToSubtree(keep, Event::REMOVED_FROM_STAGE);
    std::erase(overlays_, keep);
    keep->parent_ = nullptr;
    treeChanged();
}

std::shared_ptr<DisplayObject> Stage::hitTarget(const Point& stagePoint) {
    // Overlays first, then the children; the stage takes what nothing else does.
    for (int i = static_cast<int>(overlays_.size()) - 1; i >= 0; --i) {
        std::shared_ptr<DisplayObject> o = overlays_[i];
        Hit h = pick(*o, stagePoint);
        if (h.hit && h.target) return h.target->shared();
        // A non-interactive overlay hides what lies beneath it, so the stage takes the pointer. An
        // interactive one without a target lets the search continue below.
        if (h.hit && !o->isInteractive()) return shared();
    }
    Hit h = pick(*this, stagePoint);
    // The result is never null; pointerDown and pointerUp rely on that when they use it unchecked.
    return h.target ? h.target->shared() : shared();
}

std::shared_ptr<DisplayObject> Stage::objectUnder(const Point& stagePoint, const DisplayObject* exclude) {
    for (int i = static_cast<int>(overlays_.size()) - 1; i >= 0; --i)
        if (DisplayObject* d = deepest(*overlays_[i], stagePoint, exclude)) return d->shared();
    DisplayObject* d = deepest(*this, stagePoint, exclude);
    return d && d != this ? d->shared() : nullptr;
}

bool Stage::wantsHandCursor() {
    auto h = hover_.lock();
    // An ancestor in button mode is enough, so the pointer may rest on a child of the button.
    for (DisplayObject* o = h.get(); o; o = o->parent())
        if (o->buttonMode() && o->useHandCursor()) return true;
    return false;
}

bool Stage::wantsTextInput() const {
    DisplayObject* f = focus();
    return f && f->acceptsTextInput();
}

void Stage::dispatchMouse(DisplayObject* target, const char* type, DisplayObject* related, int delta) {
    if (!target) return;
    std::shared_ptr<DisplayObject> keep = target->shared();
    // Roll events don't bubble because updateHover sends one to each object entered or left;
    // bubbling would give ancestors extra ones.
    bool bubbles = std::string_view(type) != MouseEvent::ROLL_OVER && std::string_view(type) != MouseEvent::ROLL_OUT;
    MouseEvent e(type, bubbles);
    e.stageX = pointer_.x;
    e.stageY = pointer_.y;
    e.buttonDown = buttonDown_;
    e.relatedObject = related;
    e.delta = delta;
    target->dispatchEvent(e);
}

void Stage::beginDrag(DisplayObject* object, bool lockCenter, std::optional<Rect> bounds) {
    dragged_ = object->shared();
    // Normalized because std::clamp in updateDrag needs the lower bound not to exceed the upper
    // one.
    dragBounds_ = bounds ? std::optional<Rect>(bounds->normalized()) : std::nullopt;
    Point inParent = object->parent() ? object->parent()->globalToLocal(pointer_) : pointer_;
    // Keeps the grab point under the pointer: an object at x 50 grabbed at 42 gets offset 8, so a
    // pointer at 60 puts it at 68. With lockCenter the offset is zero and the object jumps to the
    // pointer at once.
    dragOffset_ = lockCenter ? Point{} : Point{object->x() - inParent.x, object->y() - inParent.y};
    if (lockCenter) updateDrag();
}

void Stage::endDrag(DisplayObject* object) {
    if (dragged_.lock().get() == object) dragged_.reset();
}

void Stage::updateDrag() {
    auto d = dragged_.lock();
    if (!d) return;
    // Leaving the stage ends the drag for good; adding the object again does not resume it.
    if (d->stage() != this) {
        dragged_.reset();
        return;
    }
    // Converted anew each time, as the parent may have moved since the last update. The bounds are
    // therefore in the parent's coordinates too.
    Point inParent = d->parent() ? d->parent()->globalToLocal(pointer_) : pointer_;
    double nx = inParent.x + dragOffset_.x, ny = inParent.y + dragOffset_.y;
    if (dragBounds_) {
        nx = std::clamp(nx, dragBounds_->x, dragBounds_->right());
        ny = std::clamp(ny, dragBounds_->y, dragBounds_->bottom());
    }
    d->setX(nx);
    d->setY(ny);
}

// Compares the remembered hover chain with the current one and sends the differences: MOUSE_OUT,
// ROLL_OUT from the inside out, ROLL_OVER from the outside in, then MOUSE_OVER. Moving between two
// siblings rolls out of one and over the other, while their shared parent gets no roll event.
void Stage::updateHover(bool sendMove) {
    std::shared_ptr<DisplayObject> now = pointerInside_ ? hitTarget(pointer_) : nullptr;
    // Objects that have left the stage hear nothing more of the pointer.
    std::shared_ptr<DisplayObject> old = hover_.lock();
    if (old && old->stage() != this) old = nullptr;
    std::vector<std::shared_ptr<DisplayObject>> oldChain;
    for (const auto& w : hoverChain_)
        if (auto o = w.lock(); o && o->stage() == this) oldChain.push_back(o);
    auto newChain = chain(now.get());
    bool targetChanged = now != hover_.lock();
    // The chains can differ under an unchanged target, for instance after it moved to another
    // parent; then only roll events go out. The size test must come first because std::equal reads
    // as many elements from the second range as the first one has.
    if (targetChanged || oldChain.size() != newChain.size() || !std::equal(oldChain.begin(), oldChain.end(), newChain.begin())) {
        // The new state is stored before any event is sent, so a listener that triggers another
        // hover update compares against it.
        hover_ = now;
        hoverChain_.assign(newChain.begin(), newChain.end());
        std::unordered_set<DisplayObject*> inNew, inOld;
        for (auto& o : newChain) inNew.insert(o.get());
        for (auto& o : oldChain) inOld.insert(o.get());
        if (targetChanged && old) dispatchMouse(old.get(), MouseEvent::MOUSE_OUT, now.get());
        for (auto& o : oldChain)
            if (!inNew.count(o.get())) dispatchMouse(o.get(), MouseEvent::ROLL_OUT, now.get());
        for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
            if (!inOld.count(it->get())) dispatchMouse(it->get(), MouseEvent::ROLL_OVER, old.get());
        if (targetChanged && now) dispatchMouse(now.get(), MouseEvent::MOUSE_OVER, old.get());
    }
    if (sendMove && now) dispatchMouse(now.get(), MouseEvent::MOUSE_MOVE);
}

void Stage::pointerMove(double x, double y) {
    pointer_ = {x, y};
    pointerInside_ = true;
    updateDrag();
    updateHover(true);
}

void Stage::pointerLeave() {
    pointerInside_ = false;
    updateHover(false);
}

void Stage::pointerDown(double x, double y) {
    if (pointer_ != Point{x, y} || !pointerInside_) pointerMove(x, y);
    buttonDown_ = true;
    std::shared_ptr<DisplayObject> t = hitTarget(pointer_);
    pressTarget_ = t;
    // A press moves the keyboard focus to an input field, or away from it.
    setFocus(t->acceptsTextInput() ? t : nullptr);
    dispatchMouse(t.get(), MouseEvent::MOUSE_DOWN);
}

void Stage::pointerUp(double x, double y) {
    if (pointer_ != Point{x, y} || !pointerInside_) pointerMove(x, y);
    buttonDown_ = false;
    // The target is found before MOUSE_UP, so changes made by its listeners don't alter which
    // object may get the click.
    std::shared_ptr<DisplayObject> t = hitTarget(pointer_);
    dispatchMouse(t.get(), MouseEvent::MOUSE_UP);
    std::shared_ptr<DisplayObject> pressed = pressTarget_.lock();
    pressTarget_.reset();
    // A click needs press and release on the same object, still alive; dragging off a button and
    // letting go gives only MOUSE_UP.
    if (!pressed || pressed != t) return;
    dispatchMouse(t.get(), MouseEvent::CLICK);
    double now = FrameClock::instance().now();
    // Clicks at 1.0 and 1.4 seconds are 0.4 apart and give DOUBLE_CLICK after the second CLICK.
    // Clearing lastClick_ then makes a third click start a new pair, as does one that comes too
    // late.
    if (t->doubleClickEnabled() && lastClick_.lock() == t && now - lastClickTime_ <= kDoubleClickSeconds) {
        lastClick_.reset();
        dispatchMouse(t.get(), MouseEvent::DOUBLE_CLICK);
    } else {
        lastClick_ = t;
        lastClickTime_ = now;
    }
}

void Stage::pointerWheel(double x, double y, int delta) {
    if (pointer_ != Point{x, y} || !pointerInside_) pointerMove(x, y);
    dispatchMouse(hitTarget(pointer_).get(), MouseEvent::MOUSE_WHEEL, nullptr, delta);
}

bool Stage::sendKey(const char* type, std::uint32_t keyCode, std::uint32_t charCode, bool shift, bool ctrl, bool alt) {
    DisplayObject* f = focus();
    std::shared_ptr<DisplayObject> target = f ? f->shared() : shared();
    KeyboardEvent e(type, keyCode, charCode);
    e.shiftKey = shift;
    e.ctrlKey = ctrl;
    e.altKey = alt;
    // False means a listener prevented the default action, which keyDown uses to hold back the
    // exit on Escape.
    return target->dispatchEvent(e);
}

bool Stage::keyDown(std::uint32_t keyCode, std::uint32_t charCode, bool shift, bool ctrl, bool alt) {
    bool allowed = sendKey(KeyboardEvent::KEY_DOWN, keyCode, charCode, shift, ctrl, alt);
    if (allowed && keyCode == KeyboardEvent::ESCAPE && escapeExits_) requestExit(0);
    return allowed;
}

void Stage::keyUp(std::uint32_t keyCode, std::uint32_t charCode, bool shift, bool ctrl, bool alt) {
    sendKey(KeyboardEvent::KEY_UP, keyCode, charCode, shift, ctrl, alt);
}

void Stage::textInput(const std::string& utf8) {
    if (utf8.empty()) return;
    DisplayObject* f = focus();
    std::shared_ptr<DisplayObject> target = f ? f->shared() : shared();
    TextEvent e(TextEvent::TEXT_INPUT, utf8);
    target->dispatchEvent(e);
}

// The order matters: the clock moves before anything reads the time, and tasks and tweens run
// before drag and hover so that those see the moved objects. Changes made by ENTER_FRAME listeners
// reach hover with the next update.
void Stage::advanceFrame(double seconds) {
    FrameClock::instance().advance(seconds);
    MainThreadQueue::instance().drain();
    Tween::advanceAll();
    updateDrag();
    updateHover(false);
    EventDispatcher::dispatchEnterFrame();
}

} // namespace vaelgrim
