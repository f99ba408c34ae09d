#pragma once

#include "platform/display/Event.h"
#include "platform/display/ListenerHandle.h"

#include <functional>
#include <memory>
#include <string>

namespace vaelgrim {

class ListenerTable;

using Listener = std::function<void(Event&)>;

// Base of everything that sends events. Listeners run in registration order; a
// listener added during a dispatch waits for the next event, one removed during a
// dispatch is not called any more. ENTER_FRAME listeners of every dispatcher, on the
// stage or not, are called once per frame (dispatchEnterFrame).
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerHandle addEventListener(const std::string& type, Listener listener);
    // The listener runs only while guard is alive and is dropped once it has expired,
    // so a listener on the stage never calls into a window that is gone.
    ListenerHandle addEventListener(const std::string& type, std::weak_ptr<const void> guard, Listener listener);
    // Member-function form guarded by the owner: on(type, self, &Self::onClick).
    template <class T>
    ListenerHandle addEventListener(const std::string& type, const std::shared_ptr<T>& owner, void (T::*method)(Event&)) {
        std::weak_ptr<T> weak = owner;
        return addEventListener(type, std::weak_ptr<const void>(owner), [weak, method](Event& e) {
            if (auto o = weak.lock()) ((*o).*method)(e);
        });
    }
    // Registration that lasts as long as this dispatcher.
    void on(const std::string& type, Listener listener) { addEventListener(type, std::move(listener)).detach(); }

    // Removes every listener of the type (every listener at all when type is empty).
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;
    std::size_t listenerCount(const std::string& type) const;

    // Dispatches with this as target. Returns false when a listener prevented the
    // default action.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::string& type);

    // Sends ENTER_FRAME to every dispatcher with such a listener; called by the frame loop.
    static void dispatchEnterFrame();

    template <class T> std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(weak_from_this().lock()); }

protected:
    // Next object on the bubbling path (the display parent).
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    friend class ListenerTable;
    void callListeners(Event& event);
    std::shared_ptr<ListenerTable> table_;
};

} // namespace vaelgrim
