/*
 * Puts a group of two boxes, taller than the view, into a scroll pane and checks clipping, scroll
 * bars and scrolling. The position is set directly, by wheel and by dragging the thumb, and each
 * way ends up as an offset of the content. Measuring is a separate step: after the content
 * changes, update() must run before the bars and limits follow.
 */
#include "StageFixture.h"

#include "platform/display/ScrollPane.h"

namespace vaelgrim::test {

class ScrollPaneFixture : public StageFixture {
protected:
    // Base members are built before these, so the stage already exists when the pane is added to
    // it.
    std::shared_ptr<ScrollPane> pane = stage->addChild(std::make_shared<ScrollPane>());
    std::shared_ptr<Sprite> content = group("content");
    void SetUp() override {
        pane->setSize(200, 300);
        content->addChild(box("item0", 0, 0, 150, 100));
        content->addChild(box("item1", 0, 400, 150, 100)); // content is 500 high
        pane->setSource(content);
    }
};

TEST_F(ScrollPaneFixture, ClipsContentAndKeepsItsOwnSize) {
    EXPECT_DOUBLE_EQ(pane->width(), 200);
    EXPECT_DOUBLE_EQ(pane->height(), 300);
    EXPECT_EQ(targetAt(50, 50), "item0");
    EXPECT_EQ(targetAt(50, 450), "stage"); // item1 lies below the viewport
    EXPECT_EQ(targetAt(50, 200), "stage"); // no background: empty parts pass through
}

TEST_F(ScrollPaneFixture, ScrollBarPoliciesAndRemeasuring) {
    EXPECT_TRUE(pane->verticalBarShown()); // auto: 500 > 300
    EXPECT_FALSE(pane->horizontalBarShown());
    EXPECT_DOUBLE_EQ(pane->viewWidth(), 200 - ScrollPane::kBarSize);
    // The content is 500 high and the view 300, which leaves 200 to scroll.
    EXPECT_DOUBLE_EQ(pane->maxVerticalScrollPosition(), 200);

    pane->setVerticalScrollPolicy(ScrollPane::ScrollPolicy::Off);
    EXPECT_FALSE(pane->verticalBarShown());
    EXPECT_DOUBLE_EQ(pane->viewWidth(), 200);

    pane->setVerticalScrollPolicy(ScrollPane::ScrollPolicy::Auto);
    content->removeChildAt(1);
    EXPECT_TRUE(pane->verticalBarShown()); // not measured again yet
    pane->update();
    EXPECT_FALSE(pane->verticalBarShown());
    EXPECT_DOUBLE_EQ(pane->maxVerticalScrollPosition(), 0);

    content->addChild(box("wide", 0, 0, 600, 10));
    pane->update();
    // 600 is wider than the pane, so the horizontal bar appears and takes its thickness from the
    // view's height.
    EXPECT_TRUE(pane->horizontalBarShown());
    EXPECT_DOUBLE_EQ(pane->viewHeight(), 300 - ScrollPane::kBarSize);
}

TEST_F(ScrollPaneFixture, ScrollPositionIsTheContentOffsetAndCanBeReset) {
    pane->setVerticalScrollPosition(150);
    EXPECT_DOUBLE_EQ(content->y(), -150);
    // Shifted by -150, item1 starts at 250, so the part down to 300 is visible.
    EXPECT_EQ(targetAt(50, 280), "item1");
    pane->setVerticalScrollPosition(1000);
    // A position beyond the end is held at the limit of 200.
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 200);
    content->setY(-40); // dragged directly by a list widget
    // The position is read from the content's y, so code that moves the content directly stays in
    // step with the pane.
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 40);
    pane->resetScroll();
    EXPECT_DOUBLE_EQ(content->y(), 0);
}

TEST_F(ScrollPaneFixture, WheelAndThumbScroll) {
    stage->pointerWheel(50, 50, -1);
    // One wheel step of -1 scrolls down by 40.
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 40);
    pane->resetScroll();
    // Thumb: 300 * 300 / 500 = 180 long on a 300 track; 120 pixels of travel.
    Point thumb = pane->localToGlobal({200 - ScrollPane::kBarSize / 2, 10});
    stage->pointerDown(thumb.x, thumb.y);
    stage->pointerMove(thumb.x, thumb.y + 60);
    // 60 of 120 pixels of travel is half the way, so the content moves half of 200.
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 100);
    EXPECT_DOUBLE_EQ(stage->dragged()->x(), 2); // stays in its bar
    stage->pointerMove(thumb.x, thumb.y + 500);
    stage->pointerUp(thumb.x, thumb.y + 500);
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 200);
    stage->pointerMove(thumb.x, thumb.y);
    // The button is up, so moving the pointer back no longer drags the thumb.
    EXPECT_DOUBLE_EQ(pane->verticalScrollPosition(), 200);
}

} // namespace vaelgrim::test
