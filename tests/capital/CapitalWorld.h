/*
 * Gives tests the hub as a player meets it: openHub puts the real hub on the stage, and openArmy
 * goes on to the army screen by clicking its card. Clicks and drags are aimed at an object's
 * centre and sent through the one driver. hub stays null until openHub runs, and squadCard and
 * unitCard need openArmy first, since they read army. What the screens ask for through MapScreens
 * ends up in infos, titles and hints.
 */
#pragma once

// The capital screens on the small fixture world, headless: the rules world with its
// field, a pointer driver, and fakes that record the info windows and the hints asked for.
#include "capital/ItemButton.h"
#include "capital/SquadCard.h"
#include "capital/TCapital.h"
#include "capital/TCapitalStorage.h"
#include "capital/TCapitalUnits.h"
#include "capital/TCapitalUnitsEquipment.h"
#include "capital/UndeadCard.h"
#include "kit/Events.h"
#include "platform/app/DisplayDriver.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "world/interfaces/IHelpMessage.h"
#include "world/RulesWorld.h"

#include <string>
#include <vector>

namespace vaelgrim::test {

class CapitalWorld : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        buildField();
        driver = std::make_unique<DisplayDriver>(stage);
        mainRoot::DBVersion = 900400;
        // Description and title are pushed together, so infos[i] and titles[i] belong to the same
        // request. The null return means no window object is handed back.
        MapScreens::infoWindow = [this](const InfoWindowRecord& r) -> std::shared_ptr<DisplayObject> {
            infos.push_back(r.description);
            titles.push_back(r.title);
            return nullptr;
        };
        // Only the ID is filled in, enough for these hints to be found in map->help.
        for (int id : {2, 4, 6, 7, 8, 9, 10, 11}) {
            HintRecord h;
            h.ID = id;
            map->help[id] = h;
        }
        MapScreens::helpMessage = [this](Map&, int id) -> std::shared_ptr<IHelpMessage> {
            hints.push_back(id);
            return nullptr;
        };
    }
    void TearDown() override {
        // The open screen is freed while the hub and the stage still exist. Both checks matter, as
        // a test may end without a hub or with no screen open.
        if (hub && hub->cData) hub->cData->free();
        hub.reset();
        stage->removeChildren();
        driver.reset();
        RulesWorld::TearDown();
    }

    // The hub on the stage with its cards in place.
    void openHub() {
        hub = TCapital::open();
        ASSERT_TRUE(hub);
        driver->wait(0.3);
    }
    // The hub with the army screen open.
    TCapitalUnits& openArmy() {
        openHub();
        clickOn("Type1");
        // The cast gives null when the click opened some other screen, which the check below
        // reports.
        army = std::dynamic_pointer_cast<TCapitalUnits>(hub->cData);
        EXPECT_TRUE(army);
        driver->wait(0.3);
        return *army;
    }

    std::shared_ptr<DisplayObject> find(const std::string& name) { return driver->find(name); }
    Point centre(const std::shared_ptr<DisplayObject>& o) {
        auto p = driver->centreOf(*o);
        EXPECT_TRUE(p) << (o ? o->name() : std::string("null"));
        return p ? *p : Point{};
    }
    void clickOn(const std::string& name) {
        auto o = find(name);
        ASSERT_TRUE(o) << name;
        driver->click(centre(o));
    }
    void clickOn(const std::shared_ptr<DisplayObject>& o) { driver->click(centre(o)); }
    // A real drag: press on `from`, move in a few steps, release over `to`.
    void dragTo(const std::shared_ptr<DisplayObject>& from, Point to) {
        const Point a = centre(from);
        // A halfway point makes it a move and not a jump: from (0, 0) to (100, 40) the pointer
        // passes (50, 20).
        driver->drag(a, {{(a.x + to.x) / 2, (a.y + to.y) / 2}, to});
    }
    void dragTo(const std::shared_ptr<DisplayObject>& from, const std::shared_ptr<DisplayObject>& to) {
        dragTo(from, centre(to));
    }

    std::shared_ptr<SquadCard> squadCard(const std::string& caption) {
        // With equal captions the first card wins; no match gives null.
        for (auto& c : army->squadCards())
            if (c->title() == caption) return c;
        return nullptr;
    }
    std::shared_ptr<UndeadCard> unitCard(int id) {
        return std::dynamic_pointer_cast<UndeadCard>(
            army->units->getChildByName("Unit" + std::to_string(id)));
    }
    std::string text(const std::shared_ptr<TextField>& field) { return field ? field->text() : std::string(); }

    std::unique_ptr<DisplayDriver> driver;
    std::shared_ptr<TCapital> hub;
    std::shared_ptr<TCapitalUnits> army;
    std::vector<std::string> infos, titles;
    std::vector<int> hints;
};

} // namespace vaelgrim::test
