/*
 * Checks the squad markers that a click on the ShowSquads card lays over the map, and the orders
 * given by dragging them. The tests share a small army whose rows go into the database before the
 * map opens. A press on the card fills the overlay with markers and routes, a drag from a marker
 * to a cell opens the order menu, and a click on a menu card writes the order to the squad's row.
 * Tests that go through the overlay must click the card first, because markers exist from then
 * until the second click.
 */
#include "OrdersFixture.h"

#include "mapscreen/TSquadDragMenu.h"
#include "mapscreen/TSquadInfo.h"
#include "platform/display/MouseEvent.h"

namespace vaelgrim::mapscreentest {
namespace {

using SquadOverlayTest = OrdersFixture;

// A squad with power on the capital and one on (6,7) marching to (8,8); one without undead.
std::vector<std::string> army() {
    // Squad 1 has speed 2 and no scouting; squad 2 has speed 2, scouting 3 and 30 hit points.
    // Squad 3 has a row but no units, hence no power. Its cell 1 is the capital's, so it shares
    // (7, 7) with squad 1.
    return Army::squad(1, "Idle", 7, 7, 2, 0, 0) + Army::squad(2, "Marching", 6, 7, 2, 3, 0, 30) +
           std::vector<std::string>{"update City_UnitSquads set Goal = 2, InWay = 2, TargetCellID = " +
                                        std::to_string(TestWorld::idOf(8, 8)) + " where ID = 2",
                                    "insert into City_UnitSquads (ID, Title, CityID, CellID) values (3, 'Empty', 1, 1)"};
}

// Dereferences the result at once, so the map must already have its overlay.
SquadOverlay& overlay(MapScreenFixture&, Map& map) { return *SquadOverlay::of(map); }

// Finds a marker by squad ID, because its place in the list need not match the ID. Returns null if
// the squad has no marker, as for squad 3.
std::shared_ptr<SquadMarker> markerOf(SquadOverlay& o, int squad) {
    for (auto& m : o.squads)
        if (m->data["UnitSquadID"].asInt() == squad) return m;
    return nullptr;
}

// Goes through one full round of the card: the first click shows everything, the second takes it
// away, including the squad window opened in between.
TEST_F(SquadOverlayTest, MarkersRoutesAndLegendForSquadsWithPower) {
    openWith(army());
    clickOn(panel().card("ShowSquads"));
    SquadOverlay& o = overlay(*this, *map);
    // Two of three squads count, since the empty one has no power. This must stop the test on
    // failure, as the next lines index both markers.
    ASSERT_EQ(o.squads.size(), 2u);
    EXPECT_EQ(o.squads[0]->sp->name(), "DragSquad0");
    EXPECT_EQ(o.squads[1]->sp->name(), "DragSquad1");
    // The marker hangs on the field and not on the stage, so it moves with the map.
    EXPECT_EQ(o.squads[0]->sp->parent(), static_cast<DisplayObjectContainer*>(map->field.get()));
    EXPECT_EQ(o.arrows.size(), 1u) << "only the marching squad has a route";
    ASSERT_TRUE(stage->getChildByName("SquadLegend"));
    EXPECT_TRUE(markerOf(o, 1)->sp->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(markerOf(o, 2)->sp->hasEventListener(MouseEvent::MOUSE_DOWN)) << "a squad with a goal is not dragged";
    EXPECT_TRUE(markerOf(o, 2)->sp->hasEventListener(MouseEvent::CLICK));
    // A click on a marker lists the squads of the cell, weakest first.
    o.onSquadClick(*markerOf(o, 1));
    // The map holds the window by a more general type; a failed cast gives null and ends the test
    // here.
    auto info = std::dynamic_pointer_cast<TSquadInfo>(map->squadInfo);
    ASSERT_TRUE(info && info->parent());
    // Squad 2 is missing from the rows because it stands on (6, 7), not on the capital.
    ASSERT_EQ(info->rows.size(), 2u);
    EXPECT_EQ(info->rows[0]["Title"].asString(), "Empty");
    EXPECT_EQ(info->rows[1]["Title"].asString(), "Idle");
    info->onSelectSquad(1);
    EXPECT_EQ(info->caption->text(), "Idle");
    clickOn(panel().card("ShowSquads"));
    EXPECT_TRUE(o.squads.empty());
    EXPECT_FALSE(stage->getChildByName("SquadLegend"));
    EXPECT_FALSE(map->field->getChildByName("DragSquad0"));
    EXPECT_FALSE(info->parent());
}

TEST_F(SquadOverlayTest, NoSquadWithPowerShowsNothing) {
    openWith({"insert into City_UnitSquads (ID, Title, CityID, CellID) values (3, 'Empty', 1, 1)"});
    clickOn(panel().card("ShowSquads"));
    EXPECT_TRUE(overlay(*this, *map).squads.empty());
    EXPECT_FALSE(stage->getChildByName("SquadLegend"));
    EXPECT_EQ((*panel().card("ShowSquads")->UserData)["Mode"].asInt(), 1);
}

// Builds menus directly from squad rows, without overlay or stage, as the entries are ready once
// the constructor is done. On (10, 10) the squad with scouting 3 may explore and the one with
// scouting 0 may not, while on (8, 8) both may fight.
TEST_F(SquadOverlayTest, TheMenuOffersWhatTheCellAndTheSquadAllow) {
    openWith(army());
    auto idle = std::make_shared<SquadMarker>();
    idle->data = mainRoot::DBConnection.execute("select * from selectUndeadSquadInfo where UnitSquadID = 1").first();
    auto scout = std::make_shared<SquadMarker>();
    scout->data = mainRoot::DBConnection.execute("select * from selectUndeadSquadInfo where UnitSquadID = 2").first();
    struct Case {
        int col, row;
        std::shared_ptr<SquadMarker> squad;
        std::vector<std::string> entries;
    } cases[] = {
        {10, 10, scout, {"move", "explore", "return"}},
        {10, 10, idle, {"move", "return"}},
        {8, 7, scout, {"move", "return"}},
        {8, 8, idle, {"move", "fight", "return"}},
        {8, 8, scout, {"move", "explore", "fight", "return"}},
        {6, 6, scout, {"move", "fight", "return"}},
    };
    for (const Case& c : cases) {
        // The menu takes its cell from the map's selection, so this must come before it is
        // constructed.
        map->selectedCell = cellAt(c.col, c.row);
        EXPECT_EQ(TSquadDragMenu(*map, c.squad).entries, c.entries) << c.col << "," << c.row;
    }
}

TEST_F(SquadOverlayTest, DroppingAMarkerGivesTheOrder) {
    openWith(army());
    clickOn(panel().card("ShowSquads"));
    SquadOverlay& o = overlay(*this, *map);
    auto idle = markerOf(o, 1);
    ASSERT_TRUE(idle);
    // Both drags start from this point, so the second works only if the first has put the marker
    // back.
    const Point home = *driver->centreOf(*idle->sp);
    // Onto the decoration ring: no cell, no menu, back home.
    const Point ring = *driver->centreOf(*cellAt(3, 7));
    driver->drag(home, {{home.x - 20, home.y}, ring, ring});
    EXPECT_FALSE(map->selectedCell);
    EXPECT_FALSE(stage->getChildByName("SquadDragMenu"));
    EXPECT_EQ(idle->sp->x(), cellAt(7, 7)->x());
    EXPECT_EQ(o.arrows[0]->parent(), static_cast<DisplayObjectContainer*>(map->field.get())) << "the routes return";
    // Onto (8,8): the menu; "move" writes goal 2 with its days.
    const Point target = *driver->centreOf(*cellAt(8, 8));
    driver->drag(home, {{home.x + 20, home.y}, target, target});
    EXPECT_EQ(map->selectedCell, cellAt(8, 8));
    auto menu = stage->getChildByName<TSquadDragMenu>("SquadDragMenu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->entries, (std::vector<std::string>{"move", "fight", "return"}));
    // Cards follow the order of the entries, so the first one is "move".
    clickOn(menu->cards[0]);
    const Record row = squadRow(1);
    EXPECT_EQ(row["Goal"].asInt(), 2);
    EXPECT_EQ(row["InWay"].asInt(), 2);
    EXPECT_EQ(row["TargetCellID"].asInt(), TestWorld::idOf(8, 8));
    EXPECT_FALSE(stage->getChildByName("SquadDragMenu"));
    // With a goal the squad can no longer be dragged, and its new route joins that of squad 2,
    // which makes two.
    EXPECT_FALSE(idle->sp->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_EQ(o.arrows.size(), 2u);
}

// One unit that is ready only after 2 days joins squad 1. The ready undead still gives the squad
// power and thus a marker, but the same drag to (8, 8) that opens a menu for a ready squad opens
// none here.
TEST_F(SquadOverlayTest, ASquadStillInTrainingGetsNoMenu) {
    openWith(army() + std::vector<std::string>{"insert into City_Units (ID, UnitID, CityID, UnitSquadID, ReadyAfter) "
                                               "values (3001, 1, 1, 1, 2)"});
    clickOn(panel().card("ShowSquads"));
    SquadOverlay& o = overlay(*this, *map);
    auto idle = markerOf(o, 1);
    ASSERT_TRUE(idle);
    const Point home = *driver->centreOf(*idle->sp);
    const Point target = *driver->centreOf(*cellAt(8, 8));
    driver->drag(home, {{home.x + 20, home.y}, target, target});
    EXPECT_FALSE(stage->getChildByName("SquadDragMenu"));
}

} // namespace
} // namespace vaelgrim::mapscreentest
