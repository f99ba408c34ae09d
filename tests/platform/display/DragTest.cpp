/*
 * Simulates pointer input on a stage and checks how a dragged object follows it. startDrag ties an
 * object to the pointer, each pointerMove then places it within the given bounds, and stopDrag
 * ends this. Other tests check which object a drop would land on, and that hover and click events
 * agree with where the dragged object ends up.
 */
#include "StageFixture.h"

namespace vaelgrim::test {

using Drag = StageFixture;

TEST_F(Drag, FollowsThePointerWithinNormalisedBounds) {
    auto panel = stage->addChild(group("panel", 100, 100));
    auto content = panel->addChild(box("content", 0, 0, 100, 500));
    stage->pointerDown(150, 150);
    // Content taller than its 300-high panel: y may go from 300 - 500 = -200 up to 0.
    content->startDrag(false, Rect{0, 0, 0, 300 - 500});
    // The zero width of the bounds pins x, while y follows the pointer from 150 to 100, giving
    // -50.
    stage->pointerMove(180, 100); // up 50, sideways 30
    EXPECT_DOUBLE_EQ(content->x(), 0);
    EXPECT_DOUBLE_EQ(content->y(), -50);
    // Following freely would give -500 - 150 = -650, so the lower bound of -200 holds it.
    stage->pointerMove(150, -500);
    EXPECT_DOUBLE_EQ(content->y(), -200);
    stage->pointerMove(150, 900);
    EXPECT_DOUBLE_EQ(content->y(), 0);
    content->stopDrag();
    stage->pointerMove(150, 100);
    EXPECT_DOUBLE_EQ(content->y(), 0);
}

TEST_F(Drag, LockCenterPutsTheOriginAtThePointer) {
    auto marker = stage->addChild(box("marker", 0, 0, 40, 40));
    stage->pointerMove(300, 200);
    // With true the origin jumps to the pointer; without it the object keeps its distance from the
    // pointer, as in the next test.
    marker->startDrag(true);
    EXPECT_EQ((Point{marker->x(), marker->y()}), (Point{300, 200}));
    stage->pointerMove(310, 220);
    EXPECT_EQ((Point{marker->x(), marker->y()}), (Point{310, 220}));
}

TEST_F(Drag, OnlyTheDraggedObjectCanStopItsDrag) {
    auto a = stage->addChild(box("a", 0, 0, 40, 40));
    auto b = stage->addChild(box("b", 100, 0, 40, 40));
    stage->pointerMove(10, 10);
    a->startDrag();
    b->stopDrag();
    stage->pointerMove(20, 10);
    // The pointer went from 10 to 20, so a is still following after b's call.
    EXPECT_DOUBLE_EQ(a->x(), 10);
    EXPECT_EQ(stage->dragged(), a.get());

    stage->startDrag(); // the stage has no parent to move in; it follows in its own space
    stage->pointerMove(30, 10);
    EXPECT_DOUBLE_EQ(stage->x(), 10);
    stage->stopDrag();
}

TEST_F(Drag, DropTargetIsTheDeepestObjectUnderThePointerOutsideTheDraggedSubtree) {
    auto field = stage->addChild(box("field", 0, 0, 800, 600));
    auto cell = field->addChild(box("cell", 100, 100, 50, 50));
    auto icon = cell->addChild(box("icon", 0, 0, 10, 10));
    icon->setMouseEnabled(false); // pointer settings do not matter for drops
    auto marker = stage->addChild(box("marker", 0, 0, 30, 30));
    // The skull lies under the pointer as well, so the marker's children have to be skipped along
    // with the marker.
    marker->addChild(box("skull", 0, 0, 30, 30));
    stage->pointerMove(0, 0);
    marker->startDrag(true);
    // The cell covers 100 to 150 and its icon 100 to 110, so 105 finds the icon and 130 just the
    // cell.
    stage->pointerMove(105, 105);
    EXPECT_EQ(marker->dropTarget(), icon);
    stage->pointerMove(130, 130);
    EXPECT_EQ(marker->dropTarget(), cell);
    stage->pointerMove(500, 500);
    EXPECT_EQ(marker->dropTarget(), field);
    field->setVisible(false);
    // No pointer move came in between, so the target must reflect the tree as it is now. The bare
    // stage does not count as a target.
    EXPECT_EQ(marker->dropTarget(), nullptr);
}

TEST_F(Drag, DraggingTheMapKeepsThePointerOverThePressedCell) {
    auto map = stage->addChild(group("map"));
    auto cell = map->addChild(box("cell", 0, 0, 100, 100));
    record(cell, MouseEvent::MOUSE_OUT);
    record(cell, MouseEvent::CLICK);
    stage->pointerDown(50, 50);
    map->startDrag(false, Rect{-300, -300, 600, 600});
    // The map moves by the same 100 as the pointer, which therefore stays at (50, 50) in the cell.
    // Hover has to be worked out after the map is placed, or the cell would get a false mouseOut.
    stage->pointerMove(150, 150);
    stage->advanceFrame(1.0 / 30);
    EXPECT_TRUE(log.empty());
    stage->pointerUp(150, 150);
    map->stopDrag();
    // Press and release met the same cell, so a click comes even after a drag.
    EXPECT_EQ(log, (std::vector<std::string>{"click:cell@cell"}));
}

TEST_F(Drag, DragAtItsBoundLetsThePointerMoveOnIntoTheNextCell) {
    auto map = stage->addChild(group("map"));
    auto a = map->addChild(box("a", 0, 0, 100, 100));
    map->addChild(box("b", 100, 0, 100, 100));
    record(a, MouseEvent::MOUSE_OUT);
    stage->pointerDown(50, 50);
    map->startDrag(false, Rect{0, 0, 20, 0}); // may move 20 pixels to the right
    stage->pointerMove(70, 50);
    EXPECT_TRUE(log.empty());
    // The pointer asks for 80 but the map stays at 20, so a covers 20 to 120 and b starts at 120,
    // left of the pointer at 130.
    stage->pointerMove(130, 50); // the map stopped at 20, the pointer is over b now
    EXPECT_DOUBLE_EQ(map->x(), 20);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOut:a@a"}));
}

} // namespace vaelgrim::test
