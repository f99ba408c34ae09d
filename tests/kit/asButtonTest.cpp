/*
 * Tests the button through its setters, its read-back sizes, its drawn pixels and the clicks it
 * receives. Setters compare with the stored value first and redraw only on a change, and several
 * tests use a changed width or colour just to force a full redraw. The size read back can differ
 * from the size set, since the border and a tall caption box add to it. Caption fitting is checked
 * against boxAt, which measures the same text in a plain field, so the button is not its own
 * yardstick.
 */
#include "kit/asButton.h"

#include "kit/KitFixture.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

using ButtonTest = KitFixture;

std::shared_ptr<BitmapData> solid(uint32_t argb) { return BitmapData::create(8, 8, argb); }

// Draws the button by itself into a fresh bitmap, so x and y are the button's own coordinates and
// the stage plays no part.
uint32_t pixelOf(const std::shared_ptr<asButton>& b, int x, int y) {
    BitmapData shot(120, 40);
    shot.draw(*b);
    return shot.getPixel32(x, y);
}

TEST_F(ButtonTest, NewButtonHasTheDefaultLookAndReadsBackItsStroke) {
    auto b = std::make_shared<asButton>();
    EXPECT_EQ(b->caption(), "Кнопка");
    EXPECT_EQ(b->fontName(), "Calibri");
    EXPECT_EQ(b->fontSize(), 15);
    EXPECT_EQ(b->fontColor(), 0xCCCCCCu);
    EXPECT_EQ(b->backgroundColor(), 0x333333u);
    EXPECT_EQ(b->borderColor(), 0x333333u);
    EXPECT_EQ(b->borderSize(), 2);
    ASSERT_NE(b->captionField(), nullptr);
    EXPECT_EQ(b->captionField()->name(), "Caption");
    EXPECT_EQ(b->captionField()->text(), "Кнопка");
    EXPECT_FALSE(b->captionField()->selectable());
    // Half the 2-pixel border lies outside the 100 x 25 rectangle on each side.
    EXPECT_DOUBLE_EQ(b->width(), 102);
    EXPECT_DOUBLE_EQ(b->height(), 27);
    EXPECT_TRUE(b->UserData.empty());
}

TEST_F(ButtonTest, NoBorderOrTransparentReadsBackTheOwnSize) {
    auto b = std::make_shared<asButton>();
    // Without a stroke nothing lies outside the rectangle, so the size reads back as set; a
    // transparent button keeps a border size but reads back the same way.
    b->setBorderSize(0);
    EXPECT_DOUBLE_EQ(b->width(), 100);
    EXPECT_DOUBLE_EQ(b->height(), 25);
    auto t = std::make_shared<asButton>();
    t->setTransparent(true);
    EXPECT_DOUBLE_EQ(t->width(), 100);
    EXPECT_DOUBLE_EQ(t->height(), 25);
}

TEST_F(ButtonTest, EqualValuesCauseNoRedraw) {
    auto b = std::make_shared<asButton>();
    const int before = b->redrawCount();
    b->setCaption("Кнопка");
    b->setWidth(100);
    b->setHeight(25);
    b->setFontName("Calibri");
    // 15.7 is cut to the stored 15 before the comparison, otherwise this call would redraw.
    b->setFontSize(15.7);
    b->setFontColor(0xCCCCCC);
    b->setBackgroundColor(0x333333);
    b->setBorderColor(0x333333);
    b->setBorderSize(2);
    b->setTransparent(false);
    b->setAutosize(false);
    b->setCaptionAutoSize(false);
    b->setSelectedBackgroundColor(0x0099CC);
    b->setFocusedFontColor(0x0099CC);
    EXPECT_EQ(b->redrawCount(), before);
    b->setCaption("");
    // The count is taken after the first clearing, so it is the second empty caption that must
    // cause no redraw, although there is no caption box left to compare with.
    const int cleared = b->redrawCount();
    b->setCaption("");
    EXPECT_EQ(b->redrawCount(), cleared);
}

