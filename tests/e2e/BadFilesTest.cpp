// Corrupt, truncated, empty and foreign files where the game reads its saves, its
// settings, its score list and its language files: each loader refuses them with a
// message and nothing crashes; in a running game the player is told and plays on.
#include "GameFiles.h"
#include "PlayThrough.h"

#include "saves/FailureCause.h"
#include "saves/ScoreList.h"
#include "platform/core/XmlDocument.h"
#include "shell/MessageBox.h"
#include "world/rules/KeptStrength.h"

#include <random>

using namespace vaelgrim;
using namespace vaelgrim::e2e;
namespace fs = std::filesystem;

namespace {

// One damaged version of a file. The bytes replace the whole file, and the label tells in a
// failure message which damage was at work.
struct Mutant {
    std::string label;
    std::string bytes;
};

// Seeded damage of a good file: empty, cut at several places, bytes overwritten in
// runs, a foreign file (a picture, a database, an XML that is not ours), random bytes.
std::vector<Mutant> mutantsOf(const std::string& good, std::uint64_t seed) {
    // A fixed seed gives the same damage on each run, so a failure can be repeated. All random
    // bytes come from this one sequence, so an extra draw early on changes every later random
    // mutant.
    std::mt19937_64 draw(seed);
    std::vector<Mutant> out{{"empty", ""}};
    // Cuts are fractions of the length: a file of 4000 bytes is cut to about 40, 400, 2000, 3600
    // and 3996 bytes. The last one loses just the tail, which a loader that looks only at the
    // start would miss.
    for (double cut : {0.01, 0.1, 0.5, 0.9, 0.999})
        out.push_back({"cut at " + std::to_string(cut), good.substr(0, size_t(double(good.size()) * cut))});
    // Twelve variants, each with one to eight runs of 1 to 64 overwritten bytes. The length stays
    // the same, so a size check alone can't find them. Some may still be readable, which is why
    // the tests allow for both outcomes.
    for (int i = 0; i < 12; ++i) {
        std::string bad = good;
        const int runs = 1 + int(draw() % 8);
        for (int r = 0; r < runs && !bad.empty(); ++r) {
            // The loop condition has ruled out an empty string, which would make this a division
            // by zero. A run that starts near the end is clipped to the file's length below.
            const size_t at = draw() % bad.size(), len = 1 + draw() % 64;
            for (size_t k = at; k < std::min(bad.size(), at + len); ++k) bad[k] = char(draw());
        }
        out.push_back({"damaged " + std::to_string(i), bad});
    }
    out.push_back({"a picture", bytesOf(dataDir() / "Textures" / "Icons" / "Attention.png")});
    // The database header survives, but pages past the first 65536 bytes are gone if the file is
    // longer, so recognising the file type is not enough to refuse it.
    out.push_back({"a database", bytesOf(dataDir() / "data.db").substr(0, 65536)});
    out.push_back({"someone else's XML", "<?xml version=\"1.0\"?><project><target name=\"x\"/></project>"});
    // Nothing but opening brackets: a parser that recursed on each one would go 200000 levels deep
    // and could exhaust the stack.
    out.push_back({"deeply nested XML", std::string(200000, '<')});
    std::string noise(4096, '\0');
    for (char& c : noise) c = char(draw());
    out.push_back({"noise", noise});
    return out;
}

// Runs the loaders without a game window, on the real data folder and a storage folder belonging
// to the test.
class LoaderFuzz : public ::testing::Test {
protected:
    Folder storage;
    void SetUp() override {
        // Refusals are expected here by the dozen, so the log is muted. The setting is shared by
        // the whole process, so TearDown has to turn it back on.
        Log::setQuiet(true);
        FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    }
    void TearDown() override {
        // This connection is global and would otherwise carry an open file into the next test. It
        // is closed while the storage member still exists, since members are destroyed after
        // TearDown.
        mainRoot::DBConnection.close();
        Log::setQuiet(false);
    }
};

} // namespace

