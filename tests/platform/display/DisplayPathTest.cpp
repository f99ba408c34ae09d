/*
 * Checks the lookup of display objects by a dotted path, which starts with "stage" and then names
 * one child per step.
 */
#include "platform/display/DisplayPath.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using namespace vaelgrim;

TEST(DisplayPath, WalksChildNamesFromTheStage) {
    auto stage = std::make_shared<Stage>(640, 360);
    auto window = stage->addChild(std::make_shared<Sprite>());
    window->setName("window");
    auto button = window->addChild(std::make_shared<Sprite>());
    button->setName("ok");
    auto leaf = button->addChild(std::make_shared<Shape>());
    leaf->setName("face");
    auto overlay = std::make_shared<Sprite>();
    overlay->setName("tip");
    stage->addOverlay(overlay);

    EXPECT_EQ(DisplayPath::find(*stage, "stage"), stage);
    EXPECT_EQ(DisplayPath::find(*stage, "stage.window.ok"), button);
    EXPECT_EQ(DisplayPath::find(*stage, "stage.window.ok.face"), leaf);
    // An overlay is found right under the stage, as an ordinary child is.
    EXPECT_EQ(DisplayPath::find(*stage, "stage.tip"), overlay);
    // Each path is a near miss: no step may be missing, empty or unknown, "stages" is not "stage",
    // and a Shape has no children to go on to.
    for (const char* nothing : {"", "window.ok", "stage.window.cancel", "stage.window.ok.face.more", "stage..ok",
                                "stages.window"})
        EXPECT_FALSE(DisplayPath::find(*stage, nothing)) << nothing;
}
