// The wiring: what one screen opens of another, which neither knows.
#include "capital/CapitalWorld.h"

#include "capital/TCapital.h"
#include "game/installGame.h"
#include "lifecycle/TGameMenu.h"
#include "mapscreen/MapScreenHooks.h"
#include "mapscreen/THelp.h"
#include "world/interfaces/MapScreens.h"

namespace vaelgrim::test {
namespace {

// The hooks are static and outlive a test, so TearDown clears them before the world goes;
// otherwise a later test would meet the links installed here.
class InstallGameTest : public CapitalWorld {
protected:
    void TearDown() override {
        MapScreenHooks::reset();
        TGameMenu::helpScreenFactory = nullptr;
        CapitalWorld::TearDown();
    }
};

TEST_F(InstallGameTest, TheMapScreensOpenTheHubAndTheMenuTheHelpThroughTheirHooks) {
    // Both links start empty, so finding them set below proves that installScreenLinks did it.
    MapScreenHooks::reset();
    TGameMenu::helpScreenFactory = nullptr;
    installScreenLinks();
    ASSERT_TRUE(MapScreenHooks::capital);
    auto made = std::dynamic_pointer_cast<TCapital>(MapScreenHooks::capital(*map));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "Capital");
    EXPECT_FALSE(made->parent()); // the caller puts it on the stage
    // Making the capital screen already hides the map, even though the new screen has no parent
    // yet.
    EXPECT_FALSE(map->visible());
    ASSERT_TRUE(TGameMenu::helpScreenFactory);
    EXPECT_TRUE(std::dynamic_pointer_cast<THelp>(TGameMenu::helpScreenFactory()));
}

} // namespace
} // namespace vaelgrim::test
