/*
 * Turns typed names into files inside one save folder and carries a game between its working copy,
 * which the open connection writes to, and numbered day files. Paths built from names go through
 * pathOf, which lets nothing out of the folder. Saving closes the connection, copies the working
 * copy to the day file and reopens under the chosen name. Loading takes two calls: stageLoad
 * checks and copies the chosen file while a running game is still intact, then commitLoad gives
 * the copy its working name. Listing also clears away what a killed game left behind.
 */
#include "lifecycle/SaveFiles.h"

#include "kit/Tools.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/Text.h"
#include "platform/display/Utf8.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace fs = std::filesystem;

namespace vaelgrim {
namespace {

// Counted in decoded characters, not bytes: 64 Cyrillic letters pass although they take 128 bytes
// in UTF-8.
constexpr std::size_t kMaxNameLength = 64;

bool endsWith(std::string_view s, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap when the tail
    // is longer than the string.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Letters of any script count, so a Russian player may name a save in Russian.
bool isLetter(char32_t c) {
    // Built once, on the first call, and independent of the locale the process runs in. If the
    // system cannot supply it, only the ASCII letters tested below count as letters.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return utf8 != locale_t(0) && iswalpha_l(static_cast<wint_t>(c), utf8);
}

template <typename T> Result<T> fail(std::string message) { return Result<T>::failure(std::move(message)); }

} // namespace

// Undoes dayFileName: "Rome_12.sav" gives "Rome", and "Rome_North_12.sav" gives "Rome_North"
// because the last underscore is the cut. The last four characters are dropped unread, so the
// caller must pass a name with a four-character extension; anything shorter than that yields an
// empty name. An underscore in first place is no cut, so "_5.sav" gives "_5" rather than nothing.
std::string SaveFiles::baseName(std::string_view fileName) {
    std::string_view stem = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string_view();
    const auto cut = stem.rfind('_');
    if (cut == std::string_view::npos || cut == 0) return std::string(stem);
    return std::string(stem.substr(0, cut));
}

bool SaveFiles::isWorkingCopy(std::string_view fileName) { return endsWith(fileName, kWorkingSuffix); }

bool SaveFiles::isSaveFile(std::string_view fileName) {
    // The match is case-sensitive. A SQLite side file such as "Rome_12.sav-journal" has the
    // extension ".sav-journal" and so does not count, nor does a file called just ".sav", which
    // has no extension to std::filesystem.
    return fs::path(fileName).extension() == ".sav";
}

// Trims twice, since cutting the extension can bare a blank: "Rome .sav" becomes "Rome". One
// extension at most is cut, so a doubled one leaves a period behind, which checkName refuses.
std::string SaveFiles::cleanName(std::string_view typed) {
    std::string_view name = trimBlank(typed);
    // The field starts out with a file name ("NewGame_Start.sav"); saved as it stands it
    // names the game by what comes before the extension.
    if (endsWith(name, kExtension)) name = trimBlank(name.substr(0, name.size() - kExtension.size()));
    return std::string(name);
}

// Returns the key of the message to show, or an empty string for a usable name. It judges the
// cleaned name, so input that is nothing but the extension counts as empty. Periods and slashes
// are not in the permitted set, so an accepted name cannot hold a folder part or an extension of
// its own.
std::string SaveFiles::checkName(std::string_view typed) {
    const std::string name = cleanName(typed);
    if (name.empty()) return "nameEmpty";
    const std::u32string chars = Utf8::decode(name);
    if (Utf8::encode(chars) != name) return "nameCharacters"; // malformed bytes
    if (chars.size() > kMaxNameLength) return "nameTooLong";
    for (char32_t c : chars) {
        const bool plain = isLetter(c) || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_';
        if (!plain) return "nameCharacters";
    }
    return "";
}

// Creates the folder on the way, so a first save or a first listing needs no setup. A failure to
// create it reaches the caller as an error instead of a path that does not exist.
Result<fs::path> SaveFiles::folder() {
    FileSystem& files = FileSystem::instance();
    auto dir = files.resolve(FileSystem::Root::Storage, kFolder);
    if (!dir) return dir;
    if (Status s = files.createDirectory(dir.value); !s) return fail<fs::path>(s.error);
    return dir;
}

Result<fs::path> SaveFiles::pathOf(std::string_view fileName) {
    auto dir = folder();
    if (!dir) return dir;
    const fs::path name(fileName);
    // One plain name: no folder part, nothing that climbs or stays in place.
    if (fileName.empty() || name.has_parent_path() || name.has_root_path() || name.filename() != name ||
        fileName == "." || fileName == "..")
        return fail<fs::path>("not a file name inside " + dir.value.string() + ": " + std::string(fileName));
    const fs::path path = (dir.value / name).lexically_normal();
    // A second test on the finished path: once normalized, its parent must be exactly the save
    // folder.
    if (path.parent_path() != dir.value)
        return fail<fs::path>("not a file name inside " + dir.value.string() + ": " + std::string(fileName));
    return Result<fs::path>::success(path);
}

// Puts the largest unit first so that comparing keys as text compares times. A text under 19
// characters is returned as it is, because the cuts below would reach past its end.
std::string SaveFiles::sortKeyOf(const std::string& dateText) {
    // DD.MM.YYYY hh:mm:ss -> YYYYMMDDhhmmss
    if (dateText.size() < 19) return dateText;
    return dateText.substr(6, 4) + dateText.substr(3, 2) + dateText.substr(0, 2) + dateText.substr(11, 2) +
           dateText.substr(14, 2) + dateText.substr(17, 2);
}

// Recognizes the names stageLoad builds: a leading dot, then the working suffix, then the staged
// suffix.
bool SaveFiles::isStagedLoad(std::string_view fileName) {
    return fileName.size() > 1 && fileName[0] == '.' && endsWith(fileName, std::string(kWorkingSuffix) + std::string(kStagedSuffix));
}

// SQLite names its side files by appending to the database's name, so the rest after cutting such
// a suffix must itself be a working copy's name. Side files of other saves are left to the
// rollback in dropLeftovers.
bool SaveFiles::isWorkingCopyJournal(std::string_view fileName) {
    for (std::string_view suffix : {"-journal", "-wal", "-shm"})
        if (endsWith(fileName, suffix) && isWorkingCopy(fileName.substr(0, fileName.size() - suffix.size())))
            return true;
    return false;
}

void SaveFiles::dropLeftovers(const fs::path& dir, const std::vector<DirEntry>& listing, bool noGameRuns) {
    FileSystem& files = FileSystem::instance();
    // Temporaries a killed copy left; one still being written is locked and stays.
    if (auto removed = files.removeStaleTemporaries(dir); !removed) Log::error("Error: {}", removed.error);
    else
        for (const std::string& name : removed.value) Log::line("Removed the leftover " + name);
    // Past this point files of a running game could be hit, so the caller must pass true only when
    // no game is open.
    if (!noGameRuns) return;
    // With no game running, a staged load and a working copy's journals are left over
    // from a game that was killed; a journal must not meet a later file of its name.
    for (const DirEntry& e : listing) {
        if (e.isDirectory || !(isStagedLoad(e.name) || isWorkingCopyJournal(e.name))) continue;
        if (Status s = files.remove(e.path); !s) Log::error("Error: {}", s.error);
    }
    // A listed save that was itself the working copy (a new game's NewGame_Start.sav)
    // may keep the journal of a turn cut short: a read-only open refuses such a file,
    // so it is opened once for writing and SQLite rolls the turn back.
    for (const DirEntry& e : listing) {
        if (e.isDirectory || !isSaveFile(e.name) || isWorkingCopy(e.name)) continue;
        if (!files.exists(dir / (e.name + "-journal"))) continue;
        SQLConnection db;
        SQLStatus opened = db.open(e.path, SQLConnection::Mode::ReadWrite);
        // Opening alone does not read the database; SQLite finds the journal and rolls back at the
        // first read, which this query forces.
        SQLResult read = opened ? db.execute("select count(*) from sqlite_master") : SQLResult{};
        if (!opened || !read) Log::error("{}", "Error: " + e.path.string() + ": " + (opened ? read.error : opened.error));
        else Log::warning("Rolled back the turn cut short in {}", e.name);
    }
}

// Gives the saves newest first and leaves working copies out whether or not they are dropped. Pass
// true only when no game runs, or the file being played would be deleted. A leftover that cannot
// be removed is logged and does not fail the listing.
Result<std::vector<SaveEntry>> SaveFiles::list(bool dropWorkingCopies) {
    using R = Result<std::vector<SaveEntry>>;
    auto dir = folder();
    if (!dir) return fail<std::vector<SaveEntry>>(dir.error);
    auto listing = FileSystem::instance().list(dir.value);
    if (!listing) return fail<std::vector<SaveEntry>>(listing.error);
    dropLeftovers(dir.value, listing.value, dropWorkingCopies);
    std::vector<SaveEntry> out;
    for (const DirEntry& e : listing.value) {
        if (e.isDirectory || !isSaveFile(e.name)) continue;
        if (isWorkingCopy(e.name)) {
            if (dropWorkingCopies) {
                if (Status s = FileSystem::instance().remove(e.path); !s) Log::error("Error: {}", s.error);
            }
            continue;
        }
        SaveEntry entry;
        entry.fileName = e.name;
        entry.dateText = Tools::getConvertedDate(e.created);
        entry.path = e.path;
        entry.sortKey = sortKeyOf(entry.dateText);
        entry.created = e.created;
        out.push_back(std::move(entry));
    }
    // The date text goes down to seconds only, so files with equal keys are told apart by their
    // creation time and then by name, which keeps the order the same from one listing to the next.
    std::stable_sort(out.begin(), out.end(), [](const SaveEntry& a, const SaveEntry& b) {
        if (a.sortKey != b.sortKey) return a.sortKey > b.sortKey;
        if (a.created != b.created) return a.created > b.created;
        return a.fileName < b.fileName;
    });
    return R::success(std::move(out));
}

// Runs from cheap to costly: the game day through readInfo, then a few counts, then a check across
// the whole file. The first failure ends it, and the file is only ever opened for reading.
Status SaveFiles::checkGame(const fs::path& file) {
    auto info = readInfo(file);
    if (!info) return Status::failure(info.error);
    SQLConnection db;
    if (SQLStatus s = db.open(file, SQLConnection::Mode::ReadOnly); !s) return Status::failure(s.error);
    // What loading a game needs before it builds anything (a running game is given up
    // only for a file that passes).
    struct Check {
        const char* sql;
        std::int64_t expected;
        const char* problem;
    };
    static const Check kChecks[] = {
        {"select count(*) from SysData where ID in (2, 9)", 2, "the game's day or hint switch is missing"},
        {"select count(*) from Cells where ID = 1 and SurfaceMainID = 4 and MapObjectID = 1", 1,
         "the game has no capital cell"},
        {"select count(*) from Map_City where ID = 1", 1, "the game has no player's city"},
        {"select count(*) from City_Resources where ObjectID in (1, 2, 7, 8)", 4, "the game's resources are missing"},
    };
    for (const Check& c : kChecks) {
        SQLResult r = db.execute(c.sql);
        if (!r) return Status::failure(r.error);
        // The count must match exactly, so a surplus row fails like a missing one. With only one
        // of the IDs 2 and 9 present the first query gives 1 instead of 2, and the file is
        // refused.
        if (r.first().empty() || r.first().at(0).second.asInt() != c.expected) return Status::failure(c.problem);
    }
    // A cut or damaged file may still answer those few queries; loading reads it all.
    SQLResult pages = db.execute("pragma quick_check(1)");
    if (!pages) return Status::failure(pages.error);
    // A sound file answers with the single row "ok"; the argument 1 stops SQLite at the first
    // problem. No row at all counts as damage too.
    if (const std::string verdict = pages.first().empty() ? "" : pages.first().at(0).second.asString(); verdict != "ok")
        return Status::failure("the file is damaged: " + verdict);
    return {};
}

// Only the day is required. A missing difficulty or map size leaves that field at its default,
// other parameters are skipped, and if a parameter occurs twice the later row wins.
Result<SaveInfo> SaveFiles::readInfo(const fs::path& file) {
    SQLConnection db;
    if (SQLStatus s = db.open(file, SQLConnection::Mode::ReadOnly); !s) return fail<SaveInfo>(s.error);
    SQLResult rows = db.execute("select Param, Value from SysData");
    if (!rows) return fail<SaveInfo>(rows.error);
    SaveInfo info;
    bool hasDay = false;
    for (const Record& row : rows.rows()) {
        const std::string param = row["Param"].asString();
        if (param == "Day") {
            info.Day = row["Value"].asString();
            hasDay = true;
        } else if (param == "Difficult") {
            info.Difficult = row["Value"].asString();
        } else if (param == "MapSize") {
            info.MapSize = row["Value"].asString();
        }
    }
    if (!hasDay) return fail<SaveInfo>("the file holds no game day");
    return Result<SaveInfo>::success(std::move(info));
}

std::string SaveFiles::dayFileName(std::string_view name, int day) {
    return std::string(name) + "_" + std::to_string(day) + ".sav";
}

// Returns the working copy the game now runs in, which the caller must keep as its new file name
// because the old one may be gone. If the name is unchanged, only the day file is written and the
// same working copy is opened again.
Result<fs::path> SaveFiles::saveGame(SQLConnection& db, const fs::path& workingCopy, std::string_view typed,
                                     int day) {
    // Up to db.close() a failure can simply return, as the connection is still open; after it each
    // failure goes through reopen.
    if (std::string why = checkName(typed); !why.empty()) return fail<fs::path>(why);
    const std::string name = cleanName(typed);
    auto dayFile = pathOf(dayFileName(name, day));
    if (!dayFile) return dayFile;
    auto current = pathOf(name + std::string(kWorkingSuffix));
    if (!current) return current;

    FileSystem& files = FileSystem::instance();
    // Closed before copying so that the copies are taken from a file this connection is no longer
    // writing to.
    db.close();
    // On any failure the game goes on in its old working copy, which no step has changed.
    auto reopen = [&](std::string error) {
        if (SQLStatus s = db.open(workingCopy, SQLConnection::Mode::ReadWrite); !s)
            error += "; " + s.error;
        Log::error("Error: {}", error);
        return fail<fs::path>(std::move(error));
    };
    if (Status s = files.copy(workingCopy, dayFile.value); !s) return reopen(s.error);
    const bool rename = current.value != workingCopy.lexically_normal();
    if (rename) {
        if (Status s = files.copy(workingCopy, current.value); !s) return reopen(s.error);
    }
    if (SQLStatus s = db.open(current.value, SQLConnection::Mode::ReadWrite); !s) {
        // The new copy was made just above and is not the running game's file, so it can go.
        // Without a rename this path is the working copy itself and must stay.
        if (rename) files.remove(current.value);
        return reopen(s.error);
    }
    if (rename) {
        // The old copy is no longer the game's; a leftover is only clutter.
        if (Status s = files.remove(workingCopy); !s) Log::error("Error: {}", s.error);
    }
    return Result<fs::path>::success(current.value);
}

// Leaves the chosen save and a running game's working copy alone: the copy gets a dotted name of
// its own. The caller must pass the result to commitLoad or dropStaged.
Result<fs::path> SaveFiles::stageLoad(const fs::path& chosen) {
    if (Status s = checkGame(chosen); !s) return fail<fs::path>(s.error);
    auto staged = pathOf("." + baseName(chosen.filename().string()) + std::string(kWorkingSuffix) +
                         std::string(kStagedSuffix));
    if (!staged) return staged;
    if (Status s = FileSystem::instance().copy(chosen, staged.value); !s) return fail<fs::path>(s.error);
    return staged;
}

Result<fs::path> SaveFiles::commitLoad(const fs::path& staged, const fs::path& chosen) {
    // The name comes from the chosen save, not the staged file: "Rome_12.sav" continues as "Rome"
    // plus the working suffix. A running game of the same base name uses that very file, so it has
    // to be given up first.
    auto current = pathOf(baseName(chosen.filename().string()) + std::string(kWorkingSuffix));
    if (!current) return current;
    if (Status s = FileSystem::instance().move(staged, current.value); !s) return fail<fs::path>(s.error);
    return current;
}

void SaveFiles::dropStaged(const fs::path& staged) {
    if (FileSystem::instance().exists(staged)) FileSystem::instance().remove(staged);
}

Status SaveFiles::remove(const fs::path& file) { return FileSystem::instance().remove(file); }

} // namespace vaelgrim
