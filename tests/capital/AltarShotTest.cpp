// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the altar's upgrade mode after a
// bone went back and the infirmary before and after an undead is chosen, with the
// shipped pictures at 1280x720 and 1920x1080 in English and Russian, into DIR.
#include "capital/CapitalScreenWorld.h"
#include "capital/CapitalShots.h"
#include "capital/TAltarOfDarkness.h"

#include <SDL.h>

namespace vaelgrim::test {
namespace {

class AltarShots : public CapitalShots<CapitalScreenWorld> {
protected:
    void SetUp() override {
        CapitalShots::SetUp();
        if (out.empty()) return;
        loadPictures({"Capital", "Icons", "Objects", "Units"});
        useShippedColours();
        storeSkeleton();
    }
    void shot(const std::string& name) {
        driver->wait(0.7);
        picture(name, 0x202020);
    }
    int rowOf(TAltarOfDarkness& altar, int kind) {
        for (std::size_t i = 0; i < altar.available.size(); ++i)
            if (altar.available[i].ObjectID == kind) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(AltarShots, UpgradeAndInfirmary) {
    SDL_Init(SDL_INIT_VIDEO);
    for (const auto& [w, h, language] : kShotScreens) {
        SCOPED_TRACE(tag);
        useScreen(w, h, language);
        newHub();
        auto altar = openStacked<TAltarOfDarkness>("Altar", 0);
        driver->wait(0.3);
        clickOn(altar->menuCards[0]);
        if (!altar->units.empty()) {
            altar->onSelectUnit(0);
            altar->pick(rowOf(*altar, 55));
            altar->putBack(0);
        }
        shot("altar-upgrade");
        auto infirmary = openStacked<TAltarOfDarkness>("Infirmary", 1);
        shot("infirmary");
        if (!infirmary->units.empty()) infirmary->onSelectUnit(0);
        shot("infirmary-unit");
        stage->removeChildren();
    }
}

} // namespace
} // namespace vaelgrim::test
