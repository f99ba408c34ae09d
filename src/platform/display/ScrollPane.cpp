/*
 * Shows content through a clipped viewport and moves it with two scroll bars. The scroll position
 * is not stored: it is the content's negated x and y, which the wheel, thumb drags and setters
 * change through the same two clamping setters. update() measures the content, layout() decides
 * from that which bars show, and drawBars() sizes the bars and places the thumbs. Content that
 * changes size later needs another update().
 */
#include "platform/display/ScrollPane.h"

#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace vaelgrim {

namespace {
constexpr double kMinThumb = 20;
constexpr double kWheelStep = 40;

std::shared_ptr<Sprite> named(const char* name) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    return s;
}
} // namespace

ScrollPane::ScrollPane() {
    viewport_ = addChild(named("viewport"));
    vBar_ = addChild(named("verticalScrollBar"));
    hBar_ = addChild(named("horizontalScrollBar"));
    vThumb_ = vBar_->addChild(named("thumb"));
    hThumb_ = hBar_->addChild(named("thumb"));
    vBar_->setVisible(false);
    hBar_->setVisible(false);

    // Thumb drags run through the stage's drag; the position follows on every move.
    for (auto* thumb : {vThumb_.get(), hThumb_.get()}) {
        thumb->on(MouseEvent::MOUSE_DOWN, [this, thumb](Event& e) {
            // Keeps the press from travelling on to the pane and its parents.
            e.stopPropagation();
            bool vertical = thumb == vThumb_.get();
            double track = vertical ? viewHeight() : viewWidth();
            double len = vertical ? thumb->height() : thumb->width();
            // The thumb sits 2 pixels into its bar across the track; it keeps that inset while dragged.
            thumb->startDrag(false, vertical ? Rect{2, 0, 0, track - len} : Rect{0, 2, track - len, 0});
            Stage* s = stage();
            if (!s) return;
            // The stage can outlive the pane. Once the guard expires the stage's table drops these
            // listeners, so the captured pointers are not used after the pane is gone.
            std::weak_ptr<const void> guard = weak_from_this();
            auto move = s->addEventListener(MouseEvent::MOUSE_MOVE, guard, [this, vertical](Event&) { thumbDragged(vertical); });
            // The closure must hold its own handle, which exists only after addEventListener()
            // returns, so both share this one and it is filled in afterwards.
            auto up = std::make_shared<ListenerHandle>();
            *up = s->addEventListener(MouseEvent::MOUSE_UP, guard,
                                      [this, thumb, vertical, up, moveH = std::make_shared<ListenerHandle>(std::move(move))](Event&) {
                                          thumb->stopDrag();
                                          // With the drag over, this last call also lets
                                          // drawBars() place the thumb again.
                                          thumbDragged(vertical);
                                          moveH->cancel();
                                          up->cancel(); // releases this closure last
                                      });
        });
    }
    on(MouseEvent::MOUSE_WHEEL, [this](Event& e) {
        if (!vShown_) return;
        // A delta of 1, away from the user, lowers the position by 40; the setter clamps the
        // result.
        setVerticalScrollPosition(verticalScrollPosition() - static_cast<MouseEvent&>(e).delta * kWheelStep);
    });
    layout();
}

ScrollPane::~ScrollPane() = default;

