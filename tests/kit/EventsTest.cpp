/*
 * Checks the type texts of the window, combo box and grid events, and how such events travel
 * through a display tree. An event is dispatched on a stage or sprite, and the listener there
 * reads the payload and target that the sender stored in it beforehand.
 */
#include "kit/Events.h"
#include "kit/GridEvents.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace vaelgrim {

TEST(Events, TypeTextsAreSpelledExactly) {
    EXPECT_STREQ(Events::CLOSEWINDOW, "closewindow");
    EXPECT_STREQ(Events::ONCOMLETE, "oncomplete");
    EXPECT_STREQ(Events::ONCOMBOBOXCHANGE, "oncomboboxchange");
    EXPECT_STREQ(Events::ONCHANGE, "onchange");
    EXPECT_STREQ(GridEvents::ONCLICK, "OnClick");
    EXPECT_STREQ(GridEvents::ONNEEDCELLREPAINT, "OnNeedCellRepaint");
}

TEST(Events, CloseWindowPayloadReachesTheStageListener) {
    auto stage = std::make_shared<Stage>();
    auto window = stage->addChild(std::make_shared<Sprite>());
    // Starts out holding an empty record, so the later check for unset proves that the listener
    // really ran and copied an unset UserData.
    std::optional<Record> seenData{Record{}};
    DisplayObject* seenTarget = nullptr;
    stage->on(Events::CLOSEWINDOW, [&](Event& e) {
        auto& ev = static_cast<Events&>(e);
        seenData = ev.UserData;
        seenTarget = ev.targetObject.get();
    });

    Events plain(Events::CLOSEWINDOW);
    plain.targetObject = window;
    stage->dispatchEvent(plain);
    EXPECT_FALSE(seenData.has_value()); // created without UserData: unset
    EXPECT_EQ(seenTarget, window.get());

    // This event gets no targetObject, so the listener has to overwrite the window seen before
    // with null.
    Events menu(Events::CLOSEWINDOW);
    menu.UserData = Record{{"param", 1}};
    stage->dispatchEvent(menu);
    ASSERT_TRUE(seenData.has_value());
    EXPECT_EQ((*seenData)["param"].asInt(), 1);
    EXPECT_EQ(seenTarget, nullptr);
}

TEST(Events, NeitherBubblesNorCancelsAndNamesItsClass) {
    auto parent = std::make_shared<Sprite>();
    auto child = parent->addChild(std::make_shared<Sprite>());
    int heardAbove = 0;
    parent->on(Events::ONCHANGE, [&](Event&) { ++heardAbove; });
    parent->on(GridEvents::ONCLICK, [&](Event&) { ++heardAbove; });
    Events e(Events::ONCHANGE);
    e.preventDefault();
    // The result stays true after preventDefault because the event cannot be cancelled.
    EXPECT_TRUE(child->dispatchEvent(e));
    GridEvents g(GridEvents::ONCLICK);
    child->dispatchEvent(g);
    EXPECT_EQ(heardAbove, 0);
    EXPECT_NE(e.toString().find("Events"), std::string::npos);
    EXPECT_NE(g.toString().find("GridEvents"), std::string::npos);
}

} // namespace vaelgrim
