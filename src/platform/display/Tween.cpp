/*
 * Runs numeric animations from one shared list of playing tweens. Each frame, advanceAll turns the
 * clock into a time within the tween, setTime limits it to the duration, and apply computes the
 * position, passes it to the setter and sends the change event. Tweens join the list in play and
 * leave it in stop, or in advanceAll once their target is gone.
 */
#include "platform/display/Tween.h"

#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/FrameClock.h"
#include "platform/display/TweenEvent.h"

#include <algorithm>
#include <vector>

namespace vaelgrim {

namespace {
// Playing tweens, owned here so a tween runs to its end without a caller's pointer.
std::vector<std::shared_ptr<Tween>>& playingList() {
    static auto* list = new std::vector<std::shared_ptr<Tween>>; // outlives every static owner of a tween
    return *list;
}

// Both functions capture a weak pointer, so neither keeps the object alive: once it is gone, reads
// give 0 and writes do nothing. An unknown name returns false and leaves get and set untouched.
bool propertyAccess(const std::string& name, DisplayObject* o, Tween::Getter& get, Tween::Setter& set) {
    std::weak_ptr<DisplayObject> w = o->weak();
    using G = double (DisplayObject::*)() const;
    using S = void (DisplayObject::*)(double);
    static const struct {
        const char* name;
        G get;
        S set;
    } table[] = {
        {"x", &DisplayObject::x, &DisplayObject::setX},
        {"y", &DisplayObject::y, &DisplayObject::setY},
        {"scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX},
        {"scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY},
        {"rotation", &DisplayObject::rotation, &DisplayObject::setRotation},
        {"alpha", &DisplayObject::alpha, &DisplayObject::setAlpha},
        {"width", &DisplayObject::width, &DisplayObject::setWidth},
        {"height", &DisplayObject::height, &DisplayObject::setHeight},
    };
    for (const auto& p : table) {
        if (name != p.name) continue;
        G g = p.get;
        S s = p.set;
        get = [w, g] {
            auto target = w.lock();
            return target ? ((*target).*g)() : 0.0;
        };
        set = [w, s](double v) {
            if (auto target = w.lock()) ((*target).*s)(v);
        };
        return true;
    }
    return false;
}
} // namespace

// An empty easing function falls back to Easing::none, and a negative duration becomes 0.
Tween::Tween(std::weak_ptr<const void> guard, Getter getter, Setter setter, EasingFunction easing, double begin,
             double finish, double duration)
    : guard_(std::move(guard)), getter_(std::move(getter)), setter_(std::move(setter)),
      easing_(easing ? std::move(easing) : EasingFunction(Easing::none)), begin_(begin), finish_(finish),
      duration_(std::max(0.0, duration)) {}

Tween::~Tween() = default;

std::shared_ptr<Tween> Tween::create(const std::shared_ptr<DisplayObject>& target, const std::string& property,
                                     EasingFunction easing, double begin, double finish, double duration) {
    Getter get;
    Setter set;
    if (!target || !propertyAccess(property, target.get(), get, set)) {
        Log::trace("Tween: no property \"{}\" to animate", property);
        // With no setter and an empty guard, play refuses this tween, so it never joins the list;
        // the caller still gets a usable, non-null pointer.
        std::shared_ptr<Tween> idle(new Tween({}, nullptr, nullptr, std::move(easing), begin, finish, duration));
        return idle;
    }
    return create(std::weak_ptr<const void>(target), std::move(get), std::move(set), std::move(easing), begin, finish,
                  duration);
}

std::shared_ptr<Tween> Tween::create(std::weak_ptr<const void> guard, Getter getter, Setter setter,
                                     EasingFunction easing, double begin, double finish, double duration) {
    std::shared_ptr<Tween> t(
        new Tween(std::move(guard), std::move(getter), std::move(setter), std::move(easing), begin, finish, duration));
    // Runs before the caller has the pointer, so the first change and start events go out before a
    // listener can be added.
    t->start();
    return t;
}

void Tween::send(const char* type) {
    TweenEvent e(type, time_, position_);
    dispatchEvent(e);
}

void Tween::apply() {
    // Easing takes the change, not the end value: from 10 to 30 it is given 10 and 20.
    position_ = easing_(time_, begin_, finish_ - begin_, duration_);
    if (guard_.expired()) return;
    // Holds the target until the function returns, so a setter that drops the last other pointer
    // to it cannot destroy it midway.
    auto keep = guard_.lock();
    if (setter_) setter_(position_);
    send(TweenEvent::MOTION_CHANGE);
}

void Tween::play() {
    if (!setter_ || guard_.expired()) return;
    // Backdates the start by the time already played: resuming at clock 50 after 2 s stores 48, so
    // a frame at 50.5 gives 2.5. A tween that is already playing is rebased here without being
    // listed twice.
    startClock_ = FrameClock::instance().now() - time_;
    if (!playing_) {
        playing_ = true;
        playingList().push_back(std::static_pointer_cast<Tween>(shared_from_this()));
    }
}

void Tween::start() {
    time_ = 0;
    apply();
    play();
    send(TweenEvent::MOTION_START);
}

void Tween::stop() {
    if (!playing_) return;
    playing_ = false;
    std::erase_if(playingList(), [this](const auto& t) { return t.get() == this; });
    send(TweenEvent::MOTION_STOP);
}

void Tween::resume() {
    // A finished tween has its time equal to the duration, so it can be restarted but not resumed.
    if (playing_ || time_ >= duration_) return;
    play();
    send(TweenEvent::MOTION_RESUME);
}

void Tween::restart(double begin, double finish, double duration) {
    begin_ = begin;
    finish_ = finish;
    duration_ = std::max(0.0, duration);
    start();
}

void Tween::continueTo(double finish, double duration) { restart(position_, finish, duration); }

// One second past the end always takes setTime's finishing branch, also for a stopped tween, which
// then sends change and finish but no stop event.
void Tween::fforward() { setTime(duration_ + 1); }

// Reaching the end sets the time to exactly the duration, so no overshoot gets into the last
// position, and a playing tween sends change, stop and finish in that order. A duration of 0
// finishes on the first frame.
void Tween::setTime(double t) {
    if (t >= duration_ - 1e-9) { // frame steps of 1/30 s do not add up exactly
        time_ = duration_;
        apply();
        // Keep this object alive through stop's removal from the playing list.
        auto keep = std::static_pointer_cast<Tween>(shared_from_this());
        stop();
        send(TweenEvent::MOTION_FINISH);
        return;
    }
    time_ = std::max(0.0, t);
    apply();
}

void Tween::advanceAll() {
    double now = FrameClock::instance().now();
    // Finishing tweens erase themselves from the real list during this loop; the copy keeps the
    // iteration valid and the tweens alive.
    std::vector<std::shared_ptr<Tween>> snapshot = playingList();
    for (const auto& t : snapshot) {
        // An earlier tween's setter may have stopped this one since the copy was made.
        if (!t->playing_) continue;
        if (t->guard_.expired()) {
            // Target gone: drop without events, nobody is left to hear them.
            t->playing_ = false;
            std::erase(playingList(), t);
            continue;
        }
        t->setTime(now - t->startClock_);
    }
}

std::size_t Tween::playingCount() { return playingList().size(); }

} // namespace vaelgrim
