/*
 * Runs the application loop for real, mostly headless, and checks its clock, exit status, key
 * handling, picture loads and script playback. Frames are driven either by runFrames with a fixed
 * count or by run, which goes on until something asks it to quit or its script ends. Frame
 * listeners on the stage count what happened. The frame clock, the main thread queue and the
 * picture loader are shared by the whole process, so the tests measure time as a difference and
 * drain what they leave queued.
 */
#include "platform/app/Application.h"
#include "platform/app/ImageLoader.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/display/Graphics.h"
#include "platform/display/FrameClock.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tween.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace vaelgrim {

namespace {
// Without arguments no window size is set, so the stage takes its default of 1280x720; a width
// above zero passes both numbers on as the windowed size.
CommandLine headless(int w = 0, int h = 0) {
    CommandLine c;
    c.headless = true;
    if (w > 0) c.windowed = true, c.windowWidth = w, c.windowHeight = h;
    return c;
}
} // namespace

TEST(Application, HeadlessStageSizeAndFixedStepClock) {
    Application app(headless());
    EXPECT_TRUE(app.headless());
    EXPECT_EQ(app.stage().stageWidth(), 1280);
    EXPECT_EQ(app.stage().stageHeight(), 720);
    EXPECT_EQ(app.stage().fullScreenHeight(), 720);
    EXPECT_EQ(app.stage().frameRate(), 30);

    int frames = 0;
    app.stage().on(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    // The clock is a process-wide instance that need not stand at zero here, so only the
    // difference counts.
    double start = FrameClock::instance().now();
    app.runFrames(30);
    EXPECT_EQ(frames, 30);
    // Headless time advances by a fixed step, not by the wall clock: 30 frames at 30 per second
    // are one second, however fast they ran.
    EXPECT_NEAR(FrameClock::instance().now() - start, 1.0, 1e-9);
}

TEST(Application, HeadlessWindowSizeOption) {
    Application app(headless(640, 480));
    EXPECT_EQ(app.stage().stageWidth(), 640);
    EXPECT_EQ(app.stage().fullScreenHeight(), 480);
}

TEST(Application, WindowedLoopUnderTheDummyVideoDriver) {
    CommandLine c;
    c.windowed = true;
    c.windowWidth = 320;
    c.windowHeight = 200;
    std::unique_ptr<Application> app;
    // Creating a window can throw on a machine without a usable video driver; that skips the test
    // instead of failing it.
    try {
        app = std::make_unique<Application>(c);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    EXPECT_FALSE(app->headless());
    EXPECT_EQ(app->stage().stageWidth(), 320);
    EXPECT_EQ(app->stage().displayState(), Stage::DisplayState::Normal);
    app->runFrames(2);
    EXPECT_FALSE(app->exitRequested());
}

TEST(Application, HeadlessPictureLoadsFinishWithinTheNextFrame) {
    const char* data = std::getenv("VAELGRIM_DATA_DIR");
    if (!data) GTEST_SKIP() << "VAELGRIM_DATA_DIR not set";
    Application app(headless());
    bool done = false;
    // Success and failure both set the flag, because the test is about when the answer comes, not
    // about the picture.
    ImageLoader::load(std::string(data) + "/Textures/Icons/Attention.png", [&](std::shared_ptr<BitmapData>) { done = true; },
                      [&](const std::string&) { done = true; });
    app.runFrames(1);
    EXPECT_TRUE(done);
}

TEST(Application, ClosingWaitsForPictureLoadsStillDecoding) {
    const char* data = std::getenv("VAELGRIM_DATA_DIR");
    if (!data) GTEST_SKIP() << "VAELGRIM_DATA_DIR not set";
    {
        Application app(headless());
        // Eight loads are started and no frame is run, so the application is closed while some may
        // still be decoding. The callbacks capture nothing and so can run after this scope has
        // ended.
        for (int i = 0; i < 8; ++i)
            ImageLoader::load(std::string(data) + "/Textures/Icons/Attention.png", [](std::shared_ptr<BitmapData>) {},
                              [](const std::string&) {});
    }
    // Zero pending means the decoding is over; the completions may still sit in the queue, which
    // is why it is drained next.
    EXPECT_EQ(ImageLoader::pending(), 0u);
    MainThreadQueue::instance().drain(); // the results nobody is left to take
}

TEST(Application, TweensRunOnTheLoopClock) {
    Application app(headless());
    auto s = app.stage().addChild(std::make_shared<Sprite>());
    // Half a second at 30 frames per second is 15 frames, so the tween must land exactly on its
    // end value in the last of them.
    Tween::create(s, "x", Easing::none, 0, 100, 0.5);
    app.runFrames(15);
    EXPECT_DOUBLE_EQ(s->x(), 100);
}

TEST(Application, RunEndsWithTheRequestedStatus) {
    Application app(headless());
    int frames = 0;
    app.stage().on(Event::ENTER_FRAME, [&](Event&) {
        // The request is made from inside a frame, and that frame must be the last: a sixth would
        // show in the count.
        if (++frames == 5) app.quit(3);
    });
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(frames, 5);
}

TEST(Application, EscapeExitsUnlessItsDefaultIsPrevented) {
    Application app(headless());
    // Leaving the application is the default action of the key, so a listener can veto it.
    // Cancelling the guard removes the listener, and the same key then gets through.
    auto guard = app.stage().addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) {
        if (static_cast<KeyboardEvent&>(e).keyCode == KeyboardEvent::ESCAPE) e.preventDefault();
    });
    app.stage().keyDown(KeyboardEvent::ESCAPE);
    EXPECT_FALSE(app.exitRequested());
    guard.cancel();
    app.stage().keyDown(KeyboardEvent::ESCAPE);
    EXPECT_TRUE(app.exitRequested());
}

