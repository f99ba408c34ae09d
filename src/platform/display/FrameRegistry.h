#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vaelgrim {

class EventDispatcher;

// Dispatchers that listen for ENTER_FRAME, in the order they started listening.
// Each entry carries a serial so an address reused by a new object is not mistaken
// for the old one in a snapshot.
class FrameRegistry {
public:
    struct Item {
        EventDispatcher* dispatcher;
        std::uint64_t serial;
    };
    static FrameRegistry& instance();

    void add(EventDispatcher* d);
    void remove(EventDispatcher* d);
    bool alive(const Item& item) const;
    std::vector<Item> snapshot() const;
    std::size_t size() const { return serials_.size(); }

private:
    std::uint64_t nextSerial_ = 1;
    std::unordered_map<EventDispatcher*, std::uint64_t> serials_;
    std::vector<Item> order_;
};

} // namespace vaelgrim
