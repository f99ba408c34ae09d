/*
 * Gives file access below two roots, an application directory for reading and a storage directory
 * for reading and writing. Path checks compare normalised paths component by component before the
 * disk is touched. New contents go into a locked temporary beside the target and are renamed over
 * it once synced, either at once through writeAtomically() or later through Temporary::commit().
 * The lock tells removeStaleTemporaries() which temporaries are in use, and SQLite journals are
 * removed along with the file they belonged to.
 */
#include "platform/core/FileSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vaelgrim {
namespace {

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// The error number is taken by value at the call, before formatting can disturb errno. Code that
// closes a descriptor first must save errno itself, as readAll() does.
Status failure(const fs::path& path, int err) {
    return Status::failure(fmt::format("{}: {}", path.string(), errnoText(err)));
}

// Makes a path absolute and folds "." and ".." by text alone, so it also works for files that do
// not exist yet.
fs::path normal(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    fs::path n = abs.lexically_normal();
    // A trailing slash leaves an empty last component, which would upset comparisons:
    // "/data/saves/" becomes "/data/saves". The bare root "/" stays as it is.
    if (!n.empty() && n.filename().empty() && n != n.root_path()) n = n.parent_path();
    return n;
}

// Compares whole components, so "/data/saves2" is not inside "/data/saves" although the text
// begins alike. The root counts as inside itself, and an unset root contains nothing.
bool inside(const fs::path& path, const fs::path& root) {
    if (root.empty() || path.empty()) return false;
    fs::path p = normal(path), r = normal(root);
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

std::chrono::system_clock::time_point toTime(std::int64_t sec, std::uint32_t nsec) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(sec) +
                                                                        std::chrono::nanoseconds(nsec)));
}

// Goes on after a short write: if 65536 of 100000 bytes were taken, the next round offers the
// other 34464. On false, errno holds the reason for the caller.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Syncing a file does not cover its directory entry, so a rename needs this to survive a power
// loss. It is a best effort, and a failure is not reported.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// No write permission bits at all, or no right to write: root may still be allowed,
// but the user said the file or folder is to stay as it is.
bool writeProtected(const fs::path& p) {
    struct stat st {};
    // A path that cannot be examined is not called protected; the caller meets the real error
    // elsewhere.
    if (::stat(p.c_str(), &st) != 0) return false;
    // Mode 0444 has none of the bits in 0222 and counts as protected at once; 0644 keeps the
    // owner's bit, so access() decides.
    return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

// Says whether a rename may put a new file at the target. rename() looks at the folder's
// permissions and not at the old file's, so a read-only file has to be refused here. A target that
// does not exist is fine as long as its folder does.
Status replaceable(const fs::path& target) {
    fs::path dir = target.parent_path();
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failure(target, EISDIR);
        if (writeProtected(target)) return Status::failure(fmt::format("{}: the file is read-only", target.string()));
    }
    // A bare file name has an empty parent, which stands for the working directory.
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return failure(dir, errno);
    if (!S_ISDIR(st.st_mode)) return failure(dir, ENOTDIR);
    if (writeProtected(dir.empty() ? fs::path(".") : dir))
        return Status::failure(fmt::format("{}: the folder is read-only", dir.string()));
    return {};
}

