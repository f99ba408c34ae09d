#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace vaelgrim {

class Bitmap;
class Event;
class Tween;

// The main menu's background: the Background picture over the whole stage, the logo at
// the top right and a band of fog drifting from right to left again and again. Created
// once when loading ends; it stays on the stage for the whole run.
class TBackground : public Sprite {
public:
    TBackground();
    ~TBackground() override;
    std::string className() const override { return "TBackground"; }

    bool animationEnabled() const { return animationEnabled_; }
    // The capital's screens cover the menu but not its top right corner: they hide the logo.
    void setLogoVisible(bool visible);
    bool logoVisible() const;
    void setAnimationEnabled(bool value);

    const std::shared_ptr<Bitmap>& fog() const { return fog_; }
    const std::shared_ptr<Tween>& tween() const { return tween_; }

private:
    void onFinish(Event&);
    void placeFog();
    std::shared_ptr<Bitmap> background_;
    std::shared_ptr<Bitmap> logo_;
    std::shared_ptr<Bitmap> fog_;
    std::shared_ptr<Tween> tween_;
    ListenerHandle finish_;
    bool animationEnabled_ = false;
};

} // namespace vaelgrim
