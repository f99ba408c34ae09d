/*
 * Drives tweens on a test stage by advancing frames by hand, so no result depends on real time.
 * Most tests create a tween on a box or a setter, step the stage and read the property back, which
 * makes frame counts stand for seconds. The easing functions are checked directly, without a
 * stage. Lifetimes matter too: the stage loop keeps a running tween alive, while the tween holds
 * its target only weakly.
 */
#include "StageFixture.h"

#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"

#include <cmath>

namespace vaelgrim::test {

class TweenFixture : public StageFixture {
protected:
    // Thirty frames make one second, so a tween of 0.1 s ends after 3 calls and one of 0.5 s after
    // 15.
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage->advanceFrame(1.0 / 30);
    }
};

TEST_F(TweenFixture, LinearTimingChangeAndFinishEvents) {
    auto box1 = stage->addChild(box("b", 0, 0, 10, 10));
    auto t = Tween::create(box1, "x", Easing::none, 0, 300, 1.0);
    int changes = 0, finishes = 0;
    t->on(TweenEvent::MOTION_CHANGE, [&](Event&) { ++changes; });
    t->on(TweenEvent::MOTION_FINISH, [&](Event&) { ++finishes; });
    EXPECT_DOUBLE_EQ(box1->x(), 0);
    frames(15);
    EXPECT_NEAR(box1->x(), 150, 1e-6);
    // 29 frames in all, 29/30 of the duration: one short of the end, so the finish event must
    // still be outstanding.
    frames(14);
    EXPECT_EQ(finishes, 0);
    frames(1);
    EXPECT_EQ(finishes, 1);
    EXPECT_DOUBLE_EQ(box1->x(), 300);
    EXPECT_FALSE(t->isPlaying());
    frames(10);
    EXPECT_EQ(finishes, 1);
    // One change per frame, the finishing frame included; the ten frames after the end add none.
    EXPECT_EQ(changes, 30);
}

TEST(Easing, EveryEasingStartsAtBeginAndEndsAtFinish) {
    using F = double (*)(double, double, double, double);
    const F all[] = {Easing::none,
                     Easing::Regular::easeIn, Easing::Regular::easeOut, Easing::Regular::easeInOut,
                     Easing::Strong::easeIn,  Easing::Strong::easeOut,  Easing::Strong::easeInOut,
                     Easing::Back::easeIn,    Easing::Back::easeOut,    Easing::Back::easeInOut};
    for (F f : all) {
        // Arguments are time, begin, change and duration: the third is a distance, not an end
        // value, so the finish is 10 + 90 = 100.
        EXPECT_NEAR(f(0, 10, 90, 2), 10, 1e-9);
        EXPECT_NEAR(f(2, 10, 90, 2), 100, 1e-9);
        EXPECT_NEAR(f(5, 10, 90, 0), 100, 1e-9); // zero duration: at the end at once
    }
    // Shapes: in-out eases meet halfway, Back overshoots by about 10 %.
    EXPECT_NEAR(Easing::Strong::easeInOut(1, 0, 100, 2), 50, 1e-9);
    // Half the time gives a quarter of the way, 0.5 squared times 100; the Strong curve must lag
    // behind that.
    EXPECT_NEAR(Easing::Regular::easeIn(1, 0, 100, 2), 25, 1e-9);
    EXPECT_LT(Easing::Strong::easeIn(1, 0, 100, 2), Easing::Regular::easeIn(1, 0, 100, 2));
    double peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Easing::Back::easeOut(i / 100.0, 0, 100, 1));
    EXPECT_NEAR(peak, 110, 0.5);
    // Easing in with Back first moves away from the finish, below the begin value.
    EXPECT_LT(Easing::Back::easeIn(0.3, 0, 100, 1), 0);
}

TEST_F(TweenFixture, StopResumeAndRestartWithNewValues) {
    auto b = stage->addChild(box("b", 0, 0, 10, 10));
    auto t = Tween::create(b, "alpha", Easing::none, 0, 1, 1.0);
    frames(6);
    t->stop();
    double held = b->alpha();
    frames(10);
    EXPECT_DOUBLE_EQ(b->alpha(), held);
    t->resume();
    // 6 frames before the stop and 24 after it make the full 30; the ten stopped frames do not
    // count.
    frames(24);
    EXPECT_DOUBLE_EQ(b->alpha(), 1);

    t->restart(1, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(b->alpha(), 1);
    frames(15);
    EXPECT_DOUBLE_EQ(b->alpha(), 0.5);

    // Takes the current 0.5 as its begin, so halfway through the second alpha is 0.25.
    t->continueTo(0, 1);
    frames(15);
    EXPECT_NEAR(b->alpha(), 0.25, 1e-6);
}

TEST_F(TweenFixture, AnyPropertyThroughASetter) {
    // Stands in for the target: the tween sees it only through a weak pointer, so it has to stay
    // in scope while frames run.
    auto owner = std::make_shared<int>(0);
    double value = -1;
    auto t = Tween::create(std::weak_ptr<const void>(owner), [&] { return value; }, [&](double v) { value = v; },
                           Easing::Regular::easeOut, 10, 20, 0.5);
    frames(15);
    EXPECT_DOUBLE_EQ(value, 20);
}

TEST_F(TweenFixture, TargetHeldWeaklyAndRunningTweenKeptByTheLoop) {
    std::weak_ptr<Tween> watch;
    int finishes = 0;
    {
        auto b = box("b", 0, 0, 10, 10);
        stage->addChild(b);
        auto t = Tween::create(b, "y", Easing::none, 0, 100, 0.2);
        t->on(TweenEvent::MOTION_FINISH, [&](Event&) { ++finishes; });
        watch = t;
    }
    // Nobody holds the tween: it still finishes.
    frames(6);
    EXPECT_EQ(finishes, 1);
    EXPECT_DOUBLE_EQ(stage->getChildByName("b")->y(), 100);
    EXPECT_TRUE(watch.expired());

    // The target goes away mid-tween: the tween stops quietly and lets go.
    std::weak_ptr<DisplayObject> target;
    {
        auto b = box("gone", 0, 0, 10, 10);
        target = b;
        // This box was never added to the stage, so the local pointer is its sole owner and the
        // block's end destroys it.
        watch = Tween::create(b, "x", Easing::none, 0, 100, 1.0);
        EXPECT_EQ(Tween::playingCount(), 1u);
    }
    EXPECT_TRUE(target.expired());
    frames(2);
    EXPECT_EQ(Tween::playingCount(), 0u);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenFixture, NamedPropertiesIncludingExtent) {
    auto b = stage->addChild(box("b", 0, 0, 10, 10));
    Tween::create(b, "width", Easing::none, 10, 40, 0.1);
    auto bad = Tween::create(b, "colour", Easing::none, 0, 1, 0.1);
    frames(3);
    EXPECT_DOUBLE_EQ(b->width(), 40);
    // The box is 10 wide unscaled, so a width of 40 shows up as a scale of 40 / 10.
    EXPECT_DOUBLE_EQ(b->scaleX(), 4);
    EXPECT_FALSE(bad->isPlaying());
}

} // namespace vaelgrim::test
