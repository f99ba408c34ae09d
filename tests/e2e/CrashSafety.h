#pragma once

#include "platform/core/Status.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vaelgrim::e2e {

// Kills a game process (SIGKILL) at random moments of its work on the saves and checks
// what a player finds afterwards. The game here is a child process doing what the game
// does with its files, over and over:
//   Files:   ends of turn (one transaction of writes on the working copy), autosaves (a
//            copy of the working copy) and saves under a name, without the game around;
//   Game:    the game itself (headless, the real turn engine with its autosave, saves as
//            the save window makes them);
//   NewGame: the game itself making new worlds from the main menu's New Game, one after
//            the other, each replacing the earlier unsaved one.
//
// Before the kills the storage folder holds a generated game, the player's named save
// "Keep" and (NewGame) an earlier unsaved new game with a day save. After each kill every
// listed save must open as a valid game (its checks and SQLite's integrity check), "Keep"
// must be byte for byte what it was and no temporary may be left once the list is read.
// Files and Game: after every other kill the game restarts as from the main menu (working
// copies dropped, the newest save loaded); otherwise it goes on with its working copy.
// NewGame: after each kill the main menu's load window lists the saves; no listed world
// is half made, and the earlier unsaved game is either whole as it was or replaced by a
// whole new world.
class CrashSafety {
public:
    enum class Work { Files, Game, NewGame };

    CrashSafety(std::filesystem::path storage, Work work) : storage_(std::move(storage)), work_(work) {}

    // A generated world (map size 1) as the working copy, the named save "Keep" and, for
    // NewGame, the earlier unsaved game.
    Status prepare(std::uint64_t seed);
    // One run of the child, killed after a random delay of up to maxDelayMs; the
    // failure names what is broken afterwards.
    Status killOnce(std::uint64_t seed, int maxDelayMs);
    // NewGame: one run of the child left to make a whole new world and end on its own.
    Status newGameToTheEnd(std::uint64_t seed);

    // What the child was doing when it died, counted over the runs.
    const std::map<std::string, int>& killedDuring() const { return killedDuring_; }
    int runs() const { return runs_; }
    // NewGame: the worlds the children finished before they died.
    int worldsMade() const { return worldsMade_; }
    // NewGame: what the kills left for the load window to clear, counted.
    const std::map<std::string, int>& leftBehind() const { return leftBehind_; }
    // NewGame: how long newGameToTheEnd() took from New Game's start to the loaded map.
    int generationMs() const { return generationMs_; }

private:
    Status checkSaves() const;
    Status checkNewGames();
    void keepNewGameFiles();
    [[noreturn]] void childLoop(std::uint64_t seed, int progressFd);
    [[noreturn]] void childGame(std::uint64_t seed, int progressFd);
    [[noreturn]] void childNewGame(std::uint64_t seed, int progressFd, bool once);

    std::filesystem::path storage_;
    Work work_ = Work::Files;
    std::filesystem::path working_;
    std::map<std::string, std::string> kept_;    // file name -> bytes of the named save
    std::map<std::string, std::string> newGame_; // the same of the unsaved new game's files
    std::map<std::string, int> killedDuring_;
    std::map<std::string, int> leftBehind_;
    int runs_ = 0;
    int worldsMade_ = 0;
    int generationMs_ = 0;
};

} // namespace vaelgrim::e2e
