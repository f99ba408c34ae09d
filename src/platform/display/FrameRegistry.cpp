/*
 * Pairs a map from dispatcher to serial with a list that keeps the order. snapshot returns a copy,
 * so listeners may add or remove entries while a caller walks it, provided it checks alive before
 * using each item.
 */
#include "platform/display/FrameRegistry.h"

#include <algorithm>

namespace vaelgrim {

FrameRegistry& FrameRegistry::instance() {
    // Never destroyed: dispatchers that die during static destruction still unregister.
    static auto* registry = new FrameRegistry;
    return *registry;
}

void FrameRegistry::add(EventDispatcher* d) {
    // A repeated add keeps the first place and serial; adding after a removal gives a new serial
    // at the end.
    if (serials_.count(d)) return;
    std::uint64_t s = nextSerial_++;
    serials_[d] = s;
    order_.push_back({d, s});
}

void FrameRegistry::remove(EventDispatcher* d) {
    auto it = serials_.find(d);
    if (it == serials_.end()) return;
    std::uint64_t s = it->second;
    serials_.erase(it);
    std::erase_if(order_, [&](const Item& i) { return i.dispatcher == d && i.serial == s; });
}

bool FrameRegistry::alive(const Item& item) const {
    auto it = serials_.find(item.dispatcher);
    return it != serials_.end() && it->second == item.serial;
}

std::vector<FrameRegistry::Item> FrameRegistry::snapshot() const { return order_; }

} // namespace vaelgrim
