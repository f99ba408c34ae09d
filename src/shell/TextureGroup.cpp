/*
 * Looks up and stores pictures in a tree of named groups. Const lookups fall back to shared empty
 * objects, so chained calls work on missing names, while groupOrCreate() and set() grow the tree.
 */
#include "shell/TextureGroup.h"

#include <fmt/format.h>

namespace vaelgrim {

namespace {
// Static, because the lookups return references that must outlive the call.
const TextureGroup& emptyGroup() {
    static const TextureGroup g;
    return g;
}
const TextureGroup::Picture& noPicture() {
    static const TextureGroup::Picture p;
    return p;
}
} // namespace

const TextureGroup& TextureGroup::group(std::string_view name) const {
    auto it = groups_.find(name);
    return it == groups_.end() ? emptyGroup() : it->second;
}

TextureGroup& TextureGroup::groupOrCreate(std::string_view name) {
    auto it = groups_.find(name);
    if (it == groups_.end()) it = groups_.emplace(std::string(name), TextureGroup{}).first;
    return it->second;
}

const TextureGroup::Picture& TextureGroup::picture(std::string_view key) const {
    auto it = pictures_.find(key);
    if (it == pictures_.end() && onMissing) onMissing(std::string(key));
    return it == pictures_.end() ? noPicture() : it->second;
}

void TextureGroup::set(std::string_view key, Picture picture) {
    // Counts a replacement as well as a new key, so a reader comparing revisions notices both.
    ++revision;
    auto it = pictures_.find(key);
    if (it == pictures_.end()) pictures_.emplace(std::string(key), std::move(picture));
    else it->second = std::move(picture);
}

const TextureGroup::Picture& TextureGroup::find(std::string_view groupPath, std::string_view key) const {
    const std::string_view wholePath = groupPath;
    const TextureGroup* g = this;
    // "MapObjects/Cities/3" goes down three groups; an empty path stays at this one.
    while (!groupPath.empty()) {
        size_t slash = groupPath.find('/');
        g = &g->group(groupPath.substr(0, slash));
        if (slash == std::string_view::npos) break;
        groupPath.remove_prefix(slash + 1);
    }
    // Searches the map directly and not through picture(), so a miss is reported once, with the
    // whole path.
    auto it = g->pictures_.find(key);
    if (it == g->pictures_.end()) {
        if (onMissing) onMissing(fmt::format("{}/{}", wholePath, key));
        return noPicture();
    }
    return it->second;
}

} // namespace vaelgrim
