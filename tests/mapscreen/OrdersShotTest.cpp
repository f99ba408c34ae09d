// Pictures of the order windows for looking at, written only when asked for:
//   VAELGRIM_SHOTS=/tmp/shots ctest -R OrdersShot
#include "MapShots.h"
#include "OrdersFixture.h"

#include "mapscreen/TSquadDragMenu.h"

namespace vaelgrim::mapscreentest {
namespace {

using OrdersShot = MapShots<OrdersFixture>;

// Takes each screen through the order windows one after another, closing one before the next opens
// so that no picture shows two of them. Nothing is compared here; the result is the set of
// pictures.
TEST_F(OrdersShot, OrderWindowsInBothLanguagesAtTwoSizes) {
    eachScreen([&](const test::ShotScreen& s) {
        // Squad 2 stands on (6, 7) but is two days from (8, 6), so that cell can later show a
        // squad on the road. Cell (8, 8) gets two guarded objects, one with guards of 10 and 20,
        // one with a single guard of 100.
        openWith(Army::squad(1, "Bone guard", 7, 7, 2, 4, 0, 40) + Army::squad(2, "Diggers", 6, 7, 4, 1, 5, 20) +
                     Army::guarded(1, 8, 8, 8, {10, 20}) + Army::guarded(2, 9, 8, 8, {100}) +
                     std::vector<std::string>{
                         "update City_UnitSquads set Goal = 2, InWay = 2, TargetCellID = " +
                             std::to_string(TestWorld::idOf(8, 6)) + " where ID = 2",
                         "insert into Map_Buildings (CellID, BuildingsID, Level) values (" +
                             std::to_string(TestWorld::idOf(6, 7)) + ", 1, 1)"},
                 s.w, s.h, s.language);
        // The skills are set before the windows open, since a window decides at opening which
        // cards and spells it offers.
        setSkill(7, 1, 25);
        setSkill(8, 1, 12);
        setSkill(9, 1, 3);
        setSkill(10, 1, 5);
        auto renderer = Renderer::createHeadless(s.w, s.h);
        // Language and width keep the pictures of different screens apart: an English screen 1280
        // wide gives chooser-English-1280.png.
        const std::string tail = std::string("-") + s.language + "-" + std::to_string(s.w) + ".png";
        auto shoot = [&](const std::string& name) {
            // The wait lets opening animations and fades run on before the picture is taken.
            driver->wait(1.2);
            settle();
            picture(*renderer, name + tail);
        };
        auto chooser = openOn<TSelectCard>(8, 8, 0);
        clickCardAt(*chooser, false);
        shoot("chooser");
        chooser->onClose();
        auto report = openOn<TForeignCellInfo>(8, 8);
        shoot("foreign");
        report->onClose();
        auto annex = openOn<TForeignCellInfo>(6, 6);
        shoot("annex");
        annex->onClose();
        auto own = openOn<TOwnCellData>(6, 7);
        clickOn(own->slots[3]);
        // A cell may have no building to offer, so the list is tested before its first entry is
        // used.
        if (!own->avBuildings.empty()) clickOn(own->avBuildings[0]);
        shoot("own");
        own->onClose();
        auto demolished = openOn<TOwnCellData>(6, 7);
        for (auto& slot : demolished->slots)
            if (slot->name() == "Slot1") clickOn(slot);
        demolished->onAction(2);
        shoot("demolished");
        demolished->onClose();
        auto road = openOn<TForeignCellInfo>(8, 6);
        shoot("road");
        road->onClose();
        clickOn(panel().card("ShowSquads"));
        shoot("overlay");
        // The menu works on the selected cell, so (8, 8) is selected before it is built.
        if (auto* o = SquadOverlay::of(*map); o && !o->squads.empty()) {
            map->selectedCell = cellAt(8, 8);
            stage->addChild(std::make_shared<TSquadDragMenu>(*map, o->squads[0]));
            shoot("dragmenu");
        }
    });
}

} // namespace
} // namespace vaelgrim::mapscreentest
