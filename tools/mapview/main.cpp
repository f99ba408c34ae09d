// vaelgrim-mapview: opens a game database on the map, to look at a world before the
// rest of the game stands. The file is copied first, so viewing never changes it.
//
//   vaelgrim-mapview GAME.sav                 in a window (--window WxH for a window)
//   vaelgrim-mapview --demo                   the built-in demo world
//   vaelgrim-mapview --demo --shot out.png --window 1920x1080 [--select 8,7]
//                                             headless: one screenshot, then exit
#include "DemoWorld.h"
#include "platform/app/Application.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/Map.h"
#include "world/rules/WorldRules.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace vaelgrim;

namespace {

// The one %s takes the program name, so a print of this text has to pass argv[0].
const char* const kUsage =
    "usage: %s (GAME.sav | --demo) [--shot FILE] [--select COL,ROW] [--window WxH] [--headless]\n"
    "          [--data-dir DIR] [--storage-dir DIR]\n";

} // namespace

// Exit codes: 2 for a bad command line, 1 when the world cannot be copied, started, loaded or
// captured, and 0 for requested help or a good screenshot. In a window the code is whatever
// app.run() returns.
int main(int argc, char** argv) {
    std::string game, shot;
    bool demo = false;
    std::optional<std::pair<int, int>> select;
    std::vector<std::string> rest;
    // Options known only to this tool are taken out here; everything else is collected in rest for
    // CommandLine. A tool option that lacks its value also lands in rest.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--demo") {
            demo = true;
        } else if (a == "--shot" && i + 1 < argc) {
            shot = argv[++i];
        } else if (a == "--select" && i + 1 < argc) {
            int c = 0, r = 0;
            // Both numbers are required: "8,7" gives column 8 and row 7, while "8" fills only one
            // and ends with the usage text.
            if (std::sscanf(argv[++i], "%d,%d", &c, &r) != 2) {
                std::fprintf(stderr, kUsage, argv[0]);
                return 2;
            }
            select = {c, r};
        } else if (!a.empty() && a[0] != '-' && game.empty()) {
            game = a;
        } else {
            // These options must carry their value along. Otherwise the 1920x1080 of "--window
            // 1920x1080" would come up on the next turn as a word without a dash and be taken for
            // the game file.
            rest.push_back(a);
            if ((a == "--window" || a == "--data-dir" || a == "--storage-dir" || a == "--seed") && i + 1 < argc)
                rest.push_back(argv[++i]);
        }
    }
    // The defaults go in before parse, so that options on the command line can still replace them.
    CommandLine options;
    options.dataDir = VAELGRIM_MAPVIEW_DATA_DIR;
    options.storageDir = (std::filesystem::temp_directory_path() / "vaelgrim-mapview").string();
    const std::string err = options.parse(rest);
    if (!err.empty() || options.help || (game.empty() && !demo)) {
        if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
        std::fprintf(stderr, kUsage, argv[0]);
        return err.empty() && options.help ? 0 : 2;
    }
    // Comes after parse, so a screenshot run is headless whatever the other options say.
    if (!shot.empty()) options.headless = true;

    std::error_code ec;
    const std::filesystem::path saves = std::filesystem::path(options.storageDir) / "Saves";
    // copy_file does not create folders, so this one has to exist before the working copy is
    // written.
    std::filesystem::create_directories(saves, ec);
    FileSystem::instance().setRoots(options.dataDir, options.storageDir);
    Log::openFile(options.storageDir + "/mapview.log");

    // The working copy: the map opens it read-write, so the viewed file stays untouched.
    const std::filesystem::path copy = saves / "MapView_Current.sav";
    if (demo) {
        if (!demoworld::write(options.dataDir, VAELGRIM_MAPVIEW_DEMO, copy)) {
            std::fprintf(stderr, "The demo world could not be written to %s\n", copy.string().c_str());
            return 1;
        }
    } else {
        // The copy has a fixed name, so one left by an earlier run is overwritten. The error_code
        // form is used because this step stands outside the try block below.
        std::filesystem::copy_file(game, copy, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "%s cannot be copied: %s\n", game.c_str(), ec.message().c_str());
            return 1;
        }
    }

    WorldRules::install();
    try {
        Application app(options, "Vaelgrim map view");
        if (!demoworld::startUp(app)) {
            std::fprintf(stderr, "Start-up did not finish\n");
            return 1;
        }
        bool loaded = false;
        auto map = demoworld::openOnMap(app, copy, loaded);
        // A selection needs a loaded map, and a position for which cellAt returns null is passed
        // over without an error.
        if (loaded && select)
            if (auto cell = map->field->cellAt(select->first, select->second)) {
                map->cellClick(cell);
                map->setCamera(cell);
            }
        if (shot.empty()) return app.run();
        // The click and camera move above come before these frames, so the picture is taken after
        // the map has been stepped with them.
        app.runFrames(5);
        const bool ok = app.screenshot(shot);
        // mainRoot::map is static and would outlive app, so the map is released and the stage
        // emptied while the application still exists. A map that failed to load still gets its
        // screenshot, but the exit code is then 1.
        if (loaded) map->free();
        mainRoot::map.reset();
        app.stage().removeChildren();
        return ok && loaded ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot start: %s\n", e.what());
        return 1;
    }
}
