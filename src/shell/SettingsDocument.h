#pragma once

#include "platform/core/XmlDocument.h"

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
    // UTF-8, no declaration; through FileSystem, so only inside the storage folder,
    // never over a read-only file and never half-written. A file that load() could
    // not read is first moved aside (Settings.damaged.xml, then -2, -3...) so none of
    // the player's values are lost; keptAs then names where it went.
    bool save(const std::string& path, std::string* error = nullptr, std::string* keptAs = nullptr);

    // Text of `Language` in the first child of the root, "" when absent.
    std::string language() const;
    // Writes into that same element, creating it (or the first child) when absent.
    void setLanguage(const std::string& name);

    const XmlDocument& document() const { return doc_; }

private:
    XmlDocument doc_;
    std::string damaged_; // the file load() refused, until it has been kept aside
};

} // namespace vaelgrim
