#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vaelgrim::test {

// Collects the debug log's lines while it lives and keeps stderr quiet.
class LogCapture {
public:
    LogCapture() {
        Log::setQuiet(true);
        Log::setSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() {
        Log::setSink({});
        Log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many lines read exactly `text`.
    long count(const std::string& text) const { return std::count(lines.begin(), lines.end(), text); }

    std::vector<std::string> lines;
};

} // namespace vaelgrim::test