void ScrollPane::setSize(double w, double h) {
    w = std::max(0.0, w);
    h = std::max(0.0, h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    layout();
}

void ScrollPane::setSource(std::shared_ptr<DisplayObject> content) {
    if (content == source_) return;
    // The old content may have been moved to another parent meanwhile; then it is left where it
    // is.
    if (source_ && source_->parent() == viewport_.get()) viewport_->removeChild(source_.get());
    source_ = std::move(content);
    if (source_) {
        viewport_->addChild(source_);
        source_->setX(0);
        source_->setY(0);
    }
    // Measures the new content, or resets the extent to 0 when there is none.
    update();
}

void ScrollPane::setHorizontalScrollPolicy(ScrollPolicy p) {
    hPolicy_ = p;
    layout();
}

void ScrollPane::setVerticalScrollPolicy(ScrollPolicy p) {
    vPolicy_ = p;
    layout();
}

double ScrollPane::horizontalScrollPosition() const { return source_ ? -source_->x() : 0; }
double ScrollPane::verticalScrollPosition() const { return source_ ? -source_->y() : 0; }

double ScrollPane::maxHorizontalScrollPosition() const { return std::max(0.0, contentWidth_ - viewWidth()); }
double ScrollPane::maxVerticalScrollPosition() const { return std::max(0.0, contentHeight_ - viewHeight()); }

void ScrollPane::setHorizontalScrollPosition(double v) {
    if (!source_) return;
    // Scrolling right moves the content left, hence the minus. The event below is sent even if
    // clamping leaves the position unchanged.
    source_->setX(-std::clamp(v, 0.0, maxHorizontalScrollPosition()));
    drawBars();
    Event e(Event::SCROLL);
    dispatchEvent(e);
}

void ScrollPane::setVerticalScrollPosition(double v) {
    if (!source_) return;
    source_->setY(-std::clamp(v, 0.0, maxVerticalScrollPosition()));
    drawBars();
    Event e(Event::SCROLL);
    dispatchEvent(e);
}

// A shown vertical bar takes its room from the width, and a horizontal one from the height.
double ScrollPane::viewWidth() const { return std::max(0.0, width_ - (vShown_ ? kBarSize : 0)); }
double ScrollPane::viewHeight() const { return std::max(0.0, height_ - (hShown_ ? kBarSize : 0)); }
bool ScrollPane::horizontalBarShown() const { return hShown_; }
bool ScrollPane::verticalBarShown() const { return vShown_; }

void ScrollPane::update() {
    if (source_) {
        // The extent from the content's origin, so a position of 0 shows its top-left.
        Rect b = source_->localBounds();
        // Uses the right edge, not the width: bounds from 10 to 110 at scale 2 give 220. The abs
        // keeps the extent positive for mirrored content.
        contentWidth_ = std::max(0.0, b.right()) * std::abs(source_->scaleX());
        contentHeight_ = std::max(0.0, b.bottom()) * std::abs(source_->scaleY());
    } else {
        contentWidth_ = contentHeight_ = 0;
    }
    layout();
}

void ScrollPane::layout() {
    auto wants = [](ScrollPolicy p, double content, double room) {
        return p == ScrollPolicy::On || (p == ScrollPolicy::Auto && content > room);
    };
    bool v = wants(vPolicy_, contentHeight_, height_);
    // Each bar can cause the other: content exactly as wide as the pane but too tall gets a
    // vertical bar, which then leaves too little width.
    bool h = wants(hPolicy_, contentWidth_, width_ - (v ? kBarSize : 0));
    if (h && !v) v = wants(vPolicy_, contentHeight_, height_ - kBarSize); // the horizontal bar took room
    // Must be set before viewWidth() and viewHeight() are used below, since both depend on these
    // flags.
    vShown_ = v;
    hShown_ = h;
    viewport_->setScrollRect(Rect{0, 0, viewWidth(), viewHeight()});
    vBar_->setVisible(v);
    hBar_->setVisible(h);
    // While a bar shows, a redraw on each frame lets the thumb follow content moved from outside
    // the pane. active() prevents registering again on every layout.
    if (v || h) {
        if (!frameListener_.active())
            frameListener_ = addEventListener(Event::ENTER_FRAME, [this](Event&) { drawBars(); });
    } else {
        frameListener_.cancel();
    }
    drawBars();
}

void ScrollPane::drawBars() {
    struct Axis {
        Sprite& bar;
        Sprite& thumb;
        bool shown, vertical;
        double track, view, content, pos, max;
    };
    Axis axes[] = {
        {*vBar_, *vThumb_, vShown_, true, viewHeight(), viewHeight(), contentHeight_, verticalScrollPosition(),
         maxVerticalScrollPosition()},
        {*hBar_, *hThumb_, hShown_, false, viewWidth(), viewWidth(), contentWidth_, horizontalScrollPosition(),
         maxHorizontalScrollPosition()},
    };
    for (auto& a : axes) {
        if (!a.shown) continue;
        // The thumb covers the visible share of the track: a track and view of 200 over content of
        // 800 give 50. Content of 4000 would give 10, which is raised to 20.
        double len = a.content > 0 ? std::clamp(a.track * a.view / a.content, kMinThumb, a.track) : a.track;
        if (a.vertical) a.bar.setX(viewWidth()), a.bar.setY(0);
        else a.bar.setX(0), a.bar.setY(viewHeight());
        double w = a.vertical ? kBarSize : a.track, h = a.vertical ? a.track : kBarSize;
        // Redraw only when the size changed; the thumb's place is a plain move.
        Rect want{0, 0, w, h};
        if (a.bar.graphics().bounds() != want) {
            a.bar.graphics().clear();
            a.bar.graphics().beginFill(0x000000, 0.35);
            a.bar.graphics().drawRect(0, 0, w, h);
            a.bar.graphics().endFill();
        }
        // Four less than the bar leaves 2 pixels on either side, matching the offset of 2 used
        // below.
        double tw = a.vertical ? kBarSize - 4 : len, th = a.vertical ? len : kBarSize - 4;
        Rect thumbWant{0, 0, tw, th};
        if (a.thumb.graphics().bounds() != thumbWant) {
            a.thumb.graphics().clear();
            a.thumb.graphics().beginFill(0xAAAAAA, 0.8);
            a.thumb.graphics().drawRoundRect(0, 0, tw, th, 6);
            a.thumb.graphics().endFill();
        }
        if (stage() && stage()->dragged() == &a.thumb) continue; // the pointer places it
        // Maps the position onto the room left beside the thumb: with track 200, thumb 50 and max
        // 600, position 300 lands at 75. Content that fits has max 0, so the division is skipped.
        double at = a.max > 0 ? (a.track - len) * std::clamp(a.pos, 0.0, a.max) / a.max : 0;
        if (a.vertical) a.thumb.setX(2), a.thumb.setY(at);
        else a.thumb.setX(at), a.thumb.setY(2);
    }
}

// Reverses the mapping in drawBars(): a thumb at 75 with 150 of room and max 600 gives position
// 300. A thumb that fills its track leaves no room, and nothing moves.
void ScrollPane::thumbDragged(bool vertical) {
    if (vertical) {
        double room = viewHeight() - vThumb_->height();
        if (room > 0) setVerticalScrollPosition(vThumb_->y() / room * maxVerticalScrollPosition());
    } else {
        double room = viewWidth() - hThumb_->width();
        if (room > 0) setHorizontalScrollPosition(hThumb_->x() / room * maxHorizontalScrollPosition());
    }
}

} // namespace vaelgrim
