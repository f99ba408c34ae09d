/*
 * Checks the highlight that TSelectObject::show lays over an object: its place on top of the
 * siblings, its position and size, its fading distance frame by frame, and its own removal. An
 * object that is null or has no parent gets none.
 */
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "shell/TSelectObject.h"

#include <gtest/gtest.h>

using namespace vaelgrim;

TEST(TSelectObject, CoversTheObjectAndRemovesItselfOnTheThirteenthFrame) {
    auto stage = std::make_shared<Stage>(800, 600);
    auto panel = stage->addChild(std::make_shared<Sprite>());
    auto card = panel->addChild(std::make_shared<Sprite>());
    card->graphics().beginFill(0x333333);
    card->graphics().drawRect(0, 0, 80, 40);
    card->graphics().endFill();
    card->setX(30);
    card->setY(20);
    panel->addChild(std::make_shared<Sprite>()); // the highlight still goes on top

    // The test keeps just a weak pointer, so it does not prolong the highlight's life and
    // expired() shows that the last owner let go.
    std::weak_ptr<TSelectObject> h = TSelectObject::show(card, 0x990000, 0xCC6600);
    ASSERT_FALSE(h.expired());
    EXPECT_EQ(panel->getChildAt(panel->numChildren() - 1), h.lock());
    EXPECT_DOUBLE_EQ(h.lock()->x(), 30);
    EXPECT_DOUBLE_EQ(h.lock()->width(), 80);
    EXPECT_DOUBLE_EQ(h.lock()->height(), 40);
    std::vector<double> distances{h.lock()->distance()};
    for (int frame = 1; frame <= 13; ++frame) {
        stage->advanceFrame(1.0 / 30);
        if (auto live = h.lock()) distances.push_back(live->distance());
    }
    EXPECT_TRUE(h.expired()) << "still alive after 13 frames";
    // The starting value plus one after each of frames 1 to 12: 255 - 12 * 20 = 15. Frame 13
    // removes the highlight and adds no value.
    ASSERT_EQ(distances.size(), 13u); // 255, 235, ... 15
    EXPECT_DOUBLE_EQ(distances.front(), 255);
    EXPECT_DOUBLE_EQ(distances.back(), 15);
    EXPECT_EQ(panel->numChildren(), 2);
}

TEST(TSelectObject, ObjectWithoutParentGetsNoHighlight) {
    EXPECT_EQ(TSelectObject::show(std::make_shared<Sprite>()), nullptr);
    EXPECT_EQ(TSelectObject::show(nullptr), nullptr);
}
