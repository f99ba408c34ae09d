#include "kit/TScrollPanelEx.h"

#include "kit/KitFixture.h"
#include "platform/display/MouseEvent.h"

#include <gtest/gtest.h>

namespace vaelgrim::test {
namespace {

// A panel of 200 x 300 at (100, 100) with items of 180 x 50, one under the other.
class ScrollPanelTest : public KitFixture {
protected:
    std::shared_ptr<TScrollPanelEx> panel = stage->addChild(std::make_shared<TScrollPanelEx>());
    int clicksHandled = 0;

    void SetUp() override {
        panel->setX(100);
        panel->setY(100);
    }
    void fill(int count) {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<Sprite>();
            item->graphics().beginFill(0x336699);
            item->graphics().drawRect(0, 0, 180, 50);
            item->graphics().endFill();
            item->setY(i * 50);
            panel->addObject(item);
            // The screens' handler: a click that ended a drag is not meant.
            item->on(MouseEvent::CLICK, [this](Event&) {
                if (panel->clickEnabled()) ++clicksHandled;
            });
        }
    }
    double offset() const { return panel->content()->y(); }
};

TEST_F(ScrollPanelTest, DefaultsAndItemIndexes) {
    EXPECT_DOUBLE_EQ(panel->width(), 200);
    EXPECT_DOUBLE_EQ(panel->height(), 300);
    EXPECT_FALSE(panel->clickEnabled());
    EXPECT_TRUE(panel->transparent);
    EXPECT_FALSE(panel->verticalBarShown());
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>(), c = std::make_shared<Sprite>();
    EXPECT_EQ(panel->addObject(a), 0);
    EXPECT_EQ(panel->addObject(b), 1);
    EXPECT_EQ(panel->addObject(c), 2);
    EXPECT_EQ(panel->totalItems(), 3);
    EXPECT_EQ(panel->items(2), c);
    EXPECT_EQ(panel->source(), panel->content());
}

TEST_F(ScrollPanelTest, TheTenPixelRuleDecidesWhetherAClickCounts) {
    fill(10);
    struct Case {
        double dx, dy;
        bool counts;
    } cases[] = {{0, 0, true}, {0, -9, true}, {0, -10, false}, {0, -25, false}, {60, 0, true}};
    for (auto c : cases) {
        panel->content()->setY(-100);
        clicksHandled = 0;
        drag(150, 250, 150 + c.dx, 250 + c.dy);
        EXPECT_EQ(panel->clickEnabled(), c.counts) << c.dx << "," << c.dy;
        EXPECT_EQ(clicksHandled, c.counts ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(offset(), -100 + c.dy) << "the content stays where it was dropped";
        EXPECT_DOUBLE_EQ(panel->content()->x(), 0);
    }
}

TEST_F(ScrollPanelTest, LeavingTheItemSidewaysEndsTheDragWithoutClearingClickEnabled) {
    fill(10);
    stage->pointerMove(150, 150);
    stage->pointerDown(150, 150);
    stage->pointerMove(150, 146);
    stage->pointerMove(320, 146); // off the item and the panel, button still down
    EXPECT_TRUE(panel->clickEnabled());
    stage->pointerMove(320, 60); // the content no longer follows
    stage->pointerUp(320, 60);
    EXPECT_DOUBLE_EQ(offset(), -4);
    EXPECT_TRUE(panel->clickEnabled());
    EXPECT_EQ(clicksHandled, 0);
}

TEST_F(ScrollPanelTest, ATallListStopsAtItsTopAndItsBottom) {
    fill(10); // 500 high in a 300 high panel
    drag(150, 150, 150, 130); // up by 20
    EXPECT_DOUBLE_EQ(offset(), -20);
    // Far up: the last item's bottom meets the panel's bottom, then the pointer moves
    // on to another item and the drag ends.
    drag(150, 390, 150, 110, 28);
    EXPECT_DOUBLE_EQ(offset(), -200);
    drag(150, 110, 150, 390, 28); // far down: the top meets the panel's top
    EXPECT_DOUBLE_EQ(offset(), 0);
}

TEST_F(ScrollPanelTest, AShortListMovesDownByTheFreeSpaceAndNeverAboveTheTop) {
    fill(2); // 100 high in a 300 high panel
    drag(150, 120, 150, 60);
    EXPECT_DOUBLE_EQ(offset(), 0);
    drag(150, 120, 150, 520, 20);
    EXPECT_DOUBLE_EQ(offset(), 200);
}

TEST_F(ScrollPanelTest, PressBetweenItemsStartsNoDragAndResizingKeepsItemPlaces) {
    fill(2);
    drag(150, 300, 150, 200); // below the last item
    EXPECT_DOUBLE_EQ(offset(), 0);
    EXPECT_FALSE(panel->clickEnabled());
    panel->setHeight(80);
    panel->setWidth(120);
    EXPECT_DOUBLE_EQ(panel->items(1)->y(), 50);
    EXPECT_DOUBLE_EQ(panel->height(), 80);
    EXPECT_EQ(stage->hitTarget({150, 185}), stage); // clipped away
}

} // namespace
} // namespace vaelgrim::test
