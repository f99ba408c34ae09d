// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the buildings screen, the market
// and the altar's modes with the shipped pictures and texts, at 1280x720 and 1920x1080
// in English and Russian, into DIR. Skipped otherwise.
#include "CapitalScreenWorld.h"
#include "CapitalShots.h"
#include "capital/TAltarOfDarkness.h"
#include "capital/TCapitalBuildings.h"
#include "capital/TMarketplace.h"
#include "kit/TUpDown.h"

#include <SDL.h>

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

class CapitalBuildingsScreenshots : public CapitalShots<CapitalScreenWorld> {
protected:
    void SetUp() override {
        CapitalShots::SetUp();
        // The base SetUp can return early only for itself, so the empty folder is checked again
        // here before the pictures are loaded.
        if (out.empty()) return;
        loadPictures({"Buildings", "Capital", "Icons", "Objects"});
    }

    void screen(int w, int h, const std::string& language) {
        useScreen(w, h, language);
        newHub();
    }
    void shot(const std::string& name) {
        // Lets the stage run for fifteen frames, so that the picture shows the state after the
        // last clicks.
        driver->frames(15);
        picture(name, 0x000000);
    }
    // Finds the row by object kind, as pick takes a row. Callers look it up again before each pick
    // instead of keeping the number, because the list may have changed. A kind that is not listed
    // gives -1.
    int rowOf(TAltarOfDarkness& a, int kind) {
        for (std::size_t i = 0; i < a.available.size(); ++i)
            if (a.available[i].ObjectID == kind) return static_cast<int>(i);
        return -1;
    }
};

} // namespace

TEST_F(CapitalBuildingsScreenshots, AllScreens) {
    SDL_Init(SDL_INIT_VIDEO);
    storeSkeleton();
    // The second set of bones comes without a vitae, so the first call supplies the only one these
    // two add.
    storeSkeleton(false);
    store(3, 4, 2);
    store(55, 1, 2);
    store(37, 1, 2);
    store(39);
    run("update Buildings set DaysLeft = 4 where ID = 2");
    loadBuilt();
    // Set after loadBuilt, which empties the map and fills it from the table. Set earlier, these
    // levels would be lost.
    map->built[7] = 2;
    map->built[6] = 2;
    useShippedColours();
    for (const auto& [w, h, language] : kShotScreens) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(h));
        screen(w, h, language);

        auto b = openStacked<TCapitalBuildings>("Buildings");
        b->select(2);
        shot("buildings");
        b->free();

        auto m = openStacked<TMarketplace>("Market");
        m->chooseSell(1);
        m->chooseBuy(2);
        m->stepper->setValue(21);
        // The handler is called directly after the stepper gets its value.
        m->onStep();
        shot("market");

        auto c = openStacked<TAltarOfDarkness>("Altar");
        shot("altar-choice");
        c->free();
        // Opened anew for each mode, so that no selection from the previous picture is carried
        // over.
        c = openStacked<TAltarOfDarkness>("Altar");
        driver->frames(10);
        c->selectMenu(TAltarOfDarkness::Create);
        for (int i = 0; i < 5; ++i)
            c->pick(rowOf(*c, 3));
        c->pick(rowOf(*c, 55));
        c->onSelectFilter(2);
        c->pick(rowOf(*c, 3));
        shot("altar-create");
        c->free();

        c = openStacked<TAltarOfDarkness>("Altar");
        c->selectMenu(TAltarOfDarkness::Upgrade);
        c->onSelectUnit(0);
        c->pick(rowOf(*c, 54));
        shot("altar-upgrade");
        c->free();

        c = openStacked<TAltarOfDarkness>("Infirmary", 1);
        c->onSelectUnit(0);
        c->pick(rowOf(*c, 3));
        c->pick(rowOf(*c, 11));
        shot("infirmary");
        c->OnCreate();
        driver->wait(0.5);
        shot("infirmary-done");
        c->free();
        // The database outlives the round. Clearing this makes unit 1 available to the infirmary
        // again at the next screen size.
        run("update City_Units set ReadyAfter = null where ID = 1");
    }
    // The warning without a vitae.
    run("update City_Objects set CityID = null where ObjectID = 12");
    // A new hub is built after object 12, the vitae, has left the city. This picture is taken at
    // one size and in one language only.
    screen(1280, 720, "English");
    openStacked<TAltarOfDarkness>("Altar")->selectMenu(TAltarOfDarkness::Create);
    shot("altar-novitae");
}
