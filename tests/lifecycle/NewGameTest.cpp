// The new-game window and the paced run of the world generator, from the main menu's
// New Game to the loaded map.
#include "worldgen/TGenerateMapSupport.h"
#include "data/TestDatabase.h"
#include "kit/Card.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "lifecycle/NewGame.h"
#include "saves/SaveFiles.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Random.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/SettingsDocument.h"
#include "shell/ShellFixture.h"
#include "shell/WaitWindow.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <gtest/gtest.h>

#include <regex>

namespace vaelgrim {
namespace {

namespace fs = std::filesystem;

// Runs the real menu, window and generator in a copied application folder, driven by clicks and
// frames. Tests find widgets by name through the driver, so those names are part of what is
// tested. Start leads to the generator, which advances as frames are played, and the outcome is
// read from mainRoot::map, the database connection and the stage.
class NewGameFixture : public shelltest::ShellFixture {
protected:

    void SetUp() override {
        ShellFixture::SetUp();
        // The shipped texts and data.db; the small fixture pictures.
        fs::copy(test::dataDir() / "Languages", appCopy.path() / "Languages", fs::copy_options::recursive);
        fs::copy(shelltest::fixtures() + "/Textures", appCopy.path() / "Textures", fs::copy_options::recursive);
        // A copy, because some tests overwrite this database or delete rows from it.
        fs::copy_file(test::dataDir() / "data.db", appCopy.path() / "data.db");
        appDir = appCopy.str();
        std::string settings = SettingsDocument::defaultText();
        // The tests compare English captions and messages, so the default language is replaced
        // before the first start reads the settings.
        settings = std::regex_replace(settings, std::regex("Russian"), "English");
        shelltest::writeFile(settingsFile(), settings);
        // The menu and the map screens reach the window and the generator through these static
        // hooks, which must be set before a test clicks New Game or Start.
        mainRoot::newGameWindowFactory = [] { return std::make_shared<NewGame>(); };
        MapScreens::worldGenerator = [] { TGenerateMap::create(); };
        ASSERT_TRUE(start());
    }
    void TearDown() override {
        // The map is freed while the connection is still open. The hooks, the seed and the
        // connection are static and would otherwise carry over into the next test.
        if (mainRoot::map) mainRoot::map->free();
        mainRoot::map.reset();
        mainRoot::DBConnection.close();
        mainRoot::newGameWindowFactory = nullptr;
        MapScreens::worldGenerator = nullptr;
        TGenerateMap::seed.reset();
        ShellFixture::TearDown();
    }

