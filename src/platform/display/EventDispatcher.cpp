#include "platform/display/EventDispatcher.h"

#include "platform/core/Log.h"
#include "platform/display/FrameRegistry.h"
#include "platform/display/ListenerTable.h"

namespace vaelgrim {

EventDispatcher::EventDispatcher() : table_(std::make_shared<ListenerTable>(this)) {}

EventDispatcher::~EventDispatcher() {
    table_->orphan();
    FrameRegistry::instance().remove(this);
}

ListenerHandle EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    return ListenerHandle(table_, table_->add(type, std::move(listener), {}, false));
}

ListenerHandle EventDispatcher::addEventListener(const std::string& type, std::weak_ptr<const void> guard,
                                                 Listener listener) {
    return ListenerHandle(table_, table_->add(type, std::move(listener), std::move(guard), true));
}

void EventDispatcher::removeEventListeners(const std::string& type) { table_->removeType(type); }

bool EventDispatcher::hasEventListener(const std::string& type) const { return table_->count(type) > 0; }

std::size_t EventDispatcher::listenerCount(const std::string& type) const { return table_->count(type); }

bool EventDispatcher::dispatchEvent(const std::string& type) {
    Event e(type);
    return dispatchEvent(e);
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    event.propagationStopped_ = false;
    event.immediateStopped_ = false;
    event.defaultPrevented_ = false;

    // The path is fixed before any listener runs; holding the objects keeps them
    // alive when a listener takes them out of the tree.
    std::vector<EventDispatcher*> path{this};
    std::vector<std::shared_ptr<EventDispatcher>> keep{weak_from_this().lock()};
    if (event.bubbles()) {
        for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
            path.push_back(p);
            keep.push_back(p->weak_from_this().lock());
        }
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        event.phase_ = i == 0 ? Event::Phase::AtTarget : Event::Phase::Bubbling;
        event.currentTarget_ = path[i];
        event.reachedTarget(path[i]);
        path[i]->callListeners(event);
        if (event.propagationStopped_) break;
    }
    event.currentTarget_ = nullptr;
    event.phase_ = Event::Phase::None;
    return !event.defaultPrevented_;
}

void EventDispatcher::callListeners(Event& event) {
    std::shared_ptr<ListenerTable> table = table_; // survives this object's destruction
    for (const auto& entry : table->snapshot(event.type())) {
        if (entry->removed) continue;
        std::shared_ptr<const void> guard;
        if (entry->guarded) {
            guard = entry->guard.lock();
            if (!guard) continue;
        }
        Listener fn = entry->listener; // the entry may be removed while it runs
        // A failing handler (out of memory writing a file, say) is logged; it must not
        // take the frame loop, and with it the game, down.
        try {
            fn(event);
        } catch (const std::exception& e) {
            Log::error("A handler of \"{}\" failed: {}", event.type(), e.what());
        }
        if (event.immediateStopped_) break;
    }
}

void EventDispatcher::dispatchEnterFrame() {
    auto& registry = FrameRegistry::instance();
    for (const auto& item : registry.snapshot()) {
        if (!registry.alive(item)) continue; // removed by an earlier listener this frame
        auto keep = item.dispatcher->weak_from_this().lock();
        Event e(Event::ENTER_FRAME);
        item.dispatcher->dispatchEvent(e);
    }
}

} // namespace vaelgrim
