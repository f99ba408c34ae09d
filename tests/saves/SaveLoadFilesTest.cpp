#include "saves/SaveLoadFixture.h"
#include "kit/Tools.h"

#include <algorithm>
#include <iterator>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vaelgrim;
using lifecycletest::SaveStorage;
namespace fs = std::filesystem;

TEST(SaveLoadNames, BaseNameRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"my_game_12.sav", "my_game"}, {"NewGame_Start.sav", "NewGame"}, {"_12.sav", "_12"},
        {"abc.sav", "abc"},            {"abc_Current.sav", "abc"},       {"a_b_Current.sav", "a_b"},
        {"Currently_3.sav", "Currently"}, {"x_.sav", "x"},               {"Игра_5.sav", "Игра"},
    };
    for (const auto& [name, base] : cases) EXPECT_EQ(SaveFiles::baseName(name), base) << name;
}

TEST(SaveLoadNames, OnlyCurrentNamesAreWorkingCopies) {
    EXPECT_TRUE(SaveFiles::isWorkingCopy("abc_Current.sav"));
    EXPECT_TRUE(SaveFiles::isWorkingCopy("_Current.sav"));
    EXPECT_FALSE(SaveFiles::isWorkingCopy("Currently_3.sav"));
    EXPECT_FALSE(SaveFiles::isWorkingCopy("abc_current.sav"));
    EXPECT_FALSE(SaveFiles::isWorkingCopy("NewGame_Start.sav"));
    EXPECT_TRUE(SaveFiles::isSaveFile("a_1.sav"));
    EXPECT_FALSE(SaveFiles::isSaveFile("a_1.SAV"));
    EXPECT_FALSE(SaveFiles::isSaveFile("a_1.sav.bak"));
}

TEST(SaveLoadNames, TypedNameValidation) {
    const std::string letters64(64, 'a'), letters65(65, 'a');
    std::string cyrillic64;
    for (int i = 0; i < 64; ++i) cyrillic64 += "ж";
    const std::pair<std::string, std::string> cases[] = {
        {"abc", ""},
        {"my game-1_x", ""},
        {"Игра 2", ""},
        {"  abc  ", ""}, // blanks around the name are dropped
        {letters64, ""},
        {cyrillic64, ""}, // 64 characters, 128 bytes
        {"", "nameEmpty"},
        {"   ", "nameEmpty"},
        {letters65, "nameTooLong"},
        {"../x", "nameCharacters"},
        {"..", "nameCharacters"},
        {"a/b", "nameCharacters"},
        {"a\\b", "nameCharacters"},
        {"a.b", "nameCharacters"},
        {"a:b", "nameCharacters"},
        {"/tmp/x", "nameCharacters"},
        {"a\tb", "nameCharacters"},
        {std::string("a\x01", 2), "nameCharacters"},
        {"\xff\xfe", "nameCharacters"},
        {"NewGame_Start.sav", ""}, // a file name as the field first shows it
        {" abc .sav ", ""},
        {".sav", "nameEmpty"},
        {"a.b.sav", "nameCharacters"},
        {"abc.SAV", "nameCharacters"},
    };
    for (const auto& [typed, why] : cases) EXPECT_EQ(SaveFiles::checkName(typed), why) << "[" << typed << "]";
    const std::pair<const char*, const char*> cleaned[] = {
        {"  abc  ", "abc"}, {"NewGame_Start.sav", "NewGame_Start"}, {" abc .sav ", "abc"}, {"a.sav.sav", "a.sav"}};
    for (const auto& [typed, name] : cleaned) EXPECT_EQ(SaveFiles::cleanName(typed), name) << "[" << typed << "]";
}

TEST_F(SaveStorage, FileNamesStayInsideSaves) {
    EXPECT_EQ(SaveFiles::pathOf("abc_1.sav").value, saves() / "abc_1.sav");
    for (const char* bad : {"", ".", "..", "../x.sav", "a/b.sav", "/etc/passwd", "sub/../../x"})
        EXPECT_FALSE(SaveFiles::pathOf(bad).ok) << bad;
}

