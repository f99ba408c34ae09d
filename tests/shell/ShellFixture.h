/*
 * Gives each shell test a complete application run without a window. SetUp sends the log to a file
 * in the fresh storage folder, start() sets the file roots, builds stage, driver and root object
 * and plays frames until the menu button exists, and the helpers then read the stage, the log and
 * the settings. TearDown goes through stop(), which also clears the static members that would
 * otherwise carry over into the next test.
 */
#pragma once

#include "ShellTestSupport.h"
#include "kit/Events.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/TInitialization.h"
#include "shell/mainRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// One run of the application on a headless stage: an application folder (the small
// fixture one, or a copy a test changes) and a fresh storage folder.
class ShellFixture : public ::testing::Test {
protected:
    TempDir storage;
    TempDir appCopy;
    std::string appDir = fixtures();
    std::shared_ptr<vaelgrim::Stage> stage;
    std::unique_ptr<vaelgrim::DisplayDriver> driver;
    std::shared_ptr<vaelgrim::mainRoot> root;

    void SetUp() override {
        vaelgrim::Log::setQuiet(true);
        vaelgrim::Log::openFile((storage.path() / "test.log").string());
    }
    void TearDown() override {
        stop();
        vaelgrim::Log::closeFile();
        vaelgrim::Log::setQuiet(false);
        // The decoder is static, so one set by a test would still be in place for the next.
        vaelgrim::TInitialization::decoder = nullptr;
    }

    // The fixture application folder copied, so a test can change it.
    std::string copyApp() {
        // Call this once and before start(): start() hands appDir to the file roots, and a second
        // copy would throw on the files already there.
        std::filesystem::copy(fixtures() + "/Languages", appCopy.path() / "Languages",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(fixtures() + "/Textures", appCopy.path() / "Textures",
                              std::filesystem::copy_options::recursive);
        appDir = appCopy.str();
        return appDir;
    }

    std::filesystem::path settingsFile() const { return storage.path() / "Settings.xml"; }

    // Adds the application object (or runs `entry`) and plays frames until the main
    // menu stands; false when it never appears.
    bool start(const std::string& versionMode = "", double screenHeight = 720) {
        useRoots(appDir, storage.str());
        vaelgrim::mainRoot::ad.reset();
        stage = std::make_shared<vaelgrim::Stage>(1280, screenHeight);
        stage->setScreenResolution(1280, int(screenHeight));
        driver = std::make_unique<vaelgrim::DisplayDriver>(stage);
        if (startEntry) startEntry(*stage);
        else stage->addChild(root = std::make_shared<vaelgrim::mainRoot>(versionMode));
        // With startEntry the fixture did not create the root itself, so it looks it up on the
        // stage by name.
        if (!root) root = stage->getChildByName<vaelgrim::mainRoot>("root1");
        return runUntilMenu();
    }
    bool runUntilMenu(int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            // The check precedes each frame, so a menu that already stands costs no frame; the
            // check after the loop catches a button that appeared on the last one.
            if (stage->getChildByName("newGameButton")) return true;
            vaelgrim::ImageLoader::waitIdle(); // decoding runs on workers; frames here take no time
            driver->frames(1);
        }
        return stage->getChildByName("newGameButton") != nullptr;
    }
    void stop() {
        // Waits for the decoding workers before the objects of the run are released.
        vaelgrim::ImageLoader::waitIdle();
        root.reset();
        driver.reset();
        if (stage) stage->removeChildren();
        stage.reset();
        vaelgrim::mainRoot::background.reset();
        vaelgrim::mainRoot::ad.reset();
    }
    void restart() {
        stop();
        start();
    }

    std::vector<std::string> stageNames() const {
        std::vector<std::string> out;
        // Children without a name are listed by their class name, so they still show up in
        // comparisons.
        for (const auto& c : stage->children()) out.push_back(c->name().empty() ? c->className() : c->name());
        return out;
    }
    std::string textOf(const std::string& name) const {
        auto o = driver->find(name);
        // A missing object gives a marker such as "<no quitButton>", which keeps it apart from an
        // object without text, which gives "".
        if (!o) return "<no " + name + ">";
        return driver->textOf(*o).value_or("");
    }
    std::string log() const { return readFile(storage.path() / "test.log"); }
    int countOnStage(const std::string& className) const {
        int n = 0;
        for (const auto& c : stage->children()) n += c->className() == className;
        return n;
    }

    // Set it before start(), which calls it in place of adding a mainRoot.
    std::function<void(vaelgrim::Stage&)> startEntry;
};

} // namespace shelltest
