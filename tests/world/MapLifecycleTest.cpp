/*
 * Checks how a world map ends: refused at load, freed after play, or left by its short status
 * animations. Refusal tests spoil the game file, call load, and pass the result to one shared
 * check for leftovers. Teardown tests take weak pointers to map objects while these are alive,
 * free the map, and expect the pointers to have expired. The status tests step the driver's clock
 * and compare the picture's size, position and opacity with its cell. The connection, the current
 * map and the tween count are global, so one load can affect the next.
 */
#include "WorldFixture.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Tween.h"
#include "shell/MessageBox.h"
#include "world/City.h"
#include "world/rules/THero.h"
#include "world/animations/TMapStatuses.h"
#include "world/rules/WorldRules.h"

#include <fstream>

namespace vaelgrim::worldtest {
namespace {

using MapRefusalTest = WorldFixture;

// What a refused file leaves: a message box and no trace of a game.
void expectRefused(Map& map, Stage& stage, const std::shared_ptr<FakeMainPanel>& panel, const std::string& what) {
    EXPECT_FALSE(map.loaded()) << what;
    EXPECT_EQ(map.field, nullptr) << what;
    EXPECT_EQ(map.numChildren(), 0) << what;
    EXPECT_EQ(map.parent(), nullptr) << what;
    EXPECT_EQ(panel, nullptr) << what;
    EXPECT_TRUE(map.Cities.empty()) << what;
    EXPECT_FALSE(mainRoot::DBConnection.isOpen()) << what;
    EXPECT_EQ(mainRoot::map, nullptr) << what;
    // ASSERT returns from this helper alone, so a missing box ends the check for one case while
    // the caller's loop goes on to the next.
    auto box = stage.getChildByName<MessageBox>("Alert");
    ASSERT_TRUE(box) << what;
    EXPECT_NE(box->Text.find("game"), std::string::npos) << what << ": " << box->Text;
}

// Each case breaks one thing in an otherwise loadable game, so a refusal points to that single
// row, value or table.
TEST_F(MapRefusalTest, FilesThatAreNoCompleteGameAreRefusedWithNothingBuilt) {
    struct Case {
        const char* what;
        std::string sql; // applied to the fixture game
    };
    const Case cases[] = {
        {"no SysData day", "delete from SysData where ID = 2"},
        {"no hint switch", "delete from SysData where ID = 9"},
        {"no capital cell", "update Cells set MapObjectID = null where ID = 1"},
        {"capital not on the player's land", "update Cells set SurfaceMainID = 2 where ID = 1"},
        {"no player's city", "delete from Map_City where ID = 1"},
        {"a resource row missing", "delete from City_Resources where ObjectID = 8"},
        {"a position far off the grid", "update Cells set Col = 100000 where ID = 2"},
        {"a needed table missing", "drop table Map_Treasures"},
    };
    for (const Case& c : cases) {
        // The game is written afresh on each turn. Otherwise the damage of earlier cases would add
        // up and a later case could pass for the wrong reason.
        writeGame({"small_world.sql", "map_world.sql"});
        alterGame(c.sql);
        // Cleared before loading, so that a panel found afterwards can only have been made by this
        // load.
        panel.reset();
        EXPECT_FALSE(load()) << c.what;
        expectRefused(*map, *stage, panel, c.what);
        // Takes the message box away, since the next case looks it up by the same name and would
        // otherwise accept this one.
        stage->removeChildren();
    }
}

TEST_F(MapRefusalTest, AFileThatIsNoGameDatabaseOrIsMissingIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing file", [&] { std::filesystem::remove(game); }},
        {"random bytes", [&] { std::ofstream(game, std::ios::binary) << std::string(3000, '\x5a'); }},
        {"a foreign database",
         [&] {
             // The old game has to go first, or the Notes table would be added to a complete game
             // and the file would not be foreign.
             std::filesystem::remove(game);
             SQLConnection other;
             ASSERT_TRUE(other.open(game, SQLConnection::Mode::Create));
             ASSERT_TRUE(other.execute("create table Notes (ID integer primary key, Text text)").ok);
         }},
        {"the empty template", [&] { writeGame({}); }},
    };
    for (const Case& c : cases) {
        c.make();
        panel.reset();
        EXPECT_FALSE(load()) << c.what;
        expectRefused(*map, *stage, panel, c.what);
        stage->removeChildren();
    }
}

using MapTeardownTest = WorldFixture;

TEST_F(MapTeardownTest, FreeEndsEveryAnimationAndLetsGoOfTheWorld) {
    ASSERT_TRUE(load());
    // Weak pointers watch the objects without owning them; a shared pointer kept here would itself
    // hold the world alive and fail the checks below.
    std::weak_ptr<Field> field = map->field;
    std::weak_ptr<Cell> glowing = cell(4, 1);
    std::weak_ptr<City> city = map->userCity;
    map->cellClick(cell(4, 1));
    // Both status objects are temporaries that are gone at the end of their statements, so from
    // here on the test has no handle on their pictures.
    TMapStatuses(BitmapData::create(8, 8, 0xFFFFFFFF), 0, cell(3, 2));
    TMapStatuses(BitmapData::create(8, 8, 0xFFFFFFFF), 1, cell(5, 2));
    driver->frames(3);
    // Makes the zero after free meaningful: without a running tween that check would pass even if
    // free stopped nothing.
    ASSERT_GT(Tween::playingCount(), 0u);
    map->free();
    EXPECT_EQ(Tween::playingCount(), 0u);
    EXPECT_FALSE(mainRoot::DBConnection.isOpen());
    // The map drops its pointer to the panel, but the fixture still holds one, so the recorded
    // calls can be read afterwards.
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "clear"), panel->calls.end());
    EXPECT_EQ(map->mainPanels, nullptr);
    EXPECT_EQ(map->numChildren(), 0);
    driver->frames(60); // nothing runs against the freed map
    EXPECT_TRUE(field.expired());
    EXPECT_TRUE(glowing.expired());
    EXPECT_TRUE(city.expired());
    map->free(); // twice is harmless
}

