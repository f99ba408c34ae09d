#pragma once

#include "shell/LanguageTexts.h"

#include <string>
#include <vector>

namespace vaelgrim {

// The language files of the application folder's Languages/ and the rules for turning
// a name read from the settings into a file to open.
class LanguageFiles {
public:
    // Names of the entries whose extension is exactly "xml", the first ".xml" removed,
    // sorted so the picker's order does not depend on the file system.
    static std::vector<std::string> list(const std::string& languagePath);

    // A name is used as a file name only when it is plain (no separators, no dot
    // segments) and one of the listed languages.
    static bool isUsable(const std::string& name, const std::vector<std::string>& listed);

    // Reads the named language into texts; "" on success, else why the file cannot be
    // used. A file that parses but lacks the main menu's texts (an empty or foreign
    // document) would leave a blank game that cannot be started: it is refused too.
    static std::string read(const std::string& languagePath, const std::string& name,
                            const std::vector<std::string>& listed, LanguageTexts& texts);

    struct Choice {
        std::string language;            // "" when no file could be loaded
        LanguageTexts texts;             // empty texts when no file could be loaded
        std::vector<std::string> errors; // one line per file that was refused or failed
    };
    // The wanted language, else the default one, else any listed one, else empty texts.
    static Choice load(const std::string& languagePath, const std::string& wanted,
                       const std::string& defaultLanguage);

    static std::string fileOf(const std::string& languagePath, const std::string& name) {
        return languagePath + name + ".xml";
    }
};

} // namespace vaelgrim
