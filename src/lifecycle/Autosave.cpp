#include "lifecycle/Autosave.h"

#include "lifecycle/SaveFiles.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"

#include <sys/stat.h>

#include <cstdint>
#include <algorithm>
#include <fstream>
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

std::vector<LedgerEntry> readLedger(const std::filesystem::path& file) {
    std::vector<LedgerEntry> out;
    FileSystem& fs = FileSystem::instance();
    if (!fs.exists(file)) return out;
    Result<std::string> text = fs.readText(file);
    if (!text) return out;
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

// Written beside and renamed over, but not synced to the disk: a list lost in a crash
// only keeps old autosaves that would have gone, it never deletes anything else.
Status writeLedger(const std::filesystem::path& file, const std::vector<LedgerEntry>& entries) {
    std::string text;
    for (const LedgerEntry& e : entries)
        text += e.name + "\t" + std::to_string(e.id.inode) + "\t" + std::to_string(e.id.size) + "\t" +
                std::to_string(e.id.mtimeNs) + "\n";
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return Status::failure(temp.string() + ": cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) return Status::failure(file.string() + ": " + ec.message());
    return {};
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

    std::vector<LedgerEntry> ledger = readLedger(ledgerFile);
    std::erase_if(ledger, [&](const LedgerEntry& e) { return e.name == name || !fs.exists(folder / e.name); });
    LedgerEntry written{name, {}};
    if (identityOf(target.value, written.id)) ledger.push_back(written);

    Status result;
    const std::string old = base + "_" + std::to_string(day - 11) + ".sav";
    const std::filesystem::path oldPath = folder / old;
    auto mine = std::find_if(ledger.begin(), ledger.end(), [&](const LedgerEntry& e) { return e.name == old; });
    if (mine != ledger.end()) {
        Identity now;
        // Only the very file the autosave wrote goes; a save made over it stays.
        if (identityOf(oldPath, now) && now == mine->id) {
            if (Status s = fs.remove(oldPath); !s)
                result = logged(Status::failure("the old autosave " + old + " could not be removed: " + s.error));
        }
        if (result) ledger.erase(mine);
    }
    if (Status s = writeLedger(ledgerFile, ledger); !s)
        logged(Status::failure("the autosave list could not be written: " + s.error));
    return result;
}

} // namespace vaelgrim
