#pragma once

#include "platform/display/ScrollPane.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace vaelgrim {

// The drag-scroll list: a scroll pane without bars over a content container whose
// items the player drags up and down. After every press on the content it records
// whether the pointer stayed within 10 pixels vertically, so item click handlers can
// ignore the click that ends a scrolling drag (clickEnabled).
class TScrollPanelEx : public ScrollPane {
public:
    TScrollPanelEx();
    ~TScrollPanelEx() override;

    std::string className() const override { return "TScrollPanelEx"; }

    // Appends an item to the content and returns its index there; the caller places it.
    int addObject(const std::shared_ptr<DisplayObject>& object);
    std::shared_ptr<DisplayObject> items(int index) const;
    int totalItems() const;
    // The content container (also source()); setting its y resets the scroll position.
    const std::shared_ptr<Sprite>& content() const { return content_; }

    bool clickEnabled() const { return clickEnabled_; }
    // The content has no background of its own.
    bool transparent = true;

private:
    static constexpr double kClickSlop = 10;

    void press();
    void release();

    std::shared_ptr<Sprite> content_;
    bool clickEnabled_ = false;
    bool pressOpen_ = false;
    double pressY_ = 0;
};

} // namespace vaelgrim
