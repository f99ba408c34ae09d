/*
 * Lets tests load a whole game from a file and look at the resulting map without a window. SetUp
 * builds a stage, flat coloured textures and a scratch save file, and registers factories in
 * MapScreens that hand the map fake screens while keeping a pointer to them in the fixture. A test
 * may change the file with alterGame, and has to do so before load, which creates the Map and
 * reads the file. Afterwards it checks the cells, the colours drawn and what the fakes recorded.
 */
#pragma once

#include "world/GameFixture.h"
#include "data/TestDatabase.h"
#include "platform/app/DisplayDriver.h"
#include "platform/core/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/interfaces/ICellInfo.h"
#include "world/interfaces/IHelpMessage.h"
#include "world/interfaces/IMapMessages.h"
#include "world/interfaces/ISquadInfo.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/NullPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::worldtest {

// Solid colours of the test pictures, so a cell's drawing tells which picture it shows.
constexpr uint32_t kFog = 0xFF808080;
// The greys run from 0xFF202020 for id 1 to 0xFF707070 for id 6. Id 7 would equal kFog, so the ids
// have to stay below it.
inline uint32_t surfaceColour(int id) { return 0xFF000000u | (0x101010u * (id + 1)); }
constexpr uint32_t kObject4 = 0xFFFF0000;
constexpr uint32_t kCity = 0xFF00FF00; // any settlement picture
constexpr uint32_t kBuilding = 0xFF0000FF;

// The heads-up display as the map sees it: resource cards and a call log.
class FakeMainPanel : public Sprite, public test::NullPanel {
public:
    std::map<int, ResourceCardData> cards;
    std::vector<std::string> calls;
    // Set to false, it makes resourceCard return null even for filled cards, like a panel without
    // any.
    bool withCards = true;

    void updateTitles() override { calls.push_back("updateTitles"); }
    void clearSquads() override { calls.push_back("clearSquads"); }
    void clear() override { calls.push_back("clear"); }
    ResourceCardData* resourceCard(int id) override {
        auto it = cards.find(id);
        return withCards && it != cards.end() ? &it->second : nullptr;
    }
    void showResource(int id) override { calls.push_back("showResource " + std::to_string(id)); }
    void refreshMap() override { calls.push_back("refreshMap"); }
    double miniMapX() const override { return 1000; }
};

// Notes the ids of the cells it is asked to show, not the cells, so it keeps none of them alive.
// It reads the id straight away and needs a real cell.
class FakeCellInfo : public Sprite, public ICellInfo {
public:
    std::vector<int> shown; // cell ids
    int clears = 0;
    void getInfo(const std::shared_ptr<Cell>& cell) override { shown.push_back(cell->ID); }
    void clear() override { ++clears; }
};

class FakeSquadInfo : public ISquadInfo {
public:
    int hides = 0;
    void hide() override { ++hides; }
};

class FakeHelpMessage : public Sprite, public IHelpMessage {
public:
    FakeHelpMessage(Map& m, int id) : map(m), ID(id) { setName("HelpMessage"); }
    Map& map;
    int ID;
    // Shared by all instances, so the record survives a message that has closed. SetUp empties
    // both lists, or one test would see the messages of the one before.
    static inline std::vector<int> opened, closed;
    // Takes the message out of both places that know it, the map's help table and the display
    // list. One that was never put on a parent leaves only the table.
    void onClose() override {
        closed.push_back(ID);
        map.help.erase(ID);
        if (parent()) parent()->removeChild(this);
    }
};

// A headless stage with the test pictures, the fake screens and a game database built
// from data.db and the fixture scripts.
class WorldFixture : public test::GameFixture {
protected:
    std::unique_ptr<DisplayDriver> driver;
    std::shared_ptr<Map> map;
    std::shared_ptr<FakeMainPanel> panel;
    std::shared_ptr<FakeCellInfo> cellInfo;
    std::shared_ptr<FakeSquadInfo> squadInfo;
    std::filesystem::path dir;
    std::filesystem::path game;

