/*
 * Sends each line to stderr if its level passes, to the log file if one is open and to the sink if
 * one is set. line() holds the mutex throughout, so lines from different threads do not mix.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace vaelgrim {
namespace {
std::FILE* gFile = nullptr;
bool gQuiet = false;
bool gVerbose = false;
std::function<void(std::string_view)> gSink;
std::mutex gMutex; // decoders may log from their own threads
} // namespace

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = std::fopen(path.c_str(), "a");
    if (!gFile) std::fprintf(stderr, "cannot open the log file %s\n", path.c_str());
    return gFile != nullptr;
}

void Log::closeFile() {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
}

void Log::setQuiet(bool quiet) {
    gQuiet = quiet;
}

void Log::setVerbose(bool verbose) {
    gVerbose = verbose;
}

bool Log::toConsole(Level level) {
    // Quiet wins over verbose and hides even errors.
    return !gQuiet && (gVerbose || level != Level::Debug);
}

void Log::setSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(gMutex);
    gSink = std::move(sink);
}

void Log::line(std::string_view text, Level level) {
    std::lock_guard lock(gMutex);
    if (toConsole(level)) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (gFile) {
        std::fwrite(text.data(), 1, text.size(), gFile);
        std::fputc('\n', gFile);
        // Flushed per line, so a crash of the program loses none already written.
        std::fflush(gFile);
    }
    // The sink runs while gMutex is held, and that mutex is not recursive, so a sink must not log
    // or call setSink().
    if (gSink) gSink(text);
}

} // namespace vaelgrim
