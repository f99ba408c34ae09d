// Entry point of both editions; VAELGRIM_FREE_EDITION picks which one.
#include "lifecycle/SaveLoad.h"
#include "lifecycle/installGame.h"
#include "platform/app/Application.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Stage.h"
#include "shell/free.h"
#include "shell/mainRoot.h"
#include "vaelgrim/Version.h"

#include <cstdio>
#include <exception>
#include <memory>

using namespace vaelgrim;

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
    Log::openFile(options.storageDir + "/vaelgrim.log");
    // Settings.xml and scores.xml are written through temporaries a kill may leave.
    FileSystem::instance().removeStaleTemporaries(FileSystem::instance().storageDirectory());
    if (options.seed) Random::instance().seed(*options.seed);
    Log::trace("Vaelgrim {}{} (seed {})", kAppVersion, VAELGRIM_FREE_EDITION ? " FREE Version" : "",
               Random::instance().seedValue());

    installGame(options.seed);
    try {
        Application app(options);
        SaveLoad::install();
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
