// Start-up to the main menu, in this process as main() starts the game headless: SDL,
// fonts, the settings and language, the pictures, until the menu's first button stands.
// Each repetition is one cold start; the speed report judges their median.
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

#include "BenchFrames.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace vaelgrim;
namespace fs = std::filesystem;

using benchframes::dataDir;

fs::path freshFolder(const char* what) {
    fs::path p = fs::temp_directory_path() / (std::string("vaelgrim-") + what + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void BM_StartupToMenu(benchmark::State& state) {
    Log::setQuiet(true);
    const fs::path storage = freshFolder("startup");
    double frames = 0;
    for (auto _ : state) {
        mainRoot::Textures.clear(); // a cold start loads every picture
        FileSystem::instance().setRoots(dataDir(), storage.string());
        CommandLine options;
        options.headless = true;
        options.dataDir = dataDir();
        options.storageDir = storage.string();
        Application app(options);
        app.stage().addChild(std::make_shared<mainRoot>());
        int n = 0;
        while (!app.stage().getChildByName("newGameButton") && n < 2000) app.driver().frames(1), ++n;
        frames += n;
        state.PauseTiming();
        if (n >= 2000) state.SkipWithError("the main menu never appeared");
        ImageLoader::waitIdle();
        app.stage().removeChildren();
        mainRoot::background.reset();
        mainRoot::ad.reset();
        mainRoot::DBConnection.close();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    fs::remove_all(storage);
}
BENCHMARK(BM_StartupToMenu)->Name("StartupToMenu")->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace
