/*
 * Scrolls by dragging the content itself. A press notes the pointer's height and starts a bounded
 * drag; the release, or leaving the content, ends it and decides whether the gesture still counts
 * as a click.
 */
#include "kit/TScrollPanelEx.h"

#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace vaelgrim {

namespace {
double pointerY(const DisplayObject& o) {
    const Stage* s = o.stage();
    // Off the stage both readings are 0, so the pointer counts as unmoved.
    return s ? s->pointer().y : 0;
}
} // namespace

TScrollPanelEx::TScrollPanelEx() {
    setHorizontalScrollPolicy(ScrollPolicy::Off);
    setVerticalScrollPolicy(ScrollPolicy::Off);
    content_ = std::make_shared<Sprite>();
    setSource(content_);
    setSize(200, 300);
    content_->on(MouseEvent::MOUSE_DOWN, [this](Event&) { press(); });
    content_->on(MouseEvent::MOUSE_UP, [this](Event&) { release(); });
    content_->on(MouseEvent::MOUSE_OUT, [this](Event&) { release(); });
}

TScrollPanelEx::~TScrollPanelEx() = default;

int TScrollPanelEx::addObject(const std::shared_ptr<DisplayObject>& object) {
    content_->addChild(object);
    update();
    return content_->getChildIndex(object.get());
}

std::shared_ptr<DisplayObject> TScrollPanelEx::items(int index) const { return content_->getChildAt(index); }

int TScrollPanelEx::totalItems() const { return content_->numChildren(); }

void TScrollPanelEx::press() {
    pressY_ = pointerY(*this);
    pressOpen_ = true;
    // Vertical only, between top-aligned (0) and bottom-aligned (or the free space below).
    const double contentHeight = std::max(0.0, content_->localBounds().bottom());
    // With a panel 300 high and content 500 high the limit is -200, so y may run from -200 to 0.
    const double limit = height() - contentHeight;
    content_->startDrag(false, Rect{0, limit, 0, -limit});
}

void TScrollPanelEx::release() {
    // A mouse-out can follow the mouse-up or come without a press; neither may overwrite the
    // recorded result.
    if (!pressOpen_) return;
    pressOpen_ = false;
    content_->stopDrag();
    // Only the net distance counts: 9 pixels is still a click, 10 is not, and a drag that returns
    // to its start is one again.
    clickEnabled_ = std::abs(pointerY(*this) - pressY_) < kClickSlop;
}

} // namespace vaelgrim
