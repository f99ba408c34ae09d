/*
 * Keeps one banner sprite and shows it as an overlay on a stage. An ad unit must be set through
 * initialize before showBanner does more than report a failure. The first show builds and draws
 * the sprite; later calls on the same stage just move it. The banner is owned here, but the stage
 * is held weakly, so its lifetime is not extended.
 */
#include "platform/app/AdBackend.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <algorithm>

namespace vaelgrim {

AdBackend::AdBackend() = default;

AdBackend::~AdBackend() {
    // The stage may be gone already; the lock then gives null and there is nothing to detach from.
    if (auto stage = std::dynamic_pointer_cast<Stage>(stage_.lock()); stage && banner_) stage->removeOverlay(banner_.get());
}

bool AdBackend::initialize(const std::string& adUnitId) {
    adUnitId_ = adUnitId;
    return initialized();
}

void AdBackend::showBanner(Stage& stage, Point position) {
    if (!initialized()) {
        if (onFailedToReceiveAd) onFailedToReceiveAd("no ad unit");
        return;
    }
    if (!banner_) {
        banner_ = std::make_shared<Sprite>();
        banner_->setName("AdBanner");
        draw();
    }
    auto current = std::dynamic_pointer_cast<Stage>(stage_.lock());
    // On the same stage the banner is not added or reported again. Another stage takes it over
    // from the old one, and onReceivedAd is sent again.
    if (current.get() != &stage) {
        if (current) current->removeOverlay(banner_.get());
        stage.addOverlay(banner_);
        stage_ = stage.weak();
        const Point size = standardBannerSize();
        if (onReceivedAd) onReceivedAd(false, int(size.x), int(size.y));
    }
    banner_->setX(position.x);
    banner_->setY(position.y);
}

void AdBackend::setVisible(bool visible) {
    if (banner_) banner_->setVisible(visible);
}

bool AdBackend::visible() const { return banner_ && banner_->visible() && !stage_.expired(); }

void AdBackend::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // Before the first show the text is just stored; showBanner draws it later.
    if (banner_) draw();
}

void AdBackend::draw() {
    const Point size = standardBannerSize();
    Graphics& g = banner_->graphics();
    g.clear();
    g.lineStyle(2, 0x6633CC);
    g.beginGradientFill(GradientType::Linear, {{0x1A0A2E, 1, 0}, {0x3B1466, 1, 255}},
                        Graphics::gradientBox(size.x, size.y, 0));
    // The line is 2 wide and centred on the path, so an inset of 1 keeps it inside the banner.
    g.drawRect(1, 1, size.x - 2, size.y - 2);
    g.endFill();
    if (!label_) {
        auto label = std::make_shared<TextField>();
        label->setName("AdText");
        label->setSelectable(false);
        label->setWordWrap(true);
        label->setMultiline(true);
        banner_->addChild(label);
        label_ = label;
    }
    auto& label = static_cast<TextField&>(*label_);
    TextFormat f("Calibri", 15, 0xFFFFFF, true);
    f.align = TextAlign::Center;
    label.setDefaultTextFormat(f);
    // The width comes before the measuring below, because wrapping decides textHeight.
    label.setWidth(size.x - 8);
    label.setText(text_);
    label.setTextFormat(f);
    // The height is capped at 50 - 4 = 46, then the label is centred: 30 high gives y = 10.
    label.setHeight(std::min(size.y - 4, label.textHeight() + 2 * TextField::kGutter));
    label.setX(4);
    label.setY((size.y - label.height()) / 2);
}

} // namespace vaelgrim
