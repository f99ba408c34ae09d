/*
 * Exercises the window of an own cell: its slots, the buildings and actions offered for them, the
 * requirements table and the build button. Each test seeds a small world with SQL, opens the
 * window on a cell and then works through the cards in order, slot first, then building or action,
 * then build, because each choice opens the panel for the next. Results are checked on the widgets
 * and, for orders that are paid, in the database and on the resource cards as well. The cards are
 * found by name through the two helpers below.
 */
#include "OrdersFixture.h"

#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "world/rules/Calculations.h"

namespace vaelgrim::mapscreentest {
namespace {

using TOwnCellDataTest = OrdersFixture;

// (8,7): three free slots. (6,7): a gold mine of level 1 while the capital's is at 2.
std::vector<std::string> world() {
    // Row 70 is the mine that the tests look up by ID. Its null DaysLeft means no work is going
    // on, while a positive number counts the days of work and -1 marks a demolition.
    return {"update Cells set TotalBuildings = 3 where ID = " + std::to_string(TestWorld::idOf(8, 7)),
            "update Buildings set Level = 2 where ID = 1",
            "insert into Map_Buildings (ID, CellID, BuildingsID, Level, DaysLeft) values (70, " +
                std::to_string(TestWorld::idOf(6, 7)) + ", 1, 1, null)"};
}

// Returns the first card of that name, or null when there is none.
std::shared_ptr<Card> named(const std::vector<std::shared_ptr<Card>>& cards, const std::string& name) {
    for (auto& c : cards)
        if (c->name() == name) return c;
    return nullptr;
}

// Hidden cards stay in the vector, so its size says nothing about what is offered; the names of
// the visible ones, in order, do.
std::vector<std::string> visible(const std::vector<std::shared_ptr<Card>>& cards) {
    std::vector<std::string> out;
    for (auto& c : cards)
        if (c->visible()) out.push_back(c->name());
    return out;
}

// The last argument is what varies between the first two lines: the same base of 30 comes to 8 at
// 1 and to 10 at 5. Without the second value nothing is scaled and the base of 30 is returned.
TEST(TOwnCellDataCost, CostsScaleDownWithTheCapitalsLevel) {
    EXPECT_EQ(TOwnCellData::scaledCost(30, 2.0, 1.5, 1), 8);
    EXPECT_EQ(TOwnCellData::scaledCost(30, 2.0, 1.5, 5), 10);
    EXPECT_EQ(TOwnCellData::scaledCost(30, std::nullopt, 1.5, 1), 30);
}

TEST_F(TOwnCellDataTest, SlotsOfTheCapitalAndOfACell) {
    openWith(world());
    auto capital = openOn<TOwnCellData>(7, 7);
    ASSERT_EQ(capital->slots.size(), 1u) << "the capital shows only the relocation row";
    EXPECT_NE(capital->text->text().find("0"), std::string::npos);
    // Closed before the next window opens, so that only one is on the stage.
    capital->onClose();
    // Set before the window is opened, since the slots checked next include the teleport row.
    setSkill(7, 1, 25);
    auto mine = openOn<TOwnCellData>(6, 7);
    // Guards the indexes below: teleport at 1, the mine at 2 and the row after it at 3.
    ASSERT_EQ(mine->slots.size(), 4u);
    EXPECT_EQ(mine->slots[1]->name(), "Teleport");
    EXPECT_EQ(mine->slots[2]->caption->text(), mainRoot::LanguageSettings.get("Buildings.ID1.Title"));
    EXPECT_EQ(mine->slots[2]->description->text(), lang("Titles", "Title10") + ": 1");
    EXPECT_EQ(mine->slots[3]->caption->text(), lang("Buttons", "Button13"));
}

// Follows one order from slot to paid building, then shows what resets a choice: building, moving
// to another slot, or a price that can't be met.
TEST_F(TOwnCellDataTest, BuildsInAFreeSlotAndForgetsAChoiceWhenTheSlotChanges) {
    openWith(world());
    auto w = openOn<TOwnCellData>(8, 7);
    clickOn(named(w->slots, "Slot1"));
    ASSERT_TRUE(w->scrollBuildings);
    EXPECT_EQ(visible(w->avBuildings), (std::vector<std::string>{"Available4", "Available23"}));
    clickOn(named(w->avBuildings, "Available4"));
    ASSERT_TRUE(w->RequirementsView);
    // One row for the stone and one for the essence.
    EXPECT_EQ(w->RequirementsView->rowCount(), 2u);
    EXPECT_TRUE(w->buildEnabled);
    // The button slides in over time, so the click has to wait until it has arrived.
    driver->wait(0.4);
    EXPECT_EQ(w->buildButton->y(), 0) << "the build button slid into sight";
    clickOn(w->buildButton);
    // 30 stone and 2 essence: (2 x 30 + 5 x 2) / 20 = 3.5, 4 days.
    const Record row = mainRoot::DBConnection
                           .execute("select * from Map_Buildings where CellID = " + std::to_string(TestWorld::idOf(8, 7)))
                           .first();
    EXPECT_EQ(row["BuildingsID"].asInt(), 4);
    EXPECT_EQ(row["Level"].asInt(), 1);
    EXPECT_EQ(row["DaysLeft"].asInt(), 4);
    // Payment shows in three places that must agree: the panel's card, the essence count (500 - 2
    // = 498) and the stored quantity.
    EXPECT_EQ(panel().resourceCard(2)->Current, 30);
    EXPECT_EQ(essence(), 498);
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 2"), 30);
    auto slot = named(w->slots, "Slot1");
    EXPECT_EQ(slot->caption->text(), mainRoot::LanguageSettings.get("Buildings.ID4.Title"));
    EXPECT_NE(slot->description->text().find("4"), std::string::npos);
    EXPECT_FALSE(w->buildEnabled);
    EXPECT_FALSE(w->selectedBuildings);
    EXPECT_FALSE(w->scrollBuildings) << "the side panels close";
    // The raised building is not offered again; a choice does not outlive its slot.
    clickOn(named(w->slots, "Slot2"));
    EXPECT_EQ(visible(w->avBuildings), (std::vector<std::string>{"Available23"}));
    clickOn(named(w->avBuildings, "Available23"));
    ASSERT_TRUE(w->buildEnabled);
    clickOn(named(w->slots, "Slot3"));
    EXPECT_FALSE(w->buildEnabled);
    EXPECT_FALSE(w->selectedBuildings);
    driver->wait(0.4);
    EXPECT_LT(w->buildButton->y(), 0) << "out of sight again";
    // Called directly, as the button is out of reach; with no building chosen it must add no row.
    // The two rows are the seeded mine and the building just raised.
    w->onBuild();
    EXPECT_EQ(dbInt("select count(*) from Map_Buildings"), 2);
    // One unit short disables the button.
    panel().resourceCard(1)->Current = 19;
    // Choosing the building again is what compares the price with the lowered amount.
    clickOn(named(w->avBuildings, "Available23"));
    EXPECT_FALSE(w->buildEnabled);
    const auto& rows = w->RequirementsView->dataController();
    // Makes sure the rows exist before they are indexed; the third cell of a row carries the
    // colour for short or met.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][2]->color(), 0xFF0000) << "gold is short";
    EXPECT_EQ(rows[1][2]->color(), int32_t(mainRoot::style.green));
}

// Runs at two wide stage sizes and a nearly square one, each with a freshly opened world. On a
// stage 1280 wide with a border of 10, the table has to end at 1270.
TEST_F(TOwnCellDataTest, TheRequirementsTableEndsAMarginShortOfTheStagesRightEdge) {
    for (auto [W, H] : {std::pair{1280.0, 720.0}, {1920.0, 1080.0}, {1280.0, 1024.0}}) {
        openWith(world(), W, H);
        auto w = openOn<TOwnCellData>(8, 7);
        clickOn(named(w->slots, "Slot1"));
        clickOn(named(w->avBuildings, "Available4"));
        ASSERT_TRUE(w->RequirementsView);
        const Grid& table = *w->RequirementsView;
        EXPECT_NEAR(table.x() + table.width(), W - map->borderWidth, 0.5) << W << "x" << H;
        // The table's own width could be right while its columns run past it, so the last column's
        // right edge is checked too.
        const GridColumn& status = *table.columns().back();
        EXPECT_LE(table.x() + status.x() + status.width(), W - map->borderWidth + 0.5) << W << "x" << H;
        w->onClose();
    }
}

// Takes one building through its states by action number: 2 starts the demolition, 0 calls it off
// and 1 prepares an upgrade, which is ordered only by onBuild().
TEST_F(TOwnCellDataTest, DemolishCancelAndUpgrade) {
    openWith(world());
    auto w = openOn<TOwnCellData>(6, 7);
    auto mine = named(w->slots, "Slot1");
    clickOn(mine);
    EXPECT_EQ(visible(w->actions), (std::vector<std::string>{"Action1", "Action2"}));
    w->onAction(2);
    EXPECT_EQ(dbInt("select DaysLeft from Map_Buildings where ID = 70"), -1);
    EXPECT_EQ(mine->description->text(), lang("Messages", "Message23"));
    // While a demolition is pending, cancelling is the only action on offer.
    EXPECT_EQ(visible(w->actions), (std::vector<std::string>{"Action0"}));
    EXPECT_EQ(w->actions[0]->caption->text(), "Cancel demolition");
    w->onAction(0);
    // Cancelling puts back null and not 0, the same value the mine was seeded with.
    EXPECT_TRUE(mainRoot::DBConnection.scalar("select DaysLeft from Map_Buildings where ID = 70").isNull());
    EXPECT_EQ(mine->description->text(), lang("Titles", "Title10") + ": 1");
    // Upgrade: 20 stone and 10 wood x level 1 x 1.5 = 30 and 15; (60 + 15) / 20 = 3.75, 4 days.
    w->onAction(1);
    ASSERT_TRUE(w->RequirementsView);
    EXPECT_EQ(w->RequirementsView->rowCount(), 2u);
    ASSERT_TRUE(w->buildEnabled);
    w->onBuild();
    // The new level is written at once; DaysLeft is what tells that the work is still going on.
    EXPECT_EQ(dbInt("select Level from Map_Buildings where ID = 70"), 2);
    EXPECT_EQ(dbInt("select DaysLeft from Map_Buildings where ID = 70"), 4);
    EXPECT_EQ(panel().resourceCard(2)->Current, 30);
    EXPECT_EQ(panel().resourceCard(8)->Current, 25);
    EXPECT_EQ(mine->description->text(), LanguageTexts::fill(lang("Messages", "Message1"), {{"%Days", "4"}}));
    // A building under way takes no action.
    clickOn(mine);
    EXPECT_FALSE(w->scrollBuildings);
    // A second call right after the first must neither raise the level again nor start another
    // upgrade.
    w->onBuild();
    EXPECT_EQ(dbInt("select Level from Map_Buildings where ID = 70"), 2) << "the button is spent";
}

// Seeds a single idle squad at the capital, so the chooser opened for the neighbouring cell in
// mode 2, relocation, has exactly one entry.
TEST_F(TOwnCellDataTest, RelocationCardOpensTheChooser) {
    openWith(Army::squad(1, "Walker", 7, 7, 2, 0, 0));
    auto w = openOn<TOwnCellData>(8, 7);
    clickOn(named(w->slots, "Relocation"));
    auto chooser = stage->getChildByName<TSelectCard>("SelectCard");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->mode, 2);
    EXPECT_EQ(chooser->entries.size(), 1u);
}

} // namespace
} // namespace vaelgrim::mapscreentest
