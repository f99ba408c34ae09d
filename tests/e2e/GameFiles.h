#pragma once

#include "platform/core/Status.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace vaelgrim::e2e {

// A generated world (map size 1) as the new game's working copy in Saves/ of the
// storage folder, never saved: NewGame_Start.sav, open on the shared connection.
Result<std::filesystem::path> generateNewGame(std::uint64_t seed);

// generateNewGame() saved under `name`; the working copy the save leaves open is closed
// again. The result is the working copy's path.
Result<std::filesystem::path> generateSavedGame(std::uint64_t seed, const std::string& name);

std::string bytesOf(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

} // namespace vaelgrim::e2e