TEST_F(SaveStorage, ListingIsNewestFirstAndHidesWorkingCopies) {
    // A missing folder gives an empty list and is created.
    auto empty = SaveFiles::list(false);
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.value.empty());
    EXPECT_TRUE(fs::is_directory(saves()));

    for (const char* name : {"b_3.sav", "Currently_3.sav", "a_Current.sav", "c_1.sav"}) {
        makeFile(name, "x");
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    makeFile("notes.txt", "x");
    makeFile("old.sav.bak", "x");
    fs::create_directories(saves() / "folder_1.sav");

    auto inGame = SaveFiles::list(false);
    ASSERT_TRUE(inGame.ok);
    std::vector<std::string> names;
    for (const SaveEntry& e : inGame.value) names.push_back(e.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"c_1.sav", "Currently_3.sav", "b_3.sav"}));
    EXPECT_TRUE(has("a_Current.sav")); // opened from a game: nothing is deleted

    const SaveEntry& first = inGame.value.front();
    EXPECT_EQ(first.path, saves() / "c_1.sav");
    EXPECT_EQ(first.dateText, Tools::getConvertedDate(first.created));
    EXPECT_TRUE(std::regex_match(first.dateText, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")));
    EXPECT_EQ(first.sortKey, SaveFiles::sortKeyOf(first.dateText));
    EXPECT_EQ(SaveFiles::sortKeyOf("05.03.2026 09:07:02"), "20260305090702");

    auto fromMenu = SaveFiles::list(true);
    ASSERT_TRUE(fromMenu.ok);
    EXPECT_EQ(fromMenu.value.size(), 3u);
    EXPECT_FALSE(has("a_Current.sav")); // left behind by an earlier game
}

TEST_F(SaveStorage, SaveCopiesTheGameAndSwitchesToTheNamedWorkingCopy) {
    const fs::path start = makeGame("NewGame_Start.sav", 12);
    SQLConnection db;
    ASSERT_TRUE(db.open(start).ok);
    db.execute("update City_Resources set Quantity = 777 where ObjectID = 1");

    auto saved = SaveFiles::saveGame(db, start, "abc", 12);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.value, saves() / "abc_Current.sav");
    EXPECT_EQ(db.fileName(), (saves() / "abc_Current.sav").string());
    EXPECT_TRUE(has("abc_12.sav"));
    EXPECT_FALSE(has("NewGame_Start.sav"));
    SQLConnection day;
    ASSERT_TRUE(day.open(saves() / "abc_12.sav", SQLConnection::Mode::ReadOnly).ok);
    EXPECT_EQ(day.scalar("select Quantity from City_Resources where ObjectID = 1").asInt(), 777);

    // Again on the same day: the day file is replaced and the working copy keeps its name.
    db.execute("update City_Resources set Quantity = 778 where ObjectID = 1");
    saved = SaveFiles::saveGame(db, saved.value, "abc", 12);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.value, saves() / "abc_Current.sav");
    EXPECT_TRUE(db.isOpen());
    ASSERT_TRUE(day.open(saves() / "abc_12.sav", SQLConnection::Mode::ReadOnly).ok); // the file was replaced
    EXPECT_EQ(day.scalar("select Quantity from City_Resources where ObjectID = 1").asInt(), 778);
}

TEST_F(SaveStorage, AFailedSaveReopensTheUnchangedWorkingCopy) {
    // Something that is not a file stands where each file would go.
    for (const char* blocked : {"abc_12.sav", "abc_Current.sav"}) {
        SCOPED_TRACE(blocked);
        fs::remove_all(saves());
        const fs::path start = makeGame("NewGame_Start.sav", 12);
        shelltest::writeFile(saves() / blocked / "in-the-way", "x");
        SQLConnection db;
        ASSERT_TRUE(db.open(start).ok);
        auto saved = SaveFiles::saveGame(db, start, "abc", 12);
        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.error.empty());
        EXPECT_EQ(db.fileName(), start.string());
        EXPECT_FALSE(db.isReadOnly());
        EXPECT_TRUE(db.execute("update SysData set Value = '13' where Param = 'Day'").ok);
        EXPECT_TRUE(fs::is_directory(saves() / blocked));
    }
}

