#pragma once

#include <string>

namespace vaelgrim {

class EventDispatcher;

// An event travels from its target up through the display parents (when it bubbles);
// listeners see it with currentTarget set to the object whose listener runs.
// target and currentTarget are valid only while the event is being dispatched.
class Event {
public:
    // Types sent by the display layer.
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* SCROLL = "scroll";

    enum class Phase { None, AtTarget, Bubbling };

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    Phase eventPhase() const { return phase_; }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    template <class T> T* targetAs() const { return dynamic_cast<T*>(target_); }
    template <class T> T* currentTargetAs() const { return dynamic_cast<T*>(currentTarget_); }

    // Stops after the listeners of the current object have run.
    void stopPropagation() { propagationStopped_ = true; }
    // Stops at once, skipping the remaining listeners of the current object too.
    void stopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
    bool propagationStopped() const { return propagationStopped_; }
    bool immediatePropagationStopped() const { return immediateStopped_; }

    // Suppresses the default action of a cancelable event (Escape leaving the program).
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // Debug text, e.g. [Event type="enterFrame" bubbles=false cancelable=false].
    virtual std::string toString() const;

protected:
    std::string formatToString(const std::string& className) const;
    // Called as the event reaches each object of its path (pointer events recompute
    // their local coordinates here).
    virtual void reachedTarget(EventDispatcher* /*current*/) {}

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_ = false;
    bool cancelable_ = false;
    Phase phase_ = Phase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    bool defaultPrevented_ = false;
};

} // namespace vaelgrim
