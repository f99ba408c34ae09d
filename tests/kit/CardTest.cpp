/*
 * Checks the two card widgets, Card and CardA, through their measured layout, their redraw
 * counters and single pixels of the drawn result. Setters redraw a card at once when a value
 * really changes, while changes made straight to its text fields wait for the next redraw. Images
 * handed over as backgrounds are copied, so later edits of the source must not show. The two
 * widgets part ways on a null icon: Card keeps the old one, CardA drops it.
 */
#include "kit/Card.h"
#include "kit/CardA.h"

#include "kit/KitFixture.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

using CardTest = KitFixture;

// Draws the object into a fresh bitmap a little larger than the default 300 x 150 card, so x and y
// are the card's own coordinates and must stay below 320 and 170.
uint32_t pixelOf(const DisplayObject& o, int x, int y) {
    BitmapData shot(320, 170);
    shot.draw(o);
    return shot.getPixel32(x, y);
}

std::shared_ptr<BitmapData> solid(uint32_t argb, int w = 10, int h = 10) { return BitmapData::create(w, h, argb); }

TEST_F(CardTest, NewCardIsABlackPanelWithAnEmptyRing) {
    auto c = std::make_shared<Card>();
    EXPECT_DOUBLE_EQ(c->width(), 300);
    EXPECT_DOUBLE_EQ(c->height(), 150);
    EXPECT_EQ(c->borderWidth(), 3);
    EXPECT_EQ(c->mainIconRadius(), 30);
    EXPECT_EQ(c->caption->name(), "caption");
    EXPECT_FALSE(c->caption->selectable());
    EXPECT_FALSE(c->UserData.has_value());
    // The icon area is the last child and therefore lies on top of the texts and the background.
    EXPECT_EQ(c->getChildAt(c->numChildren() - 1), c->iconArea());
    EXPECT_EQ(c->iconArea()->name(), "mainIconSprite");
    // The ring is centred at (33, 75): its 3-pixel line crosses x = 3 and x = 63.
    EXPECT_EQ(pixelOf(*c, 63, 75), 0xFFCCCCCCu);
    EXPECT_EQ(pixelOf(*c, 33, 75), 0xFF000000u);
    EXPECT_EQ(pixelOf(*c, 150, 75), 0xFF000000u);
}

TEST_F(CardTest, CaptionAndDescriptionFollowTheIcon) {
    auto c = std::make_shared<Card>();
    c->caption->setText("Кладбище");
    // Widths lose their fraction: 320.9 becomes 320, and the description gets what is left beside
    // the icon, 320 - 69 = 251.
    c->setWidth(320.9);
    EXPECT_DOUBLE_EQ(c->width(), 320);
    EXPECT_DOUBLE_EQ(c->caption->x(), 68);
    EXPECT_DOUBLE_EQ(c->description->x(), 68);
    EXPECT_DOUBLE_EQ(c->description->y(), c->caption->y() + c->caption->height());
    EXPECT_DOUBLE_EQ(c->description->width(), 320 - 69);
    // Without a ring the texts move to the left edge.
    c->setMainIconRadius(0);
    EXPECT_DOUBLE_EQ(c->caption->x(), 0);
    EXPECT_DOUBLE_EQ(c->description->x(), 0);
}

TEST_F(CardTest, LayoutFollowsTextOnlyAtTheNextRedrawIncludingHover) {
    auto c = stage->addChild(std::make_shared<Card>());
    c->caption->setText("Одна строка");
    const double first = c->description->y();
    TextFormat big;
    big.size = 60;
    c->caption->setTextFormat(big);
    // The larger caption has not moved the description yet, because a format set on the text field
    // does not redraw the card; the hover below does.
    EXPECT_DOUBLE_EQ(c->description->y(), first);
    stage->pointerMove(150, 75); // the pointer enters the card
    EXPECT_GT(c->description->y(), first);
    // With this flag a redraw leaves the caption where the caller put it; setColor serves only to
    // force that redraw.
    c->customCaptionPos = true;
    c->caption->setX(200);
    c->setColor(0x111111);
    EXPECT_DOUBLE_EQ(c->caption->x(), 200);
}

TEST_F(CardTest, SelectedRedrawsEveryTimeAndEqualValuesDoNot) {
    auto c = std::make_shared<Card>();
    int n = c->redrawCount();
    // Each value equals the current one, 300.5 after being cut to 300, so none of the five calls
    // may redraw.
    c->setColor(0);
    c->setWidth(300.5);
    c->setBorderWidth(3);
    c->setGrayed(false);
    c->setStretchMode("none");
    EXPECT_EQ(c->redrawCount(), n);
    c->setSelected(true);
    c->setSelected(true);
    EXPECT_EQ(c->redrawCount(), n + 2);
    EXPECT_EQ(pixelOf(*c, 150, 75), 0xFF2C2C42u);
    // The focus colour must not replace the selection colour while the card is selected.
    c->setFocusedColor(0xFF0000);
    EXPECT_EQ(pixelOf(*c, 150, 75), 0xFF2C2C42u);
}