TEST_F(SaveStorage, AFailedSaveIntoAReadOnlyFolderKeepsTheGame) {
    const fs::path start = makeGame("NewGame_Start.sav", 12);
    ::chmod(saves().c_str(), 0555);
    const bool enforced = ::access(saves().c_str(), W_OK) != 0;
    SQLConnection db;
    ASSERT_TRUE(db.open(start).ok);
    auto saved = SaveFiles::saveGame(db, start, "abc", 12);
    ::chmod(saves().c_str(), 0755);
    if (!enforced) GTEST_SKIP() << "running as a user whom permissions do not stop";
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(db.fileName(), start.string());
    EXPECT_TRUE(has("NewGame_Start.sav"));
    EXPECT_FALSE(has("abc_12.sav"));
}

TEST_F(SaveStorage, AnUnusableNameSavesNothing) {
    const fs::path start = makeGame("NewGame_Start.sav", 12);
    SQLConnection db;
    ASSERT_TRUE(db.open(start).ok);
    for (const char* name : {"", "../abc", "a/b"}) {
        auto saved = SaveFiles::saveGame(db, start, name, 12);
        EXPECT_FALSE(saved.ok) << name;
        EXPECT_EQ(db.fileName(), start.string());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(saves()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(storage.path() / "abc_12.sav"));
}

TEST_F(SaveStorage, LoadCopiesTheChosenSaveToItsWorkingCopy) {
    const fs::path chosen = makeGame("my_game_12.sav", 12);
    auto staged = SaveFiles::stageLoad(chosen);
    ASSERT_TRUE(staged.ok) << staged.error;
    EXPECT_EQ(staged.value.parent_path(), saves());
    // Hidden from the list while it waits.
    EXPECT_EQ(SaveFiles::list(false).value.size(), 1u);
    auto current = SaveFiles::commitLoad(staged.value, chosen);
    ASSERT_TRUE(current.ok) << current.error;
    EXPECT_EQ(current.value, saves() / "my_game_Current.sav");
    EXPECT_FALSE(fs::exists(staged.value));
    EXPECT_EQ(shelltest::readFile(current.value), shelltest::readFile(chosen));
    EXPECT_EQ(lifecycletest::dayOf(current.value), "12");
}

TEST_F(SaveStorage, OnlyAGameCanBeLoaded) {
    const fs::path corrupt = makeFile("broken_3.sav", std::string(4096, 'Z'));
    const fs::path empty = makeFile("empty_3.sav", "");
    SQLConnection foreignDb;
    ASSERT_TRUE(foreignDb.open(saves() / "foreign_3.sav", SQLConnection::Mode::Create).ok);
    foreignDb.execute("create table Notes (Text text)");
    foreignDb.close();
    const fs::path noMap = saves() / "nomap_3.sav";
    fs::copy_file(test::dataDir() / "data.db", noMap);
    for (const fs::path& file : {corrupt, empty, saves() / "foreign_3.sav", noMap}) {
        SCOPED_TRACE(file.filename().string());
        auto staged = SaveFiles::stageLoad(file);
        EXPECT_FALSE(staged.ok);
        EXPECT_FALSE(staged.error.empty());
        EXPECT_FALSE(has(SaveFiles::baseName(file.filename().string()) + "_Current.sav"));
    }
    EXPECT_FALSE(SaveFiles::readInfo(corrupt).ok);
    EXPECT_FALSE(SaveFiles::readInfo(saves() / "foreign_3.sav").ok);
    EXPECT_EQ(SaveFiles::list(false).value.size(), 4u); // nothing staged is left behind
}

TEST_F(SaveStorage, ReadInfoTakesTheSavedValues) {
    const fs::path file = makeGame("abc_40.sav", 40, 3, 2);
    auto info = SaveFiles::readInfo(file);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.value.Day, "40");
    EXPECT_EQ(info.value.Difficult, "3");
    EXPECT_EQ(info.value.MapSize, "2");
}

