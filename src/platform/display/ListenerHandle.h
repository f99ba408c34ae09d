#pragma once

#include <cstdint>
#include <memory>

namespace vaelgrim {

class ListenerTable;

// Owns one listener registration: destroying the handle or calling cancel() removes
// the listener; destroying the dispatcher makes the handle inert. detach() gives the
// registration to the dispatcher for the rest of its life.
class [[nodiscard]] ListenerHandle {
public:
    ListenerHandle() = default;
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;
    ListenerHandle(ListenerHandle&& other) noexcept;
    ListenerHandle& operator=(ListenerHandle&& other) noexcept;
    ~ListenerHandle();

    void cancel();
    void detach();
    // True while the listener is still registered.
    bool active() const;

private:
    friend class EventDispatcher;
    ListenerHandle(std::weak_ptr<ListenerTable> table, std::uint64_t id);
    std::weak_ptr<ListenerTable> table_;
    std::uint64_t id_ = 0;
};

} // namespace vaelgrim
