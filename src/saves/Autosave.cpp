#include "saves/Autosave.h"

#include "saves/SaveFiles.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"

#include <sys/stat.h>

#include <cstdint>
#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

namespace vaelgrim {

namespace {

// What tells one file apart from another written later under the same name: a copy
// by the save window is a new file (new inode, new time) even with equal bytes.
struct Identity {
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Identity&) const = default;
};

bool identityOf(const std::filesystem::path& file, Identity& out) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.inode = std::uint64_t(st.st_ino);
    out.size = std::int64_t(st.st_size);
    out.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

struct LedgerEntry {
    std::string name;
    Identity id;
};

// The ledger's entries; none when it is lost (missing or unreadable).
std::optional<std::vector<LedgerEntry>> readLedger(const std::filesystem::path& file) {
    std::vector<LedgerEntry> out;
    FileSystem& fs = FileSystem::instance();
    if (!fs.exists(file)) return std::nullopt;
    Result<std::string> text = fs.readText(file);
    if (!text) return std::nullopt;
    std::istringstream lines(text.value);
    std::string line;
    while (std::getline(lines, line)) {
        // name<TAB>inode<TAB>size<TAB>mtime; a file name holds no tab (the save window
        // allows letters, digits, blanks, '-' and '_').
        std::istringstream fields(line);
        LedgerEntry e;
        if (!std::getline(fields, e.name, '\t') || e.name.empty()) continue;
        if (!(fields >> e.id.inode >> e.id.size >> e.id.mtimeNs)) continue;
        out.push_back(std::move(e));
    }
    return out;
}

// Written beside and renamed over (a temporary a kill leaves is cleared with the
// others), but not synced to the disk: a list lost in a crash only keeps old autosaves
// until they are adopted again, it never deletes anything else.
Status writeLedger(const std::filesystem::path& file, const std::vector<LedgerEntry>& entries) {
    std::string text;
    for (const LedgerEntry& e : entries)
        text += e.name + "\t" + std::to_string(e.id.inode) + "\t" + std::to_string(e.id.size) + "\t" +
                std::to_string(e.id.mtimeNs) + "\n";
    FileSystem& fs = FileSystem::instance();
    // The fixed name earlier versions wrote through, which nothing else would clear.
    std::filesystem::path old = file;
    old += ".tmp";
    if (fs.exists(old)) fs.remove(old);
    return fs.writeText(file, text);
}

Status logged(Status s) {
    if (!s) Log::error("Error: {}", s.error);
    return s;
}

} // namespace

std::string Autosave::baseName(std::string_view fileName) {
    return SaveFiles::baseName(fileName); // the one rule loading uses too
}

Status Autosave::write(const std::filesystem::path& workingCopy, int day) {
    FileSystem& fs = FileSystem::instance();
    const std::string base = baseName(workingCopy.filename().string());
    const std::string name = base + "_" + std::to_string(day) + ".sav";
    Result<std::filesystem::path> target = fs.resolve(FileSystem::Root::Storage, "Saves/" + name);
    if (!target) return logged(Status::failure("the autosave " + name + ": " + target.error));
    const std::filesystem::path folder = target.value.parent_path();
    const std::filesystem::path ledgerFile = folder / std::string(kLedger);

    if (Status s = fs.copy(workingCopy, target.value); !s)
        return logged(Status::failure("the autosave " + name + " could not be written: " + s.error));

    std::optional<std::vector<LedgerEntry>> read = readLedger(ledgerFile);
    std::vector<LedgerEntry> ledger = read ? std::move(*read) : std::vector<LedgerEntry>{};
    if (!read) {
        // A lost list: the day files of the last eleven days that hold the day their
        // name says are taken as this game's autosaves again, so pruning goes on.
        for (int d = std::max(0, day - 11); d < day; ++d) {
            const std::string dayName = base + "_" + std::to_string(d) + ".sav";
            LedgerEntry adopted{dayName, {}};
            if (!fs.exists(folder / dayName)) continue;
            auto held = SaveFiles::readInfo(folder / dayName);
            if (held && held.value.Day == std::to_string(d) && identityOf(folder / dayName, adopted.id))
                ledger.push_back(adopted);
        }
    }
    std::erase_if(ledger, [&](const LedgerEntry& e) { return e.name == name || !fs.exists(folder / e.name); });
    LedgerEntry written{name, {}};
    if (identityOf(target.value, written.id)) ledger.push_back(written);

    const std::string old = base + "_" + std::to_string(day - 11) + ".sav";
    const std::filesystem::path oldPath = folder / old;
    auto mine = std::find_if(ledger.begin(), ledger.end(), [&](const LedgerEntry& e) { return e.name == old; });
    if (mine != ledger.end()) {
        Identity now;
        // Only the very file the autosave wrote goes; a save made over it stays.
        bool removed = true;
        if (identityOf(oldPath, now) && now == mine->id) {
            if (Status s = fs.remove(oldPath); !s) {
                logged(Status::failure("the old autosave " + old + " could not be removed: " + s.error));
                removed = false;
            }
        }
        if (removed) ledger.erase(mine);
    }
    if (Status s = writeLedger(ledgerFile, ledger); !s)
        logged(Status::failure("the autosave list could not be written: " + s.error));
    return {};
}

} // namespace vaelgrim
