/*
 * Gives the map screen tests a real loaded game on a headless stage, with a small known world and
 * a turn engine that only counts. SetUp() prepares a private folder and installs the rules and
 * screens; open() then copies the shipped database there, writes the TestWorld rows into it and
 * loads the copy through Map. The accessors and clickOn() work on the map, stage and driver that
 * open() leaves behind, so they need it to have run. TearDown() releases the game before it
 * deletes the folder.
 */
#pragma once

#include "world/GameFixture.h"
#include "platform/app/ShotFolder.h"
#include "kit/CardA.h"
#include "kit/asButton.h"
#include "mapscreen/CellInfo.h"
#include "mapscreen/MainPanel.h"
#include "mapscreen/MapMessages.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/installMapScreens.h"
#include "platform/app/DisplayDriver.h"
#include "platform/app/ImageLoader.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/Stage.h"
#include "shell/TextureLoader.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/interfaces/ITurnEngine.h"

#include <functional>
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/rules/WorldRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace vaelgrim::mapscreentest {

// The fallback is relative, so without the variable the tests must be started from the folder that
// holds data.
inline std::filesystem::path dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("data");
}

// The test world: 7 x 7 playable cells inside the 4-cell decoration ring (15 x 15).
// Capital at (7,7) (cell 1); the ring around it is unfogged:
//   (8,7) and (6,7) own land, the grail under (6,7); (7,8) demon land;
//   (8,8) foreign, half explored; (6,6) foreign, fully explored; (6,8) foreign with no
//   exploration figures left; (8,6) and (7,6) foreign. Everything else is fogged.
// Resources: 1: 40, 2: 60, 7: 500, 8: 40.
struct TestWorld {
    // Seven playable cells plus four of decoration on either side: 7 + 2 * 4 = 15.
    static constexpr int kCols = 15, kRows = 15;
    // Numbers the cells column by column. The added 2 keeps every other cell clear of the
    // capital's ID 1: (0,0) gets 2 and (8,8) gets 8 * 15 + 8 + 2 = 130. The capital's own turn in
    // the count, 114, stays unused.
    static int idOf(int col, int row) {
        if (col == 7 && row == 7) return 1;
        const int n = col * kRows + row + 2; // every other cell after the capital
        return n;
    }
    static std::vector<std::string> statements() {
        std::vector<std::string> out;
        const int surfaces[] = {1, 2, 5, 6};
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                // Columns and rows 4 to 10 are playable; whatever lies outside them is decoration.
                const bool ring = c < 4 || r < 4 || c > 10 || r > 10;
                // The 3 x 3 block around (7,7), which is the part written without fog.
                const bool nearCapital = std::abs(c - 7) <= 1 && std::abs(r - 7) <= 1;
                // Spreads the four surfaces in a fixed pattern: (4,4) gives 32 % 4 = 0 and surface
                // 1, (5,4) gives 35 % 4 = 3 and surface 6. The cases below replace it for the
                // cells the tests rely on.
                int surface = surfaces[(c * 3 + r * 5) % 4];
                std::string object = "null", exploration = "12", explored = "null", buildings = "null";
                // The commas join all the assignments into one statement, so the condition governs
                // each of them.
                if (c == 7 && r == 7) surface = 4, object = "1", exploration = "null", buildings = "3";
                if ((c == 8 || c == 6) && r == 7) surface = 4, exploration = "null", buildings = "2";
                if (c == 7 && r == 8) surface = 3;
                // 6 explored out of the default 12 makes the half-explored cell; the next line's
                // 12 out of 12 is the full one.
                if (c == 8 && r == 8) surface = 1, explored = "6";
                if (c == 6 && r == 6) surface = 2, explored = "12";
                if (c == 6 && r == 8) surface = 5, exploration = "null";
                // Scatters object 3 over the fogged playable cells only: (4,6) gets it because 10
                // % 5 is 0, while (7,8) is left out for being near the capital.
                if (!ring && (c + r) % 5 == 0 && !nearCapital) object = "3";
                // The values are pasted in as text, which is why the missing ones are held as the
                // word null and not as empty strings.
                out.push_back("insert into Cells (ID, Col, Row, SurfaceMainID, Decor, Fog, MapObjectID, Exploration, "
                              "Explored, TotalBuildings) values (" +
                              std::to_string(idOf(c, r)) + ", " + std::to_string(c) + ", " + std::to_string(r) + ", " +
                              std::to_string(surface) + ", " + (ring ? "1" : "0") + ", " +
                              (nearCapital && !ring ? "0" : "1") + ", " + object + ", " + exploration + ", " + explored +
                              ", " + buildings + ")");
            }
        out.push_back("insert into Map_City (ID, CellID) values (1, 1)");
        // The grail's cell (6,7) has the ID 6 * 15 + 7 + 2 = 99.
        out.push_back("insert into Map_Treasures (CellID, ObjectID) values (" + std::to_string(idOf(6, 7)) + ", null)");
        for (auto [id, q] : {std::pair{1, 40}, {2, 60}, {7, 500}, {8, 40}})
            out.push_back("insert into City_Resources (ObjectID, Quantity) values (" + std::to_string(id) + ", " +
                          std::to_string(q) + ")");
        // Sets the current day, which the panel tests expect to read as 5.
        out.push_back("update SysData set Value = '5' where ID = 2");
        out.push_back("update SysData set Value = '0' where ID = 9");
        return out;
    }
};

