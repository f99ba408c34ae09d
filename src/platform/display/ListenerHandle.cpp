/*
 * Ties one registration to the life of a move-only handle. The table is held weakly and locked at
 * each use, so a handle that outlives it does nothing, and a move empties its source so that only
 * the new holder can remove the entry.
 */
#include "platform/display/ListenerHandle.h"

#include "platform/display/ListenerTable.h"

namespace vaelgrim {

ListenerHandle::ListenerHandle(std::weak_ptr<ListenerTable> table, std::uint64_t id) : table_(std::move(table)), id_(id) {}

ListenerHandle::ListenerHandle(ListenerHandle&& other) noexcept : table_(std::move(other.table_)), id_(other.id_) {
    other.table_.reset();
    other.id_ = 0;
}

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& other) noexcept {
    if (this != &other) {
        // The registration held so far must go first, or overwriting the id would leave it with no
        // handle.
        cancel();
        table_ = std::move(other.table_);
        id_ = other.id_;
        other.table_.reset();
        other.id_ = 0;
    }
    return *this;
}

ListenerHandle::~ListenerHandle() { cancel(); }

void ListenerHandle::cancel() {
    if (auto t = table_.lock()) t->remove(id_);
    table_.reset();
    id_ = 0;
}

void ListenerHandle::detach() {
    table_.reset();
    id_ = 0;
}

bool ListenerHandle::active() const {
    auto t = table_.lock();
    return t && t->contains(id_);
}

} // namespace vaelgrim