    // Returns null when no window came up, so a test that needs the window has to check the
    // result.
    std::shared_ptr<NewGame> openWindow() {
        driver->press(*driver->resolve("newGameButton"));
        driver->release(*driver->resolve("newGameButton"));
        driver->frames(1);
        return stage->getChildByName<NewGame>("NewGame");
    }
    void clickName(const std::string& name) {
        auto p = driver->resolve(name);
        // A failed ASSERT leaves only this helper; the calling test goes on and may report further
        // failures that follow from the missing widget.
        ASSERT_TRUE(p) << name << " is not on the stage";
        driver->click(*p);
        driver->frames(1);
    }
    // Chooses map size and difficulty by their choice cards.
    void choose(int mapSize, int difficult) {
        // The choice cards exist only while their panel is open, so each left card has to be
        // clicked before its choice.
        clickName("MapSize");
        clickName("MapSize" + std::to_string(mapSize));
        clickName("Difficult");
        clickName("Difficult" + std::to_string(difficult));
    }
    std::shared_ptr<Card> card(const std::string& name) const {
        return std::dynamic_pointer_cast<Card>(driver->findByName(name));
    }
    fs::path saves() const { return storage.path() / "Saves"; }
    // Plays frames until the map is loaded or something else ends the run.
    void runGeneration(int maxFrames = 1200) {
        // Ends quietly on a loaded map, on an alert or when the frames run out, so the caller must
        // check which of them it was.
        for (int i = 0; i < maxFrames; ++i) {
            if (mainRoot::map && mainRoot::map->loaded()) break;
            if (stage->getChildByName("Alert")) break;
            driver->frames(1);
        }
    }
    // The hidden files in Saves/: temporaries and their journals.
    std::vector<std::string> hiddenFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code a missing Saves folder gives an empty range instead of an exception,
        // which the failure tests need.
        for (const auto& e : fs::directory_iterator(saves(), ec))
            if (e.path().filename().string().starts_with(".")) out.push_back(e.path().filename().string());
        return out;
    }
    // Empty when there is no alert, so it can be added to any assertion as an explanation.
    std::string alertText() const {
        auto box = stage->getChildByName<MessageBox>("Alert");
        return box ? box->Text : "";
    }
};

TEST_F(NewGameFixture, StartAppearsOnlyOnceBothChoicesAreMade) {
    // Both orders are played, since the button has to appear with the second choice whichever that
    // is.
    for (bool sizeFirst : {true, false}) {
        auto window = openWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(mainRoot::DBConnection.isOpen());
        // While the player chooses, the connection is on the shipped template, which must not be
        // written to.
        EXPECT_TRUE(mainRoot::DBConnection.isReadOnly());
        // The button object exists from the start but has no parent until both choices are made;
        // having a parent is what shows it.
        EXPECT_EQ(window->startButton->parent(), nullptr);
        clickName(sizeFirst ? "MapSize" : "Difficult");
        clickName(sizeFirst ? "MapSize1" : "Difficult3");
        EXPECT_EQ(window->startButton->parent(), nullptr);
        clickName(sizeFirst ? "Difficult" : "MapSize");
        clickName(sizeFirst ? "Difficult3" : "MapSize1");
        EXPECT_NE(window->startButton->parent(), nullptr);
        EXPECT_TRUE(driver->resolve("startButton"));
        // Close discards the choices and brings the menu back.
        clickName("closeButton");
        EXPECT_EQ(stage->getChildByName("NewGame"), nullptr);
        EXPECT_NE(stage->getChildByName("newGameButton"), nullptr);
        EXPECT_FALSE(mainRoot::DBConnection.isOpen());
    }
    auto again = openWindow();
    // The choices belong to the window, so a newly opened one starts empty and its card shows the
    // bare caption again.
    EXPECT_FALSE(again->GameSettings.MapSize);
    EXPECT_FALSE(again->GameSettings.Difficult);
    EXPECT_EQ(card("MapSize")->caption->text(), "Map size");
}

TEST_F(NewGameFixture, DescriptionsWrapClearOfTheCardsRightRim) {
    for (double height : {720.0, 1080.0}) {
        // SetUp has already started the program at its default size, so it is stopped and started
        // again at the height under test.
        stop();
        ASSERT_TRUE(start("", height));
        ASSERT_TRUE(openWindow());
        clickName("MapSize"); // the choice cards too
        for (const char* name : {"Civilizations", "MapSize", "Difficult", "MapSize1"}) {
            auto c = card(name);
            ASSERT_TRUE(c) << name;
            // Many short words fill every line up to where the text wraps.
            std::string words;
            for (int i = 0; i < 40; ++i) words += "ab ";
            c->description->setText(words);
            c->repaint();
            const TextField& d = *c->description;
            // A text on one line would never reach the wrapping edge and the check below would
            // prove nothing.
            ASSERT_GT(d.numLines(), 1) << name;
            for (int i = 0; i < d.numLines(); ++i) {
                const TextLineMetrics m = d.getLineMetrics(i);
                // The right end of a line in card coordinates is the field's x plus the line's
                // offset and width. It must stay at least 4 units clear of the inner side of the
                // border.
                EXPECT_LE(d.x() + m.x + m.width, c->width() - c->borderWidth() - 4) << name << " " << height;
            }
        }
        clickName("closeButton");
    }
}

TEST_F(NewGameFixture, ChoosingAgainReplacesTheChoiceAndMarksIt) {
    auto window = openWindow();
    clickName("MapSize");
    // The left card is marked as soon as its panel opens, before any choice is made.
    EXPECT_TRUE(card("MapSize")->selected());
    ASSERT_NE(card("MapSize1"), nullptr);
    EXPECT_EQ(card("MapSize1")->caption->text(), "Small");
    EXPECT_EQ(window->detail->content()->numChildren(), 3); // the backing and two choices
    clickName("MapSize1");
    clickName("MapSize2");
    ASSERT_TRUE(window->GameSettings.MapSize);
    // Clicking a second card replaces the first choice; the window keeps one value for each
    // setting and not a list.
    EXPECT_EQ(window->GameSettings.MapSize->Value, 2);
    EXPECT_EQ(window->GameSettings.MapSize->Caption, "Medium");
    EXPECT_EQ(card("MapSize")->caption->text(), "Map size: Medium");
    EXPECT_EQ(card("MapSize")->description->text(), "Map size two times larger than \"Small\".");
    EXPECT_TRUE(card("MapSize2")->selected());
    EXPECT_FALSE(card("MapSize1")->selected());

    // The other panel unselects the left card; coming back marks the chosen card.
    clickName("Difficult");
    EXPECT_FALSE(card("MapSize")->selected());
    EXPECT_TRUE(card("Difficult")->selected());
    // Opening the other panel removes the map size cards instead of hiding them.
    EXPECT_EQ(card("MapSize1"), nullptr);
    // The backing and four difficulty cards.
    EXPECT_EQ(window->detail->content()->numChildren(), 5);
    clickName("MapSize");
    // These are new cards, so the mark must come from the stored choice and not from the state of
    // the old card.
    EXPECT_TRUE(card("MapSize2")->selected());
    EXPECT_FALSE(card("MapSize1")->selected());
    EXPECT_EQ(window->GameSettings.MapSize->Value, 2);
    // The civilization card does nothing.
    clickName("Civilizations");
    EXPECT_TRUE(card("MapSize")->selected());
    EXPECT_FALSE(card("Civilizations")->selected());
}

TEST_F(NewGameFixture, StartGeneratesTheWorldAndEndsOnTheLoadedMap) {
    // Held here although the window leaves the stage on Start; the later checks go through the map
    // and the ticker instead.
    auto window = openWindow();
    choose(1, 3);
    clickName("startButton");
    EXPECT_EQ(stage->getChildByName("NewGame"), nullptr);
    auto ticker = stage->getChildByName<WaitWindow>("WaitWindow");
    ASSERT_NE(ticker, nullptr);
    ASSERT_NE(mainRoot::map, nullptr);
    EXPECT_EQ(mainRoot::map->waitWindow, ticker);
    // At this point the start data holds the numbers chosen in the window; after loading, the same
    // keys are read back from the saved world as text.
    EXPECT_EQ(mainRoot::map->startData["MapSize"].asInt(), 1);
    EXPECT_EQ(mainRoot::map->startData["Difficult"].asInt(), 3);
    EXPECT_FALSE(mainRoot::map->qualities.empty()); // read through data.db

    std::vector<std::string> captions;
    // Each report of the ticker is recorded with the caption shown at that moment. The listener
    // has to be in place before frames are played, or the first captions would be missed.
    ListenerHandle h = stage->addEventListener(Events::ONCOMLETE, [&](Event&) {
        captions.push_back(ticker->line()->text());
    });
    runGeneration();
    ASSERT_TRUE(mainRoot::map && mainRoot::map->loaded()) << alertText();
    // Seven captions come before the map is loaded, in the order of the generator's steps.
    EXPECT_EQ(captions, (std::vector<std::string>{"Map Initialization", "Generate map", "Generate objects",
                                                  "Generate enemies", "Generate undead", "Generate resources",
                                                  "Generate treasures"}));
    EXPECT_EQ(ticker->parent(), nullptr);
    EXPECT_EQ(stage->getChildByName("map"), mainRoot::map);
    EXPECT_EQ(fs::path(mainRoot::map->filename), saves() / "NewGame_Start.sav");
    // The connection has moved from the read-only template to the player's own file, which is open
    // for writing.
    EXPECT_EQ(mainRoot::DBConnection.fileName(), mainRoot::map->filename);
    EXPECT_FALSE(mainRoot::DBConnection.isReadOnly());
    EXPECT_EQ(mainRoot::map->startData["Difficult"].asString(), "3"); // now from SysData
    EXPECT_EQ(mainRoot::map->unitData.size(), 23u);
    EXPECT_EQ(mainRoot::DBConnection.scalar("select count(*) from Cells").asInt(), 225);
    // The caption 8 slide reports once more; nothing follows from it.
    driver->frames(120);
    EXPECT_EQ(captions.size(), 8u);
    EXPECT_EQ(captions.back(), "");
    // The same count as before shows that the late report did not run a generation step again.
    EXPECT_EQ(mainRoot::DBConnection.scalar("select count(*) from Cells").asInt(), 225);
}

// Everything but the creation date.
std::string dump(SQLConnection& db) {
    std::string out;
    // Tables are taken by name, and rows by rowid below, so two equal worlds give equal text; rows
    // written in another order make a difference too.
    const SQLResult tables = db.execute("select name from sqlite_master where type = 'table' order by name");
    for (const Record& t : tables.rows()) {
        const SQLResult rows = db.execute("select * from " + t["name"].asString() + " order by rowid");
        for (const Record& row : rows.rows())
            if (row["Param"].asString() != "CreateDate") out += t["name"].asString() + row.debugString() + "\n";
    }
    return out;
}

TEST_F(NewGameFixture, ASeedGivesTheSameWorldHoweverLongThePlayerWaited) {
    // Must be set before Start, since the generator has to take its random numbers from this seed.
    TGenerateMap::seed = 42;
    std::vector<std::string> worlds;
    // The first run starts at once; the second makes 97 other draws and plays 97 frames first.
    // Neither the shared random state nor the time in the menu may change the seeded world.
    for (int idle : {0, 97}) {
        openWindow();
        for (int i = 0; i < idle; ++i) Random::instance().uniform(); // other draws before the start
        driver->frames(idle);
        choose(2, 2);
        clickName("startButton");
        runGeneration();
        ASSERT_TRUE(mainRoot::map && mainRoot::map->loaded()) << alertText();
        worlds.push_back(dump(mainRoot::DBConnection));
        mainRoot::map->free();
        mainRoot::map.reset();
        // The loaded map has replaced the menu, so the menu is built again for the next openWindow
        // to find its button.
        root->createMainWindow();
        fs::remove_all(saves()); // no question about the earlier game
    }
    EXPECT_EQ(worlds[0], worlds[1]);
}

TEST_F(NewGameFixture, AnEarlierUnsavedNewGameIsReplacedOnlyWhenThePlayerAgrees) {
    // Names of the form NewGame_ followed by anything and .sav belong to the unsaved new game and
    // are replaced together.
    const std::vector<std::string> earlier = {"NewGame_Start.sav", "NewGame_4.sav", "NewGame_12.sav",
                                              "NewGame_Current.sav"};
    // Near misses that must survive: another game's name, a longer name before the underscore, an
    // ending after .sav and a prefix before NewGame.
    const std::vector<std::string> kept = {"Crypt_Start.sav", "NewGameX_4.sav", "NewGame_4.sav.bak", "Crypt_4.sav",
                                           "My_NewGame_4.sav"};
    for (const auto& f : earlier) shelltest::writeFile(saves() / f, "old");
    for (const auto& f : kept) shelltest::writeFile(saves() / f, "other");

    openWindow();
    choose(1, 1);
    clickName("startButton");
    auto box = stage->getChildByName<MessageBox>("MesConfirmReplace");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->SaveButton, nullptr);
    // Nothing is generated until the player has answered.
    EXPECT_EQ(stage->getChildByName("WaitWindow"), nullptr);
    // Declining keeps the files and the window.
    driver->click(*driver->centreOf(*box->CloseButton));
    driver->frames(1);
    EXPECT_EQ(stage->getChildByName("MesConfirmReplace"), nullptr);
    ASSERT_NE(stage->getChildByName("NewGame"), nullptr);
    for (const auto& f : earlier) EXPECT_TRUE(fs::exists(saves() / f)) << f;

