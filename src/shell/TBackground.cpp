/*
 * Builds the menu backdrop and runs its animation as a chain of tweens. Enabling it fades the
 * whole sprite in; the end of that tween calls onFinish(), which starts a fog pass whose own end
 * calls onFinish() again. Disabling cuts the chain by cancelling the listener and stopping the
 * tween.
 */
#include "shell/TBackground.h"

#include "platform/core/Random.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

namespace {

std::shared_ptr<Bitmap> pictureOf(const char* key) {
    return std::make_shared<Bitmap>(mainRoot::Textures["Background"].picture(key), true);
}

} // namespace

TBackground::TBackground() {
    const double sw = mainRoot::stageWidth(), sh = mainRoot::stageHeight();
    fog_ = pictureOf("Fog");
    fog_->setName("Fog");
    if (fog_->bitmapData()) {
        fog_->setWidth(0.75 * sw);
        fog_->setHeight(0.55 * sh);
    }
    background_ = addChild(pictureOf("Background"));
    background_->setName("Background");
    if (background_->bitmapData()) {
        background_->setWidth(sw);
        background_->setHeight(sh);
    }
    setAlpha(0);
    logo_ = addChild(pictureOf("Logo"));
    logo_->setName("Logo");
    if (const auto& data = logo_->bitmapData(); data && data->height() > 0) {
        // Logo height becomes 15% of the stage: for a stage 720 high and a picture 216 high the
        // scale is 0.5, and a width of 400 then puts x at sw - 200.
        const double scale = 0.15 * sh / data->height();
        logo_->setScaleX(scale);
        logo_->setScaleY(scale);
        logo_->setX(sw - data->width() * scale);
    }
}

TBackground::~TBackground() {
    if (tween_) tween_->stop();
}

void TBackground::placeFog() {
    fog_->setX(mainRoot::stageWidth());
    fog_->setY(randomRange(0, mainRoot::stageHeight() - fog_->height(), true));
}

void TBackground::setAnimationEnabled(bool value) {
    if (value == animationEnabled_) return;
    animationEnabled_ = value;
    // The listener goes before the tween, so the old tween's end can no longer start a fog pass.
    finish_.cancel();
    if (tween_) tween_->stop();
    if (!value) {
        tween_.reset();
        if (fog_->parent()) removeChild(fog_);
        return;
    }
    placeFog();
    addChild(fog_);
    auto self = std::static_pointer_cast<TBackground>(shared());
    // Starts from the current alpha, so enabling again after an interrupted fade goes on from
    // there.
    tween_ = Tween::create(self, "alpha", Easing::none, alpha(), 1, 2);
    finish_ = tween_->addEventListener(TweenEvent::MOTION_FINISH, self, &TBackground::onFinish);
}

// Serves both the end of the fade-in and the end of each fog pass.
void TBackground::onFinish(Event&) {
    if (!animationEnabled_) return;
    placeFog();
    const double seconds = randomRange(20, 50, true);
    auto self = std::static_pointer_cast<TBackground>(shared());
    finish_.cancel();
    tween_ = Tween::create(fog_, "x", Easing::none, mainRoot::stageWidth(), -fog_->width(), seconds);
    finish_ = tween_->addEventListener(TweenEvent::MOTION_FINISH, self, &TBackground::onFinish);
}

void TBackground::setLogoVisible(bool visible) {
    if (logo_) logo_->setVisible(visible);
}

bool TBackground::logoVisible() const { return logo_ && logo_->visible(); }

} // namespace vaelgrim
