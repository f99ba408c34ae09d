#pragma once

#include <string>

namespace vaelgrim::memoryplay {

// The played visit in this process (started as `vaelgrim-bench --memory-play FILE`):
// writes "name megabytes" lines, or a "failure why" line, to the file; 0 on success.
int run(const std::string& resultFile);

} // namespace vaelgrim::memoryplay
