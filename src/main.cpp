// Entry point of both editions; VAELGRIM_FREE_EDITION picks which one.
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "vaelgrim/Version.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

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
    std::error_code ec;
    std::filesystem::create_directories(options.storageDir, ec);
    Log::openFile(options.storageDir + "/vaelgrim.log");
    if (options.seed) Random::instance().seed(*options.seed);
    Log::trace("Vaelgrim {}{} (seed {})", kAppVersion, VAELGRIM_FREE_EDITION ? " FREE Version" : "",
               Random::instance().seedValue());
    return 0;
}
