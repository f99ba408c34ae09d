/*
 * Exercises FileSystem against a throwaway tree with an application root, which may only be read,
 * and a storage root, which may be written. Tests act through the shared fixture's `files` and
 * check the disk through it or directly through std::filesystem, so a wrong answer from the class
 * cannot hide a wrong effect. The later tests follow one mechanism: new content goes into a
 * hidden, locked temporary beside its target, takes the target's name on commit, and is swept by
 * removeStaleTemporaries if its writer died. Files with SQLite's journal suffixes share the fate
 * of the file or temporary they are named after.
 */
#include "platform/core/FileSystem.h"

#include "platform/core/FifoGuard.h"
#include "platform/core/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

using namespace vaelgrim;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// googletest builds a new fixture for each test, so no test sees another's files. `tmp` is
// declared before `files` and therefore outlives it.
class FileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp / "app/Languages");
        fs::create_directories(tmp / "storage");
        // The folders come first because an ofstream creates the file but not its parent
        // directories.
        std::ofstream(tmp / "app/data.db") << "template";
        // Until the roots are set, resolve() refuses every path tried here; the
        // default-constructed object in the first test shows that.
        files.setRoots(tmp / "app", tmp / "storage");
    }

    // A failed read is recorded but does not stop the test, so the caller's comparison still runs
    // on whatever value came back. The result is text as readText() gives it, not raw bytes: a
    // leading byte order mark is gone.
    std::string read(const fs::path& p) {
        auto r = files.readText(p);
        EXPECT_TRUE(r.ok) << r.error;
        return r.value;
    }
    std::vector<std::string> names(const fs::path& dir) {
        std::vector<std::string> out;
        // The range names a data member of the temporary result, which keeps the whole result
        // alive for the loop. Entries stay in list()'s order, so expected vectors must be written
        // in that order too.
        for (const auto& e : files.list(dir).value)
            out.push_back(e.name);
        return out;
    }

    test::TempDir tmp;
    FileSystem files;
};

