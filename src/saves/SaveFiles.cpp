#include "saves/SaveFiles.h"

#include "kit/Tools.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/Text.h"
#include "platform/display/Utf8.h"
#include "world/rules/KeptStrength.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace fs = std::filesystem;

namespace vaelgrim {
namespace {

constexpr std::size_t kMaxNameLength = 64;

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Letters of any script count, so a Russian player may name a save in Russian.
bool isLetter(char32_t c) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return utf8 != locale_t(0) && iswalpha_l(static_cast<wint_t>(c), utf8);
}

template <typename T> Result<T> fail(std::string message) { return Result<T>::failure(std::move(message)); }

} // namespace

std::string SaveFiles::baseName(std::string_view fileName) {
    std::string_view stem = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string_view();
    const auto cut = stem.rfind('_');
    if (cut == std::string_view::npos || cut == 0) return std::string(stem);
    return std::string(stem.substr(0, cut));
}

bool SaveFiles::isWorkingCopy(std::string_view fileName) { return endsWith(fileName, kWorkingSuffix); }

bool SaveFiles::isSaveFile(std::string_view fileName) {
    return fs::path(fileName).extension() == ".sav";
}

std::string SaveFiles::cleanName(std::string_view typed) {
    std::string_view name = trimBlank(typed);
    // The field starts out with a file name ("NewGame_Start.sav"); saved as it stands it
    // names the game by what comes before the extension.
    if (endsWith(name, kExtension)) name = trimBlank(name.substr(0, name.size() - kExtension.size()));
    return std::string(name);
}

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
    if (path.parent_path() != dir.value)
        return fail<fs::path>("not a file name inside " + dir.value.string() + ": " + std::string(fileName));
    return Result<fs::path>::success(path);
}

std::string SaveFiles::sortKeyOf(const std::string& dateText) {
    // DD.MM.YYYY hh:mm:ss -> YYYYMMDDhhmmss
    if (dateText.size() < 19) return dateText;
    return dateText.substr(6, 4) + dateText.substr(3, 2) + dateText.substr(0, 2) + dateText.substr(11, 2) +
           dateText.substr(14, 2) + dateText.substr(17, 2);
}

bool SaveFiles::isStagedLoad(std::string_view fileName) {
    return fileName.size() > 1 && fileName[0] == '.' && endsWith(fileName, std::string(kWorkingSuffix) + std::string(kStagedSuffix));
}

bool SaveFiles::isWorkingCopyJournal(std::string_view fileName) {
    for (std::string_view suffix : {"-journal", "-wal", "-shm"})
        if (endsWith(fileName, suffix) && isWorkingCopy(fileName.substr(0, fileName.size() - suffix.size())))
            return true;
    return false;
}

namespace {

// Opening a file for writing once lets SQLite roll back the turn a kill cut short, so
// its journal never meets a later file of the name.
void rollBackCutTurn(const fs::path& file) {
    SQLConnection db;
    SQLStatus opened = db.open(file, SQLConnection::Mode::ReadWrite);
    SQLResult read = opened ? db.execute("select count(*) from sqlite_master") : SQLResult{};
    if (!opened || !read) Log::error("Error: {}: {}", file.string(), opened ? read.error : opened.error);
    else Log::warning("Rolled back the turn cut short in {}", file.filename().string());
}

} // namespace

void SaveFiles::dropLeftovers(const fs::path& dir, const std::vector<DirEntry>& listing, bool noGameRuns) {
    FileSystem& files = FileSystem::instance();
    // Temporaries a killed copy left; one still being written is locked and stays.
    if (auto removed = files.removeStaleTemporaries(dir); !removed) Log::error("Error: {}", removed.error);
    else
        for (const std::string& name : removed.value) Log::line("Removed the leftover " + name);
    if (!noGameRuns) return;
    // A save file (a working copy, or a listed new game's NewGame_Start.sav that was
    // played in place) may keep the journal of a turn cut short: a read-only open
    // refuses such a file, and a working copy is judged by its last whole day.
    for (const DirEntry& e : listing) {
        if (e.isDirectory || !isSaveFile(e.name)) continue;
        if (files.exists(dir / (e.name + "-journal"))) rollBackCutTurn(e.path);
    }
    // With no game running, a staged load and journals still left are from a game that
    // was killed; a journal must not meet a later file of its name.
    for (const DirEntry& e : listing) {
        if (e.isDirectory || !(isStagedLoad(e.name) || isWorkingCopyJournal(e.name))) continue;
        if (!files.exists(e.path)) continue;
        if (Status s = files.remove(e.path); !s) Log::error("Error: {}", s.error);
    }
}