TEST_F(ButtonTest, EmptyCaptionRemovesTheBoxAndANewCaptionBuildsOne) {
    auto b = std::make_shared<asButton>();
    b->setCaption("");
    EXPECT_EQ(b->captionField(), nullptr);
    EXPECT_EQ(b->getChildByName("Caption"), nullptr);
    b->setCaption("Войти");
    ASSERT_NE(b->captionField(), nullptr);
    EXPECT_EQ(b->captionField()->text(), "Войти");
    EXPECT_EQ(b->getChildByName("Caption"), b->captionField());
}

TEST_F(ButtonTest, FractionalFontSizeIsCutAndShownColoursAreOnlyStored) {
    auto b = std::make_shared<asButton>();
    b->setFontSize(26.9);
    EXPECT_EQ(b->fontSize(), 26);
    // The point lies near the left edge at half height, where the background is expected rather
    // than the caption letters.
    const uint32_t centre = pixelOf(b, 3, 12);
    b->setSelectedBackgroundColor(0xFF0000);
    b->setFocusedBackgroundColor(0x00FF00);
    b->setSelectedFontColor(0x0000FF);
    EXPECT_EQ(b->selectedBackgroundColor(), 0xFF0000u);
    EXPECT_EQ(b->focusedBackgroundColor(), 0x00FF00u);
    EXPECT_EQ(b->selectedFontColor(), 0x0000FFu);
    EXPECT_EQ(pixelOf(b, 3, 12), centre);
}

TEST_F(ButtonTest, ChildrenTakeNoPointerEventsSoTheButtonIsTheTarget) {
    auto b = stage->addChild(std::make_shared<asButton>());
    b->UserData.set("ID", 7);
    auto extra = std::make_shared<Sprite>();
    extra->graphics().beginFill(0xFF0000);
    extra->graphics().drawRect(0, 0, 10, 10);
    b->addChild(extra);
    int64_t seen = 0;
    b->on(MouseEvent::CLICK, [&](Event& e) { seen = e.targetAs<asButton>()->UserData["ID"].asInt(); });
    click(50, 12); // over the caption
    EXPECT_EQ(seen, 7);
    // Reset so that the second click cannot pass on the value left by the first.
    seen = 0;
    click(5, 5); // over the added child
    EXPECT_EQ(seen, 7);
    EXPECT_FALSE(b->useHandCursor());
}

TEST_F(ButtonTest, TransparentButtonShowsOnlyThePictureAndTakesClicksEverywhere) {
    auto b = stage->addChild(std::make_shared<asButton>());
    b->setCaption("");
    b->setTransparent(true);
    // The top byte of the pixel is alpha; 0 means that nothing was painted there.
    EXPECT_EQ(pixelOf(b, 50, 12) >> 24, 0u);
    b->setBitmap(solid(0xFFFF0000));
    EXPECT_EQ(pixelOf(b, 50, 12), 0xFFFF0000u);
    // Clicks near two opposite corners must hit as well, so the hit area is the rectangle of the
    // button and does not depend on a visible background.
    EXPECT_EQ(stage->hitTarget({2, 2}), b);
    EXPECT_EQ(stage->hitTarget({98, 23}), b);
}

TEST_F(ButtonTest, PictureIsSharedAndADirectReplacementShowsAtTheNextFullRedraw) {
    auto b = std::make_shared<asButton>();
    b->setCaption("");
    auto red = solid(0xFFFF0000);
    b->setBitmap(red);
    EXPECT_EQ(b->bm, red);
    EXPECT_EQ(pixelOf(b, 50, 12), 0xFFFF0000u);
    // Assigning the member swaps the pointer without a redraw, so the old picture stays on screen.
    b->bm = solid(0xFF0000FF);
    EXPECT_EQ(pixelOf(b, 50, 12), 0xFFFF0000u);
    // The width has to differ from the current 100, because an equal value would be skipped and
    // the blue picture would not appear.
    b->setWidth(101);
    EXPECT_EQ(pixelOf(b, 50, 12), 0xFF0000FFu);
    b->setBitmap(nullptr);
    EXPECT_EQ(pixelOf(b, 50, 12), 0xFF333333u);
}