TEST(ScriptOnApplication, SigtermEndsALongScriptAtOnceWithAFailure) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("vaelgrim-sigterm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The script asks for 40000 frames in two commands, so an early end has to break off the
    // running command and also skip the one after it.
    std::ofstream(dir / "long.script") << "frames 20000\nframes 20000\n";
    CommandLine options = headless();
    options.script = (dir / "long.script").string();
    Application app(options);
    int frames = 0;
    app.stage().on(Event::ENTER_FRAME, [&](Event&) {
        if (++frames == 5) std::raise(SIGTERM); // SDL turns it into a close request
    });
    EXPECT_EQ(app.run(), 3);
    // The signal is raised in frame 5; a few more frames are tolerated, as the close request is
    // seen only when events are next handled.
    EXPECT_LT(frames, 10);
    std::filesystem::remove_all(dir);
}

TEST(ScriptOnApplication, HeadlessRunOfAScriptFileWithDumpAndShot) {
    auto dir = std::filesystem::temp_directory_path() / "vaelgrim-script-test";
    std::filesystem::create_directories(dir);
    auto script = dir / "session.script";
    {
        std::ofstream out(script);
        // The last command looks for an object that does not exist, so the run must end with
        // status 1, while the dump and the picture asked for before it are still written.
        out << "frames 3\nexpect root\ndump " << (dir / "tree.txt").string() << "\nshot "
            << (dir / "shot.png").string() << "\nexpect missing\n";
    }
    CommandLine options;
    options.headless = true;
    options.script = script.string();
    Application app(options);
    auto root = std::make_shared<Sprite>();
    root->setName("root");
    root->setX(10);
    root->setY(10);
    root->graphics().beginFill(0x990000);
    root->graphics().drawRect(0, 0, 100, 40);
    root->graphics().endFill();
    app.stage().addChild(root);
    EXPECT_EQ(app.run(), 1);
    std::ifstream tree(dir / "tree.txt");
    std::string first, second;
    std::getline(tree, first);
    std::getline(tree, second);
    // The first line of the dump is the stage itself; its child follows, indented by two spaces.
    EXPECT_EQ(second, "  Sprite \"root\" (10, 10, 100x40) visible=true alpha=1");
    // The application may have no renderer, and then there is no picture to expect.
    if (app.renderer()) {
        EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    }
    std::filesystem::remove_all(dir);
}

} // namespace vaelgrim