TEST_F(FileSystemTest, ResolvesInsideItsRootsOnly) {
    // Saves does not exist in this test: resolving works on the path's text and needs no file
    // there.
    EXPECT_EQ(files.resolve(FileSystem::Root::Storage, "Saves/a.sav").value,
              tmp.path() / "storage/Saves/a.sav");
    // Dots are allowed as long as the path ends inside the root: this one steps into Languages and
    // back out, landing on app/data.db.
    EXPECT_EQ(files.application("Languages/../data.db"), tmp.path() / "app/data.db");
    EXPECT_EQ(files.storage(""), tmp.path() / "storage");
    // "Saves/../../x" goes one level down and two up, so it ends beside storage. An absolute path
    // matters as well, because joining one with std::filesystem's `/` discards the root in front
    // of it.
    for (const char* bad : {"../x", "Saves/../../x", "/etc/passwd", ".."}) {
        auto r = files.resolve(FileSystem::Root::Storage, bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_THAT(r.error, HasSubstr(bad));
        // storage() returns a bare path with no room for an error, so an empty path is its
        // refusal; resolve() is the call that explains why.
        EXPECT_TRUE(files.storage(bad).empty());
    }
    EXPECT_FALSE(FileSystem().resolve(FileSystem::Root::Storage, "x").ok);
}

TEST_F(FileSystemTest, ApplicationDirectoryIsReadOnly) {
    EXPECT_TRUE(files.exists(files.application("data.db")));
    EXPECT_FALSE(files.writeText(files.application("data.db"), "x").ok);
    EXPECT_FALSE(files.remove(files.application("data.db")).ok);
    // A move deletes its source, so moving out of the application directory is refused although
    // copying out of it is allowed.
    EXPECT_FALSE(files.move(files.application("data.db"), files.storage("data.db")).ok);
    EXPECT_FALSE(files.copy(files.storage("x"), files.application("x")).ok);
    EXPECT_FALSE(files.writeText(tmp / "elsewhere.txt", "x").ok);
    // As plain text this path begins with the storage root, yet it normalises to a place beside
    // it, so a prefix test on the unnormalised path would let it through.
    EXPECT_FALSE(files.writeText(tmp.path() / "storage/../elsewhere.txt", "x").ok);
    EXPECT_FALSE(files.readText(tmp / "elsewhere.txt").ok);
    // Asked of std::filesystem directly, since the path lies outside both roots.
    EXPECT_FALSE(fs::exists(tmp / "elsewhere.txt"));
    EXPECT_EQ(read(files.application("data.db")), "template");
}

TEST_F(FileSystemTest, CopyAndWriteReplaceTargetsWholesale) {
    fs::path saves = files.storage("Saves");
    ASSERT_TRUE(files.createDirectory(saves).ok);
    fs::path start = saves / "NewGame_Start.sav";
    ASSERT_TRUE(files.copy(files.application("data.db"), start).ok);
    EXPECT_EQ(read(start), "template");

    ASSERT_TRUE(files.writeText(start, "played for a while").ok);
    ASSERT_TRUE(files.copy(files.application("data.db"), start).ok); // overwrite
    EXPECT_EQ(read(start), "template");
    // Copying a file onto itself has to succeed and keep the contents; opening the target for
    // truncation before reading the source would leave it empty.
    ASSERT_TRUE(files.copy(start, start).ok);
    EXPECT_EQ(read(start), "template");
    // The exact listing also shows that three copies and a write left no temporary in the folder.
    EXPECT_EQ(names(saves), std::vector<std::string>{"NewGame_Start.sav"});

    auto missing = files.copy(files.application("nope.db"), start);
    EXPECT_FALSE(missing.ok);
    EXPECT_THAT(missing.error, HasSubstr("nope.db"));
    // The source failed to open, and the target still has its previous contents: a failed copy
    // costs nothing.
    EXPECT_EQ(read(start), "template");
    EXPECT_FALSE(files.copy(saves, saves / "dir.sav").ok);
    // Writing does not create missing parent folders; createDirectory() has to be called for them
    // first.
    EXPECT_FALSE(files.writeText(files.storage("NoSuchFolder/a.txt"), "x").ok);
    EXPECT_EQ(names(saves), std::vector<std::string>{"NewGame_Start.sav"});
}

TEST_F(FileSystemTest, WritesNeverTouchTheOldFileInPlace) {
    fs::path settings = files.storage("Settings.xml"), save = files.storage("a.sav");
    ASSERT_TRUE(files.writeText(settings, "<Settings/>").ok);
    ASSERT_TRUE(files.writeText(save, "day 1").ok);
    // A second name for the old file's contents: an in-place write would change it too.
    fs::create_hard_link(settings, files.storage("old-settings"));
    fs::create_hard_link(save, files.storage("old-save"));
    ASSERT_TRUE(files.writeText(settings, "<Settings><Language>English</Language></Settings>").ok);
    ASSERT_TRUE(files.copy(files.application("data.db"), save).ok);
    // Replacing by rename gives the name to a new file, while the hard link goes on naming the old
    // one. Truncating and rewriting would have changed both names at once.
    EXPECT_EQ(read(files.storage("old-settings")), "<Settings/>");
    EXPECT_EQ(read(files.storage("old-save")), "day 1");
    EXPECT_EQ(read(save), "template");

    // A write that fails at the last step leaves neither the target nor a temporary behind.
    ASSERT_TRUE(files.createDirectory(files.storage("Saves/x.sav")).ok);
    // A folder already has the target's name, and a file cannot be renamed over a folder, so the
    // failure comes after the content has been written out.
    EXPECT_FALSE(files.writeText(files.storage("Saves/x.sav"), "x").ok);
    EXPECT_FALSE(files.copy(save, files.storage("Saves/x.sav")).ok);
    // createDirectory() made Saves along with x.sav, so this single entry is all the folder may
    // hold.
    EXPECT_EQ(names(files.storage("Saves")), std::vector<std::string>{"x.sav"});
}

TEST_F(FileSystemTest, MoveRemoveAndText) {
    fs::path a = files.storage("a_Current.sav"), b = files.storage("b_Current.sav");
    ASSERT_TRUE(files.writeText(a, "A").ok);
    ASSERT_TRUE(files.writeText(b, "B").ok);
    ASSERT_TRUE(files.move(a, b).ok); // replaces
    EXPECT_FALSE(files.exists(a));
    EXPECT_EQ(read(b), "A");
    // A move onto itself succeeds and must keep the file; removing the target before renaming
    // would destroy the only copy.
    ASSERT_TRUE(files.move(b, b).ok);
    EXPECT_EQ(read(b), "A");
    EXPECT_TRUE(files.remove(b).ok);
    EXPECT_FALSE(files.exists(b));
    // Removing something that is not there counts as a failure, not as work already done.
    EXPECT_FALSE(files.remove(b).ok);
    EXPECT_FALSE(files.move(a, b).ok);

    const std::string text = "Привет, %n мир — \"ok\"";
    // The three bytes in front are a UTF-8 byte order mark, which must not show up in the text
    // read back. The Cyrillic letters, the quotes and the `%n` must survive unchanged, so the text
    // may not pass through a format string.
    ASSERT_TRUE(files.writeText(a, "\xEF\xBB\xBF" + text).ok);
    EXPECT_EQ(read(a), text);
    EXPECT_FALSE(files.readText(files.storage("missing.txt")).ok);
}

TEST_F(FileSystemTest, ListsByNameWithFoldersMarked) {
    // Each file holds its own name as content, which fixes its size: "B.png" gives the 5 bytes
    // checked below.
    for (const char* n : {"b.png", "B.png", "a.jpg", "_12.sav"})
        ASSERT_TRUE(files.writeText(files.storage(n), n).ok);
    ASSERT_TRUE(files.createDirectory(files.storage("Wear")).ok);
    auto r = files.list(files.storage(""));
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> order;
    for (const auto& e : r.value)
        order.push_back(e.name + (e.isDirectory ? "/" : ""));
    // The order is by byte value: capitals come before the underscore and the underscore before
    // small letters. Folders are sorted among the files instead of being grouped.
    EXPECT_EQ(order, (std::vector<std::string>{"B.png", "Wear/", "_12.sav", "a.jpg", "b.png"}));
    EXPECT_EQ(r.value[0].size, 5u);
    EXPECT_EQ(r.value[0].path, files.storage("B.png"));
    EXPECT_GT(r.value[0].created.time_since_epoch().count(), 0);
    EXPECT_FALSE(files.list(files.storage("missing")).ok);
    EXPECT_TRUE(files.isDirectory(files.storage("Wear")));
}

} // namespace

