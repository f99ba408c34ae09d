/*
 * Drives a ScriptRunner with small text scripts against a real Stage and checks both the result it
 * reports and what the scene looks like afterwards. A script passes from the fixture's run()
 * through a string stream into the runner, which acts on the stage through a DisplayDriver. The
 * resulting exit codes fall into three groups: 0 for a finished script, 1 for an expectation that
 * did not hold, 2 for a script that could not be carried out. Each test builds its scene first,
 * since the scripts find their targets by name in the display tree.
 */
#include "platform/app/DisplayDriver.h"
#include "platform/app/ScriptRunner.h"
#include "platform/display/FocusEvent.h"
#include "platform/display/Graphics.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vaelgrim {

namespace {

// An input field stand-in: takes focus on a press and collects typed text.
class Field : public Sprite {
public:
    // The filled rectangle gives the field a 200 by 30 area that a scripted click can land on.
    // Typed text is appended, so several input events add up to one string.
    Field() {
        graphics().beginFill(0xFFFFFF);
        graphics().drawRect(0, 0, 200, 30);
        graphics().endFill();
        on(TextEvent::TEXT_INPUT, [this](Event& e) { text += static_cast<TextEvent&>(e).text; });
    }
    std::optional<std::string> textContent() const override { return text; }
    bool acceptsTextInput() const override { return true; }
    std::string text;
};

// Draws from the local origin, so a button at (500, 0) covers x 500 to 600 and y 0 to 40, with its
// middle at (550, 20).
std::shared_ptr<Sprite> button(const std::string& name, double x, double y) {
    auto b = std::make_shared<Sprite>();
    b->setName(name);
    b->setX(x);
    b->setY(y);
    b->graphics().beginFill(0x990000);
    b->graphics().drawRect(0, 0, 100, 40);
    b->graphics().endFill();
    return b;
}

} // namespace

class ScriptFixture : public ::testing::Test {
protected:
    // Declaration order matters: the driver is built from the stage and the runner from the
    // driver, and members are initialised from top to bottom.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 600);
    DisplayDriver driver{stage};
    ScriptRunner runner{driver};

    ScriptRunner::Result run(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in, "test.script");
    }
};

TEST_F(ScriptFixture, ExitCodesAndTheFailingLine) {
    auto ok = stage->addChild(button("ok", 0, 0));
    // The invisible parent makes "hidden" present in the tree but impossible to click, which
    // separates the expect command from click in the table below.
    auto closed = stage->addChild(std::make_shared<Sprite>());
    closed->addChild(button("hidden", 200, 0));
    closed->setVisible(false);
    struct Case {
        const char* script;
        int code;
        int line;
        const char* says;
    } cases[] = {
        {"# nothing but a comment\n\nframes 2\nwait 0.5\n", 0, 0, ""},
        {"expect ok\nexpect stage.ok\nexpect-not cancel\n", 0, 0, ""},
        {"frames 1\nexpect cancel\nframes 1\n", 1, 2, "test.script:2: expected \"cancel\""},
        {"expect-not ok\n", 1, 1, "it is present"},
        {"expect-text ok Crypt\n", 1, 1, "(no text)"},
        {"frames 1\n  jump ok\n", 2, 2, "unknown command \"jump\""},
        {"click cancel\n", 2, 1, "bad target \"cancel\""},
        {"frames many\n", 2, 1, "usage: frames N"},
        {"frames 1e12\n", 2, 1, "usage: frames N"},
        {"expect hidden\nclick hidden\n", 2, 2, "nothing of it is visible"},
        {"key NoSuchKey\n", 2, 1, "unknown key"},
        {"drag ok\n", 2, 1, "usage: drag"},
    };
    // All rows share one stage and one runner. That works because no row gets as far as changing
    // the scene: the clicks in the table are the ones that fail.
    for (const auto& c : cases) {
        auto r = run(c.script);
        EXPECT_EQ(r.exitCode, c.code) << c.script;
        // Lines count from 1 and include comments and blank lines; 0 means that no line failed.
        EXPECT_EQ(r.line, c.line) << c.script;
        // An empty "says" is found at position 0 of any string, so the successful rows demand
        // nothing of the message.
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    }
    EXPECT_EQ(runner.runFile("/nonexistent/vaelgrim.script").exitCode, 2);
}

TEST_F(ScriptFixture, SmallSessionEndToEnd) {
    auto menu = stage->addChild(std::make_shared<Sprite>());
    menu->setName("menu");
    auto open = menu->addChild(button("open", 100, 100));
    auto name = std::make_shared<Field>();
    name->setName("name");
    name->setY(300);
    // The field joins the stage on this click, which is why the script can first expect it to be
    // absent and then present. The listener shares ownership, so the field exists before it has a
    // parent.
    open->on(MouseEvent::CLICK, [this, name](Event&) { stage->addChild(name); });
    auto marker = stage->addChild(button("marker", 500, 0));
    // The marker owns its listeners, so they hold a raw pointer; a shared one would make the
    // marker keep itself alive.
    marker->on(MouseEvent::MOUSE_DOWN, [m = marker.get()](Event&) { m->startDrag(); });
    marker->on(MouseEvent::MOUSE_UP, [m = marker.get()](Event&) { m->stopDrag(); });
    int escapes = 0;
    stage->on(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        // The comma operator puts both actions under the if, so keys other than Escape are neither
        // counted nor have their default prevented.
        if (static_cast<KeyboardEvent&>(e).keyCode == KeyboardEvent::ESCAPE) ++escapes, e.preventDefault();
    });

    // The spaces after "open" check that trailing blanks are not taken as part of the target, and
    // "Bone Lords" that the text argument runs on past its first space.
    auto r = run("expect-not name\n"
                 "click stage.menu.open   \n"
                 "expect stage.name\n"
                 "click name\n"
                 "type Bone Lords\n"
                 "expect-text name Bone Lords\n"
                 "drag marker 600,20 650,120\n"
                 "key Escape\n"
                 "wait 1\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(name->text, "Bone Lords");
    // The drag presses the marker's middle at (550, 20) and lets go at (650, 120). The pointer
    // moved by (100, 100), so the corner goes from (500, 0) to (600, 100).
    EXPECT_EQ((Point{marker->x(), marker->y()}), (Point{600, 100}));
    EXPECT_EQ(escapes, 1);
}

TEST_F(ScriptFixture, StopsQuietlyWhenTheProgramExits) {
    auto quit = stage->addChild(button("quit", 0, 0));
    quit->on(MouseEvent::CLICK, [this](Event&) { stage->requestExit(0); });
    // The second line would give exit code 1 if it ran, because nothing has that name. A result of
    // 0 therefore shows that the script ended at the exit request.
    auto r = run("click quit\nexpect nothing-here\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ScriptFixture, ADirectoryIsNoScript) {
    const auto dir = std::filesystem::temp_directory_path();
    // On Linux a directory can be opened like a file and then yields no data, so without a check
    // of its own it could pass for an empty script, which succeeds.
    ScriptRunner::Result r = runner.runFile(dir.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find("it is a directory"), std::string::npos) << r.message;
}

} // namespace vaelgrim
