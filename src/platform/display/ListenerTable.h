#pragma once

#include "platform/display/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

// The listeners of one dispatcher. Kept in a shared block so handles can find it
// without owning the dispatcher, and so a dispatch in progress survives the
// dispatcher being destroyed by one of its listeners.
class ListenerTable {
public:
    struct Entry {
        std::uint64_t id = 0;
        std::string type;
        Listener listener;
        std::weak_ptr<const void> guard;
        bool guarded = false;
        bool removed = false;
    };

    explicit ListenerTable(EventDispatcher* owner) : owner_(owner) {}

    std::uint64_t add(const std::string& type, Listener listener, std::weak_ptr<const void> guard, bool guarded);
    bool remove(std::uint64_t id);
    void removeType(const std::string& type);
    bool contains(std::uint64_t id) const;
    std::size_t count(const std::string& type) const;
    // Live entries of the type in registration order; guarded entries whose guard has
    // expired are dropped on the way.
    std::vector<std::shared_ptr<Entry>> snapshot(const std::string& type);

    EventDispatcher* owner() const { return owner_; }
    void orphan() { owner_ = nullptr; }

private:
    void erased(const std::string& type);
    EventDispatcher* owner_;
    std::uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace vaelgrim
