#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vaelgrim {

class BitmapData;

// One texture group: pictures by key (file name without extension) and nested groups
// by folder name. The root of the tree is mainRoot::Textures; a missing group or key
// reads as an empty group or nullptr, never throws.
//
//   mainRoot::Textures.group("Background").picture("Fog")
//   mainRoot::Textures["Surface"].picture("0")
//   mainRoot::Textures.find("MapObjects/Cities/3", "12")
class TextureGroup {
public:
    using Picture = std::shared_ptr<BitmapData>;

    const TextureGroup& group(std::string_view name) const;
    TextureGroup& groupOrCreate(std::string_view name);
    bool hasGroup(std::string_view name) const { return groups_.find(name) != groups_.end(); }

    const Picture& picture(std::string_view key) const;
    void set(std::string_view key, Picture picture);

    // Nested groups joined by "/", then the key.
    const Picture& find(std::string_view groupPath, std::string_view key) const;

    const TextureGroup& operator[](std::string_view name) const { return group(name); }

    const std::map<std::string, Picture, std::less<>>& pictures() const { return pictures_; }
    const std::map<std::string, TextureGroup, std::less<>>& groups() const { return groups_; }
    bool empty() const { return pictures_.empty() && groups_.empty(); }
    void clear() {
        pictures_.clear();
        groups_.clear();
        ++revision;
    }

    // Moves whenever a picture is stored or a tree cleared, anywhere.
    static inline std::uint64_t revision = 0;

    // Told the key of every picture asked for that the group lacks (find() names the
    // group path too), so the play-through tests can fail on a missing picture. Unset
    // in the game.
    static inline std::function<void(const std::string& key)> onMissing;

private:
    std::map<std::string, Picture, std::less<>> pictures_;
    std::map<std::string, TextureGroup, std::less<>> groups_;
};

} // namespace vaelgrim
