/*
 * Plays the placement phase before a battle, in which held-back undead appear as skulls in the
 * potion strip and are dragged onto the field. The tests work through pointer events on the stage,
 * so a skull or button is found by its centre in stage coordinates. Hero skill 1 decides how many
 * undead are held back, and it has to be set and reloaded before the battle is opened. The fight
 * stands still until each skull has a cell and the pause button is clicked; from then on that
 * button only pauses and resumes.
 */
#include "BattleWorld.h"

#include "battle/b_FieldView.h"
#include "kit/asButton.h"
#include "platform/display/ScrollPane.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

struct BattlePlacementTest : BattleWorld {
    void SetUp() override {
        BattleWorld::SetUp();
        // Hero skill 1 at level 3; the mini object's battle has two undead (squad 2 stays home).
        run("update Hero_Skills set Level = 3 where ID = 1");
        // The level was changed by SQL behind the hero's back, so the skills are read again before
        // a battle uses them.
        map->hero->fillSkills();
        run("update City_UnitSquads set CellID = 1 where ID = 2");
    }
    Point centre(const DisplayObject& o) {
        const Rect b = o.getBounds(stage.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Drags a skull from the strip to a point of the stage and lets it go there.
    void drag(const std::shared_ptr<asButton>& skull, Point to) {
        const Point from = centre(*skull);
        stage->pointerMove(from.x, from.y);
        stage->pointerDown(from.x, from.y);
        for (int i = 1; i <= 4; ++i)
            stage->pointerMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        stage->pointerUp(to.x, to.y);
        frames(8); // the skull grows to the cell's size
    }
    // Takes fractions of the field and not cells. On a field of 21 by 12 cells of 30 pixels, (0.6,
    // 0.3) is 378 and 108 pixels from the corner, which is column 12, row 3.
    Point onField(double fx, double fy) {
        const Point o = battle->fieldView->localToGlobal({0, 0});
        const b_Field& f = battle->simulation()._grid;
        return {o.x + fx * f.numCols * f.cellSize, o.y + fy * f.numRows * f.cellSize};
    }
};

TEST_F(BattlePlacementTest, SkullsArePlacedByHandAndThePauseButtonStartsTheFight) {
    open(miniObject());
    // Side 0 is the undead, side 1 the enemy. Skill level 3 would hold back three, but only two
    // undead came, so both are held back.
    ASSERT_EQ(battle->units()[0].size(), 2u);
    ASSERT_EQ(battle->forSelection.size(), 2u) << "one skull per held-back undead";
    ASSERT_EQ(battle->heldBack().size(), 2u);
    ASSERT_TRUE(battle->pauseButton);
    EXPECT_FALSE(battle->pauseButton->visible());
    for (b_Unit* u : battle->heldBack()) EXPECT_FALSE(u->onField);
    EXPECT_EQ(battle->pauseButton->caption(), lang("Buttons", "Button31"));

    // Until the first click the whole battle stands still.
    const double ex = battle->units()[1][0]->x, ey = battle->units()[1][0]->y;
    // Thirty frames would be ample for a walking guard to move, so exact equality afterwards shows
    // that no step was taken.
    frames(30);
    EXPECT_EQ(battle->units()[1][0]->x, ex);
    EXPECT_EQ(battle->units()[1][0]->y, ey);

    drag(battle->forSelection[0], onField(0.6, 0.3));
    b_Cell* first = battle->skullCell(*battle->forSelection[0]);
    ASSERT_TRUE(first) << "placed on the field";
    EXPECT_FALSE(battle->pauseButton->visible()) << "one skull is still in the strip";

    // Dropped off the field, a skull goes back to its place.
    drag(battle->forSelection[1], {5, 5});
    EXPECT_FALSE(battle->skullCell(*battle->forSelection[1]));
    // Going back means being a child of the strip's content again, not merely having no cell.
    EXPECT_EQ(battle->forSelection[1]->parent(), battle->potionStrip->source().get());

    drag(battle->forSelection[1], onField(0.8, 0.5));
    b_Cell* second = battle->skullCell(*battle->forSelection[1]);
    ASSERT_TRUE(second);
    EXPECT_TRUE(battle->pauseButton->visible());
    EXPECT_NEAR(battle->forSelection[1]->width(), battle->simulation()._grid.cellSize, 1);

    // A click on a placed skull takes it back and hides the pause button; placed again.
    const Point c = centre(*battle->forSelection[1]);
    stage->pointerMove(c.x, c.y);
    stage->pointerDown(c.x, c.y);
    stage->pointerUp(c.x, c.y);
    EXPECT_FALSE(battle->pauseButton->visible());
    drag(battle->forSelection[1], onField(0.8, 0.5));
    // Taking the skull back gave up its cell, so the pointer is fetched anew for the comparison
    // with the unit's cell below.
    second = battle->skullCell(*battle->forSelection[1]);
    ASSERT_TRUE(second);
    ASSERT_TRUE(battle->pauseButton->visible());

    // This point serves the later clicks too. The pointer stays over the button, so they need no
    // move before the press.
    const Point p = centre(*battle->pauseButton);
    stage->pointerMove(p.x, p.y);
    stage->pointerDown(p.x, p.y);
    stage->pointerUp(p.x, p.y);
    // Button31 is the caption while the battle stands, Button30 while it runs; UserData carries
    // the same number as the caption.
    EXPECT_EQ(battle->pauseButton->caption(), lang("Buttons", "Button30"));
    EXPECT_EQ(battle->pauseButton->UserData["Button"].asInt(), 30);
    b_Unit& a = *battle->heldBack()[0];
    b_Unit& b = *battle->heldBack()[1];
    EXPECT_TRUE(a.onField);
    EXPECT_EQ(a.cell, first);
    // A unit starts in the middle of its skull's cell: column 12 gives 12 * 30 + 15 = 375.
    EXPECT_DOUBLE_EQ(a.x, first->col * 30 + 15);
    EXPECT_EQ(b.cell, second);
    EXPECT_FALSE(battle->forSelection[0]->parent()) << "the skulls leave the field";
    frames(10);
    EXPECT_TRUE(battle->units()[1][0]->x != ex || battle->units()[1][0]->y != ey) << "the fight runs";

    // The pause button pauses and resumes; the placement is never repeated.
    stage->pointerDown(p.x, p.y);
    stage->pointerUp(p.x, p.y);
    EXPECT_EQ(battle->pauseButton->caption(), lang("Buttons", "Button31"));
    const double ax = a.x, ay = a.y;
    frames(10);
    EXPECT_EQ(a.x, ax);
    EXPECT_EQ(a.y, ay);
    stage->pointerDown(p.x, p.y);
    stage->pointerUp(p.x, p.y);
    EXPECT_EQ(battle->pauseButton->caption(), lang("Buttons", "Button30"));
    frames(10);
    // A unit that has died or whose battle has ended may rightly stand still, so either also
    // counts as running again.
    EXPECT_TRUE(a.x != ax || a.y != ay || a.HealthPoints() <= 0 || battle->isOver()) << "running again";
}

TEST_F(BattlePlacementTest, SkillLevelBeyondTheSquadHoldsBackOnlyWhatThereIs) {
    // Replaces the level 3 from SetUp. Now the skill is the smaller number and one of the two
    // undead starts on the field.
    run("update Hero_Skills set Level = 1 where ID = 1");
    map->hero->fillSkills();
    open(miniObject());
    ASSERT_EQ(battle->forSelection.size(), 1u);
    EXPECT_TRUE(battle->units()[0][1]->onField) << "only the first undead is held back";
    EXPECT_FALSE(battle->units()[0][0]->onField);
}

} // namespace

namespace {

struct TinyFieldPlacementTest : BattlePlacementTest {
    // Half of a stage 100 wide is 50 pixels, too little for two columns of 30, while the inherited
    // SetUp still holds back both undead.
    std::pair<double, double> stageSize() const override { return {100, 720}; }
};

TEST_F(TinyFieldPlacementTest, EveryUndeadHeldBackWithNowhereToPlaceThemEndsAtOnce) {
    // SQLite's total_changes() counts the rows written since the connection was opened, so an
    // equal number afterwards shows that opening this battle wrote nothing.
    const std::int64_t before = count("select total_changes()");
    open(miniObject());
    EXPECT_TRUE(battle->close);
    EXPECT_EQ(battle->closeReason, "placement");
    EXPECT_EQ(infoWindows.size(), 1u);
    EXPECT_EQ(count("select total_changes()"), before);
}

} // namespace