// Opens a regular file for reading without ever blocking (a FIFO would wait for a
// writer in open()); -1 with errno set otherwise.
int openRegular(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        // EINVAL is the mark by which readAll() recognises something that is neither a file nor a
        // folder.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // O_NONBLOCK covers a FIFO put in place since the stat above; the flag is taken off again once
    // the descriptor is known to be a regular file.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // swapped after the check
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Reads until end of file instead of trusting a size taken beforehand, so a file that grows or
// shrinks meanwhile is still read to its end. No root check happens here.
Result<std::string> readAll(const fs::path& file) {
    using R = Result<std::string>;
    int fd = openRegular(file);
    if (fd < 0) {
        if (errno == EINVAL) return R::failure(fmt::format("{}: not a regular file", file.string()));
        return R::failure(failure(file, errno).error);
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved because close() may overwrite it.
            int err = errno;
            ::close(fd);
            return R::failure(failure(file, err).error);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return R::success(std::move(text));
}

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryTail = 6; // mkstemp's XXXXXX

// The journals SQLite may keep beside a database file. They belong to the one file they
// were written for: paired with another file of that name, SQLite would play them into it.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// Drops the journals left beside a file that is about to be replaced. Done before the
// replacement lands, so a kill in between never pairs the new file with an old journal.
Status dropJournalsOf(const fs::path& target) {
    for (const char* suffix : kJournalSuffixes) {
        fs::path journal = target;
        journal += suffix;
        // A missing journal is the normal case and no error.
        if (::unlink(journal.c_str()) != 0 && errno != ENOENT) return failure(journal, errno);
    }
    return {};
}

// A new hidden temporary beside the target, open for writing (fd) and locked through a
// second descriptor (lock) until it is renamed or removed, so that
// removeStaleTemporaries() can tell one in use from one a killed process left behind.
struct OpenTemporary {
    fs::path path;
    int fd = -1;
    // Stays -1 when the second open failed; the temporary then works without a lock.
    int lock = -1;
};

// For "/data/save.db" the temporary is named like "/data/.save.db.tmp-Ab12Cd". It sits in the
// target's own folder because rename() replaces a file atomically only within one file system. On
// success the caller owns both descriptors and the file.
Result<OpenTemporary> createTemporary(const fs::path& target) {
    using R = Result<OpenTemporary>;
    if (Status s = replaceable(target); !s) return R::failure(s.error);
    const fs::path dir = target.parent_path();
    std::string pattern = (dir / fmt::format(".{}{}XXXXXX", target.filename().string(), kTemporaryMark)).string();
    OpenTemporary t;
    // Replaces the X's in the pattern with the name it chose. The file starts out private to the
    // owner, so its mode is widened below.
    t.fd = ::mkstemp(pattern.data());
    if (t.fd < 0) return R::failure(failure(target, errno).error);
    t.path = pattern;
    // A flock belongs to the open file description, so a separate open lets the writer close its
    // descriptor, and learn of late write errors, while the lock stays held.
    t.lock = ::open(pattern.c_str(), O_RDONLY | O_CLOEXEC);
    if (t.lock >= 0) ::flock(t.lock, LOCK_EX);
    ::fchmod(t.fd, 0644);
    return R::success(std::move(t));
}

// The temporary's whole bytes become the target: its journals go first, then the rename.
Status landTemporary(const fs::path& temporary, const fs::path& target) {
    // If a journal cannot be removed, the rename is not tried and the old target stays in place.
    if (Status s = dropJournalsOf(target); !s) return s;
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failure(target, errno);
    const fs::path dir = target.parent_path();
    syncDirectory(dir.empty() ? fs::path(".") : dir);
    return {};
}

// Writes the target through a temporary file beside it, renamed over the target only
// once every byte is on disk.
template <typename Fill> Status writeAtomically(const fs::path& target, Fill&& fill) {
    auto made = createTemporary(target);
    if (!made) return Status::failure(made.error);
    const OpenTemporary& t = made.value;
    Status s = fill(t.fd);
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (s.ok && ::fsync(t.fd) != 0) s = failure(target, errno);
    // close() stands on the left so that it runs in any case; its error counts only when nothing
    // failed before it.
    if (::close(t.fd) != 0 && s.ok) s = failure(target, errno);
    if (s.ok) s = landTemporary(t.path, target);
    if (!s.ok) ::unlink(t.path.c_str());
    // Released last, when the temporary's name is already gone, so a cleanup running alongside
    // does not take the file for a leftover.
    if (t.lock >= 0) ::close(t.lock);
    return s;
}

// Copies the bytes of an open file into another.
Status copyBytes(int in, const fs::path& from, int out, const fs::path& to) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(from, errno);
        }
        if (n == 0) return {};
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) return failure(to, errno);
    }
}

// Recognises the names createTemporary() makes: a dot, at least one character of the target's
// name, the mark and six letters or digits. ".save.db.tmp-Ab12Cd" fits; ".tmp-Ab12Cd" does not, as
// its mark stands at 0. The last mark counts, so a target whose own name contains one is handled
// too.
bool isTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
    const std::string_view tail = name.substr(mark + kTemporaryMark.size());
    return tail.size() == kTemporaryTail && std::all_of(tail.begin(), tail.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// The length of the journal suffix when the name is a journal of a temporary, else 0.
std::size_t journalOfTemporary(std::string_view name) {
    // For ".save.db.tmp-Ab12Cd-wal" the suffix "-wal" comes off, the rest is a temporary's name,
    // and the result is 4.
    for (std::string_view suffix : kJournalSuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix) && isTemporaryName(name.substr(0, name.size() - suffix.size())))
            return suffix.size();
    return 0;
}

} // namespace

FileSystem::FileSystem(fs::path applicationDir, fs::path storageDir) {
    setRoots(std::move(applicationDir), std::move(storageDir));
}

