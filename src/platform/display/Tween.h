#pragma once

#include "platform/display/Easing.h"
#include "platform/display/EventDispatcher.h"

#include <functional>
#include <memory>
#include <string>

namespace vaelgrim {

class DisplayObject;

// Moves a numeric property from begin to finish over a duration in seconds of the
// frame clock. The target is held weakly: a tween whose target is gone stops
// silently. A playing tween is kept alive by the frame loop, so it runs to its end
// even when the caller drops its pointer; keep the pointer to stop or restart it.
//
//   auto t = Tween::create(box, "alpha", Easing::none, 0, 1, 2);
//   t->addEventListener(TweenEvent::MOTION_FINISH, ...).detach();
class Tween : public EventDispatcher {
public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    // A named property of a display object: "x", "y", "scaleX", "scaleY", "rotation",
    // "alpha", "width", "height". Unknown names are logged and the tween does nothing.
    static std::shared_ptr<Tween> create(const std::shared_ptr<DisplayObject>& target, const std::string& property,
                                         EasingFunction easing, double begin, double finish, double duration);
    // Any property through a setter; guard is the object the setter reaches (held weakly).
    static std::shared_ptr<Tween> create(std::weak_ptr<const void> guard, Getter getter, Setter setter,
                                         EasingFunction easing, double begin, double finish, double duration);
    ~Tween() override;

    // Sets the property to begin and plays from the start.
    void start();
    void stop();
    // Continues a stopped tween from where it stopped.
    void resume();
    // Restart with new values (the property jumps to begin).
    void restart(double begin, double finish, double duration);
    // From the current position to a new end.
    void continueTo(double finish, double duration);
    // Jumps to the end (change and finish events).
    void fforward();

    bool isPlaying() const { return playing_; }
    double begin() const { return begin_; }
    double finish() const { return finish_; }
    double duration() const { return duration_; }
    double time() const { return time_; }
    double position() const { return position_; }
    void setEasing(EasingFunction f) { easing_ = std::move(f); }
    // The target still exists.
    bool targetAlive() const { return !guard_.expired(); }

    // Advances every playing tween to the frame clock's time; called once per frame.
    static void advanceAll();
    static std::size_t playingCount();

private:
    Tween(std::weak_ptr<const void> guard, Getter getter, Setter setter, EasingFunction easing, double begin,
          double finish, double duration);
    void setTime(double t);
    void apply();
    void play();
    void send(const char* type);

    std::weak_ptr<const void> guard_;
    Getter getter_;
    Setter setter_;
    EasingFunction easing_;
    double begin_, finish_, duration_;
    double time_ = 0;
    double position_ = 0;
    double startClock_ = 0;
    bool playing_ = false;
};

} // namespace vaelgrim