TEST_F(LoaderFuzz, LanguageFilesAreParsedOrRefusedWithTheParsersWords) {
    for (const char* language : {"English", "Russian"}) {
        const std::string good = bytesOf(dataDir() / "Languages" / (std::string(language) + ".xml"));
        // An empty sample would make every cut and every damaged variant empty too, and the test
        // would pass having tried almost nothing.
        ASSERT_FALSE(good.empty());
        for (const Mutant& m : mutantsOf(good, 1)) {
            LanguageTexts texts;
            std::string error;
            // The else on the next line belongs to this if, even without braces, because the gtest
            // macro already contains an else of its own.
            if (!LanguageTexts::parse(m.bytes, texts, &error)) EXPECT_FALSE(error.empty()) << language << ": " << m.label;
            else texts.get("Buttons", "Button3"); // a parsed tree reads without harm
        }
    }
}

TEST_F(LoaderFuzz, ABadSettingsFileIsKeptAsideAndTheDefaultsUsed) {
    SettingsDocument good;
    good.setLanguage("English");
    const fs::path file = storage.path() / "Settings.xml";
    ASSERT_TRUE(good.save(file.string()));
    // The sample is written by the document's own save(), so the mutants start from the format
    // that load() expects.
    const std::string sample = bytesOf(file);
    for (const Mutant& m : mutantsOf(sample, 2)) {
        writeBytes(file, m.bytes);
        SettingsDocument doc;
        std::string error, keptAs;
        // Either result is allowed, since light damage may leave a readable file. When it isn't
        // loaded, there must be an error text and the language must equal that of a freshly made
        // document.
        if (doc.load(file.string(), &error) != SettingsDocument::LoadResult::Loaded) {
            EXPECT_FALSE(error.empty()) << m.label;
            EXPECT_EQ(doc.language(), SettingsDocument().language()) << m.label << ": the defaults";
        }
        // The document that has just met the bad file must still be able to save over it. This is
        // the path a player takes who changes a setting after a failed load.
        doc.setLanguage("Russian");
        ASSERT_TRUE(doc.save(file.string(), &error, &keptAs)) << m.label << ": " << error;
        SettingsDocument again;
        EXPECT_EQ(again.load(file.string()), SettingsDocument::LoadResult::Loaded) << m.label;
        EXPECT_EQ(again.language(), "Russian") << m.label;
        // keptAs is filled only when the old file was put aside, so an empty path is no failure.
        // When it is set, the copy must match the bad file byte for byte.
        if (!keptAs.empty()) {
            EXPECT_EQ(bytesOf(keptAs), m.bytes) << m.label << ": the unreadable file is kept";
        }
    }
}

TEST_F(LoaderFuzz, AScoreListThatCannotBeReadIsKeptAsideAndANewOneStarted) {
    ASSERT_TRUE(ScoreList::append("01.02.2027 10:00:00", 120));
    ASSERT_TRUE(ScoreList::append("02.02.2027 10:00:00", 80));
    const fs::path file = storage.path() / ScoreList::kFile;
    const std::string sample = bytesOf(file);
    for (const Mutant& m : mutantsOf(sample, 3)) {
        writeBytes(file, m.bytes);
        auto appended = ScoreList::append("03.02.2027 10:00:00", 50);
        ASSERT_TRUE(appended) << m.label << ": " << appended.error;
        ASSERT_FALSE(appended.value.entries.empty());
        // How many old entries survive depends on the damage, so the test looks only at the last
        // one, which must be the game just added.
        EXPECT_EQ(appended.value.entries.back().score, 50) << m.label;
        if (!appended.value.keptAside.empty()) {
            EXPECT_EQ(bytesOf(appended.value.keptAside), m.bytes) << m.label << ": kept, not overwritten";
        }
        // The list is read again from disk, because the value returned by append() could be right
        // while the written file is not.
        XmlDocument doc;
        ASSERT_TRUE(doc.parse(bytesOf(file))) << m.label << ": the written list reads back";
        EXPECT_EQ(ScoreList::entries(doc).back().score, 50) << m.label;
    }
}

