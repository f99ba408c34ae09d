/*
 * Drives a stage with pointer, key and frame input and checks which listeners run, in which order
 * and with what data. The fixture's log holds entries of the form type:target@listening object, so
 * bubbling can be read from it directly. The rest covers hover tracking, the lifetime of listeners
 * and their handles, changes to the tree in the middle of a dispatch, and errors thrown by
 * handlers. Hover is brought up to date by pointer moves and also by advanceFrame, which several
 * tests call after changing the tree.
 */
#include "StageFixture.h"

#include "platform/core/Log.h"
#include "platform/display/KeyboardEvent.h"

#include <new>

namespace vaelgrim::test {

using EventDispatch = StageFixture;

TEST_F(EventDispatch, ClickBubblesFromTargetToStageUntilStopped) {
    auto window = stage->addChild(group("window"));
    auto button = window->addChild(box("button", 10, 10, 50, 50));
    for (auto o : std::vector<std::shared_ptr<DisplayObject>>{button, window, stage}) record(o, MouseEvent::CLICK);
    stage->pointerDown(20, 20);
    stage->pointerUp(20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"click:button@button", "click:button@window", "click:button@stage"}));

    log.clear();
    // This listener joins the recording one on the window. Stopping there keeps the event from the
    // stage but not from the window's own listeners.
    window->on(MouseEvent::CLICK, [](Event& e) { e.stopPropagation(); });
    stage->pointerDown(20, 20);
    stage->pointerUp(20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"click:button@button", "click:button@window"}));
}

TEST_F(EventDispatch, PointerCoordinatesAreTheTargets) {
    auto window = stage->addChild(group("window", 100, 100));
    auto button = window->addChild(box("button", 10, 10, 50, 50));
    Point local, global;
    window->on(MouseEvent::MOUSE_DOWN, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        local = {m.localX, m.localY};
        global = {m.stageX, m.stageY};
    });
    stage->pointerDown(125, 130);
    // The listener sits on the window, yet the local point is the button's: its origin is at 110,
    // so 125 - 110 = 15 and 130 - 110 = 20. The window itself sees x as 25.
    EXPECT_EQ(local, (Point{15, 20}));
    EXPECT_EQ(global, (Point{125, 130}));
    EXPECT_DOUBLE_EQ(window->mouseX(), 25);
}

TEST_F(EventDispatch, ClickNeedsPressAndReleaseOnTheSameTarget) {
    auto a = stage->addChild(box("a", 0, 0, 50, 50));
    auto b = stage->addChild(box("b", 100, 0, 50, 50));
    record(a, MouseEvent::CLICK);
    record(b, MouseEvent::CLICK);
    record(b, MouseEvent::MOUSE_UP);
    stage->pointerDown(10, 10);
    stage->pointerUp(110, 10);
    // The release still reaches b as mouseUp; neither object gets a click, since a was pressed and
    // b released.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseUp:b@b"}));
}

TEST_F(EventDispatch, DoubleClickOnlyWhenEnabledAndQuick) {
    auto a = stage->addChild(box("a", 0, 0, 50, 50));
    record(a, MouseEvent::DOUBLE_CLICK);
    auto clickTwice = [&] {
        // No frame passes between the two clicks, so by the stage's clock they happen at the same
        // moment.
        for (int i = 0; i < 2; ++i) stage->pointerDown(10, 10), stage->pointerUp(10, 10);
    };
    clickTwice();
    EXPECT_TRUE(log.empty());
    a->setDoubleClickEnabled(true);
    // A second passes so that the earlier clicks cannot pair up with the next two.
    stage->advanceFrame(1.0);
    clickTwice();
    EXPECT_EQ(log.size(), 1u);
    stage->advanceFrame(1.0);
    stage->pointerDown(10, 10), stage->pointerUp(10, 10);
    stage->advanceFrame(1.0);
    stage->pointerDown(10, 10), stage->pointerUp(10, 10);
    // A full second lay between these clicks, so the count stays at the one from before.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventDispatch, OverOutAndRollEvents) {
    auto card = stage->addChild(box("card", 0, 0, 100, 100));
    auto icon = card->addChild(box("icon", 10, 10, 20, 20));
    for (const char* t : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT})
        record(card, t), record(icon, t);
    stage->pointerMove(50, 50);
    // On entering, the roll event comes before the mouse event.
    EXPECT_EQ(log, (std::vector<std::string>{"rollOver:card@card", "mouseOver:card@card"}));
    log.clear();
    stage->pointerMove(15, 15);
    // The icon is the card's child, so the pointer has not left the card: it gets mouseOut as the
    // former target but no rollOut. mouseOver bubbles up to the card, while rollOver does not.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOut:card@card", "rollOver:icon@icon", "mouseOver:icon@icon",
                                             "mouseOver:icon@card"}));
    log.clear();
    stage->pointerMove(500, 500);
    // On leaving both, mouseOut bubbles first, then rollOut goes to each object left behind, the
    // innermost first.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOut:icon@icon", "mouseOut:icon@card", "rollOut:icon@icon",
                                             "rollOut:card@card"}));
}