void SaveFiles::settleWorkingCopy(const fs::path& dir, const DirEntry& copy, std::vector<RecoveredGame>* recovered) {
    FileSystem& files = FileSystem::instance();
    auto drop = [&] {
        if (Status s = files.remove(copy.path); !s) Log::error("Error: {}", s.error);
    };
    auto info = readInfo(copy.path);
    if (!info || !checkGame(copy.path)) {
        // Not a game that could be played on: nothing of a player's is lost with it.
        Log::line("Removed the working copy " + copy.name + " that holds no playable game");
        return drop();
    }
    const std::string base = baseName(copy.name);
    const std::string dayFile = dayFileName(base, std::atoi(info.value.Day.c_str()));
    // The day is held elsewhere when its day file holds that very day, written after
    // this copy came to be (the autosave of its last turn) or equal to it byte for byte
    // (a game loaded and left without a turn).
    if (files.exists(dir / dayFile)) {
        auto held = readInfo(dir / dayFile);
        std::error_code ec;
        const auto written = fs::last_write_time(dir / dayFile, ec);
        const bool after = !ec && std::chrono::file_clock::to_sys(written) >= copy.created;
        if (held && held.value.Day == info.value.Day) {
            auto mine = FileSystem::readRegularFile(copy.path), theirs = FileSystem::readRegularFile(dir / dayFile);
            if (after || (mine && theirs && mine.value == theirs.value)) return drop();
        }
    }
    std::string target = dayFile;
    for (int n = 1; files.exists(dir / target); ++n)
        target = base + "-recovered" + (n > 1 ? "-" + std::to_string(n) : "") + "_" + info.value.Day + ".sav";
    if (Status s = files.move(copy.path, dir / target); !s) {
        // Left as it is: listed never, deleted never, tried again at the next start.
        Log::error("Error: the unsaved game {} could not be kept: {}", copy.name, s.error);
        return;
    }
    Log::warning("Kept the unsaved game {} of day {} as {}", copy.name, info.value.Day, target);
    if (recovered) recovered->push_back({target, info.value.Day});
}

Result<std::vector<SaveEntry>> SaveFiles::list(bool dropWorkingCopies, std::vector<RecoveredGame>* recovered) {
    using R = Result<std::vector<SaveEntry>>;
    auto dir = folder();
    if (!dir) return fail<std::vector<SaveEntry>>(dir.error);
    auto listing = FileSystem::instance().list(dir.value);
    if (!listing) return fail<std::vector<SaveEntry>>(listing.error);
    dropLeftovers(dir.value, listing.value, dropWorkingCopies);
    if (dropWorkingCopies) {
        bool settled = false;
        for (const DirEntry& e : listing.value)
            if (!e.isDirectory && isSaveFile(e.name) && isWorkingCopy(e.name)) {
                settleWorkingCopy(dir.value, e, recovered);
                settled = true;
            }
        if (settled) listing = FileSystem::instance().list(dir.value);
        if (!listing) return fail<std::vector<SaveEntry>>(listing.error);
    }
    std::vector<SaveEntry> out;
    for (const DirEntry& e : listing.value) {
        if (e.isDirectory || !isSaveFile(e.name) || isWorkingCopy(e.name)) continue;
        SaveEntry entry;
        entry.fileName = e.name;
        entry.dateText = Tools::getConvertedDate(e.created);
        entry.path = e.path;
        entry.sortKey = sortKeyOf(entry.dateText);
        entry.created = e.created;
        out.push_back(std::move(entry));
    }
    std::stable_sort(out.begin(), out.end(), [](const SaveEntry& a, const SaveEntry& b) {
        if (a.sortKey != b.sortKey) return a.sortKey > b.sortKey;
        if (a.created != b.created) return a.created > b.created;
        return a.fileName < b.fileName;
    });
    return R::success(std::move(out));
}