TEST_F(FileSystemTest, ReadsOnlyRegularFilesAndNeverWaitsOnAFifo) {
    Result<std::string> got;
    // Opening a FIFO for reading normally waits until some process opens it for writing. The
    // lambda fills `got` by reference, so the result can be examined after the timed call.
    EXPECT_TRUE(test::returnsPromptlyOnAFifo(tmp / "storage/Settings.xml",
                                             [&] { got = files.readText(tmp / "storage/Settings.xml"); }))
        << "reading a FIFO blocked";
    EXPECT_FALSE(got.ok);
    EXPECT_THAT(got.error, HasSubstr("not a regular file"));
    EXPECT_FALSE(files.copy(tmp / "storage/Settings.xml", tmp / "storage/copy.xml").ok);
}

TEST_F(FileSystemTest, ReadOnlyFilesAndFoldersAreNotReplaced) {
    const fs::path file = tmp / "storage/Settings.xml";
    std::ofstream(file) << "kept";
    // Renaming over a file needs write permission on its folder, not on the file itself. A write
    // that goes through a temporary would therefore replace this file without complaint unless its
    // mode is checked first.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Status s = files.writeText(file, "new");
    EXPECT_THAT(s.error, HasSubstr("Settings.xml: the file is read-only"));
    EXPECT_EQ(read(file), "kept");

    fs::create_directories(tmp / "storage/locked");
    // Read and execute let the owner list and enter the folder but create nothing in it, so even
    // the temporary cannot be made.
    fs::permissions(tmp / "storage/locked", fs::perms::owner_read | fs::perms::owner_exec);
    s = files.writeText(tmp / "storage/locked/Settings.xml", "new");
    EXPECT_THAT(s.error, HasSubstr("locked: the folder is read-only"));
    EXPECT_FALSE(fs::exists(tmp / "storage/locked/Settings.xml"));
    fs::permissions(tmp / "storage/locked", fs::perms::owner_all);
}