// A list whose first entry was lost keeps the new game under a number of its own.
TEST_F(LoaderFuzz, AGapInTheScoreListTakesNoEntryOverTheOther) {
    // One readable entry is left, and it is named ID2. Numbering by the count of entries would
    // give 1 + 1 = 2 and clash with it, so the new game is expected under ID3.
    writeBytes(storage.path() / ScoreList::kFile,
               "<scores><junk/><ID2><date>02.02.2027 10:00:00</date><score>80</score></ID2></scores>");
    auto appended = ScoreList::append("03.02.2027 10:00:00", 50);
    ASSERT_TRUE(appended) << appended.error;
    ASSERT_EQ(appended.value.entries.size(), 2u);
    EXPECT_EQ(appended.value.entries[0].score, 80);
    EXPECT_EQ(appended.value.entries[1].score, 50);
    XmlDocument doc;
    ASSERT_TRUE(doc.parse(bytesOf(storage.path() / ScoreList::kFile)));
    EXPECT_EQ(doc.root().childCount("ID3"), 1u);
}

TEST_F(LoaderFuzz, ADamagedSaveIsRefusedBeforeTheRunningGameIsGivenUp) {
    auto working = generateSavedGame(9, "good");
    ASSERT_TRUE(working) << working.error;
    fs::path good;
    // The folder holds both the working copy and the day save, and both may start with the same
    // prefix, so the working copy has to be excluded by name.
    for (const auto& e : fs::directory_iterator(working.value.parent_path()))
        if (e.path().filename().string().rfind("good_", 0) == 0 && !SaveFiles::isWorkingCopy(e.path().filename().string()))
            good = e.path();
    ASSERT_FALSE(good.empty());
    // The undamaged save has to pass first, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(SaveFiles::checkGame(good));
    const std::string sample = bytesOf(good);
    int refused = 0;
    for (const Mutant& m : mutantsOf(sample, 4)) {
        const fs::path bad = good.parent_path() / "bad_1.sav";
        writeBytes(bad, m.bytes);
        const Status checked = SaveFiles::checkGame(bad);
        if (!checked) {
            ++refused;
            EXPECT_FALSE(checked.error.empty()) << m.label;
            // Checking and staging are separate calls, so a file refused by the first is also
            // tried on the second: a load must not get past it by another route.
            auto staged = SaveFiles::stageLoad(bad);
            EXPECT_FALSE(staged) << m.label << ": a refused file is never staged";
        }
        else {
            // Accepted means whole: a game given up for it must be able to load it.
            SQLConnection db;
            // Opened read-only so that looking at the file can't change it. SQLite's integrity
            // check then gives a second opinion on a file that the game's own check let through.
            ASSERT_TRUE(db.open(bad, SQLConnection::Mode::ReadOnly)) << m.label;
            EXPECT_EQ(db.scalar("pragma integrity_check").asString(), "ok") << m.label << " was accepted";
        }
        (void)SaveFiles::readInfo(bad);
        // One bad file in the folder must not stop the whole list of saves from being shown.
        auto listed = SaveFiles::list(false);
        EXPECT_TRUE(listed) << m.label;
    }
    // Only a lower bound out of 23 mutants, because random damage may fall on bytes that SQLite
    // does not use and leave a valid database.
    EXPECT_GE(refused, 8) << "empty, cut and foreign files are refused";
    EXPECT_EQ(bytesOf(good), sample) << "the good save is untouched";
}