TEST_F(ButtonTest, GrowingTheFontGrowsTheReadBackHeightOnlyOnceTheBoxIsTaller) {
    auto b = std::make_shared<asButton>();
    b->setCaption("Ж");
    bool grew = false;
    for (int size = 5; size <= 61; size += 2) {
        b->setFontSize(size);
        const double box = b->captionField()->height();
        // 27 is the height of 25 plus the 2-pixel border. Up to there the box stays inside the
        // height already read back; a box of 30 would make the button read back 30.
        if (box <= 27) {
            EXPECT_DOUBLE_EQ(b->height(), 27) << size;
        } else {
            EXPECT_DOUBLE_EQ(b->height(), box) << size;
            grew = true;
        }
    }
    // Proves that the loop reached the taller branch; without it the test could pass with small
    // boxes alone.
    EXPECT_TRUE(grew);
}

// The natural box of a text at a size, measured independently of the button.
std::pair<double, double> boxAt(const std::string& text, int size) {
    TextField t;
    t.setAutoSize(TextFieldAutoSize::Left);
    TextFormat f;
    f.font = "Calibri";
    f.size = size;
    t.setDefaultTextFormat(f);
    t.setText(text);
    return {t.width(), t.height()};
}

// Fitting tries odd font sizes and keeps the largest whose box is under 90 percent of the button
// both ways. For 200 by 50 the box must stay below 180 by 45.
TEST_F(ButtonTest, CaptionAutoSizeFitsTheLargestOddSizeAndRefitsOnResize) {
    auto b = std::make_shared<asButton>();
    b->setWidth(200);
    b->setHeight(50);
    b->setCaption("Новая игра");
    b->setCaptionAutoSize(true);
    auto check = [&](double w, double h) {
        const int s = b->shownFontSize();
        auto [fw, fh] = boxAt("Новая игра", s);
        auto [nw, nh] = boxAt("Новая игра", s + 2);
        EXPECT_EQ(s % 2, 1);
        EXPECT_TRUE(fw < 0.9 * w && fh < 0.9 * h) << s;
        // The next odd size must break at least one of the two limits, which proves that the size
        // found is the largest and not merely one that fits.
        EXPECT_FALSE(nw < 0.9 * w && nh < 0.9 * h) << s;
        EXPECT_NEAR(b->captionField()->x(), (w - b->captionField()->width()) / 2, 1e-9);
    };
    check(200, 50);
    const int first = b->shownFontSize();
    // Height and width change in separate calls, so the fit has to be made anew after each; the
    // final check uses both new values.
    b->setHeight(100);
    b->setWidth(400);
    check(400, 100);
    EXPECT_GT(b->shownFontSize(), first);
    // The size asked for stays as set; the fitted size is reported apart by shownFontSize.
    EXPECT_EQ(b->fontSize(), 15);
}

TEST_F(ButtonTest, CaptionThatFitsNowhereStaysAtTheSmallestSize) {
    auto b = std::make_shared<asButton>();
    b->setWidth(6);
    b->setHeight(4);
    b->setCaption("A caption far too long for the button");
    b->setCaptionAutoSize(true);
    // The limits here are 5.4 by 3.6, which the text cannot meet, so the search ends at size 1 and
    // still keeps a caption box.
    EXPECT_EQ(b->shownFontSize(), 1);
    ASSERT_NE(b->captionField(), nullptr);
    EXPECT_GT(b->captionField()->height(), 0);
}

TEST_F(ButtonTest, AutosizeTakesTheCaptionBoxSizeAtTheNextFullRedraw) {
    auto b = std::make_shared<asButton>();
    b->setCaption("Выход из игры");
    b->setAutosize(true);
    // The size comes from the caption as last built, so a further full redraw settles it.
    b->setBackgroundColor(0x111111);
    const double boxW = b->captionField()->width(), boxH = b->captionField()->height();
    // The width gains 2 over the caption box while the height takes the box as it is. These are
    // the button's own sizes, before any stroke is added to them.
    EXPECT_DOUBLE_EQ(b->ownWidth(), boxW + 2);
    EXPECT_DOUBLE_EQ(b->ownHeight(), boxH);
}

} // namespace
} // namespace vaelgrim::test
