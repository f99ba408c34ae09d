/*
 * Exercises a number stepper: its bounds, its minus and plus buttons, the text format it shares
 * with the caller, and its layout with and without a caption. The fixture hides the caption so
 * that the buttons sit at fixed places for clicking, and counts change events. Assignments are
 * expected to stay silent, while clicks send an event when the value really moves.
 */
#include "kit/TUpDown.h"

#include "kit/Events.h"
#include "kit/KitFixture.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

class UpDownTest : public KitFixture {
protected:
    std::shared_ptr<TUpDown> s = stage->addChild(std::make_shared<TUpDown>());
    int changes = 0;

    void SetUp() override {
        s->setCaptionVisible(false);
        s->on(Events::ONCHANGE, [this](Event& e) {
            EXPECT_EQ(e.target(), s.get());
            ++changes;
        });
    }
    void minus() { click(25, 25); }
    // With the default height of 50 the second button starts after the first one's 50 and a gap of
    // 2.
    void plus() { click(52 + 25, 25); }
};

TEST_F(UpDownTest, NewStepperHoldsMinusOneAndAssigningItDoesNothing) {
    auto fresh = std::make_shared<TUpDown>();
    EXPECT_EQ(fresh->value(), -1);
    EXPECT_EQ(fresh->valueText->text(), "-1");
    EXPECT_FALSE(fresh->valueText->selectable());
    EXPECT_EQ(fresh->maxValue(), 100);
    EXPECT_EQ(fresh->minValue(), 0);
    EXPECT_EQ(fresh->step, 1);
    EXPECT_TRUE(fresh->captionVisible());
    EXPECT_DOUBLE_EQ(fresh->width(), 100);
    EXPECT_DOUBLE_EQ(fresh->height(), 50);
    // The starting -1 lies below the minimum of 0, yet assigning it again is no change, so it is
    // not clamped to 0.
    fresh->setValue(-1);
    EXPECT_EQ(fresh->valueText->text(), "-1");
}

TEST_F(UpDownTest, AssignmentsClampAndStaySilent) {
    struct Case {
        int min, max, assign, expect;
    } cases[] = {{0, 100, 150, 100}, {0, 100, -5, 0}, {0, 100, 42, 42}, {3, 10, 1, 3}, {3, 10, 11, 10}};
    // The rows share one stepper, so each starts from the value before it: 42 drops to 10 once the
    // maximum is 10, and assigning 1 then gives the minimum 3.
    for (auto c : cases) {
        s->setMaxValue(c.max);
        s->setMinValue(c.min);
        s->setValue(c.assign);
        EXPECT_EQ(s->value(), c.expect) << c.assign;
        EXPECT_EQ(s->valueText->text(), std::to_string(c.expect));
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(UpDownTest, LoweringTheBoundsPullsTheValueAlongSilently) {
    s->setValue(60);
    s->setMaxValue(40);
    EXPECT_EQ(s->value(), 40);
    EXPECT_EQ(s->valueText->text(), "40");
    // This minimum lies above the maximum of 40, and the value follows the bound that was set
    // last.
    s->setMinValue(45);
    EXPECT_EQ(s->value(), 45);
    EXPECT_EQ(changes, 0);
}

TEST_F(UpDownTest, ClicksStepWithinTheBoundsAndNotifyOnlyOnAChange) {
    s->setValue(98);
    s->step = 9;
    // 98 + 9 = 107 is cut to 100, which is still a change and sends one event; the next click
    // stays at 100 and sends none.
    plus();
    EXPECT_EQ(s->value(), 100);
    EXPECT_EQ(s->valueText->text(), "100");
    EXPECT_EQ(changes, 1);
    plus();
    EXPECT_EQ(s->value(), 100);
    EXPECT_EQ(changes, 1);
    s->setValue(0);
    minus();
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(changes, 1);
    // Minus at 0 does nothing, so only the plus from 0 to 9 adds to the count.
    minus();
    plus();
    EXPECT_EQ(s->value(), 9);
    EXPECT_EQ(changes, 2);
}

TEST_F(UpDownTest, SameFormatObjectWaitsForTheNextDifferentValue) {
    auto format = s->textFormat();
    s->setValue(5);
    const double before = s->valueText->textHeight();
    format->size = 40;
    // The stepper already holds this very object, so setting it again does not redraw, and neither
    // does the equal value 5. Only the 6 picks up the new size.
    s->setTextFormat(format);
    EXPECT_DOUBLE_EQ(s->valueText->textHeight(), before);
    s->setValue(5);
    EXPECT_DOUBLE_EQ(s->valueText->textHeight(), before);
    s->setValue(6);
    EXPECT_GT(s->valueText->textHeight(), before);
    EXPECT_EQ(s->valueText->defaultTextFormat().align, TextAlign::Center);
}

TEST_F(UpDownTest, AFontGrownAfterTheLastRedrawIsNotCut) {
    s->setWidth(260);
    s->setHeight(80);
    s->setValue(5);
    auto format = s->textFormat();
    format->size = 60;
    s->setValue(6); // no redraw follows
    auto& t = *s->valueText;
    EXPECT_GE(t.height(), t.textHeight());
    // The field has grown with the font and must still be centred in the height of 80.
    EXPECT_DOUBLE_EQ(t.y(), (80 - t.height()) / 2);
}

TEST_F(UpDownTest, ANewFormatGivesTheValueItsFaceThroughLaterValues) {
    auto format = std::make_shared<TextFormat>("Moyenage", 26, 0xFFFFFF);
    s->setTextFormat(format);
    EXPECT_EQ(s->valueText->defaultTextFormat().font, "Moyenage");
    EXPECT_EQ(s->caption->defaultTextFormat().font, "Moyenage");
    // Changed in place, the size reaches the field with the next value. The centring has to
    // survive as well, although this format names no alignment.
    format->size = 30;
    s->setValue(7);
    EXPECT_EQ(s->valueText->defaultTextFormat().font, "Moyenage");
    EXPECT_EQ(s->valueText->defaultTextFormat().size, 30);
    EXPECT_EQ(s->valueText->defaultTextFormat().align, TextAlign::Center);
}

TEST_F(UpDownTest, LayoutWithAndWithoutTheCaption) {
    s->setWidth(300);
    s->setHeight(40);
    // The buttons are squares of the height, 40, with gaps of 2: they start at 0 and 42, the value
    // at 84, and 300 - 84 = 216 is left for it.
    EXPECT_DOUBLE_EQ(s->minusButton()->x(), 0);
    EXPECT_DOUBLE_EQ(s->plusButton()->x(), 42);
    EXPECT_DOUBLE_EQ(s->valueText->x(), 84);
    EXPECT_DOUBLE_EQ(s->valueText->width(), 216);
    s->setCaptionVisible(true);
    EXPECT_TRUE(s->caption->visible());
    // Three squares of 40 and three gaps of 2 leave 174 for the caption. The minus button follows
    // at 174 + 2 = 176, and the value keeps one square of 40.
    EXPECT_DOUBLE_EQ(s->caption->width(), 300 - 120 - 6);
    EXPECT_DOUBLE_EQ(s->minusButton()->x(), 176);
    EXPECT_DOUBLE_EQ(s->plusButton()->x(), 218);
    EXPECT_DOUBLE_EQ(s->valueText->x(), 260);
    EXPECT_DOUBLE_EQ(s->valueText->width(), 40);
}

} // namespace
} // namespace vaelgrim::test
