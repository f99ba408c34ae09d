// Start-up to the main menu, in this process as main() starts the game headless: SDL,
// fonts, the settings and language, the pictures, until the menu's first button stands.
// And the peak memory of a whole run of the game binary: start-up, a new world on the
// largest map, the map screen for a while.
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vaelgrim;
namespace fs = std::filesystem;

std::string dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return dir ? dir : VAELGRIM_BENCH_DATA_DIR;
}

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
BENCHMARK(BM_StartupToMenu)->Name("StartupToMenu")->Iterations(3)->Unit(benchmark::kMillisecond);

// The game binary, headless, through a script; its peak resident set from wait4.
void BM_PeakMemory(benchmark::State& state) {
    const fs::path storage = freshFolder("memory");
    const fs::path script = storage / "run.script";
    std::ofstream(script) << "wait 3\nclick newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize2\n"
                             "click Difficult\nframes 10\nclick Difficult4\nframes 5\nclick startButton\nwait 30\n"
                             "expect nextTurnButton\nclick nextTurnButton\nwait 10\n";
    double peakMb = 0;
    int code = 0;
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string storageArg = storage.string(), scriptArg = script.string(), data = dataDir();
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execl(VAELGRIM_GAME_BINARY, VAELGRIM_GAME_BINARY, "--headless", "--seed", "5", "--window", "1280x720",
                    "--storage-dir", storageArg.c_str(), "--data-dir", data.c_str(), "--script", scriptArg.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        peakMb = std::max(peakMb, double(usage.ru_maxrss) / 1024.0);
    }
    if (code != 0) state.SkipWithError(("the game run ended with " + std::to_string(code)).c_str());
    state.counters["peak_rss_mb"] = peakMb;
    fs::remove_all(storage);
}
BENCHMARK(BM_PeakMemory)->Name("PeakMemory")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