// One shared object, built on the first call; setRoots() on it changes the roots for everyone who
// uses it.
FileSystem& FileSystem::instance() {
    static FileSystem shared;
    return shared;
}

// The roots are stored normalised because checkWritable() compares them directly with normalised
// paths. An empty root stays empty, which the checks read as not set.
void FileSystem::setRoots(fs::path applicationDir, fs::path storageDir) {
    appDir_ = applicationDir.empty() ? fs::path() : normal(applicationDir);
    storageDir_ = storageDir.empty() ? fs::path() : normal(storageDir);
}

// Joins a relative path to a root and refuses one that climbs out: "saves/../x" folds to "x" and
// passes, while "saves/../../x" folds to "../x" and fails. The file need not exist.
Result<fs::path> FileSystem::resolve(Root root, std::string_view relative) const {
    const fs::path& base = root == Root::Application ? appDir_ : storageDir_;
    const char* which = root == Root::Application ? "application" : "storage";
    if (base.empty()) return Result<fs::path>::failure(fmt::format("the {} directory is not set", which));
    fs::path rel(relative);
    // Joining an absolute path would discard the base, so it is refused first.
    if (rel.has_root_path())
        return Result<fs::path>::failure(fmt::format("not a relative path: {}", relative));
    fs::path n = rel.lexically_normal();
    if (!n.empty() && *n.begin() == "..")
        return Result<fs::path>::failure(
            fmt::format("path leads out of the {} directory: {}", which, relative));
    return Result<fs::path>::success(normal(base / n));
}

// A convenience that drops the error text; use resolve() where the reason matters.
fs::path FileSystem::application(std::string_view relative) const {
    return resolve(Root::Application, relative).value;
}

fs::path FileSystem::storage(std::string_view relative) const {
    return resolve(Root::Storage, relative).value;
}

Status FileSystem::checkReadable(const fs::path& path) const {
    if (path.empty()) return Status::failure("no path given");
    if (inside(path, appDir_) || inside(path, storageDir_)) return {};
    return Status::failure(fmt::format("{}: outside the application and storage directories", path.string()));
}

Status FileSystem::checkWritable(const fs::path& path) const {
    if (path.empty()) return Status::failure("no path given");
    // The storage directory itself is excluded, so remove(), move() and the writing calls cannot
    // replace or delete the root.
    if (inside(path, storageDir_) && normal(path) != storageDir_) return {};
    return Status::failure(fmt::format("{}: not writable outside the storage directory", path.string()));
}

// Lists one level, sorted by name. An entry that cannot be examined is left out and noted in
// skipped if the caller passed a list; the listing as a whole still succeeds.
Result<std::vector<DirEntry>> FileSystem::list(const fs::path& dir, std::vector<std::string>* skipped) const {
    using R = Result<std::vector<DirEntry>>;
    if (Status s = checkReadable(dir); !s) return R::failure(s.error);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return R::failure(fmt::format("{}: {}", dir.string(), ec.message()));
    std::vector<DirEntry> out;
    // A failed step ends the loop with ec still set, which the check after the loop reports; the
    // entries found so far are kept.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& e = *it;
        DirEntry d;
        d.name = e.path().filename().string();
        d.path = e.path();
        struct statx st {};
        // Follows links, so a link to a folder is listed as a folder. statx is used for the
        // creation time, which plain stat does not give.
        if (::statx(AT_FDCWD, e.path().c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
            int err = errno;
            struct stat link {};
            // ENOENT is a file that vanished meanwhile, unless a dangling link is left.
            if (skipped && (err != ENOENT || ::lstat(e.path().c_str(), &link) == 0))
                skipped->push_back(failure(e.path(), err).error);
            continue;
        }
        d.isDirectory = S_ISDIR(st.stx_mode);
        d.isRegular = S_ISREG(st.stx_mode);
        d.size = d.isDirectory ? 0 : st.stx_size;
        d.modified = toTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
        // Not every file system records a creation time; the modification time then stands in.
        d.created =
            (st.stx_mask & STATX_BTIME) ? toTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec) : d.modified;
        out.push_back(std::move(d));
    }
    if (ec && skipped) skipped->push_back(fmt::format("{}: listing stopped: {}", dir.string(), ec.message()));
    // The directory yields its entries in no particular order. The comparison goes by bytes, so
    // "B" comes before "a".
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return R::success(std::move(out));
}

// False also stands for a path outside both roots and for one that could not be examined.
bool FileSystem::exists(const fs::path& path) const {
    std::error_code ec;
    return checkReadable(path).ok && fs::exists(path, ec);
}

