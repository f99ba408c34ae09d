#pragma once

#include "platform/core/Status.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaelgrim {

class SQLConnection;
struct DirEntry;

// One listed save game.
struct SaveEntry {
    std::string fileName; // ".sav" included
    std::string dateText; // DD.MM.YYYY hh:mm:ss, local time
    std::filesystem::path path;
    std::string sortKey; // YYYYMMDDhhmmss
    std::chrono::system_clock::time_point created;
};

// A working copy left by a game that ended without its days in any other file, kept
// under a listed name.
struct RecoveredGame {
    std::string fileName;
    std::string day;
};

// The SysData values the load window shows.
struct SaveInfo {
    std::string Day;
    std::string Difficult;
    std::string MapSize;
};

// The save games in Saves/ of the storage directory: every file is a whole copy of a
// game database named <base>_<tag>.sav (NewGame_Start, <base>_Current for the open
// working copy, <base>_<day> for day files). Nothing here touches the screen; failures
// come back with a message the windows show.
class SaveFiles {
public:
    static constexpr std::string_view kFolder = "Saves";
    static constexpr std::string_view kWorkingSuffix = "_Current.sav";
    static constexpr std::string_view kExtension = ".sav";
    // A load copies the chosen file to ".<base>_Current.sav.loading" first.
    static constexpr std::string_view kStagedSuffix = ".loading";

    // The file name without ".sav", cut before its last "_" that is not its first
    // character: my_game_12.sav -> my_game, _12.sav -> _12, abc.sav -> abc.
    static std::string baseName(std::string_view fileName);
    // A working copy's name ends in "_Current.sav"; no other name counts as one.
    static bool isWorkingCopy(std::string_view fileName);
    // The extension is exactly "sav".
    static bool isSaveFile(std::string_view fileName);

    // Why a typed save name cannot become a file name: "" when it can, else the key of
    // the reason under the language group "SaveLoad" (nameEmpty, nameTooLong,
    // nameCharacters). A usable name is 1 to 64 letters, digits, blanks, '-' or '_';
    // blanks around it and a trailing ".sav" do not count.
    static std::string checkName(std::string_view typed);
    static std::string cleanName(std::string_view typed);

    // Saves/, created when missing.
    static Result<std::filesystem::path> folder();
    // A file directly in Saves/; anything that would lie elsewhere is refused.
    static Result<std::filesystem::path> pathOf(std::string_view fileName);

    // Every save of the folder, newest first (ties by the exact time, then by name).
    // Working copies are never listed. With dropWorkingCopies (no game runs) a working
    // copy whose day a day file of its game holds as well is deleted, with its journals
    // and any staged load; one holding a day no other file holds is renamed to a day
    // file (<base>_<day>.sav, or <base>-recovered_<day>.sav when that name is taken)
    // and named in `recovered`. Temporaries a killed copy left are deleted either way.
    static Result<std::vector<SaveEntry>> list(bool dropWorkingCopies, std::vector<RecoveredGame>* recovered = nullptr);
    static std::string sortKeyOf(const std::string& dateText);

    // Opens the file read-only and checks that it holds a game (SysData with its day,
    // cells and the player's city); the failure names what is wrong.
    static Status checkGame(const std::filesystem::path& file);
    static Result<SaveInfo> readInfo(const std::filesystem::path& file);

    // Saves the running game under a checked name: the connection is closed, the
    // working copy copied to <name>_<day>.sav and to <name>_Current.sav, the new
    // working copy opened and the old one removed. When a step fails the old working
    // copy, unchanged, is opened again and the failure returned. The result is the path
    // of the working copy now open.
    static Result<std::filesystem::path> saveGame(SQLConnection& db, const std::filesystem::path& workingCopy,
                                                  std::string_view name, int day);
    // The day file a save would write: <name>_<day>.sav.
    static std::string dayFileName(std::string_view name, int day);

    // First half of a load, while the running game still runs: checks the chosen save
    // and copies it beside its future working copy. The result is the staged copy.
    static Result<std::filesystem::path> stageLoad(const std::filesystem::path& chosen);
    // Second half, once the running game is closed: the staged copy becomes
    // <base>_Current.sav of the chosen file, whose path is returned.
    static Result<std::filesystem::path> commitLoad(const std::filesystem::path& staged,
                                                    const std::filesystem::path& chosen);
    // Removes a staged copy that will not be used.
    static void dropStaged(const std::filesystem::path& staged);

    static Status remove(const std::filesystem::path& file);

    // Names a killed game may leave in Saves/: a staged load, a working copy's journal.
    static bool isStagedLoad(std::string_view fileName);
    static bool isWorkingCopyJournal(std::string_view fileName);

private:
    static void dropLeftovers(const std::filesystem::path& dir, const std::vector<DirEntry>& listing,
                              bool noGameRuns);
    // What a game that is no longer running left as its working copy: deleted, or kept
    // when it holds a day no other file does.
    static void settleWorkingCopy(const std::filesystem::path& dir, const DirEntry& copy,
                                  std::vector<RecoveredGame>* recovered);
};

} // namespace vaelgrim
