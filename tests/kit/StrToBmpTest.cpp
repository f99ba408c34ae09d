/*
 * Checks the square pictures that Tools::StrToBmp draws from a short text, and how it lowers the
 * size in the caller's TextFormat until the text fits. The format is passed on and changed in
 * place, so the tests read the size back from it.
 */
#include "kit/Tools.h"

#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

// Measures the text on one line in a field of its own, so the expected fit does not rest on the
// function being tested.
double naturalWidth(const std::string& text, const TextFormat& f) {
    TextField t;
    t.setAutoSize(TextFieldAutoSize::Left);
    t.setDefaultTextFormat(f);
    t.setText(text);
    return t.width();
}

bool anyOpaque(const BitmapData& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.alphaAt(x, y) > 0) return true;
    return false;
}

TEST(StrToBmp, TextThatFitsKeepsTheFormatsSizeAndIsDrawnCentred) {
    TextFormat f("Moyenage", 12, 0xFFFFFF);
    // The side of 40.8 is cut to 40 whole pixels.
    auto pic = Tools::StrToBmp("7", f, 40.8);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width(), 40);
    EXPECT_EQ(pic->height(), 40);
    EXPECT_EQ(*f.size, 12);
    EXPECT_EQ(pic->alphaAt(0, 0), 0);
    EXPECT_TRUE(anyOpaque(*pic));
}

TEST(StrToBmp, WideTextLowersTheSizeUntilItFitsAndLeavesItLowered) {
    TextFormat f("Moyenage", 30.6, 0xFFFFFF);
    const std::string text = "12345";
    ASSERT_GT(naturalWidth(text, f), 40);
    Tools::StrToBmp(text, f, 40);
    const double fitted = *f.size;
    EXPECT_LT(fitted, 30);
    EXPECT_EQ(fitted, static_cast<int>(fitted));
    EXPECT_LE(naturalWidth(text, f), 40);
    // One point more is already too wide, so the size found is the largest whole one that fits.
    TextFormat bigger = f;
    bigger.size = fitted + 1;
    EXPECT_GT(naturalWidth(text, bigger), 40);
    // A caller reusing the format starts the next text at the lowered size.
    Tools::StrToBmp("1", f, 40);
    EXPECT_EQ(*f.size, fitted);
}

TEST(StrToBmp, ShrinkingStopsAtOnePointAndThePictureIsNeverEmpty) {
    TextFormat f("Moyenage", 20, 0xFFFFFF);
    auto pic = Tools::StrToBmp("Очень длинная подпись, которая не влезет никогда", f, 3);
    EXPECT_EQ(*f.size, 1);
    EXPECT_EQ(pic->width(), 3);
    TextFormat g("Moyenage", 20, 0xFFFFFF);
    // A side of 0.4 would cut to 0 pixels; the picture is kept at 1 x 1.
    auto tiny = Tools::StrToBmp("99", g, 0.4);
    EXPECT_EQ(*g.size, 1);
    EXPECT_EQ(tiny->width(), 1);
    EXPECT_EQ(tiny->height(), 1);
}

} // namespace
} // namespace vaelgrim::test
