/*
 * Finds the language files of a folder and loads the first usable one. load() takes the listing
 * once and tries the wanted name, the default name and then the listed names in order. Each try
 * goes through read(), which checks the name against the listing before it builds a path, so a
 * name from the settings cannot lead outside the folder. A refusal becomes a message in the result
 * and the search goes on.
 */
#include "shell/LanguageFiles.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <utility>

namespace vaelgrim {

std::vector<std::string> LanguageFiles::list(const std::string& languagePath) {
    std::vector<std::string> names;
    std::vector<std::string> skipped;
    for (const DirEntry& e : FileSystem::instance().list(languagePath, &skipped).value) {
        if (e.isDirectory || e.path.extension().string() != ".xml") continue;
        std::string name = e.name;
        name.erase(name.find(".xml"), 4);
        if (!name.empty()) names.push_back(name);
    }
    for (const std::string& why : skipped) Log::warning("Language file skipped: {}", why);
    return names; // the listing comes sorted by name
}

bool LanguageFiles::isUsable(const std::string& name, const std::vector<std::string>& listed) {
    if (name.empty() || name == "." || name == "..") return false;
    // A zero byte is refused because a path passed on as a C string would end there and name
    // another file.
    if (name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) return false;
    return std::find(listed.begin(), listed.end(), name) != listed.end();
}

std::string LanguageFiles::read(const std::string& languagePath, const std::string& name,
                                const std::vector<std::string>& listed, LanguageTexts& texts) {
    if (!isUsable(name, listed))
        return "Language \"" + shortened(name) + "\" is not one of the files in " + languagePath;
    const std::string file = fileOf(languagePath, name);
    std::string error;
    // Parsing into a local object leaves the caller's texts as they were when the file is refused.
    LanguageTexts read;
    if (!LanguageTexts::loadFile(file, read, &error)) return file + ": " + error;
    for (const char* key : {"newGameButton", "loadGameButton", "quitButton"})
        if (const auto* text = read.node({"MainMenu", key}); !text || text->text().empty()) return file + ": holds no texts of the game (MainMenu." + key + " is missing)";
    texts = std::move(read);
    return {};
}

LanguageFiles::Choice LanguageFiles::load(const std::string& languagePath, const std::string& wanted,
                                          const std::string& defaultLanguage) {
    Choice c;
    const std::vector<std::string> listed = list(languagePath);
    std::vector<std::string> tried;
    auto attempt = [&](const std::string& name) {
        // A name is tried once: when the wanted and default names are equal, or turn up again in
        // the listing, the file is not read twice and its error is not reported twice.
        if (std::find(tried.begin(), tried.end(), name) != tried.end()) return false;
        tried.push_back(name);
        if (std::string error = read(languagePath, name, listed, c.texts); !error.empty()) {
            c.errors.push_back(std::move(error));
            return false;
        }
        c.language = name;
        return true;
    };
    if (attempt(wanted) || attempt(defaultLanguage)) return c;
    for (const std::string& name : listed)
        if (attempt(name)) return c;
    c.texts = LanguageTexts();
    return c;
}

} // namespace vaelgrim