    clickName("startButton");
    box = stage->getChildByName<MessageBox>("MesConfirmReplace");
    ASSERT_NE(box, nullptr);
    driver->click(*driver->centreOf(*box->SaveButton));
    driver->frames(1);
    EXPECT_EQ(stage->getChildByName("MesConfirmReplace"), nullptr);
    EXPECT_NE(stage->getChildByName("WaitWindow"), nullptr);
    // While the world grows in its hidden temporary the earlier game stays whole, and
    // the load window's cleaner leaves the temporary in use alone.
    int generatingFrames = 0;
    // Does the work of runGeneration by hand, because the files have to be looked at after each
    // single frame. The frame limit keeps a stuck generator from hanging the test.
    for (int i = 0; i < 1200 && mainRoot::map && !mainRoot::map->loaded() && !stage->getChildByName("Alert"); ++i) {
        driver->frames(1);
        const fs::path open = mainRoot::DBConnection.fileName();
        // Before the first step the connection is still on the template.
        if (!mainRoot::DBConnection.isOpen() || mainRoot::map->loaded() || open.parent_path() != saves()) continue;
        ++generatingFrames;
        ASSERT_TRUE(FileSystem::isTemporary(open.filename().string())) << open;
        // Listing the saves also runs the cleaner, so calling it on each frame gives it every
        // chance to take the file in use. The temporary must not appear in the list either.
        auto listed = SaveFiles::list(false);
        ASSERT_TRUE(listed.ok) << listed.error;
        ASSERT_TRUE(fs::exists(open)) << "the cleaner took the world being generated";
        for (const auto& e : listed.value) ASSERT_NE(e.path, open);
        for (const auto& f : earlier) ASSERT_EQ(shelltest::readFile(saves() / f), "old") << f;
        EXPECT_TRUE(mainRoot::map->filename.empty()) << "nothing takes the half world for the game's file";
    }
    // Guards against a loop that skipped each frame through the continue above and so checked
    // nothing.
    EXPECT_GT(generatingFrames, 0);
    ASSERT_TRUE(mainRoot::map && mainRoot::map->loaded()) << alertText();
    // Whole, it took the working copy's name; the earlier game's other files went.
    EXPECT_NE(shelltest::readFile(saves() / "NewGame_Start.sav"), "old");
    EXPECT_EQ(mainRoot::DBConnection.fileName(), (saves() / "NewGame_Start.sav").string());
    for (const auto& f : earlier) {
        if (f != "NewGame_Start.sav") {
            EXPECT_FALSE(fs::exists(saves() / f)) << f;
        }
    }
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(saves() / f)) << f;
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{}) << "no temporary or journal is left";
}

