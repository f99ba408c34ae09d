/*
 * Builds small game databases on disk for save and load tests. The world script runs once per
 * program, and every further game is a file copy with three SysData rows patched, which spares
 * each test the cost of the script. The fixture points the FileSystem singleton at a temporary
 * folder before a test starts, and its helpers put their files in the Saves folder below it.
 */
#pragma once

#include "data/TestDatabase.h"
#include "saves/SaveFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace lifecycletest {

namespace fs = std::filesystem;

// data.db with the small world, built once per test program.
inline fs::path templateGame() {
    static shelltest::TempDir dir;
    // Runs on the first call only. The directory is declared before the path, so it exists when
    // this initialiser copies into it.
    static const fs::path file = [] {
        vaelgrim::test::TestDatabase game;
        EXPECT_TRUE(game.runFixture("small_world.sql"));
        // Closed before the copy, so that the file is copied with no connection open on it.
        game.db.close();
        fs::copy_file(game.path(), dir.path() / "game.sav", fs::copy_options::overwrite_existing);
        return dir.path() / "game.sav";
    }();
    return file;
}

// A complete small game on the given day, written as <dir>/<name>.
inline fs::path makeGameIn(const fs::path& dir, const std::string& name, int day = 12, int difficult = 2,
                           int mapSize = 1) {
    fs::create_directories(dir);
    const fs::path file = dir / name;
    // A name used twice starts again from the template, without the earlier patches.
    fs::copy_file(templateGame(), file, fs::copy_options::overwrite_existing);
    vaelgrim::SQLConnection db;
    EXPECT_TRUE(db.open(file, vaelgrim::SQLConnection::Mode::ReadWrite).ok);
    // An update changes only rows the script has already created, and the numbers go in as quoted
    // text.
    db.execute("update SysData set Value = '" + std::to_string(day) + "' where Param = 'Day'");
    db.execute("update SysData set Value = '" + std::to_string(difficult) + "' where Param = 'Difficult'");
    db.execute("update SysData set Value = '" + std::to_string(mapSize) + "' where Param = 'MapSize'");
    return file;
}

// The day a game file holds.
inline std::string dayOf(const fs::path& file) {
    vaelgrim::SQLConnection db;
    // The marker makes a comparison with a day such as "12" fail with a readable value.
    if (!db.open(file, vaelgrim::SQLConnection::Mode::ReadOnly)) return "<cannot open>";
    return db.scalar("select Value from SysData where Param = 'Day'").asString();
}

// A storage directory of its own per test, with game files made from data.db and the
// small world fixture.
class SaveStorage : public ::testing::Test {
protected:
    shelltest::TempDir storage;

    void SetUp() override {
        vaelgrim::Log::setQuiet(true);
        vaelgrim::FileSystem::instance().setRoots(vaelgrim::test::dataDir(), storage.path());
    }
    void TearDown() override { vaelgrim::Log::setQuiet(false); }

    fs::path saves() const { return storage.path() / "Saves"; }

    fs::path makeGame(const std::string& name, int day = 12, int difficult = 2, int mapSize = 1) {
        return makeGameIn(saves(), name, day, difficult, mapSize);
    }
    // Writes the bytes as given, so the result need not be a database at all.
    fs::path makeFile(const std::string& name, const std::string& bytes) {
        shelltest::writeFile(saves() / name, bytes);
        return saves() / name;
    }
    bool has(const std::string& name) const { return fs::exists(saves() / name); }

};

} // namespace lifecycletest
