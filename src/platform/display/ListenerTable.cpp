/*
 * Stores a dispatcher's listeners in registration order and hands out snapshots that share the
 * entries. Removal erases an entry and also sets its removed flag, so whoever still holds a
 * snapshot can tell that it is gone. Listeners for ENTER_FRAME also put the owner into the
 * FrameRegistry, and erased() takes it out once the last of them has left.
 */
#include "platform/display/ListenerTable.h"

#include "platform/display/FrameRegistry.h"

#include <algorithm>

namespace vaelgrim {

std::uint64_t ListenerTable::add(const std::string& type, Listener listener, std::weak_ptr<const void> guard,
                                 bool guarded) {
    auto e = std::make_shared<Entry>();
    // Ids start at 1 and count up, so the 0 of an empty handle matches no entry.
    e->id = nextId_++;
    e->type = type;
    e->listener = std::move(listener);
    e->guard = std::move(guard);
    e->guarded = guarded;
    entries_.push_back(e);
    if (type == Event::ENTER_FRAME && owner_) FrameRegistry::instance().add(owner_);
    return e->id;
}

bool ListenerTable::remove(std::uint64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
    if (it == entries_.end()) return false;
    (*it)->removed = true;
    // Copied because erasing may free the entry, and erased() must run after the entry has left
    // the list.
    std::string type = (*it)->type;
    entries_.erase(it);
    erased(type);
    return true;
}

void ListenerTable::removeType(const std::string& type) {
    std::vector<std::string> types;
    std::erase_if(entries_, [&](const auto& e) {
        // An empty type matches every entry.
        if (!type.empty() && e->type != type) return false;
        e->removed = true;
        types.push_back(e->type);
        return true;
    });
    for (const auto& t : types) erased(t);
}

bool ListenerTable::contains(std::uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
}

std::size_t ListenerTable::count(const std::string& type) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        // An expired guarded entry stays stored until a snapshot of its type, so it is left out of
        // the count here.
        return e->type == type && !(e->guarded && e->guard.expired());
    }));
}

std::vector<std::shared_ptr<ListenerTable::Entry>> ListenerTable::snapshot(const std::string& type) {
    std::vector<std::shared_ptr<Entry>> out;
    bool expired = false;
    for (const auto& e : entries_) {
        if (e->type != type) continue;
        if (e->guarded && e->guard.expired()) {
            expired = true;
            continue;
        }
        out.push_back(e);
    }
    // Dropped in a second pass, since erasing inside the loop above would invalidate its
    // iterators.
    if (expired) {
        std::erase_if(entries_, [&](const auto& e) {
            if (e->type != type || !e->guarded || !e->guard.expired()) return false;
            e->removed = true;
            return true;
        });
        erased(type);
    }
    return out;
}

void ListenerTable::erased(const std::string& type) {
    if (type != Event::ENTER_FRAME || !owner_) return;
    bool any = std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->type == Event::ENTER_FRAME; });
    if (!any) FrameRegistry::instance().remove(owner_);
}

} // namespace vaelgrim
