// Entry point of both editions; VAELGRIM_FREE_EDITION picks which one.
#include "game/installGame.h"
#include "platform/app/Application.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StorageLock.h"
#include "platform/display/Stage.h"
#include "kit/Events.h"
#include "shell/LanguageFiles.h"
#include "shell/MessageBox.h"
#include "shell/TInitialization.h"
#include "shell/free.h"
#include "shell/mainRoot.h"
#include "vaelgrim/Version.h"

#include <cstdio>
#include <exception>
#include <memory>

using namespace vaelgrim;

namespace {

// A second copy started on the storage of a running game says so in the player's
// language and ends before it reads or writes anything of the running game's.
int tellAlreadyRunning(const CommandLine& options) {
    const FileSystem& files = FileSystem::instance();
    SettingsDocument settings;
    settings.load(files.storage("Settings.xml").string());
    const std::string fallback = TInitialization().defaultLanguage;
    const std::string wanted = settings.language().empty() ? fallback : settings.language();
    mainRoot::LanguageSettings =
        LanguageFiles::load((files.applicationDirectory() / "Languages").string() + "/", wanted, fallback).texts;
    std::string text = mainRoot::LanguageSettings.line("Failures", "alreadyRunning");
    if (text.empty()) text = "Vaelgrim is already running.";
    std::fprintf(stderr, "%s\n", text.c_str());
    // Headless and unscripted there is nobody to read a window.
    if (options.headless && options.script.empty()) return 0;
    try {
        Application app(options);
        mainRoot::_stage = &app.stage();
        // The look the application object gives every box.
        mainRoot::gScale = app.stage().fullScreenHeight() / 720.0;
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
        auto box = std::make_shared<MessageBox>(0, text, mainRoot::LanguageSettings.line("Failures", "caption"));
        box->setName("AlreadyRunning");
        app.stage().addChild(box);
        auto closed = app.stage().addEventListener(Events::CLOSEWINDOW, [&app](Event&) { app.quit(0); });
        const int status = app.run();
        mainRoot::_stage = nullptr;
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    CommandLine options;
    options.dataDir = VAELGRIM_DEFAULT_DATA_DIR;
    std::string err = options.parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!err.empty() || options.help) {
        if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
        std::fputs(CommandLine::usage(argv[0]).c_str(), err.empty() ? stdout : stderr);
        return err.empty() ? 0 : 2;
    }
    FileSystem::instance().setRoots(options.dataDir, options.storageDir);
    // The game still starts (and says so on screen); this names the real cause.
    if (Status s = FileSystem::instance().createDirectory(FileSystem::instance().storageDirectory()); !s)
        std::fprintf(stderr, "Cannot use the storage directory: %s\n", s.error.c_str());
    Log::setVerbose(options.verbose);
    // Held until the process ends; taken before the log, which the running game owns too.
    StorageLock storageLock;
    if (storageLock.acquire(FileSystem::instance().storageDirectory()) == StorageLock::State::HeldElsewhere)
        return tellAlreadyRunning(options);
    Log::openFile(options.storageDir + "/vaelgrim.log");
    // Settings.xml and scores.xml are written through temporaries a kill may leave.
    FileSystem::instance().removeStaleTemporaries(FileSystem::instance().storageDirectory());
    if (options.seed) Random::instance().seed(*options.seed);
    Log::trace("Vaelgrim {}{} (seed {})", kAppVersion, VAELGRIM_FREE_EDITION ? " FREE Version" : "",
               Random::instance().seedValue());

    installGame(options.seed);
    try {
        Application app(options);
#if VAELGRIM_FREE_EDITION
        auto entry = std::make_shared<vaelgrim::free>(VAELGRIM_AD_UNIT_ID);
        entry->start(app.stage());
#else
        app.stage().addChild(std::make_shared<mainRoot>());
#endif
        return app.run();
    } catch (const std::exception& e) {
        Log::error("Cannot start: {}", e.what()); // the log also writes to stderr
        return 1;
    }
}