namespace {

// The day file a generated and saved game left in Saves/.
fs::path daySaveOf(const fs::path& working) {
    // Returns the first match in directory order, which is unspecified, so the folder should hold
    // just one day save when this is called. Without a match the path is empty.
    for (const auto& e : fs::directory_iterator(working.parent_path()))
        if (!SaveFiles::isWorkingCopy(e.path().filename().string()) && e.path().extension() == ".sav") return e.path();
    return {};
}

// A copy of `good` as `bad` with the statements run on it; "" or the first error.
std::string damagedCopy(const fs::path& good, const fs::path& bad, const std::vector<std::string>& sql) {
    // Each call starts again from the good file, so damage from an earlier case does not add up.
    fs::copy_file(good, bad, fs::copy_options::overwrite_existing);
    SQLConnection db;
    if (SQLStatus s = db.open(bad, SQLConnection::Mode::ReadWrite); !s) return s.error;
    // A table is made anew under its name while the views that read it wait.
    db.execute("pragma legacy_alter_table = on");
    // Stops at the first failing statement and returns its error. Callers compare the result with
    // an empty string, so a mistyped statement fails the test and does not pass for damage.
    for (const std::string& one : sql)
        if (SQLResult r = db.execute(one); !r) return r.error;
    return "";
}

// Statements that make `table` anew without `dropped` and without its constraints.
std::vector<std::string> remade(SQLConnection& db, const std::string& table, const std::string& dropped = "") {
    // Builds the quoted column list: for ID, Col and Fog with Fog dropped it holds ID and Col. An
    // empty name drops nothing. At least one column must remain, or the select has no list.
    std::string kept;
    for (const Record& c : db.execute("select name from pragma_table_info(@T)", {{"@T", table}}).rows())
        if (c["name"].asString() != dropped) kept += (kept.empty() ? "\"" : ", \"") + c["name"].asString() + "\"";
    // The order matters: the rows are copied first, then the old table goes, and only then is its
    // name free for the copy. SQLite's own drop column refuses key, unique and indexed columns,
    // which this route can remove. The function only returns text; the connection serves to read
    // the column names.
    return {"create table remade as select " + kept + " from \"" + table + "\"", "drop table \"" + table + "\"",
            "alter table remade rename to \"" + table + "\""};
}

} // namespace

// Every table, view and column of the game's database, taken in turn from a generated
// save: each such file is refused before a running game would be given up for it, and
// the player reads a cause of the game's own.
TEST_F(LoaderFuzz, ASaveWithoutAnyOneTableViewOrColumnIsRefused) {
    auto working = generateSavedGame(9, "good");
    ASSERT_TRUE(working) << working.error;
    const fs::path good = daySaveOf(working.value);
    ASSERT_TRUE(SaveFiles::checkGame(good)) << SaveFiles::checkGame(good).error;
    struct Case {
        std::string label;
        std::vector<std::string> sql;
    };
    std::vector<Case> cases;
    {
        // The cases come from the shipped schema, not from a written list, so a table or column
        // added later is covered without touching this test.
        SQLConnection schema;
        ASSERT_TRUE(schema.open(dataDir() / "data.db", SQLConnection::Mode::ReadOnly));
        // Names starting with sqlite belong to the database engine, which does not let them be
        // dropped.
        const SQLResult objects = schema.execute("select type, name from sqlite_master where type in ('table', 'view')"
                                                 " and name not like 'sqlite%' order by name");
        for (const Record& o : objects.rows()) {
            const std::string type = o["type"].asString(), name = o["name"].asString();
            cases.push_back({type + " " + name, {"drop " + type + " \"" + name + "\""}});
            // Views are only dropped whole; columns are taken out of tables alone.
            if (type != "table") continue;
            for (const Record& c : schema.execute("select name from pragma_table_info(@T)", {{"@T", name}}).rows()) {
                const std::string column = c["name"].asString();
                cases.push_back({"column " + name + "." + column, remade(schema, name, column)});
            }
        }
    }
    // Guards against a schema query that returns nothing, which would leave the loop below empty
    // and the test green.
    ASSERT_GT(cases.size(), 100u);
    const fs::path bad = good.parent_path() / "bad_1.sav";
    for (const Case& c : cases) {
        ASSERT_EQ(damagedCopy(good, bad, c.sql), "") << c.label;
        auto staged = SaveFiles::stageLoad(bad);
        // Matches the two whole tables only. A case that removes a single column from them carries
        // a label starting with the word column, so it still has to be refused.
        if (c.label == "table Undead_Strength" || c.label == "table City_Strength") {
            // As a game saved before the strength figures were kept: loading adds them.
            ASSERT_TRUE(staged) << c.label << ": " << staged.error;
            // The staged copy is completed from the template database, as a load would do, and
            // closed before checkGame() examines the finished file.
            SQLConnection db;
            ASSERT_TRUE(db.open(staged.value, SQLConnection::Mode::ReadWrite));
            ASSERT_TRUE(KeptStrength::ensure(db, dataDir() / "data.db")) << c.label;
            db.close();
            EXPECT_TRUE(SaveFiles::checkGame(staged.value)) << c.label << ": " << SaveFiles::checkGame(staged.value).error;
            continue;
        }
        ASSERT_FALSE(staged) << c.label << " was accepted";
        // Two kinds are right here: a save without SysData counts as no game at all, while other
        // missing parts count as damage. An unrecognised message would come out as Other and fail.
        const auto kind = FailureCause::classify(staged.error);
        EXPECT_TRUE(kind == FailureCause::Kind::Damaged || kind == FailureCause::Kind::NotAGame) << c.label << ": " << staged.error;
    }
}

