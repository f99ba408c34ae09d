/*
 * Plays scripts of user actions against the shell on the fixture's headless stage. start() has to
 * succeed first, because it creates the driver and the stage that each ScriptRunner and its exit
 * check use.
 */
#include "ShellFixture.h"
#include "platform/app/ScriptRunner.h"

using namespace vaelgrim;

namespace {
class ScriptedMenu : public shelltest::ShellFixture {};
} // namespace

TEST_F(ScriptedMenu, PlayerSwitchesTheLanguageWithThePicker) {
    ASSERT_TRUE(start());
    ScriptRunner runner(*driver, [this] { return stage->exitRequested(); });
    ScriptRunner::Result r = runner.runFile(shelltest::fixtures() + "/menu.script");
    EXPECT_EQ(r.exitCode, 0) << "line " << r.line << ": " << r.message;
    // The choice is read back from the settings file, which proves it was stored and not just
    // shown.
    SettingsDocument saved;
    saved.load(settingsFile().string());
    EXPECT_EQ(saved.language(), "English");
}

TEST_F(ScriptedMenu, ExitButtonEndsTheRun) {
    ASSERT_TRUE(start());
    std::istringstream script("click quitButton\nexpect newGameButton\n");
    ScriptRunner runner(*driver, [this] { return stage->exitRequested(); });
    ScriptRunner::Result r = runner.run(script, "exit");
    EXPECT_EQ(r.exitCode, 0) << r.message; // the program ended before the second line
    EXPECT_TRUE(stage->exitRequested());
}