TEST_F(CardTest, BackgroundIsAPrivateCopyCoversTheSelectionAndGreysWithoutTouchingTheTexture) {
    auto c = std::make_shared<Card>();
    c->setMainIconRadius(0);
    auto texture = solid(0xFFFF0000, 300, 150);
    c->setStretchMode("FullStretch");
    c->setBackgroundImage(texture);
    c->setSelected(true);
    EXPECT_EQ(pixelOf(*c, 150, 75), 0xFFFF0000u);
    // The source turns green after it was handed over; the redraw by setSelected still shows red,
    // so the card draws from its own copy.
    texture->fillRect(texture->rect(), 0xFF00FF00);
    c->setSelected(false);
    EXPECT_EQ(pixelOf(*c, 150, 75), 0xFFFF0000u);
    c->setGrayed(true);
    const uint32_t grey = pixelOf(*c, 150, 75);
    const uint32_t r = (grey >> 16) & 0xFF, g = (grey >> 8) & 0xFF, b = grey & 0xFF;
    EXPECT_EQ(r, g);
    EXPECT_EQ(g, b);
    // Red is greyed by its weight alone: 0.2225 * 255 = 56.7, so 56 to 58 pass.
    EXPECT_NEAR(double(r), 0.2225 * 255, 1.5);
    EXPECT_EQ(texture->getPixel32(5, 5), 0xFF00FF00u);
    // Null leaves the present background in place, still grey.
    c->setBackgroundImage(nullptr);
    EXPECT_EQ(pixelOf(*c, 150, 75), grey);
}

TEST_F(CardTest, IconStaysInColourAndNullIsIgnored) {
    auto c = std::make_shared<Card>();
    c->setBackgroundImage(solid(0xFF0000FF, 300, 150));
    c->setStretchMode("FullStretch");
    c->setBitmap(solid(0xFFFF0000));
    c->setGrayed(true);
    // The ring's centre shows the icon in full red, so greying stops at the background.
    EXPECT_EQ(pixelOf(*c, 33, 75), 0xFFFF0000u);
    c->setBitmap(nullptr);
    EXPECT_EQ(pixelOf(*c, 33, 75), 0xFFFF0000u);
}

TEST_F(CardTest, ClicksOnTextsReportTheCard) {
    auto c = stage->addChild(std::make_shared<Card>());
    c->UserData = Record{{"ID", 3}};
    c->caption->setText("Caption over the card");
    DisplayObject* target = nullptr;
    c->on(MouseEvent::CLICK, [&](Event& e) { target = e.targetAs<DisplayObject>(); });
    // The point lies on the caption, yet the event's target must be the card, so that listeners
    // can read UserData from it.
    click(c->caption->x() + 5, c->caption->y() + 5);
    EXPECT_EQ(target, c.get());
    EXPECT_TRUE(c->buttonMode());
}

TEST_F(CardTest, TileLaysOutItsCaptionAndIcon) {
    auto t = std::make_shared<CardA>();
    EXPECT_DOUBLE_EQ(t->width(), 300);
    EXPECT_DOUBLE_EQ(t->height(), 150);
    // With a height of 54 the caption sits at 54 - 17 - 4 = 33 and spans 100 - 2 * 4 = 92. The
    // icon takes the space above it: a side of 33 - 4 = 29, centred at (100 - 29) / 2 = 35.5.
    t->setWidth(100.7);
    t->setHeight(54);
    EXPECT_DOUBLE_EQ(t->width(), 100);
    EXPECT_DOUBLE_EQ(t->caption->y(), 33);
    EXPECT_DOUBLE_EQ(t->caption->height(), 17);
    EXPECT_DOUBLE_EQ(t->caption->x(), 4);
    EXPECT_DOUBLE_EQ(t->caption->width(), 92);
    t->setBitmap(solid(0xFFFF0000));
    // A 29 x 29 square at x = 35.5, y = 0.
    EXPECT_EQ(pixelOf(*t, 37, 1), 0xFFFF0000u);
    EXPECT_EQ(pixelOf(*t, 63, 27), 0xFFFF0000u);
    EXPECT_NE(pixelOf(*t, 34, 10), 0xFFFF0000u);
    EXPECT_NE(pixelOf(*t, 66, 10), 0xFFFF0000u);
    // Here null removes the icon, unlike in Card, where it is ignored.
    t->setBitmap(nullptr);
    EXPECT_EQ(t->icon(), nullptr);
    EXPECT_NE(pixelOf(*t, 50, 10), 0xFFFF0000u);
}

TEST_F(CardTest, TileBackgroundIsACopyAndNullIsIgnored) {
    auto t = std::make_shared<CardA>();
    auto texture = solid(0xFF00FF00, 30, 15);
    t->setBackgroundBitmap(texture);
    auto copy = t->getBackgroundBitmap();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, texture);
    texture->fillRect(texture->rect(), 0xFFFF0000);
    EXPECT_EQ(pixelOf(*t, 150, 75), 0xFF00FF00u);
    t->setBackgroundBitmap(nullptr);
    // The same pointer comes back, so null neither clears the background nor makes a new copy.
    EXPECT_EQ(t->getBackgroundBitmap(), copy);
    const int n = t->redrawCount();
    // Black and 300 are the values the tile already has, so the counter must stand still.
    t->setColor(0);
    t->setWidth(300);
    EXPECT_EQ(t->redrawCount(), n);
}

} // namespace
} // namespace vaelgrim::test