TEST_F(FileSystemTest, ListingReportsEntriesItCannotExamine) {
    // The link names itself, so following it never ends and the system gives up with ELOOP. The
    // next one points at nothing and gives ENOENT.
    fs::create_symlink("loop.png", tmp / "app/Languages/loop.png");
    fs::create_symlink("nowhere.xml", tmp / "app/Languages/dangling.xml");
    std::ofstream(tmp / "app/Languages/English.xml") << "<a/>";
    std::vector<std::string> skipped;
    auto listing = files.list(tmp / "app/Languages", &skipped);
    // Entries that cannot be examined do not fail the listing: it stays ok, holds the one readable
    // file, and names the other two in `skipped`.
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.value.size(), 1u);
    EXPECT_EQ(listing.value[0].name, "English.xml");
    EXPECT_TRUE(listing.value[0].isRegular);
    ASSERT_EQ(skipped.size(), 2u);
    // The messages are joined before searching because directory order decides which of them comes
    // first.
    EXPECT_THAT(skipped[0] + skipped[1], HasSubstr("loop.png: Too many levels of symbolic links"));
    EXPECT_THAT(skipped[0] + skipped[1], HasSubstr("dangling.xml: No such file or directory"));
}

// A kill during copy() or writeText() leaves its hidden temporary; only names of that
// exact form go, and only while no write holds them.
TEST_F(FileSystemTest, StaleTemporariesGoAndEverythingElseStays) {
    const fs::path saves = files.storage("Saves");
    ASSERT_TRUE(files.createDirectory(saves).ok);
    // The accepted form is a dot, a target name, `.tmp-` and six letters or digits. "Ab3xYz" has
    // six, "Ab3xY" five and "Ab3xYzz" seven, so only the first passes; being too strict leaves
    // litter, being too loose deletes a save.
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {".a_12.sav.tmp-Ab3xYz", true},
        {".NewGame_Start.sav.tmp-000000", true},
        {".Settings.xml.tmp-zzzzzz", true},
        {"a_12.sav", false},
        {".a_12.sav.tmp-Ab3xY", false},   // too short for the random tail
        {".a_12.sav.tmp-Ab3xYzz", false}, // too long
        {".a_12.sav.tmp-Ab_xYz", false},  // not from the random alphabet
        {"a_12.sav.tmp-Ab3xYz", false},   // not hidden
        {".tmp-Ab3xYz", false},           // no target name
        {".a_12.sav.tmp-Ab3xYz.sav", false},
        {".a_Current.sav.loading", false},
    };
    for (const auto& c : cases) {
        std::ofstream(saves / c.name) << c.name;
        // isTemporary() looks at the name alone. The sweep has to check the file's type and its
        // lock as well, which the entries made below put to the test.
        EXPECT_EQ(FileSystem::isTemporary(c.name), c.removed) << c.name;
    }
    // Of the temporary's form but no file of ours: a folder and a link to a file elsewhere.
    fs::create_directories(saves / ".d.sav.tmp-ABCDEF");
    std::ofstream(tmp / "app/elsewhere") << "x";
    fs::create_symlink(tmp / "app/elsewhere", saves / ".l.sav.tmp-ABCDEF");
    // One being written right now: its writer holds the lock.
    std::ofstream(saves / ".b_3.sav.tmp-Writ3r") << "half";
    // An flock belongs to the open file description, not to the process. The sweep's own open of
    // this file therefore meets the lock even though the test plays both writer and cleaner, and a
    // read-only descriptor is enough to hold it.
    const int writer = ::open((saves / ".b_3.sav.tmp-Writ3r").c_str(), O_RDONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    // Journals SQLite kept for a temporary database go once their temporary is gone:
    // one of a stale temporary, one whose temporary was renamed; those of the temporary
    // in use and of real files stay.
    const struct {
        const char* name;
        bool removed;
    } journals[] = {
        {".NewGame_Start.sav.tmp-000000-journal", true},
        {".NewGame_Start.sav.tmp-Gone12-journal", true},
        {".NewGame_Start.sav.tmp-Gone12-wal", true},
        {".b_3.sav.tmp-Writ3r-journal", false},
        {"a_12.sav-journal", false},
        {".a_12.sav.tmp-Ab3xY-journal", false}, // its owner is no temporary
    };
    // A journal is judged by its owner, the name left once the suffix is cut off. It goes only if
    // that owner has a temporary's form and no longer exists: 000000 is removed in the same sweep
    // and Gone12 was never there, while Writ3r is still locked.
    for (const auto& j : journals) std::ofstream(saves / j.name) << "pages";

    auto removed = files.removeStaleTemporaries(saves);
    ASSERT_TRUE(removed.ok) << removed.error;
    // Sorting keeps the comparison independent of the order in which the directory yields its
    // entries.
    std::sort(removed.value.begin(), removed.value.end());
    EXPECT_EQ(removed.value,
              (std::vector<std::string>{".NewGame_Start.sav.tmp-000000", ".NewGame_Start.sav.tmp-000000-journal",
                                        ".NewGame_Start.sav.tmp-Gone12-journal", ".NewGame_Start.sav.tmp-Gone12-wal",
                                        ".Settings.xml.tmp-zzzzzz", ".a_12.sav.tmp-Ab3xYz"}));
    for (const auto& c : cases) EXPECT_EQ(fs::exists(saves / c.name), !c.removed) << c.name;
    for (const auto& j : journals) EXPECT_EQ(fs::exists(saves / j.name), !j.removed) << j.name;
    EXPECT_TRUE(fs::is_directory(saves / ".d.sav.tmp-ABCDEF"));
    EXPECT_TRUE(fs::is_symlink(saves / ".l.sav.tmp-ABCDEF"));
    EXPECT_TRUE(fs::exists(tmp / "app/elsewhere"));
    EXPECT_TRUE(fs::exists(saves / ".b_3.sav.tmp-Writ3r")) << "a write in progress keeps its file";
    ::close(writer);
    // Closing the descriptor releases the lock, so the same file is now stale and goes with its
    // journal. That just these two come back shows the first sweep missed nothing.
    EXPECT_EQ(files.removeStaleTemporaries(saves).value,
              (std::vector<std::string>{".b_3.sav.tmp-Writ3r", ".b_3.sav.tmp-Writ3r-journal"}));

    // Successful writes leave nothing for it to find; outside the storage it does nothing.
    ASSERT_TRUE(files.copy(files.application("data.db"), saves / "c_1.sav").ok);
    ASSERT_TRUE(files.writeText(saves / "c_2.sav", "x").ok);
    EXPECT_TRUE(files.removeStaleTemporaries(saves).value.empty());
    std::ofstream(tmp / "app/.data.db.tmp-Ab3xYz") << "x";
    // The name fits the pattern, but the folder is in the application root, so the call fails
    // instead of reporting an empty sweep.
    EXPECT_FALSE(files.removeStaleTemporaries(tmp / "app").ok);
    EXPECT_TRUE(fs::exists(tmp / "app/.data.db.tmp-Ab3xYz"));
}

