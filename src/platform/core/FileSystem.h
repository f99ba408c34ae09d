#pragma once

#include "platform/core/Status.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vaelgrim {

// One entry of a directory listing.
struct DirEntry {
    std::string name;
    std::filesystem::path path;
    bool isDirectory = false;
    bool isRegular = false; // a plain file (not a FIFO, device or socket)
    std::uintmax_t size = 0;
    std::chrono::system_clock::time_point modified;
    // The file's birth time where the file system records one, else its modification time.
    std::chrono::system_clock::time_point created;
};

// The program's files: the read-only application directory (data.db, Languages,
// Textures, Help) and the writable storage directory (Settings.xml, scores.xml, Saves).
// Paths are absolute paths from resolve() or from a listing; reading works inside either
// directory, changing only inside the storage directory. Nothing is thrown: failures come
// back with their message.
//
//   FileSystem& fs = FileSystem::instance();
//   auto saves = fs.resolve(FileSystem::Root::Storage, "Saves");
//   if (!saves) return log(saves.error);      // e.g. "../x" is refused
//   fs.copy(fs.application("data.db"), saves.value / "NewGame_Start.sav");
//   for (const DirEntry& e : fs.list(saves.value).value) ...
//
// copy() and writeText() write a temporary file in the target's folder and rename it
// over the target, so an interrupted write never leaves a half-written file; a process
// killed meanwhile leaves the temporary, which removeStaleTemporaries() clears. A file
// that copy(), writeText() or move() replaces loses the journals SQLite may have left
// beside it (<name>-journal, -wal, -shm): they belong to the file being replaced.
//
// Work on a database that must land under its name whole or not at all runs on a
// Temporary from copyToTemporary() and is committed at its end:
//
//   auto temp = fs.copyToTemporary(fs.application("data.db"), saves / "NewGame_Start.sav");
//   db.open(temp.value->path(), ...); ...; db.close();
//   temp.value->commit();                      // or let it go: the temporary is removed
class FileSystem {
public:
    enum class Root { Application, Storage };

    // A hidden temporary beside its target, of the name copy() uses. It stays locked
    // while the object lives, so removeStaleTemporaries() leaves it alone; the object
    // removes it, with any journal SQLite kept under its name, unless commit() moved it
    // onto the target. Close every database connection on it before commit() or the end:
    // closing a descriptor of a file drops the locks SQLite holds on it.
    class Temporary {
    public:
        ~Temporary();
        Temporary(const Temporary&) = delete;
        Temporary& operator=(const Temporary&) = delete;

        const std::filesystem::path& path() const { return path_; }
        const std::filesystem::path& target() const { return target_; }
        // Syncs the temporary and renames it over the target, whose journals go first.
        Status commit();
        // Removes the temporary now.
        void drop();

    private:
        friend class FileSystem;
        Temporary(std::filesystem::path path, std::filesystem::path target, int lock);
        void unlock();

        std::filesystem::path path_;
        std::filesystem::path target_;
        int lock_ = -1;
        bool done_ = false;
    };

    FileSystem() = default;
    FileSystem(std::filesystem::path applicationDir, std::filesystem::path storageDir);

    // The program-wide instance; main() sets its roots from the command line.
    static FileSystem& instance();
    void setRoots(std::filesystem::path applicationDir, std::filesystem::path storageDir);

    const std::filesystem::path& applicationDirectory() const { return appDir_; }
    const std::filesystem::path& storageDirectory() const { return storageDir_; }

    // relative (with "/" separators) below the root; absolute paths and paths that climb
    // out of the root with ".." are refused.
    Result<std::filesystem::path> resolve(Root root, std::string_view relative) const;
    // resolve() for names known in code; an invalid name gives a path that every
    // operation refuses.
    std::filesystem::path application(std::string_view relative) const;
    std::filesystem::path storage(std::string_view relative) const;

    // Entries sorted by name (byte order, so letter case counts). Entries that cannot
    // be examined are left out; with `skipped`, each of them adds a line saying why.
    Result<std::vector<DirEntry>> list(const std::filesystem::path& dir,
                                       std::vector<std::string>* skipped = nullptr) const;
    bool exists(const std::filesystem::path& path) const;
    bool isDirectory(const std::filesystem::path& path) const;

    // With missing parents; an existing directory is fine.
    Status createDirectory(const std::filesystem::path& dir) const;
    // Replaces an existing target.
    Status copy(const std::filesystem::path& from, const std::filesystem::path& to) const;
    // A copy of `from` in a new temporary beside `to`; `to` is not touched.
    Result<std::unique_ptr<Temporary>> copyToTemporary(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) const;
    // Replaces an existing target; moving a file onto itself changes nothing.
    Status move(const std::filesystem::path& from, const std::filesystem::path& to) const;
    // A file or an empty directory.
    Status remove(const std::filesystem::path& path) const;

    // UTF-8 text; a leading byte-order mark is dropped. Only regular files are read:
    // a FIFO or a device in a file's place is refused instead of waiting forever.
    Result<std::string> readText(const std::filesystem::path& file) const;
    // Refused over a read-only file or in a read-only folder (whatever the user's
    // rights), as the player asked for that file to stay as it is.
    Status writeText(const std::filesystem::path& file, std::string_view text) const;
    // The hidden temporary names copy() and writeText() write to: ".<target>.tmp-XXXXXX".
    static bool isTemporary(std::string_view name);
    // Removes, directly in dir (inside the storage directory), the temporaries of that
    // naming that no write is using any more, and the journals of temporaries that are
    // gone; any other file stays. The names removed.
    Result<std::vector<std::string>> removeStaleTemporaries(const std::filesystem::path& dir) const;

    // Whether writeText() / copy() could replace the file now, with the reason if not.
    Status checkReplaceable(const std::filesystem::path& file) const;

    // The bytes of a regular file anywhere (no root check), opened without blocking;
    // anything else is refused. For readers that must not stall on a FIFO.
    static Result<std::string> readRegularFile(const std::filesystem::path& file);

private:
    Status checkReadable(const std::filesystem::path& path) const;
    Status checkWritable(const std::filesystem::path& path) const;

    std::filesystem::path appDir_;
    std::filesystem::path storageDir_;
};

} // namespace vaelgrim
