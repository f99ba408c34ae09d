#include "platform/core/FileSystem.h"

#include "platform/core/FifoGuard.h"
#include "platform/core/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace vaelgrim;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

class FileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp / "app/Languages");
        fs::create_directories(tmp / "storage");
        std::ofstream(tmp / "app/data.db") << "template";
        files.setRoots(tmp / "app", tmp / "storage");
    }

    std::string read(const fs::path& p) {
        auto r = files.readText(p);
        EXPECT_TRUE(r.ok) << r.error;
        return r.value;
    }
    std::vector<std::string> names(const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& e : files.list(dir).value)
            out.push_back(e.name);
        return out;
    }

    test::TempDir tmp;
    FileSystem files;
};

TEST_F(FileSystemTest, ResolvesInsideItsRootsOnly) {
    EXPECT_EQ(files.resolve(FileSystem::Root::Storage, "Saves/a.sav").value,
              tmp.path() / "storage/Saves/a.sav");
    EXPECT_EQ(files.application("Languages/../data.db"), tmp.path() / "app/data.db");
    EXPECT_EQ(files.storage(""), tmp.path() / "storage");
    for (const char* bad : {"../x", "Saves/../../x", "/etc/passwd", ".."}) {
        auto r = files.resolve(FileSystem::Root::Storage, bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_THAT(r.error, HasSubstr(bad));
        EXPECT_TRUE(files.storage(bad).empty());
    }
    EXPECT_FALSE(FileSystem().resolve(FileSystem::Root::Storage, "x").ok);
}

TEST_F(FileSystemTest, ApplicationDirectoryIsReadOnly) {
    EXPECT_TRUE(files.exists(files.application("data.db")));
    EXPECT_FALSE(files.writeText(files.application("data.db"), "x").ok);
    EXPECT_FALSE(files.remove(files.application("data.db")).ok);
    EXPECT_FALSE(files.move(files.application("data.db"), files.storage("data.db")).ok);
    EXPECT_FALSE(files.copy(files.storage("x"), files.application("x")).ok);
    EXPECT_FALSE(files.writeText(tmp / "elsewhere.txt", "x").ok);
    EXPECT_FALSE(files.writeText(tmp.path() / "storage/../elsewhere.txt", "x").ok);
    EXPECT_FALSE(files.readText(tmp / "elsewhere.txt").ok);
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
    ASSERT_TRUE(files.copy(start, start).ok);
    EXPECT_EQ(read(start), "template");
    EXPECT_EQ(names(saves), std::vector<std::string>{"NewGame_Start.sav"});

    auto missing = files.copy(files.application("nope.db"), start);
    EXPECT_FALSE(missing.ok);
    EXPECT_THAT(missing.error, HasSubstr("nope.db"));
    EXPECT_EQ(read(start), "template");
    EXPECT_FALSE(files.copy(saves, saves / "dir.sav").ok);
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
    EXPECT_EQ(read(files.storage("old-settings")), "<Settings/>");
    EXPECT_EQ(read(files.storage("old-save")), "day 1");
    EXPECT_EQ(read(save), "template");

    // A write that fails at the last step leaves neither the target nor a temporary behind.
    ASSERT_TRUE(files.createDirectory(files.storage("Saves/x.sav")).ok);
    EXPECT_FALSE(files.writeText(files.storage("Saves/x.sav"), "x").ok);
    EXPECT_FALSE(files.copy(save, files.storage("Saves/x.sav")).ok);
    EXPECT_EQ(names(files.storage("Saves")), std::vector<std::string>{"x.sav"});
}

TEST_F(FileSystemTest, MoveRemoveAndText) {
    fs::path a = files.storage("a_Current.sav"), b = files.storage("b_Current.sav");
    ASSERT_TRUE(files.writeText(a, "A").ok);
    ASSERT_TRUE(files.writeText(b, "B").ok);
    ASSERT_TRUE(files.move(a, b).ok); // replaces
    EXPECT_FALSE(files.exists(a));
    EXPECT_EQ(read(b), "A");
    ASSERT_TRUE(files.move(b, b).ok);
    EXPECT_EQ(read(b), "A");
    EXPECT_TRUE(files.remove(b).ok);
    EXPECT_FALSE(files.exists(b));
    EXPECT_FALSE(files.remove(b).ok);
    EXPECT_FALSE(files.move(a, b).ok);

    const std::string text = "Привет, %n мир — \"ok\"";
    ASSERT_TRUE(files.writeText(a, "\xEF\xBB\xBF" + text).ok);
    EXPECT_EQ(read(a), text);
    EXPECT_FALSE(files.readText(files.storage("missing.txt")).ok);
}

TEST_F(FileSystemTest, ListsByNameWithFoldersMarked) {
    for (const char* n : {"b.png", "B.png", "a.jpg", "_12.sav"})
        ASSERT_TRUE(files.writeText(files.storage(n), n).ok);
    ASSERT_TRUE(files.createDirectory(files.storage("Wear")).ok);
    auto r = files.list(files.storage(""));
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> order;
    for (const auto& e : r.value)
        order.push_back(e.name + (e.isDirectory ? "/" : ""));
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
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Status s = files.writeText(file, "new");
    EXPECT_THAT(s.error, HasSubstr("Settings.xml: the file is read-only"));
    EXPECT_EQ(read(file), "kept");

    fs::create_directories(tmp / "storage/locked");
    fs::permissions(tmp / "storage/locked", fs::perms::owner_read | fs::perms::owner_exec);
    s = files.writeText(tmp / "storage/locked/Settings.xml", "new");
    EXPECT_THAT(s.error, HasSubstr("locked: the folder is read-only"));
    EXPECT_FALSE(fs::exists(tmp / "storage/locked/Settings.xml"));
    fs::permissions(tmp / "storage/locked", fs::perms::owner_all);
}

TEST_F(FileSystemTest, ListingReportsEntriesItCannotExamine) {
    fs::create_symlink("loop.png", tmp / "app/Languages/loop.png");
    fs::create_symlink("nowhere.xml", tmp / "app/Languages/dangling.xml");
    std::ofstream(tmp / "app/Languages/English.xml") << "<a/>";
    std::vector<std::string> skipped;
    auto listing = files.list(tmp / "app/Languages", &skipped);
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.value.size(), 1u);
    EXPECT_EQ(listing.value[0].name, "English.xml");
    EXPECT_TRUE(listing.value[0].isRegular);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_THAT(skipped[0] + skipped[1], HasSubstr("loop.png: Too many levels of symbolic links"));
    EXPECT_THAT(skipped[0] + skipped[1], HasSubstr("dangling.xml: No such file or directory"));
}
