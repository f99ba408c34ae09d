// Corrupt, truncated, empty and foreign files where the game reads its saves, its
// settings, its score list and its language files: each loader refuses them with a
// message and nothing crashes; in a running game the player is told and plays on.
#include "GameFiles.h"
#include "PlayThrough.h"

#include "lifecycle/ScoreList.h"
#include "platform/core/XmlDocument.h"
#include "shell/MessageBox.h"

#include <random>

using namespace vaelgrim;
using namespace vaelgrim::e2e;
namespace fs = std::filesystem;

namespace {

struct Mutant {
    std::string label;
    std::string bytes;
};

// Seeded damage of a good file: empty, cut at several places, bytes overwritten in
// runs, a foreign file (a picture, a database, an XML that is not ours), random bytes.
std::vector<Mutant> mutantsOf(const std::string& good, std::uint64_t seed) {
    std::mt19937_64 draw(seed);
    std::vector<Mutant> out{{"empty", ""}};
    for (double cut : {0.01, 0.1, 0.5, 0.9, 0.999})
        out.push_back({"cut at " + std::to_string(cut), good.substr(0, size_t(double(good.size()) * cut))});
    for (int i = 0; i < 12; ++i) {
        std::string bad = good;
        const int runs = 1 + int(draw() % 8);
        for (int r = 0; r < runs && !bad.empty(); ++r) {
            const size_t at = draw() % bad.size(), len = 1 + draw() % 64;
            for (size_t k = at; k < std::min(bad.size(), at + len); ++k) bad[k] = char(draw());
        }
        out.push_back({"damaged " + std::to_string(i), bad});
    }
    out.push_back({"a picture", bytesOf(dataDir() / "Textures" / "Icons" / "Attention.png")});
    out.push_back({"a database", bytesOf(dataDir() / "data.db").substr(0, 65536)});
    out.push_back({"someone else's XML", "<?xml version=\"1.0\"?><project><target name=\"x\"/></project>"});
    out.push_back({"deeply nested XML", std::string(200000, '<')});
    std::string noise(4096, '\0');
    for (char& c : noise) c = char(draw());
    out.push_back({"noise", noise});
    return out;
}

class LoaderFuzz : public ::testing::Test {
protected:
    Folder storage;
    void SetUp() override {
        Log::setQuiet(true);
        FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    }
    void TearDown() override {
        mainRoot::DBConnection.close();
        Log::setQuiet(false);
    }
};

} // namespace

TEST_F(LoaderFuzz, LanguageFilesAreParsedOrRefusedWithTheParsersWords) {
    for (const char* language : {"English", "Russian"}) {
        const std::string good = bytesOf(dataDir() / "Languages" / (std::string(language) + ".xml"));
        ASSERT_FALSE(good.empty());
        for (const Mutant& m : mutantsOf(good, 1)) {
            LanguageTexts texts;
            std::string error;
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
    const std::string sample = bytesOf(file);
    for (const Mutant& m : mutantsOf(sample, 2)) {
        writeBytes(file, m.bytes);
        SettingsDocument doc;
        std::string error, keptAs;
        if (doc.load(file.string(), &error) != SettingsDocument::LoadResult::Loaded) {
            EXPECT_FALSE(error.empty()) << m.label;
            EXPECT_EQ(doc.language(), SettingsDocument().language()) << m.label << ": the defaults";
        }
        doc.setLanguage("Russian");
        ASSERT_TRUE(doc.save(file.string(), &error, &keptAs)) << m.label << ": " << error;
        SettingsDocument again;
        EXPECT_EQ(again.load(file.string()), SettingsDocument::LoadResult::Loaded) << m.label;
        EXPECT_EQ(again.language(), "Russian") << m.label;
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
        EXPECT_EQ(appended.value.entries.back().score, 50) << m.label;
        if (!appended.value.keptAside.empty()) {
            EXPECT_EQ(bytesOf(appended.value.keptAside), m.bytes) << m.label << ": kept, not overwritten";
        }
        XmlDocument doc;
        ASSERT_TRUE(doc.parse(bytesOf(file))) << m.label << ": the written list reads back";
        EXPECT_EQ(ScoreList::entries(doc).back().score, 50) << m.label;
    }
}

// A list whose first entry was lost keeps the new game under a number of its own.
TEST_F(LoaderFuzz, AGapInTheScoreListTakesNoEntryOverTheOther) {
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
    for (const auto& e : fs::directory_iterator(working.value.parent_path()))
        if (e.path().filename().string().rfind("good_", 0) == 0 && !SaveFiles::isWorkingCopy(e.path().filename().string()))
            good = e.path();
    ASSERT_FALSE(good.empty());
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
            auto staged = SaveFiles::stageLoad(bad);
            EXPECT_FALSE(staged) << m.label << ": a refused file is never staged";
        }
        else {
            // Accepted means whole: a game given up for it must be able to load it.
            SQLConnection db;
            ASSERT_TRUE(db.open(bad, SQLConnection::Mode::ReadOnly)) << m.label;
            EXPECT_EQ(db.scalar("pragma integrity_check").asString(), "ok") << m.label << " was accepted";
        }
        (void)SaveFiles::readInfo(bad);
        auto listed = SaveFiles::list(false);
        EXPECT_TRUE(listed) << m.label;
    }
    EXPECT_GE(refused, 8) << "empty, cut and foreign files are refused";
    EXPECT_EQ(bytesOf(good), sample) << "the good save is untouched";
}

namespace {
class BadFilesInGame : public PlayThrough {};
} // namespace

// Damaged settings at start-up and damaged saves in the load window: a message each
// time, the game goes on, and a good save still loads.
TEST_F(BadFilesInGame, TheMenuAndTheLoadWindowTellThePlayerAndGoOn) {
    FileSystem::instance().setRoots(dataDir().string(), storage.path().string());
    {
        auto working = generateSavedGame(11, "good");
        ASSERT_TRUE(working) << working.error;
        fs::remove(working.value);
    }
    const fs::path saves = storage.path() / "Saves";
    fs::path goodFile;
    for (const auto& e : fs::directory_iterator(saves))
        if (e.path().filename().string().rfind("good_", 0) == 0) goodFile = e.path();
    const std::string good = bytesOf(goodFile);
    writeBytes(saves / "empty_1.sav", "");
    writeBytes(saves / "cut_2.sav", good.substr(0, good.size() / 3));
    writeBytes(saves / "picture_3.sav", bytesOf(dataDir() / "Textures" / "Icons" / "Attention.png"));
    writeBytes(saves / "short_4.sav", good.substr(0, good.size() - 1000)); // its tables still answer

    writeBytes(storage.path() / "Settings.xml", "<settings><broken");
    ASSERT_TRUE(start("", 12));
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
        ASSERT_TRUE(play("click stage.SaveLoad.loadGameButton\nframes 10\nexpect LoadFailed\n"
                         "click stage.LoadFailed.window.CloseButton\nframes 10\nexpect-not LoadFailed\nexpect SaveLoad\n",
                         bad));
        EXPECT_FALSE(map()) << bad;
    }
    play("click stage.SaveLoad.backToMainMenuButton\nframes 20\n", "back");
    ASSERT_TRUE(loadFromMenu(goodFile.filename().string()));
    checkClean({std::regex("cannot be loaded|could not be read|Settings|LoadFailed|file is not a database|"
                           "database disk image is malformed|not a game|no such table: SysData",
                           std::regex::icase)});
}
