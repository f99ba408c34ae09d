#include "platform/app/AdBackend.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace vaelgrim {

AdBackend::AdBackend() = default;

AdBackend::~AdBackend() {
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
    if (banner_) draw();
}

void AdBackend::draw() {
    const Point size = standardBannerSize();
    Graphics& g = banner_->graphics();
    g.clear();
    g.lineStyle(2, 0x6633CC);
    g.beginGradientFill(GradientType::Linear, {{0x1A0A2E, 1, 0}, {0x3B1466, 1, 255}},
                        Graphics::gradientBox(size.x, size.y, 0));
    g.drawRect(1, 1, size.x - 2, size.y - 2);
    g.endFill();
}

} // namespace vaelgrim