// Counts the turns instead of running them.
class FakeTurnEngine : public ITurnEngine {
public:
    int turns = 0;
    // Leaves the world and the day alone, so a test sees only whether the button got through to
    // the engine.
    void nextTurn() override { ++turns; }
    std::string genEnemyStats(const EnemyStatsRequest&, int) override { return {}; }
};

// A loaded game on a headless stage with the real map screen.
class MapScreenFixture : public test::GameFixture {
protected:
    // Holds the copied save game; each SetUp() makes a new one.
    std::filesystem::path dir;
    std::unique_ptr<DisplayDriver> driver;
    std::shared_ptr<Map> map;
    // Made once with the fixture and not renewed by SetUp(), so the count runs on when
    // inEveryLanguageAndSize() opens the screen again.
    std::shared_ptr<FakeTurnEngine> turns = std::make_shared<FakeTurnEngine>();

    void SetUp() override {
        GameFixture::SetUp();
        // The process ID separates test programs running side by side, and the counter separates
        // repeated set-ups within one of them.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("vaelgrim-mapscreen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        // Absolute, so the root does not depend on the working directory later on.
        FileSystem::instance().setRoots(std::filesystem::absolute(dataDir()).string(), dir.string());
        // The reset has to come before the installs, or it could undo them. The fake engine is
        // assigned last, so nothing installed here can replace it.
        MapScreenHooks::reset();
        WorldRules::install();
        installMapScreens();
        MapScreens::turnEngine = [this](Map&) -> std::shared_ptr<ITurnEngine> { return turns; };
    }

    void TearDown() override {
        // The map is null when a test never called open(). It is freed while the stage and driver
        // still exist, and both handles to it are dropped before the base class tears down the
        // rest.
        if (map) map->free();
        map.reset();
        mainRoot::map.reset();
        driver.reset();
        GameFixture::TearDown();
        MapScreenHooks::reset();
        std::error_code ec;
        // With an error code the removal does not throw, so a leftover folder cannot fail a test.
        std::filesystem::remove_all(dir, ec);
    }

    // The shipped pictures of these groups, loaded now by the game's own loader.
    static void loadPictures(std::vector<std::string> groups) {
        // The reading callback answers before it returns, so each picture is ready within the step
        // that asked for it.
        auto loader = TextureLoader::create(
            (dataDir() / "Textures").string(), std::move(groups), mainRoot::Textures,
            [](const std::string& file, std::function<void(TextureLoader::Picture)> done,
               std::function<void(const std::string&)> failed) {
                std::string error;
                if (auto p = ImageLoader::loadNow(file, &error)) done(p);
                else failed(error);
            });
        // The limit of 100 steps keeps a loader that does not finish from hanging the tests.
        for (int i = 0; i < 100 && !loader->done(); ++i) loader->step();
    }

    static void loadAssets(const std::string& language) {
        // A static is initialised once per process, so fonts and pictures are read for the first
        // test only, while the language file below is loaded on every call.
        static bool fonts = FontLibrary::initialize((dataDir() / "fonts").string());
        (void)fonts;
        // loadPictures() returns nothing; the comma supplies the true that the static needs as its
        // value.
        static bool textures =
            (loadPictures({"Surface", "Objects", "Icons", "Leaders", "MapObjects", "Other"}), true);
        (void)textures;
        std::string error;
        ASSERT_TRUE(LanguageTexts::loadFile((std::filesystem::absolute(dataDir()) / "Languages" / (language + ".xml")).string(),
                                            mainRoot::LanguageSettings, &error))
            << error;
    }

