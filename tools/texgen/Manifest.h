#pragma once

#include <map>
#include <string>
#include <vector>

namespace vaelgrim {

// One picture of the manifest: where it goes, how big it is and how it is drawn.
struct ManifestEntry {
    std::string group;    // folder below Textures, nested groups joined by "/"
    std::string key;      // file name without its extension
    std::string format;   // "png" or "jpg"
    int width = 0;
    int height = 0;
    std::string style;
    std::vector<std::string> icons;  // icon names joined by "+" in the file; empty for "-"
    std::map<std::string, std::string> options;
    int line = 0;

    std::string relativePath() const { return group + "/" + key + "." + format; }
    std::string option(const std::string& name, const std::string& fallback = "") const;
    double number(const std::string& name, double fallback) const;
};

// The manifest: one picture per line,
//   <group path> <key> <png|jpg> <W>x<H> <style> <icon[+icon...]|-> [name=value ...]
// '#' starts a comment.
class Manifest {
public:
    static Manifest read(const std::string& path);
    static Manifest parse(const std::string& text);

    const std::vector<ManifestEntry>& entries() const { return entries_; }
    const ManifestEntry* find(const std::string& group, const std::string& key) const;

private:
    std::vector<ManifestEntry> entries_;
};

}  // namespace vaelgrim