TEST_F(SaveStorage, DeleteRemovesTheFile) {
    const fs::path file = makeGame("abc_4.sav", 4);
    EXPECT_TRUE(SaveFiles::remove(file).ok);
    EXPECT_FALSE(has("abc_4.sav"));
    EXPECT_FALSE(SaveFiles::remove(file).ok);
}

namespace {

// What a game killed in the middle of a turn leaves on disk: the working copy with the
// pages it had begun to change and the journal that would undo them.
void killMidTurn(const fs::path& working) {
    const std::string before = shelltest::readFile(working);
    SQLConnection db;
    ASSERT_TRUE(db.open(working, SQLConnection::Mode::ReadWrite).ok);
    db.execute("pragma cache_size = 10");
    ASSERT_TRUE(db.execute("begin").ok);
    EXPECT_TRUE(db.execute("update SysData set Value = '999' where Param = 'Day'").ok);
    // More pages than the cache holds: the changed ones reach the file before the commit.
    EXPECT_TRUE(db.execute("create table TurnWork (x)").ok);
    EXPECT_TRUE(db.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                           "insert into TurnWork select zeroblob(2000) from n")
                    .ok);
    const fs::path journal = working.string() + "-journal";
    ASSERT_TRUE(fs::exists(journal));
    const std::string file = shelltest::readFile(working), pages = shelltest::readFile(journal);
    ASSERT_TRUE(file.substr(0, before.size()) != before) << "the changes reached the file";
    db.execute("rollback");
    db.close();
    shelltest::writeFile(working, file);
    shelltest::writeFile(journal, pages);
}

} // namespace

// After a kill, the main menu's list takes away what the dead game left: temporaries,
// a staged load and the journal, whose cut turn is rolled back; the working copy, whose
// day no other file holds, is kept as that day's file. A later game of that name is
// never paired with the old journal.
TEST_F(SaveStorage, WhatAKilledGameLeftIsClearedAndHarmsNoLaterLoad) {
    const fs::path working = makeGame("my_game_Current.sav", 30);
    killMidTurn(working);
    const fs::path chosen = makeGame("my_game_12.sav", 12);
    makeFile(".my_game_12.sav.tmp-Ab3xYz", "half a copy");
    makeFile(".my_game_Current.sav.loading", "a load cut short");
    makeFile("notes.txt", "the player's");
    makeFile(".hidden_by_the_player", "theirs");

    // In a running game only the temporaries go (the game's own files are in use).
    ASSERT_TRUE(SaveFiles::list(false).ok);
    EXPECT_FALSE(has(".my_game_12.sav.tmp-Ab3xYz"));
    EXPECT_TRUE(has("my_game_Current.sav-journal"));
    EXPECT_TRUE(has(".my_game_Current.sav.loading"));

    std::vector<RecoveredGame> recovered;
    auto listed = SaveFiles::list(true, &recovered);
    ASSERT_TRUE(listed.ok) << listed.error;
    ASSERT_EQ(listed.value.size(), 2u);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].fileName, "my_game_30.sav");
    EXPECT_EQ(recovered[0].day, "30");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(saves())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hidden_by_the_player", "my_game_12.sav", "my_game_30.sav", "notes.txt"}));
    EXPECT_TRUE(SaveFiles::checkGame(saves() / "my_game_30.sav")) << "whole, its cut turn undone";

    // The dead game's journal left in place all the same: loading still gets the save as it is.
    killMidTurn(makeGame("my_game_Current.sav", 30));
    fs::remove(working);
    auto staged = SaveFiles::stageLoad(chosen);
    ASSERT_TRUE(staged.ok) << staged.error;
    auto current = SaveFiles::commitLoad(staged.value, chosen);
    ASSERT_TRUE(current.ok) << current.error;
    {
        SQLConnection db;
        ASSERT_TRUE(db.open(current.value, SQLConnection::Mode::ReadWrite).ok);
        EXPECT_EQ(db.scalar("pragma integrity_check").asString(), "ok");
        EXPECT_EQ(db.scalar("select Value from SysData where Param = 'Day'").asString(), "12");
    }
    EXPECT_EQ(shelltest::readFile(current.value), shelltest::readFile(chosen));
}

