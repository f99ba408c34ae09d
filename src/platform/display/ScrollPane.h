#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace vaelgrim {

// A viewport of a fixed size over one content object, clipping it, with optional
// scroll bars (a thin track and a draggable thumb; the wheel scrolls while the
// vertical bar shows). The pane draws no background, so pointer events over empty
// parts of the viewport reach what lies beneath. The scroll position is the
// content's offset: moving the content directly (dragging it) moves the position.
class ScrollPane : public DisplayObjectContainer {
public:
    enum class ScrollPolicy { Off, Auto, On };
    static constexpr double kBarSize = 12;

    ScrollPane();
    ~ScrollPane() override;

    std::string className() const override { return "ScrollPane"; }

    // The pane's own size, not the content's.
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setWidth(double w) override { setSize(w, height_); }
    void setHeight(double h) override { setSize(width_, h); }
    void setSize(double w, double h);

    // The content; replacing it resets the scroll position.
    const std::shared_ptr<DisplayObject>& source() const { return source_; }
    void setSource(std::shared_ptr<DisplayObject> content);

    ScrollPolicy horizontalScrollPolicy() const { return hPolicy_; }
    ScrollPolicy verticalScrollPolicy() const { return vPolicy_; }
    void setHorizontalScrollPolicy(ScrollPolicy p);
    void setVerticalScrollPolicy(ScrollPolicy p);

    double horizontalScrollPosition() const;
    double verticalScrollPosition() const;
    // Clamped to 0 .. max.
    void setHorizontalScrollPosition(double v);
    void setVerticalScrollPosition(double v);
    double maxHorizontalScrollPosition() const;
    double maxVerticalScrollPosition() const;
    void resetScroll() { setHorizontalScrollPosition(0), setVerticalScrollPosition(0); }

    // Measures the content again and lays the bars out.
    void update();

    // The visible area for content (the pane less the shown bars).
    double viewWidth() const;
    double viewHeight() const;
    bool horizontalBarShown() const;
    bool verticalBarShown() const;

private:
    void layout();
    void drawBars();
    void thumbDragged(bool vertical);

    double width_ = 100, height_ = 100;
    double contentWidth_ = 0, contentHeight_ = 0;
    ScrollPolicy hPolicy_ = ScrollPolicy::Auto, vPolicy_ = ScrollPolicy::Auto;
    bool hShown_ = false, vShown_ = false;
    std::shared_ptr<DisplayObject> source_;
    std::shared_ptr<Sprite> viewport_;
    std::shared_ptr<Sprite> vBar_, hBar_, vThumb_, hThumb_;
    ListenerHandle frameListener_;
};

} // namespace vaelgrim