TEST_F(EventDispatch, RollEventsWhenTheHoveredObjectIsRemovedOrLifted) {
    auto window = stage->addChild(box("window", 0, 0, 200, 200));
    auto strip = window->addChild(box("strip", 0, 0, 100, 100));
    auto token = strip->addChild(box("token", 10, 10, 20, 20));
    auto button = window->addChild(box("button", 150, 150, 20, 20));
    for (auto o : std::vector<std::shared_ptr<DisplayObject>>{stage, window, strip, token, button})
        for (const char* t : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT})
            record(o, t);

    // A button that closes itself: it hears nothing more, and the window and the
    // stage, which the pointer never left, get no new roll over.
    stage->pointerMove(155, 155);
    log.clear();
    window->removeChild(button);
    // Removing the button sends nothing by itself; the frame finds out what lies under the still
    // pointer now.
    stage->advanceFrame(1.0 / 30);
    // The window is the new target and so gets mouseOver, which bubbles to the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver:window@window", "mouseOver:window@stage"}));

    // A token lifted out of its strip onto the stage under a still pointer: the
    // strip and the window are left behind.
    stage->pointerMove(15, 15);
    log.clear();
    // Adding the token to the stage takes it out of the strip. Strip and window both sit at 0, so
    // the token stays at (10, 10) under the pointer and remains the target: no mouseOut or
    // mouseOver.
    stage->addChild(token);
    stage->advanceFrame(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"rollOut:strip@strip", "rollOut:window@window"}));
}

