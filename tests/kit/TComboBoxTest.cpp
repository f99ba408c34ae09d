/*
 * Exercises a picker that steps through its entries with two arrows around a text. Clicks go
 * through the stage at the arrows' current places, and a counter records each change notice, which
 * separates silent calls, setter changes and arrow clicks from one another.
 */
#include "kit/TComboBox.h"

#include "kit/Events.h"
#include "kit/KitFixture.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

class ComboBoxTest : public KitFixture {
protected:
    std::shared_ptr<TComboBox> box = stage->addChild(std::make_shared<TComboBox>());
    int notices = 0;

    void listen() {
        box->on(Events::ONCOMBOBOXCHANGE, [this](Event& e) {
            EXPECT_EQ(e.target(), box.get());
            ++notices;
        });
    }
    // Listens only after the starting value is set, so that assignment is not counted and notices
    // begin at 0.
    void languages() {
        box->Items = {"English", "Russian"};
        box->setValue("Russian");
        listen();
    }
    void clickPrev() { click(25, 25); }
    // The arrow moves with the width of the text, so its place is read at the moment of each
    // click.
    void clickNext() { click(box->nextButton()->x() + 10, 25); }
};

TEST_F(ComboBoxTest, NewPickerShowsItsDefaults) {
    EXPECT_EQ(box->value(), "ComboBox");
    EXPECT_EQ(box->selectedItem(), -1);
    EXPECT_EQ(box->fontSize(), 15);
    EXPECT_EQ(box->fontColor(), 0xFFFFFFu);
    EXPECT_EQ(box->buttonColor(), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(box->height(), 50);
    EXPECT_EQ(box->valueField()->text(), "ComboBox");
    EXPECT_TRUE(box->prevButton()->buttonMode());
    EXPECT_TRUE(box->nextButton()->buttonMode());
}

TEST_F(ComboBoxTest, TextBoxFitsTheValueAndTheNextArrowFollowsIt) {
    box->setValue("Русский язык");
    auto& t = *box->valueField();
    EXPECT_DOUBLE_EQ(t.x(), 54);
    EXPECT_GE(t.width(), t.textWidth());
    EXPECT_DOUBLE_EQ(box->nextButton()->x(), t.x() + t.width() + 4);
    const double before = box->nextButton()->x();
    box->setFontSize(30.5);
    // The fraction of the font size is dropped, 30.5 becoming 30.
    EXPECT_EQ(box->fontSize(), 30);
    EXPECT_GT(box->nextButton()->x(), before);
}

TEST_F(ComboBoxTest, ArrowClicksNotifyOnceMoreAfterTheChange) {
    languages();
    EXPECT_EQ(box->selectedItem(), 1);
    clickNext(); // already the last entry
    EXPECT_EQ(box->value(), "Russian");
    // A click at the end of the list changes nothing but still sends its own notice. A click that
    // moves sends two, one for the change and one for the click.
    EXPECT_EQ(notices, 1);
    notices = 0;
    clickPrev();
    EXPECT_EQ(box->value(), "English");
    EXPECT_EQ(box->selectedItem(), 0);
    EXPECT_EQ(notices, 2);
    notices = 0;
    clickPrev();
    EXPECT_EQ(box->value(), "English");
    EXPECT_EQ(notices, 1);
}

TEST_F(ComboBoxTest, ValueOutsideTheEntriesThenEitherArrowShowsTheFirst) {
    languages();
    box->setValue("Deutsch");
    EXPECT_EQ(box->selectedItem(), -1);
    EXPECT_EQ(box->valueField()->text(), "Deutsch");
    // From index -1 the next arrow goes to entry 0, and the previous arrow stops at entry 0 too.
    clickNext();
    EXPECT_EQ(box->value(), "English");
    box->setValue("Deutsch");
    clickPrev();
    EXPECT_EQ(box->value(), "English");
}

TEST_F(ComboBoxTest, SettersNotifyOnlyOnAChange) {
    languages();
    box->setValue("Russian");
    box->setSelectedItem(1);
    EXPECT_EQ(notices, 0);
    box->setSelectedItem(0);
    EXPECT_EQ(notices, 1);
    box->setSelectedItem(7); // clamped to the last entry
    EXPECT_EQ(box->value(), "Russian");
    EXPECT_EQ(notices, 2);
}

TEST_F(ComboBoxTest, ClickWithoutEntriesDoesNothing) {
    listen();
    clickNext();
    clickPrev();
    // Unlike a click at the end of a filled list, one on an empty list sends no notice at all.
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(box->value(), "ComboBox");
    EXPECT_EQ(box->selectedItem(), -1);
}

TEST_F(ComboBoxTest, EmptyValueHidesTheTextOnlyUntilTheNextValue) {
    languages();
    box->setValue("");
    // An empty value takes the field out of the picker, and the next arrow closes up to 54, where
    // the text would begin.
    EXPECT_EQ(box->valueField()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(box->nextButton()->x(), 54);
    box->setValue("English");
    EXPECT_EQ(box->valueField()->parent(), box.get());
    EXPECT_EQ(box->valueField()->text(), "English");
    EXPECT_DOUBLE_EQ(box->nextButton()->x(), box->valueField()->x() + box->valueField()->width() + 4);
}

} // namespace
} // namespace vaelgrim::test