namespace {

// The tables and views of a game database with their columns, as sqlite_master and
// table_info give them.
struct SchemaObject {
    std::string type; // "table" or "view"
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> integerColumns; // declared integer (tables only)
};

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

Result<std::vector<SchemaObject>> schemaOf(SQLConnection& db) {
    using R = Result<std::vector<SchemaObject>>;
    SQLResult objects = db.execute("select type, name from sqlite_master where type in ('table', 'view')"
                                   " and name not like 'sqlite!_%' escape '!' order by type, name");
    if (!objects) return R::failure(objects.error);
    std::vector<SchemaObject> out;
    for (const Record& row : objects.rows()) {
        SchemaObject o{row["type"].asString(), row["name"].asString(), {}, {}};
        SQLResult columns = db.execute("select name, type from pragma_table_info(@Name)", {{"@Name", o.name}});
        // A view that does not compile has no columns to list; the check compiles it itself.
        if (!columns && o.type == "view") {
            out.push_back(std::move(o));
            continue;
        }
        if (!columns) return R::failure(columns.error);
        for (const Record& c : columns.rows()) {
            o.columns.push_back(c["name"].asString());
            std::string declared = c["type"].asString();
            std::transform(declared.begin(), declared.end(), declared.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
            if (o.type == "table" && declared.find("int") != std::string::npos) o.integerColumns.push_back(o.columns.back());
        }
        out.push_back(std::move(o));
    }
    return R::success(std::move(out));
}

// The template every game is made from; read once per template file.
Result<std::vector<SchemaObject>> templateSchema() {
    static std::string cachedFor;
    static Result<std::vector<SchemaObject>> cached;
    const fs::path file = FileSystem::instance().application("data.db");
    std::error_code ec;
    const std::string key = file.string() + "@" + std::to_string(fs::last_write_time(file, ec).time_since_epoch().count());
    if (key == cachedFor && cached) return cached;
    SQLConnection db;
    if (SQLStatus s = db.open(file, SQLConnection::Mode::ReadOnly); !s)
        return Result<std::vector<SchemaObject>>::failure("the game's template " + file.string() + ": " + s.error);
    cached = schemaOf(db);
    cachedFor = key;
    return cached;
}

// Magnitudes no game reaches: any larger number only overflows what is computed from it.
constexpr std::int64_t kLargestNumber = 1'000'000'000;

} // namespace

Status SaveFiles::checkGame(const fs::path& file) {
    auto info = readInfo(file);
    if (!info) return Status::failure("not a saved game: " + info.error);
    SQLConnection db;
    if (SQLStatus s = db.open(file, SQLConnection::Mode::ReadOnly); !s) return Status::failure(s.error);
    // A cut or damaged file may still answer a few queries; loading reads it all.
    SQLResult pages = db.execute("pragma quick_check(1)");
    if (!pages) return Status::failure(pages.error);
    if (const std::string verdict = pages.first().empty() ? "" : pages.first().at(0).second.asString(); verdict != "ok")
        return Status::failure("the file is damaged: " + verdict);
    // Bytes past the database's last page are no part of the game, yet every copy of
    // the file would carry them.
    {
        const std::int64_t used = db.scalar("pragma page_count").asInt() * db.scalar("pragma page_size").asInt();
        std::error_code ec;
        const auto size = std::int64_t(fs::file_size(file, ec));
        if (!ec && size > used) return Status::failure("the file is damaged: " + std::to_string(size - used) + " bytes past its end");
    }

    // Everything the game reads: every table with its columns and every view of the
    // template the game was made from, the views compiling against this file's tables.
    // Without the template (a broken installation, which cannot make new games either)
    // only the checks below remain.
    auto wanted = templateSchema();
    if (!wanted) {
        Log::error("Error: {}", wanted.error);
        wanted.value.clear();
    }
    auto found = schemaOf(db);
    if (!found) return Status::failure("the file is damaged: " + found.error);
    // A game saved before the strength figures were kept gets them when it loads.
    const bool figuresAdded = KeptStrength::missingIn(db);
    auto isAdded = [&](const SchemaObject& w) { return figuresAdded && KeptStrength::supplies(w.name); };
    std::size_t missing = 0;
    std::string firstProblem;
    for (const SchemaObject& w : wanted.value) {
        if (isAdded(w)) continue;
        auto f = std::find_if(found.value.begin(), found.value.end(), [&](const SchemaObject& o) { return o.name == w.name; });
        std::string problem;
        if (f == found.value.end() || f->type != w.type) {
            problem = "no " + w.type + " " + w.name;
            ++missing;
        } else if (w.type == "view") {
            if (SQLResult r = db.execute("select * from " + quoted(w.name) + " limit 0"); !r) {
                // It reads the figures loading adds, and is whole again once they are there.
                if (figuresAdded && KeptStrength::mentions(r.error)) continue;
                problem = "the view " + w.name + ": " + r.error;
            }
        }
        if (f != found.value.end() && problem.empty())
            for (const std::string& column : w.columns)
                if (std::find(f->columns.begin(), f->columns.end(), column) == f->columns.end()) {
                    problem = "no column " + w.name + "." + column;
                    break;
                }
        if (!problem.empty() && firstProblem.empty()) firstProblem = problem;
    }
    // A database with hardly anything of ours is someone else's file, not a damaged game.
    if (missing > 0 && missing * 2 >= wanted.value.size()) return Status::failure("not a saved game: " + firstProblem);
    if (!firstProblem.empty()) return Status::failure("the file is damaged: " + firstProblem);

    // Numbers the game computes with are numbers, and of a size a game can reach.
    for (const SchemaObject& w : wanted.value) {
        if (w.integerColumns.empty() || isAdded(w)) continue;
        std::string where;
        for (const std::string& c : w.integerColumns) {
            const std::string q = quoted(c);
            where += std::string(where.empty() ? "" : " or ") + "typeof(" + q + ") in ('text', 'blob') or abs(" + q +
                     ") > " + std::to_string(kLargestNumber);
        }
        SQLResult bad = db.execute("select count(*) from " + quoted(w.name) + " where " + where);
        if (!bad) return Status::failure("the file is damaged: " + bad.error);
        if (bad.first().at(0).second.asInt() != 0) return Status::failure("the file is damaged: a value of " + w.name + " is no number a game holds");
    }
    // What loading and the map need, in the ranges a new world is made with and a game
    // can be played to.
    const int largestSide = 7 * 2 + 2 * 4; // the largest map size with its border
    struct Check {
        std::string sql;
        std::int64_t expected;
        const char* problem;
    };
    const Check checks[] = {
        {"select count(*) from SysData where ID in (2, 9)", 2, "the game's day or hint switch is missing"},
        {"select count(*) from SysData where ID = 2 and Value glob '[0-9]*' and length(Value) <= 6 and"
         " cast(Value as integer) between 0 and 100000 and cast(cast(Value as integer) as text) = Value",
         1, "the game's day is no day a game reaches"},
        {"select count(*) from SysData where (ID = 3 and cast(Value as integer) not between 1 and 4) or"
         " (ID = 4 and cast(Value as integer) not between 1 and 2) or"
         " (ID = 8 and cast(Value as integer) not between 0 and 100000)",
         0, "the game's difficulty, map size or attack day is out of range"},
        {"select count(*) from Cells where ID = 1 and SurfaceMainID = 4 and MapObjectID = 1", 1, "the game has no capital cell"},
        {"select count(*) from Cells where typeof(Col) != 'integer' or typeof(Row) != 'integer' or Col < 0 or Row < 0 or"
         " Col >= " + std::to_string(largestSide) + " or Row >= " + std::to_string(largestSide) +
         " or Decor is null or Decor not in (0, 1) or Fog is null or Fog not in (0, 1)",
         0, "a cell of the map lies outside it or has no decor or fog"},
        {"select count(*) = (max(Col) + 1) * (max(Row) + 1) and count(*) = count(distinct Col * 1000 + Row) from Cells", 1,
         "the map has holes or doubled cells"},
        {"select count(*) from Map_City where ID = 1", 1, "the game has no player's city"},
        {"select count(*) from City_Resources where ObjectID in (1, 2, 7, 8)", 4, "the game's resources are missing"},
        {"select count(*) from Buildings where Level < 0 or Level > coalesce(MaxLevel, 100) or DaysLeft < 0", 0,
         "a building's level is out of range"},
    };
    for (const Check& c : checks) {
        SQLResult r = db.execute(c.sql);
        if (!r) return Status::failure("the file is damaged: " + r.error);
        if (r.first().empty() || r.first().at(0).second.asInt() != c.expected)
            return Status::failure(std::string("the file is damaged: ") + c.problem);
    }
    return {};
}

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

Result<fs::path> SaveFiles::saveGame(SQLConnection& db, const fs::path& workingCopy, std::string_view typed,
                                     int day) {
    if (std::string why = checkName(typed); !why.empty()) return fail<fs::path>(why);
    const std::string name = cleanName(typed);
    auto dayFile = pathOf(dayFileName(name, day));
    if (!dayFile) return dayFile;
    auto current = pathOf(name + std::string(kWorkingSuffix));
    if (!current) return current;

    FileSystem& files = FileSystem::instance();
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
        if (rename) files.remove(current.value);
        return reopen(s.error);
    }
    if (rename) {
        // The old copy is no longer the game's; a leftover is only clutter.
        if (Status s = files.remove(workingCopy); !s) Log::error("Error: {}", s.error);
    }
    return Result<fs::path>::success(current.value);
}

Result<fs::path> SaveFiles::stageLoad(const fs::path& chosen) {
    if (Status s = checkGame(chosen); !s) return fail<fs::path>(s.error);
    auto staged = pathOf("." + baseName(chosen.filename().string()) + std::string(kWorkingSuffix) +
                         std::string(kStagedSuffix));
    if (!staged) return staged;
    if (Status s = FileSystem::instance().copy(chosen, staged.value); !s) return fail<fs::path>(s.error);
    return staged;
}

Result<fs::path> SaveFiles::commitLoad(const fs::path& staged, const fs::path& chosen) {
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
