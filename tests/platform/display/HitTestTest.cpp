/*
 * Places named boxes on a stage and asks which object a pointer at a given position would reach.
 * The tests cover stacking order, containers that draw nothing, the mouseEnabled and mouseChildren
 * switches, visibility, clipping and transforms, and overlays that sit above the normal children.
 * Names are compared because the fixture's helper returns the name of the object found, with
 * "stage" standing for empty space. The last test checks the bounds and coordinate conversions of
 * nested objects.
 */
#include "StageFixture.h"

namespace vaelgrim::test {

using HitTest = StageFixture;

TEST_F(HitTest, TopmostChildWinsAndTheStageTakesEmptySpace) {
    stage->addChild(box("below", 0, 0, 100, 100));
    stage->addChild(box("above", 50, 50, 100, 100));
    EXPECT_EQ(targetAt(75, 75), "above");
    EXPECT_EQ(targetAt(25, 25), "below");
    EXPECT_EQ(targetAt(400, 400), "stage");
}

TEST_F(HitTest, UnfilledContainerAreaPassesThroughToWhatLiesBeneath) {
    stage->addChild(box("map", 0, 0, 800, 600));
    auto window = stage->addChild(group("window"));
    window->addChild(box("button", 100, 100, 50, 50));
    window->addChild(box("other", 300, 300, 50, 50));
    EXPECT_EQ(targetAt(120, 120), "button");
    // Between the window's children: inside its bounds, but nothing is drawn there.
    EXPECT_EQ(targetAt(200, 200), "map");
}

TEST_F(HitTest, MouseChildrenFalseMakesTheContainerTheTarget) {
    stage->addChild(box("map", 0, 0, 800, 600));
    auto button = stage->addChild(group("button"));
    auto caption = button->addChild(box("caption", 10, 10, 40, 20));
    button->setMouseChildren(false);
    // With its children switched off the group itself is the target, but only where a child is
    // drawn: at (100, 100) the pointer still falls through to the map.
    EXPECT_EQ(targetAt(20, 20), "button");
    EXPECT_EQ(targetAt(100, 100), "map");
    button->setMouseChildren(true);
    EXPECT_EQ(targetAt(20, 20), "caption");
}

TEST_F(HitTest, MouseEnabledFalseLetsThePointerThrough) {
    auto parent = stage->addChild(box("parent", 0, 0, 200, 200));
    parent->addChild(box("lower", 0, 0, 100, 100));
    auto upper = parent->addChild(box("upper", 0, 0, 100, 100));
    upper->setMouseEnabled(false);
    EXPECT_EQ(targetAt(50, 50), "lower");

    // A disabled container with mouseChildren false passes everything through.
    auto overlay = stage->addChild(box("overlay", 0, 0, 800, 600));
    overlay->addChild(box("inner", 0, 0, 100, 100));
    overlay->setMouseEnabled(false);
    overlay->setMouseChildren(false);
    // Neither the overlay's own fill nor its child catches the pointer, because one switch turns
    // off the object and the other everything under it.
    EXPECT_EQ(targetAt(50, 50), "lower");
    // (150, 150) is outside the two 100 x 100 children but on the parent's own 200 x 200 fill.
    EXPECT_EQ(targetAt(150, 150), "parent");
    EXPECT_EQ(targetAt(500, 500), "stage");

    // A disabled leaf over its parent's empty area counts for the parent.
    auto label = group("label");
    auto text = label->addChild(box("text", 0, 0, 50, 20));
    text->setMouseEnabled(false);
    label->setX(600);
    // The label goes to the very bottom, and the overlay is hidden next, so that nothing else
    // covers x = 600. The label draws nothing itself: it is hit only through its disabled text.
    stage->addChildAt(label, 0);
    overlay->setVisible(false);
    EXPECT_EQ(targetAt(610, 10), "label");
}

TEST_F(HitTest, TransparentFillStillBlocks) {
    stage->addChild(box("map", 0, 0, 800, 600));
    stage->addChild(box("backdrop", 0, 0, 800, 600, 0.0));
    // An invisible fill still takes the pointer, so a backdrop can block what lies under it
    // without being seen.
    EXPECT_EQ(targetAt(300, 300), "backdrop");
}

TEST_F(HitTest, InvisibleClippedAndTransformedObjects) {
    auto hidden = stage->addChild(box("hidden", 0, 0, 100, 100));
    hidden->setVisible(false);
    EXPECT_EQ(targetAt(50, 50), "stage");

    auto viewport = stage->addChild(group("viewport", 200, 0));
    viewport->setScrollRect(Rect{0, 0, 100, 100});
    viewport->addChild(box("content", 0, 0, 100, 400));
    EXPECT_EQ(targetAt(250, 50), "content");
    // The content is 400 high, but the scroll rectangle ends at 100, and clipped parts are not hit
    // either.
    EXPECT_EQ(targetAt(250, 150), "stage"); // clipped away

    auto scaled = stage->addChild(box("scaled", 400, 0, 10, 10));
    scaled->setScaleX(5);
    scaled->setScaleY(5);
    // 10 scaled by 5 covers 400 to 450, so 445 is inside and 455 outside.
    EXPECT_EQ(targetAt(445, 45), "scaled");
    EXPECT_EQ(targetAt(455, 45), "stage");

    auto turned = stage->addChild(box("turned", 600, 100, 100, 10));
    turned->setRotation(90); // now runs down from (600,100), to the left of x = 600
    // Turned by 90 degrees, the 100 x 10 box covers x from 590 to 600 and y from 100 to 200. The
    // next probe, (650, 105), is where it lay before turning.
    EXPECT_EQ(targetAt(595, 150), "turned");
    EXPECT_EQ(targetAt(650, 105), "stage");
}

TEST_F(HitTest, ObjectScaledToNothingIsNotHitAnywhere) {
    // A picture about to grow in from scale 0 must not catch the pointer all over
    // the stage (its degenerate matrix maps every point onto its origin).
    auto map = stage->addChild(box("map", 0, 0, 800, 600));
    auto reveal = stage->addChild(box("reveal", 300, 300, 100, 100));
    reveal->addChild(box("inner", 0, 0, 50, 50));
    // Scaling one axis to 0 is enough to leave the matrix without an inverse, so a stage point
    // can't be carried back into the object's coordinates.
    reveal->setScaleX(0);
    auto marker = stage->addChild(group("marker"));
    stage->pointerMove(700, 500);
    marker->startDrag(true);
    for (Point p : {Point{700, 500}, Point{300, 300}, Point{310, 310}}) {
        EXPECT_EQ(targetAt(p.x, p.y), "map");
        EXPECT_FALSE(reveal->hitTestPoint(p.x, p.y, true));
    }
    // The drop target follows the same hit rules: the pointer is at (700, 500), the dragged marker
    // draws nothing, and the flattened object must not be reported in place of the map.
    EXPECT_EQ(marker->dropTarget(), map);
    reveal->setScaleX(1);
    EXPECT_EQ(targetAt(310, 310), "inner");
}

TEST_F(HitTest, OverlaysLieAboveChildrenAndSurviveClearingTheStage) {
    auto banner = box("banner", 0, 500, 800, 100);
    int added = 0;
    banner->on(Event::ADDED_TO_STAGE, [&](Event&) { ++added; });
    stage->addOverlay(banner);
    // An overlay joins the stage like a child does, so it gets the event exactly once and knows
    // its stage.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(banner->stage(), stage.get());
    stage->addChild(box("window", 0, 0, 800, 600));
    // The window was added later and covers the same area, yet the overlay stays on top.
    EXPECT_EQ(targetAt(10, 550), "banner");
    EXPECT_EQ(targetAt(10, 10), "window");
    stage->removeChildren();
    EXPECT_EQ(stage->overlays().size(), 1u);
    // Overlays are kept apart from the children: removing all children leaves them alone and they
    // are not counted.
    EXPECT_EQ(stage->numChildren(), 0);
    auto other = stage->addChild(group("other"));
    other->addChild(banner); // taking it into the tree ends its overlay life
    EXPECT_TRUE(stage->overlays().empty());
    EXPECT_EQ(banner->parent(), other.get());

    // The stage's own child calls work on an overlay too.
    stage->addOverlay(banner);
    stage->addChild(banner);
    EXPECT_TRUE(stage->overlays().empty());
    // Adding an overlay as a child moves it to the child list, at the top, and takes it off the
    // overlay list.
    EXPECT_EQ(stage->getChildIndex(banner.get()), stage->numChildren() - 1);
    stage->addOverlay(banner);
    // An overlay's parent can remove it like any child, and the call hands back the removed
    // object.
    EXPECT_EQ(banner->parent()->removeChild(banner.get()), banner);
    EXPECT_TRUE(stage->overlays().empty());
    EXPECT_EQ(banner->stage(), nullptr);
}

TEST_F(HitTest, BoundsAndExtentFollowVisibleChildrenAndTransforms) {
    auto g = stage->addChild(group("g", 10, 20));
    g->addChild(box("a", 0, 0, 50, 30));
    auto b = g->addChild(box("b", 100, 100, 20, 20));
    // The children span 0 to 50 and 100 to 120, so their union is 120 wide. Once b is hidden only
    // the 50 of a remains.
    EXPECT_DOUBLE_EQ(g->width(), 120);
    EXPECT_DOUBLE_EQ(g->height(), 120);
    b->setVisible(false);
    EXPECT_DOUBLE_EQ(g->width(), 50);
    g->setWidth(100); // scales
    // Setting the width changes the scale, not the drawing: 100 / 50 = 2.
    EXPECT_DOUBLE_EQ(g->scaleX(), 2);
    Rect r = g->getBounds(nullptr);
    EXPECT_EQ(r, (Rect{10, 20, 100, 30}));
    // The scale comes before the offset: x is 10 + 5 * 2 = 20 and y is 20 + 5 = 25.
    EXPECT_EQ(g->localToGlobal({5, 5}), (Point{20, 25}));
    EXPECT_EQ(g->globalToLocal({20, 25}), (Point{5, 5}));
}

} // namespace vaelgrim::test