bool FileSystem::isDirectory(const fs::path& path) const {
    std::error_code ec;
    return checkReadable(path).ok && fs::is_directory(path, ec);
}

Status FileSystem::createDirectory(const fs::path& dir) const {
    // checkWritable() refuses the storage root, yet the root has to be creatable, so it is handled
    // ahead of that check. A directory that already exists is no error.
    if (normal(dir) == storageDir_ && !storageDir_.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        return ec ? Status::failure(fmt::format("{}: {}", dir.string(), ec.message())) : Status{};
    }
    if (Status s = checkWritable(dir); !s) return s;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Status::failure(fmt::format("{}: {}", dir.string(), ec.message()));
    return {};
}

Status FileSystem::copy(const fs::path& from, const fs::path& to) const {
    if (Status s = checkReadable(from); !s) return s;
    if (Status s = checkWritable(to); !s) return s;
    // The source is opened before the temporary is made, so an unreadable source leaves nothing
    // behind.
    int in = openRegular(from);
    if (in < 0) return failure(from, errno);
    Status s = writeAtomically(to, [&](int out) { return copyBytes(in, from, out, to); });
    ::close(in);
    return s;
}

// Does the first half of a replacement: the target stays untouched until commit() is called on the
// result, and destroying the result without that removes the copy. In between, the caller can work
// on the temporary. Nothing is synced here, because commit() does that after the last change.
Result<std::unique_ptr<FileSystem::Temporary>> FileSystem::copyToTemporary(const fs::path& from,
                                                                         const fs::path& target) const {
    using R = Result<std::unique_ptr<Temporary>>;
    if (Status s = checkReadable(from); !s) return R::failure(s.error);
    if (Status s = checkWritable(target); !s) return R::failure(s.error);
    const int in = openRegular(from);
    if (in < 0) return R::failure(failure(from, errno).error);
    auto made = createTemporary(target);
    if (!made) {
        ::close(in);
        return R::failure(made.error);
    }
    const OpenTemporary& t = made.value;
    Status s = copyBytes(in, from, t.fd, target);
    ::close(in);
    if (::close(t.fd) != 0 && s.ok) s = failure(target, errno);
    // Built even after a failed copy, because its destructor is what removes the file. It takes
    // over the lock descriptor, while the writing descriptor is already closed.
    auto temporary = std::unique_ptr<Temporary>(new Temporary(t.path, normal(target), t.lock));
    if (!s.ok) return R::failure(s.error); // the temporary goes with its object
    return R::success(std::move(temporary));
}

FileSystem::Temporary::Temporary(fs::path path, fs::path target, int lock)
    : path_(std::move(path)), target_(std::move(target)), lock_(lock) {}

FileSystem::Temporary::~Temporary() { drop(); }

// Syncs the temporary and renames it over the target. After a failure done_ stays false, so
// commit() may be tried again, and otherwise drop() still cleans up.
Status FileSystem::Temporary::commit() {
    if (done_) return Status::failure(fmt::format("{}: the temporary is gone", target_.string()));
    // The writing descriptor was closed long ago; a sync through a new one covers the file's data
    // whoever wrote it.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return failure(path_, errno);
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!synced) return failure(target_, err);
    if (Status s = landTemporary(path_, target_); !s) return s;
    // Journals kept under the temporary's name belong to no file now.
    dropJournalsOf(path_);
    // From here on the temporary's name is no longer ours, and the destructor must not unlink it.
    done_ = true;
    unlock();
    return {};
}

// Runs its cleanup once: after commit() or an earlier drop() it does nothing. The lock goes last,
// once the file has been unlinked.
void FileSystem::Temporary::drop() {
    if (done_) return;
    done_ = true;
    ::unlink(path_.c_str());
    dropJournalsOf(path_);
    unlock();
}

