/*
 * Turns the argument list into option fields, stopping at the first bad argument with a text that
 * describes it. Options that take a value consume the following argument. The storage directory
 * falls back to a place derived from the environment, so after a successful parse() it is set.
 */
#include "platform/core/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace vaelgrim {

namespace {
// Accepts two positive numbers around the first 'x' and nothing else: "1280x720" gives 1280 and
// 720, while "1280x", "0x720" and "1280x720p" are refused.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto end = s.data() + s.size();
    auto r1 = std::from_chars(s.data(), s.data() + x, w);
    auto r2 = std::from_chars(s.data() + x + 1, end, h);
    return r1.ec == std::errc{} && r1.ptr == s.data() + x && r2.ec == std::errc{} && r2.ptr == end && w > 0 &&
           h > 0;
}
} // namespace

std::string CommandLine::parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value is refused: it would silently mean "the default" or "none".
        auto value = [&](std::string& out) -> bool {
            // The following argument is taken as it stands, even if it looks like an option.
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            // Advancing i here keeps the loop from reading the value as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return "--data-dir needs a directory";
        } else if (a == "--storage-dir") {
            if (!value(storageDir)) return "--storage-dir needs a directory";
        } else if (a == "--script") {
            if (!value(script)) return "--script needs a file";
        } else if (a == "--window") {
            if (!value(v) || !parseSize(v, windowWidth, windowHeight)) return "--window needs a size such as 1280x720";
            windowed = true;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v)) return "--seed needs a number";
            auto r = std::from_chars(v.data(), v.data() + v.size(), s);
            // The whole text must be a number: "12a" parses as 12 but stops before the end, so it
            // is refused.
            if (r.ec != std::errc{} || r.ptr != v.data() + v.size()) return "--seed needs a number, not " + v;
            seed = s;
        } else {
            return "unknown option " + a;
        }
    }
    // Filled in after the loop, so that an explicit --storage-dir wins wherever it stands.
    if (storageDir.empty()) storageDir = defaultStorageDir();
    return {};
}

std::string CommandLine::usage(const std::string& program) {
    return "usage: " + program +
           " [--data-dir DIR] [--storage-dir DIR] [--window WxH] [--headless] [--seed N] [--script FILE] [--verbose]\n";
}

std::string CommandLine::defaultStorageDir() {
    // A variable that is set but empty counts as unset; without either one, the directory is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vaelgrim";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vaelgrim";
    return ".vaelgrim";
}

} // namespace vaelgrim
