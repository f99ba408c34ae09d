// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the capital hub and the army
// screen with the shipped pictures at 1280x720 and 1920x1080 in English and Russian,
// into DIR. Skipped otherwise.
#include "capital/CapitalShots.h"
#include "capital/CapitalWorld.h"

#include <SDL.h>

namespace vaelgrim::test {
namespace {

class CapitalScreenshots : public CapitalShots<CapitalWorld> {
protected:
    void SetUp() override {
        CapitalShots::SetUp();
        if (out.empty()) return;
        loadPictures({"Capital", "Icons", "Objects", "Units"});
        // Qualities 2 to 4 get distinct colours, so the objects stored below can be told apart in
        // the pictures.
        map->qualities[2].Color = 0x33AA33;
        map->qualities[3].Color = 0x3366CC;
        map->qualities[4].Color = 0xAA33CC;
        map->built = {{5, 1}, {6, 1}, {7, 1}, {13, 1}};
        // The remainder spreads the objects over qualities 1 to 4: object 20 gets 1, object 17
        // gets 2, object 14 gets 3 and object 31 gets 4.
        for (int o : {14, 17, 21, 25, 31, 35, 45, 51, 20, 13})
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (" + std::to_string(o) +
                ", 1, " + std::to_string(1 + o % 4) + ")");
        for (int i = 0; i < 3; ++i)
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (73, 1, 1)");
        run("insert into City_UnitSquads (Title, CityID, CellID, Goal, TargetCellID, InWay) values"
            " ('Night Watch', 1, 1, 0, 6, 2)");
        run("insert into City_Units (UnitID, CityID, QualityID) values (1, 1, 1)");
        run("update Hero_Skills set Level = 1 where ID = 5");
        // Comes after the skill was raised in the table, so that the hero's data is filled with
        // the new level.
        map->hero->fillData();
        run("update City_Resources set Quantity = 80 where ObjectID = 7");
        panel->updateTitles();
        panel->Day = 95;
    }
    void shot(const std::string& name) {
        // Gives movement on the screen 0.7 seconds to finish before the picture is taken.
        driver->wait(0.7);
        picture(name, 0x202020);
    }
};

TEST_F(CapitalScreenshots, HubAndArmy) {
    SDL_Init(SDL_INIT_VIDEO);
    for (const auto& [w, h, language] : kShotScreens) {
        // The size and language are set before the hub is opened, as it is built for them.
        useScreen(w, h, language);
        mainRoot::DBVersion = 900300;
        openHub();
        shot("capital-hub");
        clickOn("Type1");
        army = std::dynamic_pointer_cast<TCapitalUnits>(hub->cData);
        // The steps below go through this pointer, so the test stops here if the click opened some
        // other screen.
        ASSERT_TRUE(army);
        shot("capital-army");
        clickOn(squadCard("Grave Guard"));
        clickOn(unitCard(1));
        shot("capital-army-undead");
        // The button stays pressed while the picture is taken, which shows the object in mid-drag.
        // At 1280x720 the pointer stands at 768, 504, and the release is at the same point.
        driver->press(centre(army->storage->buttonOf(army->storage->storage[0].front()->ID)));
        driver->move({w * 0.6, h * 0.7});
        shot("capital-army-drag");
        driver->release({w * 0.6, h * 0.7});
        clickOn("sqButton1");
        shot("capital-army-potions");
        clickOn("sqButton2");
        shot("capital-army-spell");
        // The squad inserted in SetUp with InWay at 2, which lets the artifacts be drawn for a
        // second squad.
        clickOn(squadCard("Night Watch"));
        clickOn("sqButton0");
        clickOn("ObjectType1");
        shot("capital-army-artifacts");
        // Leaves the army screen first. Then both the stage and the fixture let go of the hub, and
        // the next round opens a fresh one.
        hub->onSelectMenu(1);
        stage->removeChild(hub.get());
        hub.reset();
    }
}

} // namespace
} // namespace vaelgrim::test
