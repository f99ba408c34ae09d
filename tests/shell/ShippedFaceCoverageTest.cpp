#include "ShellTestSupport.h"
#include "shell/LanguageTexts.h"
#include "platform/display/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace vaelgrim;

// Every text of every shipped language draws in each face the screens set text in,
// without a glyph taken from another font: menus and titles in the title face, card
// descriptions and tables in the body faces.
TEST(ShippedTexts, EveryTextDrawsInEveryFaceWithoutFallback) {
    const char* data = std::getenv("VAELGRIM_DATA_DIR");
    ASSERT_NE(data, nullptr);
    shelltest::useRoots(data, "/nonexistent-storage");
    FontLibrary::ensureInitialized();
    ASSERT_TRUE(FontLibrary::usingBundledFonts());
    int languages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(data) + "/Languages")) {
        if (entry.path().extension() != ".xml") continue;
        ++languages;
        LanguageTexts texts;
        std::string error;
        ASSERT_TRUE(LanguageTexts::loadFile(entry.path().string(), texts, &error)) << error;
        std::function<void(const LanguageTexts::Node&, const std::string&)> walk =
            [&](const LanguageTexts::Node& node, const std::string& path) {
                if (!node.text().empty()) {
                    for (const char* face : {"Moyenage", "Calibri", ""}) {
                        const std::string family = FontLibrary::resolve(face);
                        EXPECT_TRUE(FontLibrary::covers(family, node.text()))
                            << entry.path().filename() << " " << path << " in " << family << ": " << node.text();
                    }
                }
                for (const auto& child : node) walk(child, path + "." + child.name());
            };
        walk(texts.root(), "");
        // The menu's own captions, the first thing a player reads.
        for (const char* key : {"newGameButton", "loadGameButton", "quitButton"})
            EXPECT_FALSE(texts.get("MainMenu", key).empty()) << entry.path().filename() << " " << key;
    }
    EXPECT_GE(languages, 2);
}