TEST_F(MapTeardownTest, TenGamesLoadedAndFreedLeaveNothingBehind) {
    WorldRules::install(); // the hero, the rules and the quest listener come and go too
    std::weak_ptr<Map> last;
    std::weak_ptr<THero> hero;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(load()) << i;
        ASSERT_TRUE(map->hero && map->calc && map->actions) << i;
        // Taken while the hero is still alive, since an empty weak pointer counts as expired and
        // would prove nothing.
        hero = map->hero;
        map->cellClick(cell(2, 2));
        // Alternates the two kinds of status: even rounds play kind 0, odd rounds kind 1, so each
        // is cut short five times.
        TMapStatuses(BitmapData::create(8, 8, 0xFFFFFFFF), i % 2, cell(4, 2));
        driver->frames(2);
        map->free();
        // As the application's clear-screen does.
        stage->removeChildren();
        mainRoot::map.reset();
        // The weak pointer must be set before the reset below, which gives up the test's own share
        // of the map.
        last = map;
        map.reset();
        panel.reset();
        cellInfo.reset();
        squadInfo.reset();
        EXPECT_TRUE(last.expired()) << i;
        EXPECT_TRUE(hero.expired()) << i;
        EXPECT_EQ(Tween::playingCount(), 0u) << i;
    }
}

using TMapStatusesTest = WorldFixture;

// The picture starts as a strip one unit wide and as tall as the cell. Its x is a left edge, so x
// has to move left as the width grows for the centre to stay put.
TEST_F(TMapStatusesTest, APortalOpensSidewaysThenFadesAndLeavesTheField) {
    ASSERT_TRUE(load());
    auto target = cell(4, 2);
    const int before = map->field->numChildren();
    TMapStatuses portal(BitmapData::create(20, 40, 0xFFFFFFFF), 0, target);
    auto picture = portal.texture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(map->field->getChildAt(map->field->numChildren() - 1), std::static_pointer_cast<DisplayObject>(picture));
    EXPECT_NEAR(picture->width(), 1, 1e-9);
    EXPECT_NEAR(picture->height(), target->height(), 1e-9);
    EXPECT_NEAR(picture->x() + picture->width() / 2, target->x() + target->width() / 2, 1e-6);
    driver->wait(0.3);
    // The margin of 30 on both sides shows a width in mid-growth without fixing the exact easing
    // value.
    EXPECT_GT(picture->width(), 30);
    EXPECT_LT(picture->width(), target->width() - 30);
    EXPECT_NEAR(picture->x() + picture->width() / 2, target->x() + target->width() / 2, 1e-6);
    EXPECT_NEAR(picture->y(), target->y(), 1e-9);
    // The waits add up: 0.7 seconds in, the width is complete and fading has begun; at 1.3 the
    // picture has left the field.
    driver->wait(0.4);
    EXPECT_NEAR(picture->width(), target->width(), 1e-6);
    EXPECT_LT(picture->alpha(), 1);
    driver->wait(0.6);
    EXPECT_EQ(picture->parent(), nullptr);
    EXPECT_EQ(map->field->numChildren(), before);
}

TEST_F(TMapStatusesTest, AFightMarkerGrowsToASquareWhileTurningOpaque) {
    ASSERT_TRUE(load());
    auto target = cell(5, 2);
    TMapStatuses fight(BitmapData::create(10, 10, 0xFFFFFFFF), 1, target);
    auto picture = fight.texture;
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->width(), 0.7 * target->width(), 1e-6);
    EXPECT_NEAR(picture->height(), 0.7 * target->height(), 1e-6);
    EXPECT_NEAR(picture->alpha(), 0.6, 1e-9);
    EXPECT_NEAR(picture->y() + picture->height() / 2, target->y() + target->height() / 2, 1e-6);
    driver->wait(0.6);
    EXPECT_NEAR(picture->width(), target->width(), 1e-6);
    // Height is compared with the cell's width, not its height: the marker ends as a square, still
    // centred on the cell.
    EXPECT_NEAR(picture->height(), target->width(), 1e-6);
    EXPECT_GT(picture->alpha(), 0.9);
    EXPECT_NEAR(picture->y() + picture->height() / 2, target->y() + target->height() / 2, 1e-6);
}

} // namespace
} // namespace vaelgrim::worldtest
