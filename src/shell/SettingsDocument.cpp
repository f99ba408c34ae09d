/*
 * Holds the settings as an XML document in memory, loads it from a file and writes it back. A load
 * that fails leaves the built-in defaults in the document, and a file that was there but could not
 * be used has its path remembered in damaged_. The next save to that same path first moves the old
 * file aside, so its contents are kept for the player instead of being overwritten.
 */
#include "shell/SettingsDocument.h"

#include "platform/core/FileSystem.h"

#include <fmt/format.h>

#include <filesystem>
#include <new>

namespace vaelgrim {

namespace {

// symlink_status does not follow links, so a link whose target is gone still counts as present and
// its name is not taken for free.
bool present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Settings.xml -> Settings.damaged.xml, or the first free Settings.damaged-N.xml.
std::filesystem::path asideName(const std::filesystem::path& file) {
    const std::string stem = file.stem().string(), ext = file.extension().string();
    std::filesystem::path p = file.parent_path() / (stem + ".damaged" + ext);
    // The unnumbered name is the first choice, so counting starts at 2.
    for (int n = 2; present(p); ++n) p = file.parent_path() / fmt::format("{}.damaged-{}{}", stem, n, ext);
    return p;
}

} // namespace

SettingsDocument::SettingsDocument() { reset(); }

const char* SettingsDocument::defaultText() {
    return "<Settings>\n"
           "  <mainRoot.mainSettings>\n"
           "    <Skin>Classic</Skin>\n"
           "    <Language>Russian</Language>\n"
           "    <Autosave />\n"
           "    <FastMove>0</FastMove>\n"
           "  </mainRoot.mainSettings>\n"
           "  <Sounds>\n"
           "    <Sounds>100</Sounds>\n"
           "    <Music>100</Music>\n"
           "  </Sounds>\n"
           "  <Graphics>\n"
           "    <Quality>3</Quality>\n"
           "    <FPS>0</FPS>\n"
           "    <Windowed>0</Windowed>\n"
           "  </Graphics>\n"
           "</Settings>\n";
}

void SettingsDocument::reset() { doc_.parse(defaultText()); }

SettingsDocument::LoadResult SettingsDocument::load(const std::string& path, std::string* error) {
    const FileSystem& files = FileSystem::instance();
    // A mark left by an earlier load must not carry over to this one.
    damaged_.clear();
    if (!present(path)) {
        reset();
        if (error) *error = "file does not exist: " + path;
        return LoadResult::Missing;
    }
    // Set before reading and cleared only at the end, so both failure returns in between leave the
    // file marked as damaged.
    damaged_ = path;
    Result<std::string> text = files.readText(path);
    if (!text) {
        reset();
        if (error) *error = text.error;
        return LoadResult::Unreadable;
    }
    XmlDocument parsed;
    Status s = parsed.parse(text.value);
    // A well-formed file whose root has no child is refused too, since language() reads from the
    // first group.
    if (!s || !parsed.root().child(0)) {
        reset();
        if (error) *error = s ? "no settings group in " + path : s.error;
        return LoadResult::Malformed;
    }
    doc_ = std::move(parsed);
    damaged_.clear();
    return LoadResult::Loaded;
}

bool SettingsDocument::save(const std::string& path, std::string* error, std::string* keptAs) {
    const FileSystem& files = FileSystem::instance();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    try {
        // This check and the conversion to text come before the move, so a failure in either
        // leaves the damaged file under its own name.
        if (Status s = files.checkReplaceable(path); !s) return fail(s.error);
        const std::string text = doc_.toString();
        if (damaged_ == path && present(path)) {
            const std::filesystem::path aside = asideName(path);
            if (Status s = files.move(path, aside); !s) return fail(s.error);
            // Cleared as soon as the move has worked: if the write below fails, a second save will
            // not move anything again. If the move itself fails, the mark stays and nothing is
            // written.
            damaged_.clear();
            if (keptAs) *keptAs = aside.string();
        }
        Status s = files.writeText(path, text);
        return s ? true : fail(s.error);
    } catch (const std::bad_alloc&) {
        return fail(path + ": not enough memory to write the settings");
    }
}

// The group is taken by position, so its name plays no part.
std::string SettingsDocument::language() const { return doc_.root().child(0).child("Language").text(); }

// Creates whatever is missing on the way down, root, first group, then the element. Only the
// document in memory changes; save() has to follow to keep it.
void SettingsDocument::setLanguage(const std::string& name) {
    XmlElement root = doc_.root();
    if (!root) {
        doc_ = XmlDocument::create("Settings");
        // The handle taken above belongs to the replaced document, so it is fetched anew.
        root = doc_.root();
    }
    XmlElement first = root.child(0);
    if (!first) first = root.appendChild("mainRoot.mainSettings");
    XmlElement lang = first.child("Language");
    if (!lang) lang = first.appendChild("Language");
    lang.setText(name);
}

} // namespace vaelgrim
