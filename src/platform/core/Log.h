#pragma once

#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace vaelgrim {

// The debug log: every line goes to vaelgrim.log once a storage directory is known.
// The console (stderr) shows only warnings and errors, unless it is verbose.
class Log {
public:
    enum class Level { Debug, Warning, Error };

    // Appends to the file; false (and a line on stderr) when it cannot be opened.
    static bool openFile(const std::string& path);
    static void closeFile();
    static void setQuiet(bool quiet); // tests silence stderr; the file still gets every line
    static void setVerbose(bool verbose); // the console shows debug lines too
    static void line(std::string_view text, Level level = Level::Debug);
    // Whether a line of this level reaches the console.
    static bool toConsole(Level level);
    // Also hands every line to sink (tests read the log this way); an empty function removes it.
    static void setSink(std::function<void(std::string_view)> sink);

    template <typename... Args> static void trace(fmt::format_string<Args...> f, Args&&... args) {
        line(fmt::format(f, std::forward<Args>(args)...));
    }
    // Something was skipped or put right and the game goes on.
    template <typename... Args> static void warning(fmt::format_string<Args...> f, Args&&... args) {
        line(fmt::format(f, std::forward<Args>(args)...), Level::Warning);
    }
    // Something the player asked for, or the game needed, could not be done.
    template <typename... Args> static void error(fmt::format_string<Args...> f, Args&&... args) {
        line(fmt::format(f, std::forward<Args>(args)...), Level::Error);
    }
};

} // namespace vaelgrim
