#pragma once

#include "platform/core/Status.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vaelgrim::e2e {

// Kills a game process (SIGKILL) at random moments of its work on the saves and checks
// what a player finds afterwards. The game here is a child process doing what the game
// does with its files, over and over: ends of turn (one transaction of writes on the
// working copy), autosaves (a copy of the working copy) and saves under a name.
//
// Before the kills the storage folder holds a generated game and the player's named
// save "Keep"; after each kill every save file must open as a valid game (its checks
// and SQLite's integrity check), the newest save too, and "Keep" must be byte for byte
// what it was. After every other kill the game restarts as from the main menu (working
// copies dropped, the newest save loaded); otherwise it goes on with its working copy.
class CrashSafety {
public:
    // realGame: the child is the game itself (headless, the real turn engine with its
    // autosave, saves as the save window makes them); otherwise it only does the file
    // work: a transaction of writes for a turn, a copy for an autosave, and saves.
    CrashSafety(std::filesystem::path storage, bool realGame) : storage_(std::move(storage)), realGame_(realGame) {}

    // A generated world (map size 1) as the working copy, and the named save "Keep".
    Status prepare(std::uint64_t seed);
    // One run of the child, killed after a random delay of up to maxDelayMs; the
    // failure names what is broken afterwards.
    Status killOnce(std::uint64_t seed, int maxDelayMs);

    // What the child was doing when it died, counted over the runs.
    const std::map<std::string, int>& killedDuring() const { return killedDuring_; }
    int runs() const { return runs_; }

private:
    Status checkSaves() const;
    [[noreturn]] void childLoop(std::uint64_t seed, int progressFd);
    [[noreturn]] void childGame(std::uint64_t seed, int progressFd);

    std::filesystem::path storage_;
    bool realGame_ = false;
    std::filesystem::path working_;
    std::map<std::string, std::string> kept_; // file name -> bytes of the named save
    std::map<std::string, int> killedDuring_;
    int runs_ = 0;
};

} // namespace vaelgrim::e2e