// Values no game can make or play, each refused at load as a damaged file.
TEST_F(LoaderFuzz, AbsurdSavedValuesAreRefused) {
    auto working = generateSavedGame(9, "good");
    ASSERT_TRUE(working) << working.error;
    const fs::path good = daySaveOf(working.value);
    SQLConnection schema;
    ASSERT_TRUE(schema.open(good, SQLConnection::Mode::ReadOnly));
    // Remade with all its columns, the table keeps its rows but loses its constraints, so a
    // not-null rule on Decor can't reject the update added next.
    std::vector<std::string> nullDecor = remade(schema, "Cells");
    nullDecor.push_back("update Cells set Decor = null where ID = 2");
    // Each statement is valid SQL and leaves a sound database, so only a check of the values
    // themselves can refuse the file. The first two days lie on either side of the signed 32-bit
    // limit: 2147483647 still fits and 2147483648 does not.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"day 2147483647", {"update SysData set Value = '2147483647' where ID = 2"}},
        {"day 2^31", {"update SysData set Value = '2147483648' where ID = 2"}},
        {"a negative day", {"update SysData set Value = '-3' where ID = 2"}},
        {"a day in words", {"update SysData set Value = 'twelve' where ID = 2"}},
        {"a building level of INT_MAX", {"update Buildings set Level = 2147483647 where ID = (select min(ID) from Buildings)"}},
        {"a huge stock", {"update City_Resources set Quantity = 9223372036854775807 where ObjectID = 1"}},
        {"text in Cells.Col", {"update Cells set Col = 'x' where ID = 2"}},
        {"a missing decor", nullDecor},
        {"a 512 x 512 map", {"insert into Cells (ID, Col, Row, SurfaceMainID, Decor, Fog) values (99999, 511, 511, 1, 0, 1)"}},
        {"a hole in the map", {"delete from Cells where ID = (select max(ID) from Cells)"}},
        {"map size 9", {"update SysData set Value = '9' where ID = 4"}},
        {"difficulty 0", {"update SysData set Value = '0' where ID = 3"}},
    };
    const fs::path bad = good.parent_path() / "bad_1.sav";
    for (const auto& [label, sql] : cases) {
        ASSERT_EQ(damagedCopy(good, bad, sql), "") << label;
        const Status checked = SaveFiles::checkGame(bad);
        ASSERT_FALSE(checked) << label << " was accepted";
        // Stricter than the test for missing parts: the file is plainly a saved game, so NotAGame
        // would be the wrong thing to tell the player.
        EXPECT_EQ(FailureCause::classify(checked.error), FailureCause::Kind::Damaged) << label << ": " << checked.error;
    }
    // A tail of nothing past the database's end: every copy of it would carry it.
    fs::copy_file(good, bad, fs::copy_options::overwrite_existing);
    // Adds 1 GiB of zero bytes after the last database page. The tables are untouched, so only a
    // comparison of the file's size with the database's can notice it.
    fs::resize_file(bad, fs::file_size(good) + (std::uintmax_t(1) << 30));
    EXPECT_FALSE(SaveFiles::checkGame(bad));
    EXPECT_TRUE(SaveFiles::checkGame(good));
}