    void SetUp() override {
        GameFixture::SetUp();
        static int counter = 0;
        // The process id separates test programs running at the same time, and the counter, which
        // lives as long as the process, separates the tests within one.
        dir = std::filesystem::temp_directory_path() /
              ("vaelgrim-world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        game = dir / "Game_Current.sav";
        makeStage();
        driver = std::make_unique<DisplayDriver>(stage);
        // mainRoot outlives a single test, so the version is put back to zero before a game is
        // loaded.
        mainRoot::DBVersion = 0;
        setUpTextures();
        LanguageTexts::parse(test::readFile(test::dataDir() / "Languages" / "English.xml"), mainRoot::LanguageSettings);
        // The factories store what they return, which is how a test reaches the very objects the
        // map uses. Until the map asks for a screen, the matching member stays null.
        MapScreens::mainPanel = [this](Map&) { return panel = makePanel(); };
        MapScreens::cellInfo = [this](Map&) { return cellInfo = std::make_shared<FakeCellInfo>(); };
        MapScreens::squadInfo = [this](Map&) { return squadInfo = std::make_shared<FakeSquadInfo>(); };
        MapScreens::helpMessage = [](Map& m, int id) {
            FakeHelpMessage::opened.push_back(id);
            return std::make_shared<FakeHelpMessage>(m, id);
        };
        // Has to come before a load, since the factory above adds to opened as soon as the map
        // asks for a message.
        FakeHelpMessage::opened.clear();
        FakeHelpMessage::closed.clear();
        writeGame({"small_world.sql", "map_world.sql"});
    }

    void TearDown() override {
        // A test that never called load has no map. Otherwise free runs while the fakes, the stage
        // and the driver are still there.
        if (map) map->free();
        map.reset();
        mainRoot::map.reset();
        panel.reset();
        cellInfo.reset();
        squadInfo.reset();
        stage->removeChildren();
        driver.reset();
        GameFixture::TearDown();
        mainRoot::Textures.clear();
        // With an error code the removal does not throw, so a leftover file cannot fail a test
        // that has passed.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Virtual so that a derived fixture can supply another panel; the factory set in SetUp goes
    // through it.
    virtual std::shared_ptr<FakeMainPanel> makePanel() {
        auto p = std::make_shared<FakeMainPanel>();
        p->setName("mainPanels");
        for (int id : {1, 2, 7, 8}) p->cards[id] = {id, 0};
        return p;
    }

    // Clears first and then fills the shared texture tree with 16 x 16 pictures of one colour
    // each, so one pixel is enough to tell which group was drawn.
    static void setUpTextures() {
        auto& t = mainRoot::Textures;
        t.clear();
        auto solid = [](uint32_t argb) { return BitmapData::create(16, 16, argb); };
        auto& surface = t.groupOrCreate("Surface");
        surface.set("0", solid(kFog));
        for (int id = 1; id <= 6; ++id) surface.set(std::to_string(id), solid(surfaceColour(id)));
        auto& objects = t.groupOrCreate("MapObjects");
        // Objects 4 and 5 share a colour, so a drawing cannot tell one from the other. They sit
        // directly in MapObjects and are therefore left out of the settlement ids below.
        objects.set("4", solid(kObject4));
        objects.set("5", solid(kObject4));
        auto& cities = objects.groupOrCreate("Cities");
        for (int s = 1; s <= 6; ++s)
            for (int o : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
                cities.groupOrCreate(std::to_string(s)).set(std::to_string(o), solid(kCity));
        auto& icons = t.groupOrCreate("Icons");
        for (const char* name : {"Exploration", "Move", "MapTeleport", "Fight"}) icons.set(name, solid(0xFFFFFFFF));
        auto& buildings = t.groupOrCreate("Buildings");
        for (int id = 1; id <= 23; ++id) buildings.set(std::to_string(id), solid(kBuilding));
    }

    // The game file from data.db and the scripts (none: data.db as it ships).
    void writeGame(const std::vector<std::string>& scripts) {
        test::TestDatabase data;
        ASSERT_TRUE(data.ok());
        for (const auto& s : scripts) ASSERT_TRUE(data.runFixture(s));
        // SQLite's vacuum into refuses a target that already holds data, so the file from an
        // earlier call has to go first.
        std::filesystem::remove(game);
        ASSERT_TRUE(data.db.execute("vacuum into '" + game.string() + "'").ok);
    }

    // Changes the game file with statements before it is loaded.
    void alterGame(const std::string& sql) {
        // Cuts the text at every semicolon, so no literal in it may contain one. The last
        // statement needs none: for "a;b" the second end is 3, from becomes 4 and the loop stops.
        SQLConnection c;
        ASSERT_TRUE(c.open(game, SQLConnection::Mode::ReadWrite));
        std::size_t from = 0;
        while (from < sql.size()) {
            std::size_t end = sql.find(';', from);
            if (end == std::string::npos) end = sql.size();
            const std::string one = sql.substr(from, end - from);
            // Skips pieces of only spaces and line breaks, such as the rest after a final
            // semicolon.
            if (one.find_first_not_of(" \n") != std::string::npos) {
                ASSERT_TRUE(c.execute(one).ok) << one;
            }
            from = end + 1;
        }
    }

    bool load() {
        map = std::make_shared<Map>();
        // The global pointer is set before loading, so code that reaches the map through mainRoot
        // during the load finds this one.
        mainRoot::map = map;
        map->filename = game.string();
        return map->loadGame();
    }

    std::shared_ptr<Cell> cell(int col, int row) const { return map->field->cellAt(col, row); }

    // Opaque colour of the cell's own drawing at its centre.
    static uint32_t centreColour(const Cell& c) {
        // The canvas is two pixels larger than the cell. For a size of 128 the pixel read is (64,
        // 84) on a 130 x 130 picture.
        auto pixels = BitmapData::create(int(c.size) + 2, int(c.size) + 2);
        pixels->draw(c);
        return pixels->getPixel32(int(c.size / 2), int(c.size / 2) + 20); // below the status icon
    }
    // The stage point at the centre of a cell.
    Point centreOnStage(const Cell& c) const { return c.localToGlobal({c.size / 2, c.size / 2}); }
};

} // namespace vaelgrim::worldtest