// An unsaved new game is listed and played in place: killed mid-turn, its cut turn is
// rolled back when the main menu lists it, so it loads as it was before that turn.
TEST_F(SaveStorage, AListedNewGameKilledMidTurnLoadsFromItsLastFullTurn) {
    const fs::path start = makeGame("NewGame_Start.sav", 12);
    killMidTurn(start);
    EXPECT_FALSE(SaveFiles::checkGame(start)) << "read-only, the cut turn cannot be undone";
    ASSERT_TRUE(SaveFiles::list(false).ok);
    EXPECT_TRUE(has("NewGame_Start.sav-journal")) << "not while a game may run on it";

    auto listed = SaveFiles::list(true);
    ASSERT_TRUE(listed.ok) << listed.error;
    ASSERT_EQ(listed.value.size(), 1u);
    EXPECT_FALSE(has("NewGame_Start.sav-journal"));
    ASSERT_TRUE(SaveFiles::checkGame(start));
    EXPECT_EQ(lifecycletest::dayOf(start), "12");
    auto staged = SaveFiles::stageLoad(start);
    ASSERT_TRUE(staged.ok) << staged.error;
    SaveFiles::dropStaged(staged.value);
}

// With no game running, a working copy goes only when a day file of its game holds its
// day as well; otherwise it is kept under a listed name and offered back.
TEST_F(SaveStorage, AWorkingCopyHoldingADayNoOtherFileHoldsIsKept) {
    struct Case {
        const char* label;
        int dayFileDay; // 0: no day file
        bool dayFileFirst; // written before the working copy (else the autosave after it)
        bool sameBytes;
        const char* keptAs; // "": deleted
    };
    const Case cases[] = {
        {"no other file holds its day", 0, false, false, "g_7.sav"},
        {"the autosave of its last turn", 7, false, false, ""},
        {"loaded and left without a turn", 7, true, true, ""},
        {"an older file of that day, another game", 7, true, false, "g-recovered_7.sav"},
        {"a file of that name holding another day", 5, false, false, "g-recovered_7.sav"},
    };
    for (const Case& c : cases) {
        fs::remove_all(saves());
        if (c.dayFileDay && c.dayFileFirst) makeGame("g_7.sav", c.dayFileDay);
        // File times come from a coarse clock: apart by more than its tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const fs::path working = makeGame("g_Current.sav", 7);
        if (c.sameBytes) fs::copy_file(saves() / "g_7.sav", working, fs::copy_options::overwrite_existing);
        else {
            SQLConnection db;
            ASSERT_TRUE(db.open(working).ok);
            db.execute("update City_Resources set Quantity = 4321 where ObjectID = 1");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (c.dayFileDay && !c.dayFileFirst) makeGame("g_7.sav", c.dayFileDay);
        const std::string dayFileBefore = has("g_7.sav") ? shelltest::readFile(saves() / "g_7.sav") : "";
        const std::string workingBytes = shelltest::readFile(working);

        std::vector<RecoveredGame> recovered;
        auto listed = SaveFiles::list(true, &recovered);
        ASSERT_TRUE(listed.ok) << c.label << ": " << listed.error;
        EXPECT_FALSE(has("g_Current.sav")) << c.label;
        if (*c.keptAs) {
            ASSERT_EQ(recovered.size(), 1u) << c.label;
            EXPECT_EQ(recovered[0].fileName, c.keptAs) << c.label;
            EXPECT_EQ(shelltest::readFile(saves() / c.keptAs), workingBytes) << c.label;
        } else {
            EXPECT_TRUE(recovered.empty()) << c.label;
        }
        if (!dayFileBefore.empty()) {
            EXPECT_EQ(shelltest::readFile(saves() / "g_7.sav"), dayFileBefore) << c.label;
        }
    }
    // A working copy that is no game at all holds nothing to keep.
    fs::remove_all(saves());
    makeFile("junk_Current.sav", "not a game");
    std::vector<RecoveredGame> recovered;
    ASSERT_TRUE(SaveFiles::list(true, &recovered).ok);
    EXPECT_TRUE(recovered.empty());
    EXPECT_FALSE(has("junk_Current.sav"));
}
