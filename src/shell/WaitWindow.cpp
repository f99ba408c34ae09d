/*
 * Plays queued captions through one text line clipped by a viewport, with each slide's finish
 * event starting the next step. A caption still in view first leaves to the left, then the line
 * jumps back to its start and the next text slides to the middle. The busy flag covers both
 * slides, so addEvent only queues until the caption has arrived.
 */
#include "shell/WaitWindow.h"

#include "kit/Events.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

WaitWindow::WaitWindow() {
    setName("WaitWindow");
    const double sw = mainRoot::_stage ? mainRoot::_stage->stageWidth() : 0;
    const double sh = mainRoot::_stage ? mainRoot::_stage->stageHeight() : 0;
    viewportWidth_ = 0.5 * sw;

    line_ = std::make_shared<TextField>();
    line_->setName("Caption");
    line_->setSelectable(false);
    line_->setAutoSize(TextFieldAutoSize::Left);
    TextFormat f;
    f.font = mainRoot::GlobalTextFormat.font;
    // Cut to a whole number before doubling: 26.7 gives 52, and so does an unset size.
    f.size = double(2 * int(mainRoot::GlobalTextFormat.size.value_or(26)));
    f.color = mainRoot::style.thirdColor;
    line_->setDefaultTextFormat(f);
    line_->setText("W"); // one character measures the line's height
    const double lineHeight = line_->height();
    line_->setText("");

    viewport_ = addChild(std::make_shared<Sprite>());
    viewport_->setName("viewport");
    viewport_->setX(0.25 * sw);
    viewport_->setY(sh - 3 * lineHeight);
    viewport_->setScrollRect(Rect{0, 0, viewportWidth_, lineHeight});
    // Just past the clipped right edge, so the line is hidden; next() takes this exact x to mean
    // that no caption is showing.
    startX_ = viewportWidth_ + 5;
    line_->setX(startX_);
    viewport_->addChild(line_);
    if (mainRoot::_stage) stage_ = mainRoot::_stage->weak();
}

WaitWindow::~WaitWindow() = default;

void WaitWindow::addEvent(const std::string& value) {
    waiting_.push_back(value);
    if (!busy_) next();
}

void WaitWindow::next() {
    if (waiting_.empty()) {
        busy_ = false;
        // Drops the hold free() may have taken; onAddFinish keeps its own until it returns.
        keepAlive_.reset();
        return;
    }
    busy_ = true;
    if (line_->x() != startX_) {
        auto self = std::static_pointer_cast<WaitWindow>(shared());
        finish_.cancel();
        tween_ = Tween::create(line_, "x", Easing::Strong::easeInOut, line_->x(), -line_->width(), 1.3);
        finish_ = tween_->addEventListener(TweenEvent::MOTION_FINISH, self, &WaitWindow::onDelFinish);
        return;
    }
    slideIn();
}

void WaitWindow::slideIn() {
    line_->setText(waiting_.front());
    waiting_.pop_front();
    auto self = std::static_pointer_cast<WaitWindow>(shared());
    finish_.cancel();
    // Needs the new text's width: in a viewport 640 wide, a caption 200 wide stops at 220.
    tween_ = Tween::create(line_, "x", Easing::Strong::easeInOut, startX_, viewportWidth_ / 2 - line_->width() / 2,
                           1.3);
    finish_ = tween_->addEventListener(TweenEvent::MOTION_FINISH, self, &WaitWindow::onAddFinish);
}

void WaitWindow::onDelFinish(Event&) {
    line_->setX(startX_);
    slideIn();
}

void WaitWindow::onAddFinish(Event&) {
    // Held through the report: its listener may free the ticker.
    auto self = shared();
    // Cleared first, so an addEvent made by the listener starts its slide at once.
    busy_ = false;
    if (auto stage = stage_.lock()) {
        Events done(Events::ONCOMLETE);
        done.targetObject = self;
        stage->dispatchEvent(done);
    }
    // A caption asked for during the report has started already.
    if (!busy_) next();
}

void WaitWindow::free() {
    // Slides under way (and captions waiting) still end and still report, even if
    // nobody holds the ticker.
    if (busy_) keepAlive_ = shared();
    // The parent may own the last reference, so the hold is taken before this.
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
