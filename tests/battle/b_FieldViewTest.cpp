/*
 * Plays small battles and checks how they are drawn. The simulation counts in cells of 30 units
 * whatever the drawn cell size, and the view scales those positions when it is synced. Views are
 * built from the simulation's grid, shown once the fighters are placed, and then follow health
 * changes by themselves, while moved coordinates reach the sprites through sync. Cosmetic choices
 * draw from a stream of their own, so looking at a battle cannot change its outcome.
 */
#include "BattleTestSupport.h"

#include "battle/BattleSimulation.h"
#include "battle/b_BloodSplash.h"
#include "battle/b_FieldView.h"
#include "battle/b_UnitSprite.h"
#include "platform/app/Renderer.h"
#include "platform/core/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace vaelgrim;
using vaelgrim::test::fighterAt;
using vaelgrim::test::ScriptedDraws;

namespace {

struct FieldViewTest : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(1920, 1080);
    // The texture store is global, so the pictures are registered before a test builds its view
    // and cleared again in TearDown.
    void SetUp() override {
        mainRoot::Textures.groupOrCreate("Units").set("1", BitmapData::create(64, 64, 0xFF00AA00));
        mainRoot::Textures.groupOrCreate("Units").set("18", BitmapData::create(64, 64, 0xFFAA0000));
        mainRoot::Textures.groupOrCreate("Other").set("Blood", BitmapData::create(40, 40, 0xFFCC0000));
        mainRoot::Textures.groupOrCreate("Surface").set("1", BitmapData::create(50, 50, 0xFF336633));
    }
    void TearDown() override { mainRoot::Textures.clear(); }
    // Steps the stage by thirtieths of a second until the time is covered: 0.7 seconds takes at
    // least 21 steps.
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) stage->advanceFrame(1.0 / 30);
    }
};

TEST_F(FieldViewTest, DecorationsDrawFromTheLooksStreamAndNoneOnTheDemonsLand) {
    CosmeticDraws looks(5);
    b_Field plain(1, 21, 12), demon(3, 21, 12);
    Random::instance().seed(40);
    // The first number after seed 40 is noted and the seed set again. If building the views drew
    // even once from this generator, the last check would get a later number.
    const double next = Random::instance().uniform();
    Random::instance().seed(40);
    b_FieldView a(plain, looks), b(demon, looks);
    EXPECT_GT(a.decorations(), 0);
    // Fewer than half of the 252 cells, so under 126, may carry a decoration.
    EXPECT_LT(a.decorations(), 21 * 12 / 2);
    EXPECT_EQ(b.decorations(), 0);
    EXPECT_EQ(Random::instance().uniform(), next) << "the rules' stream was not touched";
}

TEST_F(FieldViewTest, FightersAreDrawnToTheDrawnCellSizeAndStayOnTheField) {
    for (int cellSize : {30, 45, 22}) {
        SCOPED_TRACE(cellSize);
        ScriptedDraws draws;
        CosmeticDraws looks(1);
        BattleSimulation sim(1, 21, 12, draws, cellSize);
        // Column 20, row 11 is the last cell of a 21 by 12 grid, where a scaling error would push
        // the sprite over the edge.
        b_Unit& corner = fighterAt(sim, draws, 0, 20, 11, {{1, 10}});
        fighterAt(sim, draws, 1, 0, 0, {{1, 10}});
        auto view = stage->addChild(std::make_shared<b_FieldView>(sim._grid, looks));
        view->show(sim);
        auto sprite = view->spriteOf(corner);
        ASSERT_TRUE(sprite);
        EXPECT_DOUBLE_EQ(sprite->x(), 20 * cellSize);
        EXPECT_DOUBLE_EQ(sprite->y(), 11 * cellSize);
        EXPECT_LE(sprite->x() + cellSize, 21.0 * cellSize);
        EXPECT_LE(sprite->y() + cellSize, 12.0 * cellSize);

        // Half-way to the next cell, the sprite is half-way in drawn pixels too.
        corner.x -= 15;
        // The centre of column 20 is 615. Moved back by 15 it is 600, and less the half cell of 15
        // that makes 585 / 30 = 19.5 cells.
        view->sync();
        EXPECT_DOUBLE_EQ(sprite->x(), 19.5 * cellSize);
        // The stage serves all three rounds but each simulation ends with its own, so the view
        // leaves the stage first.
        stage->removeChild(view.get());
    }
}

