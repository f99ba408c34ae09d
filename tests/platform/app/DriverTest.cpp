/*
 * Drives a stage the way a script does: finds objects by name or path, turns them into points,
 * sends mouse input there and reads back texts and the tree. The fixture builds small named
 * sprites, the driver resolves a name to the centre of what can be seen, and the click or drag
 * then goes through the stage's hit testing. Listeners on the sprites tell whether the input
 * arrived.
 */
#include "platform/app/DisplayDriver.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vaelgrim {

// A sprite that shows a text, standing in for a text field.
class Label : public Sprite {
public:
    // There is no default constructor, so the fixture's add must be handed a ready label.
    explicit Label(std::string t) : text(std::move(t)) {}
    std::string className() const override { return "Label"; }
    // This override is what the driver reads to find a text, both for textOf and for the text part
    // of a dump line.
    std::optional<std::string> textContent() const override { return text; }
    std::string text;
};

// The driver shares the stage, so stage has to stay declared before driver: members are
// initialized in the order of their declaration.
class DriverFixture : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 600);
    DisplayDriver driver{stage};

    // Adds a named child at the corner of the rectangle and returns it with its own type. An empty
    // rectangle gives a position but no drawing, so the object has no size of its own.
    template <class T = Sprite>
    std::shared_ptr<T> add(DisplayObjectContainer& parent, const std::string& name, Rect r, std::shared_ptr<T> s = {}) {
        // The branch is compiled only for types that can be made without arguments; for others,
        // such as Label, a null pointer would go straight on to setName, so the caller must pass
        // an object.
        if constexpr (std::is_default_constructible_v<T>)
            if (!s) s = std::make_shared<T>();
        s->setName(name);
        s->setX(r.x);
        s->setY(r.y);
        if (!r.empty()) {
            s->graphics().beginFill(0x336699);
            // The drawing starts at the local origin, because the position is already carried by x
            // and y.
            s->graphics().drawRect(0, 0, r.width, r.height);
            s->graphics().endFill();
        }
        return parent.addChild(s);
    }
};

TEST_F(DriverFixture, FindsByPathAndByNameIncludingOverlays) {
    auto window = add(*stage, "window", {});
    auto panel = add(*window, "panel", {});
    auto ok = add(*panel, "ok", {10, 10, 50, 20});
    auto banner = std::make_shared<Sprite>();
    banner->setName("banner");
    stage->addOverlay(banner);

    EXPECT_EQ(driver.find("stage"), stage);
    EXPECT_EQ(driver.find("stage.window.panel.ok"), ok);
    // A bare name is searched for at any depth, unlike the steps of a path.
    EXPECT_EQ(driver.find("ok"), ok);
    EXPECT_EQ(driver.find("stage.panel"), nullptr); // a path goes child by child
    EXPECT_EQ(driver.find("stage.window.ok"), nullptr);
    // An overlay is not a child of the stage, yet it can be reached by both forms.
    EXPECT_EQ(driver.find("stage.banner"), banner);
    EXPECT_EQ(driver.find("banner"), banner);
    EXPECT_EQ(driver.find("nothing"), nullptr);
}

TEST_F(DriverFixture, ClicksGoThroughHitTestingAtTheVisibleCentre) {
    auto button = add(*stage, "button", {100, 100, 100, 40});
    int clicks = 0;
    button->on(MouseEvent::CLICK, [&](Event&) { ++clicks; });
    auto at = driver.resolve("button");
    ASSERT_TRUE(at);
    // The centre of the button: 100 + 100 / 2 = 150 across and 100 + 40 / 2 = 120 down.
    EXPECT_EQ(*at, (Point{150, 120}));
    driver.click(*at);
    EXPECT_EQ(clicks, 1);

    // A blocker on top takes the click, as it would for a player.
    add(*stage, "backdrop", {0, 0, 800, 600});
    // The button still resolves to the same point though it is covered; only the click goes
    // elsewhere, so the count stays at 1.
    driver.click(*driver.resolve("button"));
    EXPECT_EQ(clicks, 1);

    // A clip cuts the centre to what can be seen.
    auto viewport = add(*stage, "viewport", {0, 0, 0, 0});
    viewport->setScrollRect(Rect{0, 0, 100, 100});
    add(*viewport, "long", {0, 0, 100, 1000});
    // Unclipped, the centre would lie at y = 500, where nothing shows. The clip leaves 100x100
    // pixels, hence (50, 50).
    EXPECT_EQ(*driver.resolve("long"), (Point{50, 50}));
    // Two numbers are taken as a point instead of a name, fractions and negative values included.
    EXPECT_EQ(*driver.resolve("12.5,-3"), (Point{12.5, -3}));
}

TEST_F(DriverFixture, DragPressesMovesAndReleases) {
    auto marker = add(*stage, "marker", {0, 0, 20, 20});
    std::vector<std::string> seen;
    // The listener holds a plain pointer to the marker; a shared one kept by the marker's own
    // listener would keep the marker alive for good.
    for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP})
        marker->on(t, [&seen, t, m = marker.get()](Event&) {
            seen.push_back(t);
            if (std::string(t) == MouseEvent::MOUSE_DOWN) m->startDrag();
            else m->stopDrag();
        });
    driver.drag({10, 10}, {{60, 10}, {110, 60}});
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown", "mouseUp"}));
    // The marker is gripped 10 pixels in from its corner on both axes, and that offset is kept: a
    // release at (110, 60) leaves the corner at (100, 50).
    EXPECT_EQ((Point{marker->x(), marker->y()}), (Point{100, 50}));
}

TEST_F(DriverFixture, TextOfAnObjectOrOfATextInside) {
    auto card = add(*stage, "card", {0, 0, 100, 100});
    add<Label>(*card, "caption", {}, std::make_shared<Label>("Crypt"));
    // The card has no text of its own, so the answer comes from the label inside it.
    EXPECT_EQ(driver.textOf(*card), "Crypt");
    EXPECT_EQ(driver.textOf(*stage->getChildByName("card")), "Crypt");
    auto empty = add(*stage, "empty", {});
    EXPECT_FALSE(driver.textOf(*empty));
}

TEST_F(DriverFixture, DumpListsTheTree) {
    auto card = add(*stage, "card", {10, 20, 100, 50});
    card->setAlpha(0.5);
    auto label = add<Label>(*card, "caption", {}, std::make_shared<Label>("Say \"hi\""));
    label->setVisible(false);
    // Positions and sizes are in stage coordinates: the label sits at 0, 0 in its card but is
    // listed at (10, 20). The stage's box is that of its content, not 800x600. Quotes inside a
    // text are escaped, and invisible objects are listed too.
    EXPECT_EQ(driver.dump(), "Stage \"stage\" (10, 20, 100x50) visible=true alpha=1\n"
                             "  Sprite \"card\" (10, 20, 100x50) visible=true alpha=0.5\n"
                             "    Label \"caption\" (10, 20, 0x0) visible=false alpha=1 text=\"Say \\\"hi\\\"\"\n");
    auto path = std::filesystem::temp_directory_path() / "vaelgrim-dump-test.txt";
    ASSERT_TRUE(driver.dump(path.string()));
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Stage \"stage\" (10, 20, 100x50) visible=true alpha=1");
    std::filesystem::remove(path);
}

} // namespace vaelgrim