TEST_F(EventDispatch, ObjectMovingUnderStillPointerGetsOutOnNextFrame) {
    auto cell = stage->addChild(box("cell", 0, 0, 50, 50));
    record(cell, MouseEvent::MOUSE_OUT);
    stage->pointerMove(10, 10);
    cell->setX(200);
    // setX does not send hover events, so the frame has to notice that the cell has gone.
    stage->advanceFrame(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOut:cell@cell"}));
}

TEST_F(EventDispatch, HandCursorOverButtonModeObjects) {
    auto button = stage->addChild(group("button"));
    // The pointer hits the face, so the button mode of its parent has to count for the cursor.
    button->addChild(box("face", 0, 0, 50, 50));
    stage->pointerMove(10, 10);
    EXPECT_FALSE(stage->wantsHandCursor());
    button->setButtonMode(true);
    // No move or frame comes in between, so the answer must follow the current settings.
    EXPECT_TRUE(stage->wantsHandCursor());
    button->setUseHandCursor(false);
    EXPECT_FALSE(stage->wantsHandCursor());
}

TEST_F(EventDispatch, ListenersRemovedOrAddedDuringDispatch) {
    auto a = stage->addChild(group("a"));
    std::vector<int> calls;
    // Declared before first so that the listener below can capture it by reference; it is filled
    // in before the first dispatch.
    ListenerHandle second;
    ListenerHandle first = a->addEventListener("ping", [&](Event&) {
        calls.push_back(1);
        // The listener cancels itself while running and goes on to use its captures afterwards, so
        // its function has to outlive the call.
        first.cancel();  // itself
        second.cancel(); // a later one
        a->on("ping", [&](Event&) { calls.push_back(3); });
    });
    second = a->addEventListener("ping", [&](Event&) { calls.push_back(2); });
    a->dispatchEvent("ping");
    // The cancelled second listener is skipped although its turn had not come, and the one added
    // during the dispatch has to wait for the next.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    a->dispatchEvent("ping");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(EventDispatch, HandleAndDispatcherLifetimes) {
    int calls = 0;
    auto a = std::make_shared<Sprite>();
    {
        // The handle owns the registration: leaving the block destroys it and removes the
        // listener, so the second dispatch adds nothing.
        ListenerHandle h = a->addEventListener("ping", [&](Event&) { ++calls; });
        a->dispatchEvent("ping");
    }
    a->dispatchEvent("ping");
    EXPECT_EQ(calls, 1);

    ListenerHandle outlives = a->addEventListener("ping", [&](Event&) { ++calls; });
    EXPECT_TRUE(outlives.active());
    // This frees the dispatcher while a handle to it remains, so the handle must notice and report
    // itself inactive.
    a.reset();
    EXPECT_FALSE(outlives.active());
    outlives.cancel(); // harmless after the dispatcher is gone
}

TEST_F(EventDispatch, GuardedListenerStopsWithItsOwner) {
    int calls = 0;
    auto window = std::make_shared<Sprite>();
    // detach() lets the listener outlive the temporary handle. From then on the weak pointer
    // decides: once the window is gone the listener no longer runs.
    stage->addEventListener("closewindow", std::weak_ptr<const void>(window), [&](Event&) { ++calls; }).detach();
    stage->dispatchEvent("closewindow");
    window.reset();
    stage->dispatchEvent("closewindow");
    EXPECT_EQ(calls, 1);
    // The dead listener is also gone from the list, not just skipped.
    EXPECT_FALSE(stage->hasEventListener("closewindow"));
}

TEST_F(EventDispatch, ListenerMayDestroyItsOwnTarget) {
    auto window = stage->addChild(group("window"));
    auto button = window->addChild(box("button", 0, 0, 50, 50));
    std::weak_ptr<DisplayObject> watch = button;
    int after = 0;
    // The window is looked up by name and not captured. A captured shared pointer would make the
    // button's listener own the window that owns the button, and neither would be freed.
    button->on(MouseEvent::CLICK, [this](Event&) { stage->removeChild(stage->getChildByName("window")); });
    button->on(MouseEvent::CLICK, [&](Event&) { ++after; }); // the object still exists for the rest of the dispatch
    // With the test's own pointers dropped, the stage's tree is what keeps both objects alive.
    window.reset();
    button.reset();
    stage->pointerDown(10, 10);
    stage->pointerUp(10, 10);
    EXPECT_EQ(after, 1);
    // Once the release has been handled, nothing may hold on to the button.
    EXPECT_TRUE(watch.expired());
}

TEST_F(EventDispatch, EnterFrameReachesEveryListenerOnceAndStopsWithTheObject) {
    auto onStage = stage->addChild(group("on"));
    auto offStage = group("off");
    int on = 0, off = 0;
    onStage->on(Event::ENTER_FRAME, [&](Event&) { ++on; });
    // This object is not on the stage, yet ENTER_FRAME reaches it too.
    offStage->on(Event::ENTER_FRAME, [&](Event&) {
        ++off;
        // Together with removeChildren below, this drops both references to the first object, so
        // its listener ends with it.
        onStage.reset(); // destroy a later... or earlier listener's object mid-frame
        stage->removeChildren();
    });
    stage->advanceFrame(1.0 / 30);
    stage->advanceFrame(1.0 / 30);
    // Its listener was added first and ran in the first frame, before the other one destroyed the
    // object.
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 2);
}

TEST_F(EventDispatch, AddedAndRemovedFromStageReachTheWholeSubtree) {
    auto window = group("window");
    auto inner = window->addChild(group("inner"));
    record(window, Event::ADDED_TO_STAGE);
    record(inner, Event::ADDED_TO_STAGE);
    record(window, Event::REMOVED_FROM_STAGE);
    record(inner, Event::REMOVED_FROM_STAGE);
    auto holder = group("holder");
    holder->addChild(window);
    // The holder is not on a stage yet, so adding the window to it sends neither event.
    EXPECT_TRUE(log.empty());
    stage->addChild(holder);
    // A parent hears of it before its children, so a window can set itself up ahead of its parts.
    EXPECT_EQ(log, (std::vector<std::string>{"addedToStage:window@window", "addedToStage:inner@inner"}));
    log.clear();
    EXPECT_EQ(inner->stage(), stage.get());
    stage->removeChild(holder);
    EXPECT_EQ(log, (std::vector<std::string>{"removedFromStage:window@window", "removedFromStage:inner@inner"}));
    EXPECT_EQ(inner->stage(), nullptr);
}

