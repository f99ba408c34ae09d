#pragma once

#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace vaelgrim {

// The debug log: plain trace lines to stderr and, once a storage directory is known,
// to vaelgrim.log there as well.
class Log {
public:
    // Appends to the file; false (and a line on stderr) when it cannot be opened.
    static bool openFile(const std::string& path);
    static void closeFile();
    static void setQuiet(bool quiet); // tests silence stderr; the file still gets every line
    static void line(std::string_view text);
    // Also hands every line to sink (tests read the log this way); an empty function removes it.
    static void setSink(std::function<void(std::string_view)> sink);

    template <typename... Args> static void trace(fmt::format_string<Args...> f, Args&&... args) {
        line(fmt::format(f, std::forward<Args>(args)...));
    }
};

} // namespace vaelgrim
