/*
 * Checks how a text too wide for its place is first set smaller and then cut with an ellipsis, on
 * a bare text field and then inside three widgets. The line helper builds the field, and
 * expectCutFrom judges a cut by its ending, its head and its encoding. The same field is fitted
 * several times in a row, so the whole text has to survive a cut. The widget test never calls the
 * fitting itself and relies on repaint or setWidth to do it.
 */
#include "kit/Card.h"
#include "kit/CardA.h"
#include "kit/KitFixture.h"
#include "kit/TUpDown.h"
#include "kit/TextFit.h"
#include "platform/display/TextField.h"
#include "platform/display/Utf8.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

std::shared_ptr<TextField> line(const std::string& text, double size) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::Left);
    f->setDefaultTextFormat(TextFormat("Moyenage", size, 0xFFFFFF));
    f->setText(text);
    return f;
}

// What a cut text keeps is the start of the whole text, cut between characters.
void expectCutFrom(const std::string& shown, const std::string& full) {
    // Must stop here on failure, because the subtraction below would wrap around for a text
    // shorter than the three ellipsis bytes.
    ASSERT_TRUE(shown.ends_with(kEllipsis)) << shown;
    const std::string head = shown.substr(0, shown.size() - kEllipsis.size());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // an empty head passes too.
    EXPECT_EQ(full.rfind(head, 0), 0u) << shown;
    EXPECT_EQ(Utf8::encode(Utf8::decode(shown)), shown) << "cut inside a character";
}

TEST(TextFitTest, LeastSizeStaysReadable) {
    struct Case {
        double size, least;
    } cases[] = {{39, 24}, {26, 16}, {20, 12}, {15, 11}, {11, 11}, {8, 8}};
    // The expected values fit 60 percent of the size rounded up, at least 11 but no more than the
    // size itself: 39 gives 23.4 and so 24, 15 gives 9 and so 11, 8 stays 8.
    for (const auto& c : cases) EXPECT_EQ(TextFit::leastSize(c.size), c.least) << c.size;
}

TEST(TextFitTest, ShrinksToTheLeastSizeThenEndsWithAnEllipsis) {
    for (const std::string text : {"Raise the fallen from the old cemetery", "Поднять павших со старого кладбища"}) {
        auto f = line(text, 26);
        TextFit fit;
        fit.apply(*f, 800);
        EXPECT_EQ(f->text(), text) << "a text that fits stays as written";
        EXPECT_EQ(f->getTextFormat(0, 1).size.value_or(0), 26);
        fit.apply(*f, 120);
        // 16 is the least size for 26, so shrinking alone was not enough here and the text had to
        // be cut as well.
        EXPECT_EQ(f->getTextFormat(0, 1).size.value_or(0), 16);
        EXPECT_LE(f->textWidth(), 120);
        expectCutFrom(f->text(), text);
        // Given room again, the whole text comes back at its own size.
        fit.apply(*f, 2000);
        EXPECT_EQ(f->text(), text);
        EXPECT_EQ(f->getTextFormat(0, 1).size.value_or(0), 26);
        // A new text written by the screen is fitted from itself.
        f->setText("Crypt");
        fit.apply(*f, 120);
        EXPECT_EQ(f->text(), "Crypt");
    }
    auto f = line("Wide", 26);
    EXPECT_EQ(TextFit::ellipsize(*f, "Wide", 1), "") << "no room even for the ellipsis";
}

TEST(TextFitTest, CaptionsEndInsideTheirWidgets) {
    const std::string title = "Raise the fallen from the old cemetery";
    Stage stage(800, 600);
    auto card = stage.addChild(std::make_shared<Card>());
    card->caption->setDefaultTextFormat(TextFormat("Moyenage", 26, 0xFFFFFF));
    card->caption->setText(title);
    card->repaint();
    expectCutFrom(card->caption->text(), title);
    EXPECT_LE(card->caption->x() + card->caption->width(), card->width() - 3);
    // A hover redraw keeps the same cut, not a cut of the cut.
    const std::string shown = card->caption->text();
    card->repaint();
    EXPECT_EQ(card->caption->text(), shown);

    auto tile = stage.addChild(std::make_shared<CardA>());
    tile->setWidth(120);
    tile->caption->setDefaultTextFormat(TextFormat("Moyenage", 20, 0xFFFFFF));
    tile->caption->setText(title);
    tile->repaint();
    expectCutFrom(tile->caption->text(), title);
    EXPECT_LE(tile->caption->textWidth(), 120 - 8);

    auto stepper = stage.addChild(std::make_shared<TUpDown>());
    stepper->caption->setText(title);
    stepper->setWidth(300);
    expectCutFrom(stepper->caption->text(), title);
    // The 300 width less three times 50 and three times 4 leaves 138 for the caption.
    EXPECT_LE(stepper->caption->textWidth(), 300 - 3 * 50 - 3 * 4);
}

} // namespace
} // namespace vaelgrim::test