// A named way to spoil the start of a game: breakIt receives the application folder and the Saves
// path and damages either of them.
struct BrokenTemplate {
    const char* what;
    std::function<void(const fs::path& app, const fs::path& saves)> breakIt;
};

TEST_F(NewGameFixture, AFailedCopyOpenOrStepEndsTheNewGameWithAMessage) {
    const BrokenTemplate cases[] = {
        {"template gone", [](const fs::path& app, const fs::path&) { fs::remove(app / "data.db"); }},
        {"template no database",
         [](const fs::path& app, const fs::path&) { shelltest::writeFile(app / "data.db", "not a database"); }},
        {"no Saves folder possible",
         [](const fs::path&, const fs::path& saves) { shelltest::writeFile(saves, "a file where the folder goes"); }},
        {"a later step fails",
         [](const fs::path& app, const fs::path&) {
             // Its own writable connection to the copied template; the game's connection is
             // read-only at this time.
             SQLConnection db;
             db.open(app / "data.db", SQLConnection::Mode::ReadWrite);
             db.execute("delete from Ref_MapObjects where ID = 5"); // step 2 needs five on-cell kinds
         }},
    };
    for (const BrokenTemplate& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have deleted or spoiled the template, so each case begins with a
        // fresh one and without Saves, which may by then be a plain file.
        fs::copy_file(test::dataDir() / "data.db", appCopy.path() / "data.db", fs::copy_options::overwrite_existing);
        fs::remove_all(saves());
        openWindow();
        choose(1, 2);
        clickName("startButton");
        // The damage is done after the click on Start and its single frame, so it counts on the
        // template not having been copied yet. Damage before openWindow would stop the window
        // instead, as a later test shows.
        c.breakIt(appCopy.path(), saves());
        runGeneration();
        EXPECT_NE(stage->getChildByName("Alert"), nullptr);
        EXPECT_NE(alertText().find("could not be made"), std::string::npos) << alertText();
        EXPECT_EQ(stage->getChildByName("WaitWindow"), nullptr);
        EXPECT_NE(stage->getChildByName("newGameButton"), nullptr);
        EXPECT_EQ(mainRoot::map, nullptr);
        EXPECT_EQ(stage->getChildByName("map"), nullptr);
        EXPECT_FALSE(mainRoot::DBConnection.isOpen());
        EXPECT_FALSE(fs::exists(saves() / "NewGame_Start.sav")); // no half-made world is left
        EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
        // Later reports of the ticker change nothing.
        driver->frames(100);
        EXPECT_EQ(mainRoot::map, nullptr);
        // Closing the message leaves the menu free for the next case to click New Game.
        driver->click(*driver->centreOf(*stage->getChildByName<MessageBox>("Alert")->CloseButton));
        driver->frames(1);
        EXPECT_EQ(stage->getChildByName("Alert"), nullptr);
        std::error_code ec;
        // The error code keeps this quiet when the path is already gone or is a folder that still
        // holds files.
        fs::remove(saves(), ec);
    }
}

