// The world generator's database work on the largest map (size 2: 22 x 22 cells), from
// a fresh copy of data.db to the last step, without the caption ticker's pacing.
#include "worldgen/TGenerateMap.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "shell/mainRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace vaelgrim;

std::filesystem::path templateDb() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return (dir ? std::filesystem::path(dir) : std::filesystem::path(VAELGRIM_BENCH_DATA_DIR)) / "data.db";
}

void BM_GenerateLargestWorld(benchmark::State& state) {
    Log::setQuiet(true);
    const auto file = std::filesystem::temp_directory_path() / ("vaelgrim-generate-" + std::to_string(::getpid()) + ".sav");
    SQLConnection& db = mainRoot::DBConnection; // the action catalogue works on the shared connection
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        db.close();
        std::filesystem::copy_file(templateDb(), file, std::filesystem::copy_options::overwrite_existing);
        db.open(file, SQLConnection::Mode::ReadWrite);
        Random::instance().seed(seed++);
        state.ResumeTiming();
        TGenerateMap gen(2, 2);
        Status s = gen.generate();
        if (!s) {
            state.SkipWithError(s.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(gen.unitData().size());
    }
    db.close();
    std::filesystem::remove(file);
}
BENCHMARK(BM_GenerateLargestWorld)->Unit(benchmark::kMillisecond);

} // namespace