// Messages are sorted by their wording, and some fit two kinds. The fifth one contains a missing
// table, which alone would mean damage, yet its opening words must decide and make it NotAGame.
TEST(FailureCauses, TheSystemsWordsBecomeTheGamesCauses) {
    using K = FailureCause::Kind;
    const std::pair<const char*, K> cases[] = {
        {"database disk image is malformed", K::Damaged},
        {"the file is damaged: *** in database main *** On tree page 74 cell 280", K::Damaged},
        {"no such column: Fog", K::Damaged},
        {"file is not a database", K::NotAGame},
        {"not a saved game: no such table: SysData", K::NotAGame},
        {"database or disk is full", K::DiskFull},
        {"Saves/a_3.sav: No space left on device", K::DiskFull},
        {"disk I/O error", K::DiskFull},
        {"attempt to write a readonly database", K::NoPermission},
        {"Saves: Permission denied", K::NoPermission},
        {"database is locked", K::InUse},
        {"something else entirely", K::Other},
    };
    for (const auto& [technical, kind] : cases) EXPECT_EQ(FailureCause::classify(technical), kind) << technical;
}

namespace {
// Adds nothing to PlayThrough; it gives these tests a suite name of their own.
class BadFilesInGame : public PlayThrough {};
} // namespace

// Files the map itself would refuse, loaded from a running game: the game is not given
// up for them, the player reads why in the game's language, and the day still advances.
TEST_F(BadFilesInGame, ABadSaveLoadedDuringAGameKeepsTheGame) {
    // Set before the game is generated, so that its save lands in this test's storage folder,
    // where the started game will look for it.
    FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    {
        auto working = generateSavedGame(11, "good");
        ASSERT_TRUE(working) << working.error;
    }
    const fs::path saves = storage.path() / "Saves";
    // Only the folder of the given path is used. The search has to come before the damaged copies
    // are written to the same folder, since daySaveOf() would be free to return one of them.
    const fs::path good = daySaveOf(saves / "good_Current.sav");
    const std::pair<const char*, std::vector<std::string>> bad[] = {
        {"nobuildings_1.sav", {"drop table Buildings"}},
        {"noview_1.sav", {"drop view selectNearestCell"}},
        {"nofog_1.sav", {"alter table Cells drop column Fog"}},
        {"textcol_1.sav", {"update Cells set Col = 'x' where ID = 2"}},
    };
    for (const auto& [name, sql] : bad) ASSERT_EQ(damagedCopy(good, saves / name, sql), "") << name;
    // Started in Russian because the message checked further down is compared with the Russian
    // text.
    ASSERT_TRUE(start("Russian", 12));
    ASSERT_TRUE(loadFromMenu(good.filename().string()));
    noHints();
    // Kept for comparison: after each failed load map() must still give this same object, which
    // shows that the game was neither closed nor built anew.
    const auto running = map();
    const int day = running->mainPanels->Day;
    for (const auto& [name, sql] : bad) {
        ASSERT_TRUE(play("click menuButton\nframes 10\nclick Load\nframes 10\nexpect MenuSaveLoad\n", name));
        auto window = stage().getChildByName<SaveLoad>("MenuSaveLoad");
        // The row is looked up by file name, so the test does not depend on how the window sorts
        // its list. It stays at -1 when the file is not shown.
        int row = -1;
        for (int i = 0; i < int(window->SavesView->rowCount()); ++i)
            if (window->fileNameOf(i) == name) row = i;
        ASSERT_GE(row, 0) << name;
        driver().click(*driver().centreOf(*window->SavesView->dataController()[row][0]));
        ASSERT_TRUE(play("click stage.MenuSaveLoad.loadGameButton\nframes 10\nexpect LoadFailed\n", name));
        auto box = stage().getChildByName<MessageBox>("LoadFailed");
        // The text must carry the game's own words for a damaged file, and the next check makes
        // sure that SQLite's phrase about missing tables or columns has not leaked into it.
        EXPECT_NE(box->Text.find("Файл повреждён"), std::string::npos) << name << ": " << box->Text;
        EXPECT_EQ(box->Text.find("no such"), std::string::npos) << box->Text;
        EXPECT_EQ(map(), running) << name << ": the running game goes on";
        // Closes the message, the load window and the menu, so the next file starts from the same
        // screen. It is asserted because the following clicks depend on it.
        ASSERT_TRUE(play("click stage.LoadFailed.window.CloseButton\nframes 10\nclick stage.MenuSaveLoad.backToMainMenuButton\n"
                         "frames 10\nclick Return\nframes 10\n", name));
    }
    // The game is played on after all four refusals, and exactly one day must have passed since
    // before them.
    ASSERT_TRUE(nextTurns(1));
    EXPECT_EQ(map()->mainPanels->Day, day + 1);
}

