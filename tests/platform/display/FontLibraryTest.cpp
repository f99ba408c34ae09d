/*
 * Checks that font face names asked for by callers resolve to usable families and that the chosen
 * face really changes the layout. The first test works on the library's name lookup and glyph
 * coverage, the second measures the same caption through two text fields.
 */
#include "platform/display/FontLibrary.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim {
namespace {

std::shared_ptr<TextField> field(const std::string& text) {
    auto tf = std::make_shared<TextField>();
    tf->setDefaultTextFormat(TextFormat("", 20, 0x000000));
    tf->setText(text);
    return tf;
}

TEST(FontLibraryTest, RequestedFacesMapToBundledFamiliesWithCyrillic) {
    FontLibrary::ensureInitialized();
    // An assertion rather than an expectation: the family names below hold only with the bundled
    // fonts, so going on without them would tell nothing.
    ASSERT_TRUE(FontLibrary::usingBundledFonts()) << "data/fonts not found through VAELGRIM_DATA_DIR";
    const std::string both =
        "Vaelgrim \xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0";
    for (const char* face : {"Moyenage", "Calibri", ""}) {
        std::string family = FontLibrary::resolve(face);
        EXPECT_TRUE(FontLibrary::covers(family, both)) << face << " -> " << family;
    }
    // A text cut inside a character is judged on its whole characters, never read past its end.
    EXPECT_TRUE(FontLibrary::covers(FontLibrary::resolve(""), "Vaelgrim \xD0"));
    EXPECT_EQ(FontLibrary::resolve("Moyenage"), "Old Standard TT");
    // The lower-case spelling must find the same face, so the lookup does not depend on case here.
    EXPECT_EQ(FontLibrary::resolve("calibri"), "Carlito");
    EXPECT_EQ(FontLibrary::resolve("No Such Face"), FontLibrary::defaultFamily());
}

TEST(FontLibraryTest, FacesMeasureDifferently) {
    auto a = field("The same caption");
    auto b = field("The same caption");
    // Only the font is set, so size and text stay equal and a width difference can come from the
    // face alone.
    TextFormat calibri;
    calibri.font = "Calibri";
    b->setTextFormat(calibri);
    EXPECT_NE(a->textWidth(), b->textWidth());
}

} // namespace
} // namespace vaelgrim