    // Builds the world (plus `extra` statements) and loads it on a stage of W x H.
    // The screen opened afresh at each of the two sizes in each language; `body` gets a
    // label of the case for failure messages.
    void inEveryLanguageAndSize(const std::function<void(const std::string& what)>& body) {
        for (const test::ShotScreen& c : test::kShotScreens) {
            // The test framework has already run SetUp() before the first round and will run
            // TearDown() after the last, so tearing down first keeps the calls in pairs.
            TearDown();
            SetUp();
            open({}, c.w, c.h, c.language);
            body(std::string(c.language) + " " + std::to_string(c.h));
        }
    }

    // Can be called with extra SQL, which runs after the world's own rows and may therefore refer
    // to them or change them.
    void open(std::vector<std::string> extra = {}, double W = 1280, double H = 720,
              const std::string& language = "English") {
        loadAssets(language);
        const auto file = dir / "game.sav";
        // The tests write to this copy, which leaves the shipped database unchanged.
        std::filesystem::copy_file(dataDir() / "data.db", file, std::filesystem::copy_options::overwrite_existing);
        {
            // The block ends this connection before the map opens the same file.
            SQLConnection db;
            ASSERT_TRUE(db.open(file, SQLConnection::Mode::ReadWrite));
            auto all = TestWorld::statements();
            all.insert(all.end(), extra.begin(), extra.end());
            // The rows reach the file together at the commit, and a failing statement stops open()
            // before it.
            SQLTransaction tx(db);
            for (const auto& sql : all) ASSERT_TRUE(db.execute(sql).ok) << sql;
            ASSERT_TRUE(tx.commit().ok);
            db.close();
        }
        makeStage(W, H).setScreenResolution(int(W), int(H));
        // The size follows the screen's scale: at a gScale of 0.5 the text is 13 high.
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26 * mainRoot::gScale, 0xFFFFFF);
        driver = std::make_unique<DisplayDriver>(stage);
        map = std::make_shared<Map>();
        mainRoot::map = map;
        map->filename = file.string();
        ASSERT_TRUE(map->loadGame());
        driver->frames(1);
    }

    // The map holds the panel under a more general type, so the cast recovers the real one; it is
    // valid only after open().
    MainPanel& panel() { return *std::dynamic_pointer_cast<MainPanel>(map->mainPanels); }
    CellInfo& bubble() { return *std::dynamic_pointer_cast<CellInfo>(map->cellinfo); }
    MapMessages& news() { return *panel().mapMassagesColumn; }
    MapMessages& left() { return *panel().attacksColumn; }
    std::shared_ptr<Cell> cellAt(int c, int r) { return map->field->cellAt(c, r); }
    // Asks over the game's own connection, so it sees what the game has written there.
    std::int64_t dbInt(const std::string& sql) { return mainRoot::DBConnection.scalar(sql).asInt(); }
    // A hero skill as learned (level) or not (none), at a price.
    void setSkill(int id, std::optional<int> level, int cost = 0) {
        // at() throws for a skill the hero does not have, so a wrong ID ends the test instead of
        // adding a skill.
        auto& skill = map->hero->skills.at(id);
        skill->Level = level;
        skill->Cost = cost;
    }

    // A stage click on the middle of a display object.
    void clickOn(const std::shared_ptr<DisplayObject>& o) {
        ASSERT_TRUE(o);
        // A hidden or scrolled-away object has no visible centre, so the click fails with its name
        // instead of landing on something else.
        auto p = driver->centreOf(*o);
        ASSERT_TRUE(p) << o->name() << " is not visible";
        driver->click(*p);
    }
};

} // namespace vaelgrim::mapscreentest

namespace vaelgrim::mapscreentest {

// Makes a new record on each call, so tests can tell one fight from another by pointer.
inline std::shared_ptr<BattleRecord> fightToken() {
    auto fight = std::make_shared<BattleRecord>();
    fight->UnitSquadID = 1;
    fight->MiniObjectID = -2;
    fight->CellID = 2;
    return fight;
}

// A fight card is both important and tied to a battle record, and together these make it hold up
// the turn and start a battle. The icon comes from the loaded textures, so open() must run first.
inline MapMessageRecord card(int type, const std::string& title, bool fight = false) {
    MapMessageRecord r;
    r.icon = mainRoot::Textures["Icons"].picture(fight ? "Fight" : "Quest");
    r.title = title;
    r.description = title + " text";
    r.type = type;
    if (fight) {
        r.important = true;
        r.Fight = fightToken();
    }
    return r;
}

} // namespace vaelgrim::mapscreentest
