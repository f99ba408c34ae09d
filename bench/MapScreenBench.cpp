// The map screen's frame as the game draws it: the whole game started headless at
// 1280x720, a new world on the largest map made through the new-game window, the hints
// closed, then the field dragged across the world frame after frame. The floor is SDL
// alone replaying the very copies the renderer made for those frames (same textures,
// places, blend states and clips), so the ratio is what walking the display tree,
// caching and filters cost on top of putting the pictures on the screen.
#include "lifecycle/SaveLoad.h"
#include "game/installGame.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/app/Renderer.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Field.h"
#include "world/Map.h"

#include "BenchFrames.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace vaelgrim;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchframes::dataDir;

class MapScreenGame {
public:
    MapScreenGame() {
        Log::setQuiet(true);
        storage = fs::temp_directory_path() / ("vaelgrim-mapframe-" + std::to_string(::getpid()));
        fs::remove_all(storage);
        fs::create_directories(storage);
        app = benchframes::startGame(storage, 1280, 720);
        std::istringstream script("wait 3\nclick newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize2\n"
                                  "click Difficult\nframes 10\nclick Difficult2\nframes 5\nclick startButton\n");
        ScriptRunner runner(app->driver(), [this] { return app->stage().exitRequested(); });
        const ScriptRunner::Result r = runner.run(script, "new game");
        if (r.exitCode != 0) {
            error = "the new game could not be started: " + r.message;
            return;
        }
        for (int i = 0; i < 6000 && !app->driver().find("nextTurnButton"); ++i) app->driver().frames(1);
        if (!app->driver().find("nextTurnButton") || !mainRoot::map) {
            error = "the map screen never appeared";
            return;
        }
        app->driver().frames(30);
        if (app->driver().find("stage.HelpMessage.dontShowButton")) {
            std::istringstream hints("click stage.HelpMessage.dontShowButton\nframes 20\n");
            runner.run(hints, "hints");
        }
        ImageLoader::waitIdle();
        app->driver().frames(10);
        auto& field = *mainRoot::map->field;
        start = {field.x(), field.y()};
    }
    ~MapScreenGame() {
        if (app) uninstallGame(app->stage());
        app.reset();
        mainRoot::_stage = nullptr;
        std::error_code ec;
        fs::remove_all(storage, ec);
    }

    // The field slides to and fro across a good part of the world, as a drag does.
    void drag(int frame) {
        auto& field = *mainRoot::map->field;
        const double t = frame * 0.05;
        field.setX(start.first - 400 + 400 * std::cos(t));
        field.setY(start.second - 200 + 200 * std::cos(t * 0.7));
    }
    void render() { app->renderer()->render(app->stage()); }

    fs::path storage;
    std::unique_ptr<Application> app;
    std::pair<double, double> start;
    std::string error;
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_MapScreenFrame(benchmark::State& state) {
    MapScreenGame game;
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    Renderer& renderer = *game.app->renderer();
    // One pass over the path first: every picture the drag shows is rasterized once.
    constexpr int kFrames = 40;
    for (int f = 0; f < 2 * kFrames; ++f) game.drag(f), game.render();
    const uint64_t rasterized = renderer.stats().rasterizations;

    int frame = 0;
    for (auto _ : state) game.drag(frame++ % (2 * kFrames)), game.render();

    // Blocks of game frames and of their replays taken in turns, so a change of the
    // machine's load hits both; each replay follows the frames it copies at once, while
    // every texture they name is still alive.
    std::vector<double> sceneTimes, floorTimes;
    uint64_t blits = 0;
    for (int round = 0; round < 7; ++round) {
        std::vector<std::vector<Renderer::Blit>> frames(kFrames);
        auto t = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            renderer.recordBlits(&frames[size_t(f)]);
            game.drag(f);
            game.render();
        }
        renderer.recordBlits(nullptr);
        sceneTimes.push_back(msSince(t) / kFrames);
        t = Clock::now();
        for (const auto& blitsOfFrame : frames) benchframes::replay(renderer.sdlRenderer(), blitsOfFrame);
        floorTimes.push_back(msSince(t) / kFrames);
        blits = frames.back().size();
    }
    const double sceneMs = benchframes::median(sceneTimes), floorMs = benchframes::median(floorTimes);
    state.counters["frame_ms"] = sceneMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = sceneMs / floorMs;
    state.counters["blits_per_frame"] = double(blits);
    state.counters["rasterizations_after_first_pass"] = double(renderer.stats().rasterizations - rasterized);
}
BENCHMARK(BM_MapScreenFrame)->Name("MapScreenFrame")->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