TEST_F(EventDispatch, WindowThatClosesAsItIsAddedLeavesItsPartsUnbuilt) {
    auto window = group("window");
    auto part = window->addChild(group("part"));
    // The window leaves the stage inside its own event, before the news has gone down to its part.
    window->on(Event::ADDED_TO_STAGE, [this](Event&) { stage->removeChild(stage->getChildByName("window")); });
    Stage* seen = nullptr;
    bool called = false;
    // The raw pointer keeps the part's listener from owning the part.
    part->on(Event::ADDED_TO_STAGE, [&, p = part.get()](Event&) { called = true, seen = p->stage(); });
    record(part, Event::REMOVED_FROM_STAGE);
    stage->addChild(window);
    EXPECT_FALSE(called) << "built with stage " << seen;
    // The part still gets removedFromStage without having heard addedToStage, so a handler that
    // cleans up must cope with nothing having been built.
    EXPECT_EQ(log, (std::vector<std::string>{"removedFromStage:part@part"}));
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(EventDispatch, KeysGoToFocusAndEscapeDefaultCanBePrevented) {
    // keyDown returns true when no listener prevented the default action.
    EXPECT_TRUE(stage->keyDown(KeyboardEvent::ESCAPE));
    EXPECT_TRUE(stage->exitRequested()); // the default action
    // The exit request is now set, so a fresh stage is needed to show that a prevented Escape
    // leaves it clear.
    stage = std::make_shared<Stage>(800, 600);
    // The handle has to be kept, as the listener goes away with it.
    auto esc = stage->addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) {
        if (static_cast<KeyboardEvent&>(e).keyCode == KeyboardEvent::ESCAPE) e.preventDefault();
    });
    EXPECT_FALSE(stage->keyDown(KeyboardEvent::ESCAPE));
    EXPECT_TRUE(stage->keyDown('A'));
    EXPECT_FALSE(stage->exitRequested());

    auto field = stage->addChild(group("field"));
    record(field, KeyboardEvent::KEY_DOWN);
    record(stage, KeyboardEvent::KEY_DOWN);
    stage->setFocus(field);
    stage->keyDown('B');
    // The focused object is the target, and the key event bubbles from there to the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"keyDown:field@field", "keyDown:field@stage"}));
    stage->removeChild(field);
    // Focus does not stay on an object that has left the stage.
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(EventDispatch, ChildManagement) {
    auto a = stage->addChild(group("a"));
    auto b = stage->addChild(group("b"));
    auto c = stage->addChildAt(group("c"), 0);
    EXPECT_EQ(stage->getChildIndex(c.get()), 0);
    stage->addChild(c); // re-adding raises to the top
    EXPECT_EQ(stage->getChildIndex(c.get()), 2);
    stage->setChildIndex(c.get(), 0);
    EXPECT_EQ(stage->getChildAt(0), c);
    EXPECT_EQ(stage->getChildByName("b"), b);
    EXPECT_EQ(stage->getChildAt(7), nullptr);
    a->addChild(b); // moves from the stage into a
    // a and c remain, as b now sits inside a.
    EXPECT_EQ(stage->numChildren(), 2);
    // contains() looks through the whole subtree, while removeChild below takes direct children
    // alone.
    EXPECT_TRUE(stage->contains(b.get()));
    EXPECT_EQ(b->parent(), a.get());
    // a already holds b, so this would make each the other's ancestor; the call leaves a where it
    // was.
    b->addChild(a); // a cycle is refused
    EXPECT_EQ(a->parent(), stage.get());
    EXPECT_EQ(stage->removeChild(b.get()), nullptr); // not a direct child
    EXPECT_EQ(a->removeChildAt(0), b);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(EventDispatch, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> lines;
    Log::setQuiet(true);
    // The sink captures a local vector, so it has to be taken out before the test returns.
    Log::setSink([&](std::string_view l) { lines.emplace_back(l); });
    int later = 0;
    stage->on("ping", [](Event&) { throw std::bad_alloc(); });
    stage->on("ping", [&](Event&) { ++later; });
    EXPECT_NO_THROW(stage->dispatchEvent("ping"));
    // Sink and quiet flag are shared by the whole process. They are reset ahead of the ASSERT,
    // which leaves the test at once when it fails.
    Log::setSink({});
    Log::setQuiet(false);
    EXPECT_EQ(later, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("A handler of \"ping\" failed"), std::string::npos) << lines[0];
}

} // namespace vaelgrim::test