// Damaged settings at start-up and damaged saves in the load window: a message each
// time, the game goes on, and a good save still loads.
TEST_F(BadFilesInGame, TheMenuAndTheLoadWindowTellThePlayerAndGoOn) {
    FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    {
        auto working = generateSavedGame(11, "good");
        ASSERT_TRUE(working) << working.error;
        // With the working copy gone, the day save is the only file left with this prefix, so the
        // search below can go by the prefix alone.
        fs::remove(working.value);
    }
    const fs::path saves = storage.path() / "Saves";
    fs::path goodFile;
    for (const auto& e : fs::directory_iterator(saves))
        if (e.path().filename().string().rfind("good_", 0) == 0) goodFile = e.path();
    const std::string good = bytesOf(goodFile);
    writeBytes(saves / "empty_1.sav", "");
    // Only the first third remains, so the header is there while most pages are missing. The four
    // files thus fail in different ways: no content, lost pages, a foreign format and a lost tail.
    writeBytes(saves / "cut_2.sav", good.substr(0, good.size() / 3));
    writeBytes(saves / "picture_3.sav", bytesOf(dataDir() / "Textures" / "Icons" / "Attention.png"));
    writeBytes(saves / "short_4.sav", good.substr(0, good.size() - 1000)); // its tables still answer

    // Written before start(), because the settings are read while the game starts up.
    writeBytes(storage.path() / "Settings.xml", "<settings><broken");
    ASSERT_TRUE(start("", 12));
    // The message is found by its type, as its name plays no part in this test. It is then closed
    // so that the menu beneath can be clicked.
    std::shared_ptr<MessageBox> shown;
    for (const auto& c : stage().children())
        if (auto b = std::dynamic_pointer_cast<MessageBox>(c)) shown = b;
    ASSERT_TRUE(shown) << "the player is told the settings could not be read\n" << driver().dump();
    driver().click(*driver().centreOf(*shown->CloseButton));
    driver().frames(10);

    ASSERT_TRUE(play("click loadGameButton\nframes 30\nexpect SaveLoad\n", "open load"));
    auto window = stage().getChildByName<SaveLoad>("SaveLoad");
    for (const std::string bad : {"empty_1.sav", "cut_2.sav", "picture_3.sav", "short_4.sav"}) {
        int row = -1;
        for (int i = 0; i < int(window->SavesView->rowCount()); ++i)
            if (window->fileNameOf(i) == bad) row = i;
        ASSERT_GE(row, 0) << bad << " is listed";
        driver().click(*driver().centreOf(*window->SavesView->dataController()[row][0]));
        // After each refusal the message closes and the load window is still open, so the next
        // file can be tried straight away.
        ASSERT_TRUE(play("click stage.SaveLoad.loadGameButton\nframes 10\nexpect LoadFailed\n"
                         "click stage.LoadFailed.window.CloseButton\nframes 10\nexpect-not LoadFailed\nexpect SaveLoad\n",
                         bad));
        // No game was running before, so a map here would mean that one had been started from a
        // refused file.
        EXPECT_FALSE(map()) << bad;
    }
    play("click stage.SaveLoad.backToMainMenuButton\nframes 20\n", "back");
    ASSERT_TRUE(loadFromMenu(goodFile.filename().string()));
    // The pattern names the wordings that the bad files of this test are expected to cause, in
    // either letter case, and hands them to checkClean() so that they can be told from other
    // messages.
    checkClean({std::regex("cannot be loaded|could not be read|Settings|LoadFailed|file is not a database|"
                           "database disk image is malformed|not a game|no such table: SysData|the file is damaged|"
                           "not a saved game",
                           std::regex::icase)});
}
