// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the grail map, the workshop,
// the alchemy and the reveal with the shipped pictures and fonts, at 1280x720 and
// 1920x1080 in English and Russian, into DIR. Skipped otherwise.
#include "CapitalShots.h"
#include "CraftWorld.h"

#include "capital/TCapitalAlchemy.h"
#include "capital/TCapitalWorkshop.h"
#include "capital/TGraal.h"
#include "kit/asButton.h"

#include <SDL.h>

#include <cmath>

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

class CraftScreensShots : public CapitalShots<CraftWorld> {
protected:
    void SetUp() override {
        CapitalShots::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so this one has to stop by
        // itself before it touches a world that was not set up.
        if (out.empty()) return;
        loadPictures({"Objects", "Surface", "Other", "Capital", "Icons/Wear"});
        useShippedColours();
    }
    void useSize(int w, int h, const std::string& language) {
        // Goes first: it empties the stage and settles the scale that the cell size below is
        // worked out from.
        useScreen(w, h, language);
        newHub();
        // The field at this screen's cell size.
        const int cs = static_cast<int>(std::round(128 * mainRoot::gScale));
        // A gScale of 1.5 gives cells of 192 pixels.
        map->field = std::make_shared<Field>(4, 3, cs, true);
        map->field->create();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) {
                auto cl = map->field->cellAt(c, r);
                // IDs run along the rows from 1: column 2 of row 1 is 1 * 4 + 2 + 1 = 7, the cell
                // whose surface the test changes.
                cl->ID = r * 4 + c + 1;
                cl->decor = false;
                cl->map = map.get();
            }
        map->userCity->capital = map->field->cellAt(0, 0);
    }
    void shot(const std::string& name) {
        driver->frames(2);
        picture(name, 0x1A1A1A);
    }
};

TEST_F(CraftScreensShots, AllScreens) {
    SDL_Init(SDL_INIT_VIDEO);
    run("insert into Map_Treasures (CellID, ObjectID) values (6, null)");
    run("update Cells set PrevSurfaceMainID = 5, SurfaceMainID = 4 where ID = 7");
    for (const auto& [w, h, language] : kShotScreens) {
        SCOPED_TRACE(tag);
        useSize(w, h, language);
        // The passes share one database, so pieces left by the pass before are removed; otherwise
        // the five-piece picture would show all six.
        run("delete from City_Objects where ObjectID in (122, 126, 127, 128, 129, 130, 131)");
        map->hero->hasGrailMap = false;
        // Objects 126 to 130, five of the six; 131 follows after the first picture.
        for (int i = 0; i < 5; ++i)
            store(126 + i, 1, 4);
        setStock(7, 3500);
        openStacked<TGraal>("Map");
        shot("grail-5");
        store(131, 1, 4);
        auto g = openStacked<TGraal>("Map");
        shot("grail-6");
        clickOn(g->createButton);
        driver->wait(2.0);
        shot("grail-making");
        // Makes seven seconds since the click, against two for the picture before.
        driver->wait(5.0);
        shot("grail-made");
        openStacked<TGraal>("Map");
        shot("grail-reopened");

        setLevel(5, 3);
        setStock(1, 30);
        setStock(8, 60);
        auto ws = openStacked<TCapitalWorkshop>("Workshop");
        shot("workshop");
        clickOn(ws->stuffCards[2]);
        driver->wait(0.4);
        clickOn(ws->qualityCards[1]);
        driver->wait(0.4);
        shot("workshop-order");
        clickOn(ws->createButton);
        driver->wait(0.6);
        shot("reveal-growing");
        driver->wait(2.5);
        shot("reveal-equipment");
        // The point lies in the margin, outside the stacked card, whose corner is at 10 * gScale.
        driver->click({5, 5});
        clickOn(ws->pageCard);
        driver->wait(0.4);
        // Guarded, so that the picture is still drawn when nothing is in progress.
        if (!ws->inProgressCards.empty()) clickOn(ws->inProgressCards[0]);
        driver->wait(0.4);
        shot("workshop-inprogress");

        setLevel(13, 4);
        store(76, 4);
        store(78, 2);
        setStock(7, 20);
        auto al = openStacked<TCapitalAlchemy>("Alchemy");
        clickOn(al->stuffCards[0]);
        driver->wait(0.4);
        clickOn(al->qualityCards[1]);
        driver->wait(0.4);
        shot("alchemy-order");
        clickOn(al->createButton);
        driver->wait(3.0);
        shot("reveal-potion");
        driver->click({5, 5});
        // Drops the screens while their textures are still loaded, as TearDown clears the textures
        // before it empties the stage.
        stage->removeChildren();
    }
}

} // namespace