// Work that must land whole: the target keeps its old bytes until commit(), the
// cleaner leaves a live temporary alone, and a temporary let go leaves nothing behind.
TEST_F(FileSystemTest, ATemporaryTakesItsTargetsNameOnlyWhenCommitted) {
    const fs::path saves = files.storage("Saves");
    ASSERT_TRUE(files.createDirectory(saves).ok);
    const fs::path target = saves / "NewGame_Start.sav";
    std::ofstream(target) << "old";
    // Lists the folder afresh on each call and leaves out the target, so whatever remains is a
    // temporary, a journal or a stray.
    auto hidden = [&] {
        std::vector<std::string> out;
        for (const std::string& n : names(saves))
            if (n != "NewGame_Start.sav") out.push_back(n);
        return out;
    };
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "let go");
        auto made = files.copyToTemporary(files.application("data.db"), target);
        ASSERT_TRUE(made.ok) << made.error;
        // This reference points into the object owned by `made.value` and is dead after the
        // reset() below; only the target and the folder are examined from there on.
        auto& temporary = *made.value;
        // The temporary must be in the target's own folder, because a rename is atomic only within
        // one file system.
        EXPECT_EQ(temporary.path().parent_path(), saves);
        EXPECT_TRUE(FileSystem::isTemporary(temporary.path().filename().string())) << temporary.path();
        EXPECT_EQ(temporary.target(), target);
        EXPECT_EQ(read(temporary.path()), "template");
        EXPECT_EQ(read(target), "old");
        // A journal of a database open on it, as SQLite names it.
        std::ofstream(temporary.path().string() + "-journal") << "pages";
        EXPECT_TRUE(files.removeStaleTemporaries(saves).value.empty()) << "in use";
        // The temporary and its journal: the sweep spared both, since the live object holds the
        // file.
        EXPECT_EQ(hidden().size(), 2u);
        if (commit) {
            std::ofstream(target.string() + "-journal") << "the old file's pages";
            ASSERT_TRUE(temporary.commit().ok);
            EXPECT_EQ(read(target), "template");
            EXPECT_FALSE(fs::exists(target.string() + "-journal"));
            EXPECT_FALSE(temporary.commit().ok) << "nothing is left to commit";
        }
        // Destroying the object is what lets go. Without a commit it takes the temporary and its
        // journal away; after a commit it must not touch the target, which now holds that content.
        made.value.reset();
        EXPECT_EQ(read(target), commit ? "template" : "old");
        EXPECT_TRUE(hidden().empty());
        // Puts the old content back, so that the second round starts like the first.
        std::ofstream(target) << "old";
    }
    // Nothing is made where the target cannot go or the source cannot be read.
    EXPECT_FALSE(files.copyToTemporary(files.application("missing.db"), target).ok);
    EXPECT_FALSE(files.copyToTemporary(files.application("data.db"), tmp / "app/x.sav").ok);
    fs::create_directory(saves / "folder.sav");
    EXPECT_FALSE(files.copyToTemporary(files.application("data.db"), saves / "folder.sav").ok);
    // Only the folder made here is left, so none of the refused calls got as far as leaving a
    // temporary.
    EXPECT_EQ(hidden(), std::vector<std::string>{"folder.sav"});
}