// The player agreed to replace the earlier game, then the new one could not be made:
// the earlier game is neither used nor lost, and nothing half-made is left.
TEST_F(NewGameFixture, AnEarlierGameOutlivesANewOneThatFails) {
    // Lives outside the cases because the last one stores its listener here and cancels it from
    // inside the handler, after breakIt has returned.
    ListenerHandle taken;
    const BrokenTemplate cases[] = {
        {"the copy fails", [](const fs::path& app, const fs::path&) { fs::remove(app / "data.db"); }},
        {"a later step fails",
         [](const fs::path& app, const fs::path&) {
             SQLConnection db;
             db.open(app / "data.db", SQLConnection::Mode::ReadWrite);
             db.execute("delete from Ref_MapObjects where ID = 5");
         }},
        {"the name cannot be taken at the end",
         [&taken](const fs::path&, const fs::path& saves) {
             // A folder in the working copy's place once the world grows in its temporary.
             taken = mainRoot::_stage->addEventListener(Events::ONCOMLETE, [&taken, saves](Event&) {
                 const fs::path open = mainRoot::DBConnection.fileName();
                 // Reports that come while the connection is closed or still on the template are
                 // ignored; acting on them would be too early for this case.
                 if (!mainRoot::DBConnection.isOpen() || !FileSystem::isTemporary(open.filename().string())) return;
                 fs::remove(saves / "NewGame_Start.sav");
                 // A file cannot be renamed over a folder, so the world is generated to its end
                 // and only taking the final name fails.
                 fs::create_directory(saves / "NewGame_Start.sav");
                 // Once is enough; later reports must leave the folder as it is.
                 taken.cancel();
             });
         }},
    };
    const std::vector<std::string> earlier = {"NewGame_Start.sav", "NewGame_4.sav"};
    for (const BrokenTemplate& c : cases) {
        SCOPED_TRACE(c.what);
        fs::copy_file(test::dataDir() / "data.db", appCopy.path() / "data.db", fs::copy_options::overwrite_existing);
        fs::remove_all(saves());
        for (const auto& f : earlier) shelltest::writeFile(saves() / f, "old");
        openWindow();
        choose(1, 2);
        clickName("startButton");
        auto box = stage->getChildByName<MessageBox>("MesConfirmReplace");
        ASSERT_NE(box, nullptr);
        // The question is still open here, so the damage falls between Start and the player's
        // agreement.
        c.breakIt(appCopy.path(), saves());
        driver->click(*driver->centreOf(*box->SaveButton));
        runGeneration();
        EXPECT_NE(alertText().find("could not be made"), std::string::npos) << alertText();
        EXPECT_EQ(mainRoot::map, nullptr);
        EXPECT_FALSE(mainRoot::DBConnection.isOpen());
        EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
        for (const auto& f : earlier) {
            // In the last case the folder stands where the old working copy was, so that one name
            // may be something other than a regular file. In the other cases both files must still
            // hold their old content.
            if (fs::is_regular_file(saves() / f)) {
                EXPECT_EQ(shelltest::readFile(saves() / f), "old") << f;
            } else {
                EXPECT_EQ(f, "NewGame_Start.sav") << "only the folder in its place may replace it";
            }
        }
        driver->click(*driver->centreOf(*stage->getChildByName<MessageBox>("Alert")->CloseButton));
        driver->frames(1);
    }
}

