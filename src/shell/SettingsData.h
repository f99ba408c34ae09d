#pragma once

#include <string>

namespace vaelgrim {

// What start-up learned about where things are and which language is in use
// (mainRoot::settingsData).
struct SettingsData {
    std::string Language;     // name of the current language file, without ".xml"
    std::string LanguagePath; // <application folder>/Languages/
    std::string TexturesPath; // <application folder>/Textures, no closing separator
};

} // namespace vaelgrim
