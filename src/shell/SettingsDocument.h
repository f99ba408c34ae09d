#pragma once

#include <pugixml.hpp>
#include <string>

namespace vaelgrim {

// Settings.xml: a root holding three groups; only `Language` of the first group
// matters to the program, and that group is found by position, not by name.
class SettingsDocument {
public:
    SettingsDocument(); // starts as the default document

    static const char* defaultText();
    void reset(); // back to the default document

    enum class LoadResult { Loaded, Missing, Unreadable, Malformed };
    // On anything but Loaded the document is the default one and error says why.
    LoadResult load(const std::string& path, std::string* error = nullptr);
    // Indented UTF-8, no declaration; through FileSystem, so only inside the storage
    // folder and never half-written.
    bool save(const std::string& path, std::string* error = nullptr) const;

    // Text of `Language` in the first child of the root, "" when absent.
    std::string language() const;
    // Writes into that same element, creating it (or the first child) when absent.
    void setLanguage(const std::string& name);

    const pugi::xml_document& document() const { return doc_; }

private:
    pugi::xml_document doc_;
};

} // namespace vaelgrim