TEST_F(NewGameFixture, ATemplateThatCannotBeOpenedKeepsTheMenu) {
    // Spoiled before the window opens, so the failure comes when the template is first opened and
    // not during generation.
    shelltest::writeFile(appCopy.path() / "data.db", "not a database");
    openWindow();
    EXPECT_EQ(stage->getChildByName("NewGame"), nullptr);
    EXPECT_NE(stage->getChildByName("newGameButton"), nullptr);
    // The message is taken as the topmost child of the stage, not by name; if something else lies
    // on top, the cast gives null and the next check stops the test.
    auto box = std::dynamic_pointer_cast<MessageBox>(stage->getChildAt(stage->numChildren() - 1));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->Text.find("cannot be opened"), std::string::npos) << box->Text;
    EXPECT_FALSE(mainRoot::DBConnection.isOpen());
}

TEST_F(NewGameFixture, ChoicesTheGeneratorCannotUseAreRefused) {
    // A language file whose values are out of range or not numbers.
    const fs::path english = appCopy.path() / "Languages" / "English.xml";
    std::string text = shelltest::readFile(english);
    // Only the first match is replaced, so the first size becomes 0, out of range, and the second
    // becomes a word. This counts on the sizes standing before the difficulties in the file.
    text = std::regex_replace(text, std::regex("<Value>1</Value>"), "<Value>0</Value>", std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex("<Value>2</Value>"), "<Value>two</Value>", std::regex_constants::format_first_only);
    shelltest::writeFile(english, text);
    // The program started with the unchanged texts, so the language is loaded again to bring in
    // the edited values.
    ASSERT_TRUE(root->switchLanguage("English"));
    auto window = openWindow();
    clickName("MapSize");
    // The cards keep their numbered names although the values are now 0 and a word, so a name
    // follows the position in the list and not the value.
    clickName("MapSize1");
    clickName("MapSize2");
    EXPECT_FALSE(window->GameSettings.MapSize);
    EXPECT_EQ(card("MapSize")->caption->text(), "Map size");
    clickName("Difficult");
    clickName("Difficult4");
    EXPECT_EQ(window->GameSettings.Difficult->Value, 4);
    // One valid choice is not enough: the refused sizes left the map size unset, so Start stays
    // off the stage.
    EXPECT_EQ(window->startButton->parent(), nullptr);
}

} // namespace
} // namespace vaelgrim
