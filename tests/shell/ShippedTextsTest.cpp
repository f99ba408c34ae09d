/*
 * Loads the English and Russian text files below the folder named by VAELGRIM_DATA_DIR, and checks
 * that a fixed list of keys has text in both and that two messages keep their placeholders.
 */
#include "ShellTestSupport.h"
#include "shell/LanguageTexts.h"

#include <gtest/gtest.h>

using namespace vaelgrim;

// Every text the shell shows exists in each shipped language.
TEST(ShippedTexts, ShellKeysExistInEveryLanguage) {
    const char* data = std::getenv("VAELGRIM_DATA_DIR");
    // Stops here when the variable is unset, since the lines below build strings from the pointer.
    ASSERT_NE(data, nullptr);
    shelltest::useRoots(data, "/nonexistent-storage");
    for (const char* language : {"English", "Russian"}) {
        LanguageTexts texts;
        std::string error;
        ASSERT_TRUE(LanguageTexts::loadFile(std::string(data) + "/Languages/" + language + ".xml", texts, &error))
            << error;
        for (const char* path : {"MainMenu.newGameButton", "MainMenu.loadGameButton", "MainMenu.quitButton",
                                 "MainMenu.saveGameButton", "Buttons.Button7", "Buttons.Button23",
                                 "Shell.languageFallback", "Shell.settingsUnreadable", "Shell.houseBanner",
                                 "Shell.messageCaption"})
            EXPECT_FALSE(texts.get(path).empty()) << language << ": " << path;
        // A translation that dropped the placeholder would still pass the check for empty text, so
        // it is looked for separately.
        EXPECT_NE(texts.get("Shell.languageFallback").find("%Used"), std::string::npos) << language;
        EXPECT_NE(texts.get("Shell.settingsUnreadable").find("%Error"), std::string::npos) << language;
    }
}