void FileSystem::Temporary::unlock() {
    // Closing the descriptor releases the lock; the -1 below makes a second call harmless.
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

// Both ends must be writable, since the source disappears from its place. Within one file system
// this is a plain rename; across two it becomes a copy followed by a removal, so a failure of the
// removal leaves both files.
Status FileSystem::move(const fs::path& from, const fs::path& to) const {
    if (Status s = checkWritable(from); !s) return s;
    if (Status s = checkWritable(to); !s) return s;
    struct stat a {}, b {};
    // Two names for the same file: rename() then changes nothing, so the journals beside the
    // target still belong to it and must stay.
    const bool same = ::stat(from.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
                      a.st_ino == b.st_ino;
    // Without a source the rename is bound to fail, and the target would have lost its journals
    // for nothing.
    if (!same && ::access(from.c_str(), F_OK) == 0) {
        if (Status s = dropJournalsOf(to); !s) return s;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    if (errno != EXDEV) return failure(from, errno);
    // Another file system: copy, then drop the original.
    if (Status s = copy(from, to); !s) return s;
    return remove(from);
}

// Deletes a file or an empty folder; a folder with contents is an error.
Status FileSystem::remove(const fs::path& path) const {
    if (Status s = checkWritable(path); !s) return s;
    std::error_code ec;
    if (fs::remove(path, ec)) return {};
    if (ec) return Status::failure(fmt::format("{}: {}", path.string(), ec.message()));
    // fs::remove() returns false without an error when there was nothing to delete; here that
    // counts as a failure.
    return failure(path, ENOENT);
}

bool FileSystem::isTemporary(std::string_view name) { return isTemporaryName(name); }

Result<std::vector<std::string>> FileSystem::removeStaleTemporaries(const fs::path& dir) const {
    using R = Result<std::vector<std::string>>;
    // Uses inside() and not checkWritable(), because the storage root itself may be cleaned.
    // Subfolders are not entered.
    if (!inside(dir, storageDir_))
        return R::failure(fmt::format("{}: not writable outside the storage directory", dir.string()));
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return R::failure(fmt::format("{}: {}", dir.string(), ec.message()));
    std::vector<std::string> removed;
    // Collected during the walk and judged after it, when it is settled which temporaries are
    // gone.
    std::vector<fs::path> journals;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path path = it->path();
        if (journalOfTemporary(path.filename().string())) journals.push_back(path);
        if (!isTemporaryName(path.filename().string())) continue;
        struct stat before {}, opened {};
        if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) continue; // ours are plain files
        // Should the name be swapped after the lstat, O_NOFOLLOW refuses a link and O_NONBLOCK
        // keeps a FIFO from holding up the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // A writer holds the lock until its rename: such a file is in use, not left over.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        struct stat now {};
        // Makes sure that the name still leads to the file just locked. A writer may rename its
        // temporary and let go of the lock between the steps above; the lock is then free, but the
        // name is gone or belongs to another file.
        const bool still = ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &now) == 0 &&
                           opened.st_ino == before.st_ino && now.st_ino == opened.st_ino && opened.st_dev == now.st_dev;
        // Unlinked while our own lock is held, which the close below then releases.
        if (free && still && ::unlink(path.c_str()) == 0) removed.push_back(path.filename().string());
        ::close(fd);
    }
    // A journal SQLite kept for a temporary that is gone (removed above, or renamed)
    // belongs to no file; one whose temporary is still in use stays with it.
    for (const fs::path& journal : journals) {
        std::string owner = journal.string();
        // Cutting off the suffix gives the temporary's path: ".save.db.tmp-Ab12Cd-wal" loses its
        // last 4 characters.
        owner.erase(owner.size() - journalOfTemporary(journal.filename().string()));
        struct stat st {};
        if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Only a definite ENOENT proves the owner gone; after any other error the journal is left
        // alone.
        if (::lstat(owner.c_str(), &st) == 0 || errno != ENOENT) continue;
        if (::unlink(journal.c_str()) == 0) removed.push_back(journal.filename().string());
    }
    return R::success(std::move(removed));
}

Result<std::string> FileSystem::readText(const fs::path& file) const {
    using R = Result<std::string>;
    if (Status s = checkReadable(file); !s) return R::failure(s.error);
    R text = readAll(file);
    // Drops a UTF-8 byte order mark, so that callers do not meet it as the first character of the
    // text.
    if (text && text.value.starts_with("\xEF\xBB\xBF")) text.value.erase(0, 3);
    return text;
}

// Unlike readText(), this checks no root and returns the bytes unchanged, byte order mark
// included.
Result<std::string> FileSystem::readRegularFile(const fs::path& file) { return readAll(file); }

// Lets a caller learn beforehand of the refusals that createTemporary() would give; nothing is
// created or changed.
Status FileSystem::checkReplaceable(const fs::path& file) const {
    if (Status s = checkWritable(file); !s) return s;
    return replaceable(file);
}

// The bytes are written as given, with no line end or encoding changes. An empty text yields an
// empty file.
Status FileSystem::writeText(const fs::path& file, std::string_view text) const {
    if (Status s = checkWritable(file); !s) return s;
    return writeAtomically(file, [&](int fd) -> Status {
        if (!writeAll(fd, text.data(), text.size())) return failure(file, errno);
        return {};
    });
}

} // namespace vaelgrim
