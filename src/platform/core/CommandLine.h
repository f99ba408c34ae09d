#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

// Start-up options shared by both editions (developer tooling, not game features).
struct CommandLine {
    std::string dataDir;    // read-only application directory
    std::string storageDir; // writable application storage directory
    bool windowed = false;
    int windowWidth = 0;
    int windowHeight = 0;
    bool headless = false;
    bool verbose = false; // the console shows the whole debug log
    std::optional<std::uint64_t> seed;
    std::string script; // scripted driver input, empty when none
    bool help = false;

    // Fills the fields from argv; returns an error text, empty on success.
    std::string parse(const std::vector<std::string>& args);
    static std::string usage(const std::string& program);
    // $XDG_DATA_HOME/vaelgrim, else ~/.local/share/vaelgrim.
    static std::string defaultStorageDir();
};

} // namespace vaelgrim