// SQLite plays a journal left beside a file into whatever file next has that name, so
// a file replaced by a copy, a write or a move takes its journals with it.
TEST_F(FileSystemTest, AReplacedFileLosesTheJournalsLeftBesideIt) {
    const fs::path saves = files.storage("Saves");
    ASSERT_TRUE(files.createDirectory(saves).ok);
    const std::vector<std::string> journals = {"-journal", "-wal", "-shm"};
    auto leaveJournals = [&](const fs::path& file) {
        for (const std::string& j : journals) std::ofstream(file.string() + j) << "old pages";
    };
    auto journalsLeft = [&](const fs::path& file) {
        int n = 0;
        // Each exists() adds 0 or 1, so 3 means that all the journals are still there.
        for (const std::string& j : journals) n += fs::exists(file.string() + j);
        return n;
    };
    const fs::path target = saves / "a_Current.sav", other = saves / "b_Current.sav";
    const struct {
        const char* how;
        // The lambdas capture `target` and `saves` by reference, and each must do its whole job
        // when called, since the loop runs every way twice.
        std::function<Status()> replace;
    } ways[] = {
        {"copy", [&] { return files.copy(files.application("data.db"), target); }},
        {"write", [&] { return files.writeText(target, "new"); }},
        {"move", [&] {
             // The move consumes its source, so it is created anew on each call.
             std::ofstream(saves / "staged") << "new";
             return files.move(saves / "staged", target);
         }},
        {"temporary", [&] {
             auto temporary = files.copyToTemporary(files.application("data.db"), target);
             // The commit happens before the local result is destroyed; the other way round, the
             // temporary would be dropped uncommitted.
             return temporary ? temporary.value->commit() : Status::failure(temporary.error);
         }},
    };
    for (const auto& way : ways) {
        // Journals can lie beside a name that has no file. The new file would inherit them just
        // the same, so they must go in that case too.
        for (bool targetExists : {true, false}) {
            if (targetExists) std::ofstream(target) << "old";
            else fs::remove(target);
            leaveJournals(target);
            leaveJournals(other);
            ASSERT_TRUE(way.replace()) << way.how;
            EXPECT_EQ(journalsLeft(target), 0) << way.how;
            EXPECT_EQ(journalsLeft(other), 3) << way.how << ": another file's journals stay";
        }
    }
    // Nothing replaced, nothing dropped: a failed copy, a move onto itself.
    leaveJournals(target);
    EXPECT_FALSE(files.copy(files.application("missing.db"), target).ok);
    EXPECT_FALSE(files.move(saves / "missing", target).ok);
    ASSERT_TRUE(files.move(target, target).ok);
    // The target's own content never changed in these three calls, so its journals still belong to
    // it and dropping them could lose data.
    EXPECT_EQ(journalsLeft(target), 3);
}
