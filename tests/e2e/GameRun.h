#pragma once

#include "battle/TacticalBattle.h"
#include "capital/TCapital.h"
#include "lifecycle/NewGame.h"
#include "worldgen/TGenerateMap.h"
#include "turn/TNextTurn.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/MapScreenHooks.h"
#include "game/installGame.h"
#include "mapscreen/installMapScreens.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Stage.h"
#include "shell/LanguageTexts.h"
#include "shell/SettingsDocument.h"
#include "shell/TextureGroup.h"
#include "shell/mainRoot.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/WorldRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace vaelgrim::e2e {

inline std::filesystem::path dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return std::filesystem::absolute(dir ? std::filesystem::path(dir) : std::filesystem::path("data"));
}

// A fresh folder, removed afterwards.
class Folder {
public:
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vg-e2e-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A line of the log that reports a fault: SQL errors ("Error message:"), "Error: ...",
// anything that could not be done.
inline bool isErrorLine(const std::string& line) {
    static const std::regex faults(R"((^|\W)(error|cannot|failed|could not|not usable|names nothing|no picture)(\W|$))",
                                   std::regex::icase);
    return std::regex_search(line, faults);
}

// The whole game in this process, wired as main() wires it, on a headless stage with
// the fixed-step clock: the main menu in a language, a seed for the world, a fresh
// storage folder. Every log line, every text the language lacks and every picture
// the textures lack is collected, and checkClean() fails the test on any of them.
class GameRun : public ::testing::Test {
protected:
    Folder storage;
    std::unique_ptr<Application> app;
    std::vector<std::string> logLines;
    std::set<std::string> missingTexts, missingPictures;
    std::mutex mutex;

    void SetUp() override {
        Log::setQuiet(true);
        Log::setSink([this](std::string_view line) {
            std::lock_guard lock(mutex);
            logLines.emplace_back(line);
        });
        LanguageTexts::onMissing = [this](const std::string& path) {
            std::lock_guard lock(mutex);
            missingTexts.insert(path);
        };
        TextureGroup::onMissing = [this](const std::string& key) {
            std::lock_guard lock(mutex);
            missingPictures.insert(key);
        };
    }

    void TearDown() override {
        stop();
        LanguageTexts::onMissing = nullptr;
        TextureGroup::onMissing = nullptr;
        Log::setSink({});
        Log::closeFile();
        Log::setQuiet(false);
    }

    // Starts the program up to its main menu, in that language (none: the settings
    // file is left as it is); false when the menu never appears.
    bool start(const std::string& language, std::uint64_t seed = 7, int width = 1280, int height = 720) {
        const auto data = dataDir();
        FileSystem::instance().setRoots(data.string(), storage.path().string());
        if (!language.empty()) {
            SettingsDocument settings;
            settings.setLanguage(language);
            if (!settings.save((storage.path() / "Settings.xml").string())) return false;
        }
        Log::openFile((storage.path() / "vaelgrim.log").string());
        Random::instance().seed(seed);
        MapScreens::reset();
        MapScreenHooks::reset();
        TActions::battleScreen = nullptr;
        installGame(seed); // as main() wires the game
        CommandLine options;
        options.headless = true;
        options.windowed = true;
        options.windowWidth = width;
        options.windowHeight = height;
        options.dataDir = data.string();
        options.storageDir = storage.path().string();
        options.seed = seed;
        app = std::make_unique<Application>(options);
        app->stage().addChild(std::make_shared<mainRoot>());
        for (int i = 0; i < 600 && !app->stage().getChildByName("newGameButton"); ++i) app->driver().frames(1);
        return app->stage().getChildByName("newGameButton") != nullptr;
    }

    void stop() {
        if (!app) return;
        uninstallGame(app->stage()); // as main() ends the game
        app.reset();
        mainRoot::_stage = nullptr;
    }

    DisplayDriver& driver() { return app->driver(); }
    Stage& stage() { return app->stage(); }

    // Runs script lines; fails the test with the line that went wrong. What a line
    // clicks or expects may still be on its way (pictures load on other threads,
    // windows slide in, a turn ends over several frames), so each line first waits for
    // its target's state, within a generous bound, and then runs as written.
    bool play(const std::string& script, const std::string& label = "play") {
        std::istringstream in(script);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            settle(line);
            std::istringstream one(line + "\n");
            ScriptRunner runner(driver(), [this] { return stage().exitRequested(); });
            const ScriptRunner::Result r = runner.run(one, label);
            EXPECT_EQ(r.exitCode, 0) << label << " line " << n << " (" << line << "): " << r.message << "\n"
                                     << driver().dump();
            if (r.exitCode != 0) return false;
        }
        return true;
    }

    // Frames until the target of a click shows, of an expect is there, of an
    // expect-not is gone; at most maxFrames.
    void settle(const std::string& line, int maxFrames = 1200) {
        std::istringstream words(line);
        std::string command, target;
        words >> command >> target;
        if (target.empty()) return;
        std::function<bool()> ready;
        if (command == "click") ready = [&] { return driver().resolve(target).has_value(); };
        else if (command == "expect") ready = [&] { return driver().find(target) != nullptr; };
        else if (command == "expect-not") ready = [&] { return driver().find(target) == nullptr; };
        else return;
        for (int i = 0; i < maxFrames && !ready(); ++i) driver().frames(1);
    }

    // Frames until `name` stands on the stage (true) or the frames run out.
    bool waitFor(const std::string& name, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (driver().find(name)) return true;
            driver().frames(1);
        }
        return driver().find(name) != nullptr;
    }

    std::shared_ptr<Map> map() const { return mainRoot::map; }

    // Error lines of the log but those a test provoked on purpose.
    std::vector<std::string> errorLines(const std::vector<std::regex>& expected = {}) {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& l : logLines)
            if (isErrorLine(l) &&
                std::none_of(expected.begin(), expected.end(), [&](const std::regex& e) { return std::regex_search(l, e); }))
                out.push_back(l);
        return out;
    }

    static std::string joined(const auto& lines) {
        std::string out;
        for (const auto& l : lines) out += "\n  " + l;
        return out;
    }

    // No error line in the log, no text or picture that was asked for and is missing.
    void checkClean(const std::vector<std::regex>& expectedErrors = {}) {
        const auto errors = errorLines(expectedErrors);
        EXPECT_TRUE(errors.empty()) << "errors in the log:" << joined(errors);
        std::lock_guard lock(mutex);
        EXPECT_TRUE(missingTexts.empty()) << "missing texts:" << joined(missingTexts);
        EXPECT_TRUE(missingPictures.empty()) << "missing pictures:" << joined(missingPictures);
    }
};

} // namespace vaelgrim::e2e
