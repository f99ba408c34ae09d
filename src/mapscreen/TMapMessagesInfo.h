#pragma once

#include "platform/display/Sprite.h"
#include "world/records/InfoWindowRecord.h"

#include <memory>

namespace vaelgrim {

class Event;
class TScrollPanelEx;
class TextField;
class asButton;

// The information window ("MapMessagesInfo"): a caption, a scrolling text, an optional
// round picture badge and a close button, over a sheet that takes every click outside
// it. It builds itself when added to the stage and removes itself when closed.
class TMapMessagesInfo : public Sprite {
public:
    explicit TMapMessagesInfo(InfoWindowRecord record);
    ~TMapMessagesInfo() override;
    std::string className() const override { return "TMapMessagesInfo"; }

    InfoWindowRecord record;

    const std::shared_ptr<TextField>& caption() const { return caption_; }
    const std::shared_ptr<TextField>& body() const { return body_; }
    const std::shared_ptr<asButton>& closeButton() const { return close_; }
    const std::shared_ptr<Sprite>& badge() const { return badge_; }
    const std::shared_ptr<Sprite>& window() const { return window_; }

private:
    void build();
    void onClose(Event& e);

    std::shared_ptr<Sprite> window_;
    std::shared_ptr<TextField> caption_;
    std::shared_ptr<TScrollPanelEx> scroll_;
    std::shared_ptr<TextField> body_;
    std::shared_ptr<asButton> close_;
    std::shared_ptr<Sprite> badge_;
    bool built_ = false;
};

} // namespace vaelgrim