TEST_F(FieldViewTest, SplashesGrowToACellAroundTheFighterAndTheOldestGo) {
    ScriptedDraws draws;
    CosmeticDraws looks(3);
    BattleSimulation sim(1, 21, 12, draws, 45);
    b_Unit& undead = fighterAt(sim, draws, 0, 10, 5, {{1, 100}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 2, 2, {{1, 100}});
    auto view = stage->addChild(std::make_shared<b_FieldView>(sim._grid, looks));
    view->show(sim);
    sim.start();
    enemy.HealthPoints(90);
    ASSERT_EQ(view->blood().size(), 1u);
    auto splash = view->blood().front();
    EXPECT_EQ(splash->width(), 0);
    // Turns the centre into the drawn corner of the cell: column 2 has its centre at 75, and (75 -
    // 15) * 1.5 = 90, which is 2 * 45.
    const double px = (enemy.x - 15) * 1.5, py = (enemy.y - 15) * 1.5;
    EXPECT_GE(splash->targetX(), px - 45);
    EXPECT_LE(splash->targetX(), px + 45);
    EXPECT_GE(splash->targetY(), py - 45);
    EXPECT_LE(splash->targetY(), py + 45);
    EXPECT_EQ(view->getChildIndex(view->spriteOf(enemy).get()), view->numChildren() - 1) << "the fighter is raised";
    frames(0.7);
    EXPECT_NEAR(splash->width(), 45, 1e-9);
    EXPECT_NEAR(splash->height(), 45, 1e-9);
    EXPECT_NEAR(splash->x(), splash->targetX(), 1e-9);

    // Assigning health splashes even when the value stays at 100, so these 30 come on top of the
    // first splash and push it out of the capped list.
    for (int i = 0; i < 30; ++i) undead.HealthPoints(100 - i);
    view->sync();
    EXPECT_EQ(view->blood().size(), b_FieldView::maxBlood);
    EXPECT_NE(view->blood().front(), splash);
}

TEST_F(FieldViewTest, AFallenFighterLeavesTheFieldAndTheScreenStillHears) {
    struct Screen : BattleObserver {
        int fell = 0, assigned = 0;
        void fighterFell(b_Unit&) override { ++fell; }
        void healthAssigned(b_Unit&) override { ++assigned; }
    } screen;
    ScriptedDraws draws;
    CosmeticDraws looks(3);
    BattleSimulation sim(1, 21, 12, draws);
    sim.observer = &screen;
    fighterAt(sim, draws, 0, 10, 5, {{1, 100}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 2, 2, {{1, 100}});
    b_FieldView view(sim._grid, looks);
    view.show(sim);
    sim.start();
    enemy.HealthPoints(0);
    EXPECT_FALSE(view.spriteOf(enemy)->visible());
    EXPECT_EQ(screen.fell, 1);
    // A deadly assignment is still reported as an assignment, next to the fall.
    EXPECT_EQ(screen.assigned, 1);
    EXPECT_TRUE(sim.isOver);
}

// The field's glow belongs to the ground, which never changes: fighters walking and
// blood flying over it are drawn from what was rasterized once, and the glow still
// darkens the light around the field.
TEST_F(FieldViewTest, MovingFightersAndBloodRasterizeNothingAgainAndTheGlowStays) {
    ScriptedDraws draws;
    CosmeticDraws looks(3);
    BattleSimulation sim(1, 21, 12, draws, 30);
    b_Unit& undead = fighterAt(sim, draws, 0, 10, 5, {{1, 100}});
    b_Unit& enemy = fighterAt(sim, draws, 1, 2, 2, {{1, 100}});
    auto view = stage->addChild(std::make_shared<b_FieldView>(sim._grid, looks));
    view->setX(100);
    view->setY(100);
    view->show(sim);
    sim.start();
    EXPECT_TRUE(view->filters().empty()) << "the moving children are outside any filter";
    EXPECT_FALSE(view->ground().filters().empty());

    auto renderer = Renderer::createHeadless(1920, 1080);
    renderer->render(*stage, 0xFFFFFF);
    // Counted after a first render, which has to rasterize everything once. From here the number
    // must stand still.
    const auto rasterized = renderer->stats().rasterizations;
    for (int f = 0; f < 40; ++f) {
        undead.x -= 0.7, undead.y += 0.3, enemy.x += 1.3;
        // Hits land on frames 0, 5, 10 and so on to 35, which gives the 8 splashes expected below.
        if (f % 5 == 0) enemy.HealthPoints(enemy.HealthPoints() - 1);
        view->sync();
        stage->advanceFrame(1.0 / 30);
        renderer->render(*stage, 0xFFFFFF);
    }
    EXPECT_EQ(view->blood().size(), 8u);
    EXPECT_EQ(renderer->stats().rasterizations, rasterized);

    // One pixel, 2 to the right of the field's edge at 730 and half-way down its height.
    SDL_Rect outside{100 + 21 * 30 + 2, 100 + 6 * 30, 1, 1};
    std::uint32_t p = 0;
    SDL_RenderReadPixels(renderer->sdlRenderer(), &outside, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    // The lowest byte of ARGB8888 is blue. The white background would give 0xFF, so a lower value
    // means that the glow darkened it.
    EXPECT_LT(p & 0xFF, 0xC0) << "the glow shows beside the field";
    stage->removeChild(view.get());
}

} // namespace
