// The workshop: costs by type and quality, the quality column, ordering a random piece
// with its days and the reveal, the in-progress page.
#include "CraftWorld.h"

#include "capital/TCapital.h"
#include "capital/TCapitalAlchemy.h"
#include "capital/TCapitalWorkshop.h"
#include "capital/TGraal.h"
#include "kit/asButton.h"
#include "platform/core/Random.h"

#include <set>

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// Prepares a workshop of level 2 with 1000 units of both resources an order costs, so tests that
// are not about stock can always afford one. Tests about prices overwrite the stock with setStock.
// Pieces are recognised by the highest object ID, which rises only when an order has written a
// row.
class TCapitalWorkshopTest : public CraftWorld {
protected:
    void SetUp() override {
        CraftWorld::SetUp();
        setLevel(TCapitalWorkshop::kBuilding, 2);
        setStock(1, 1000);
        setStock(8, 1000);
    }
    std::shared_ptr<Card> typeCard(const TCapitalWorkshop& w, int type) {
        // Cards are found by the type ID in their user data, not by their place in the list. The
        // result is null for a type without a card.
        for (auto& c : w.stuffCards)
            if ((*c->UserData)["ID"].asInt() == type) return c;
        return nullptr;
    }
    // Chooses a type and a quality with clicks, as the player does.
    void choose(const std::shared_ptr<TCapitalWorkshop>& w, int type, int Q) {
        clickOn(typeCard(*w, type));
        // Gives the quality column time to settle before one of its cards is clicked.
        driver->wait(0.4);
        ASSERT_GE(static_cast<int>(w->qualityCards.size()), Q);
        // Qualities count from 1 and the cards from 0.
        clickOn(w->qualityCards[Q - 1]);
        driver->wait(0.4);
    }
    std::int64_t newestPiece() { return count("select max(ID) from City_Objects"); }
};

TEST_F(TCapitalWorkshopTest, CostsFollowTheTypeAndTheQualityRoundedHalfUp) {
    // The expected values follow 2 x T and 4.8 x T, rounded first, then multiplied by the
    // coefficient and rounded again. T = 6 at 2.2 starts from 12 and 28.8, which becomes 29, and
    // ends at 26 and 64.
    struct Case {
        int T, Q;
        double coef;
        int res1, res8;
    } cases[] = {
        {7, 1, 1.0, 14, 34},                       // 33.6 rounded
        {7, 1, 1.5, 14, 34},                       // quality 1 takes no factor
        {7, 2, 1.25, 18, 43},                      // 17.5 up; 34 x 1.25 = 42.5 up (not 33.6 x 1.25 = 42)
        {10, 1, 1.0, 20, 48}, {6, 3, 2.2, 26, 64}, // 26.4; 29 x 2.2 = 63.8
        {8, 4, 3.0, 48, 114},                      // 38.4 -> 38, x 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.T) + " at " + std::to_string(c.Q));
        EXPECT_EQ(TCapitalWorkshop::orderCost(c.T, c.Q, c.coef), (TCapitalWorkshop::Cost{c.res1, c.res8}));
    }
    // Days: (3 x resource 1 + resource 8) / 20, shortened by building 14.
    EXPECT_EQ(map->calc->getDaysOfBuilding({{4, 1, 14}, {4, 8, 34}}), 4);
    EXPECT_EQ(map->calc->getDaysOfBuilding({{4, 1, 18}, {4, 8, 43}}), 5);
    // Raised only after the two checks above, because it shortens the days. The next order would
    // come to 108 / 20 = 5.4 without it and takes 2 with it.
    setLevel(14, 1);
    EXPECT_EQ(map->calc->getDaysOfBuilding({{4, 1, 20}, {4, 8, 48}}), 2);
}

TEST_F(TCapitalWorkshopTest, QualitiesGoUpToTheLevelAndNeverAboveTheBest) {
    // Level 7 still offers four qualities, as there is none above the fourth.
    for (auto [level, offered] : {std::pair{1, 1}, {2, 2}, {4, 4}, {7, 4}}) {
        SCOPED_TRACE(level);
        setLevel(TCapitalWorkshop::kBuilding, level);
        auto w = open<TCapitalWorkshop>();
        EXPECT_EQ(w->level(), offered);
        EXPECT_EQ(w->stuffCards.size(), 6u);
        w->onSelectStuff(typeCard(*w, 1));
        EXPECT_EQ(static_cast<int>(w->qualityCards.size()), offered);
        // Before a quality is chosen, the description names the best one on offer.
        EXPECT_NE(w->description->text().find(lang("ObjectQuality", "ID" + std::to_string(offered))),
                  std::string::npos);
        for (auto& q : w->qualityCards) {
            w->onSelectQuality(q);
            EXPECT_EQ(w->RequirementsView->rowCount(), 2u);
        }
        // Each round opens its own screen, so the old one is freed and taken off the hub first.
        w->free();
        hub->removeChild(w.get());
    }
}

TEST_F(TCapitalWorkshopTest, TheTableComparesWithTheStockAndTheButtonFollows) {
    auto w = open<TCapitalWorkshop>();
    EXPECT_LE(w->createButton->y() + w->createButton->height(), 0) << "hidden above the stage";
    // The stock is set to exactly the price of the coming order: an equal amount counts as enough.
    setStock(1, 14);
    setStock(8, 34);
    choose(w, 3, 1); // T = 7
    EXPECT_EQ(column(*w->RequirementsView, 0), (std::vector<std::string>{"Gold", "Iron"}));
    EXPECT_EQ(column(*w->RequirementsView, 1), (std::vector<std::string>{"14", "34"}));
    // The last column checked carries the resource IDs behind the names in the first.
    EXPECT_EQ(column(*w->RequirementsView, 3), (std::vector<std::string>{"1", "8"}));
    // The style colour is cast so that it can be compared with the signed colours from the table.
    const auto green = static_cast<std::int32_t>(mainRoot::style.green);
    EXPECT_EQ(statusColors(*w->RequirementsView), (std::vector<std::int32_t>{green, green}));
    EXPECT_TRUE(w->createEnabled());
    EXPECT_EQ(w->createButton->y(), 0);

    // Another type recomputes at once; one unit short is red and hides the button.
    clickOn(typeCard(*w, 2)); // T = 10: 20 and 48
    driver->wait(0.4);
    EXPECT_EQ(column(*w->RequirementsView, 1), (std::vector<std::string>{"20", "48"}));
    // The stock is still 14 and 34 against 20 and 48, so both rows are red.
    EXPECT_EQ(statusColors(*w->RequirementsView), (std::vector<std::int32_t>{0xFF0000, 0xFF0000}));
    EXPECT_FALSE(w->createEnabled());
    EXPECT_LE(w->createButton->y() + w->createButton->height(), 0);
    const auto before = newestPiece();
    // The button is out of reach above the stage, so the handler is called directly to show that
    // it checks for itself.
    w->onCreate();
    EXPECT_EQ(newestPiece(), before) << "a disabled button orders nothing";

    // Quality 2 multiplies by its StatsCoef (1.5): 21 and 51.
    setStock(1, 21);
    setStock(8, 50);
    clickOn(typeCard(*w, 3));
    clickOn(w->qualityCards[1]);
    driver->wait(0.4);
    EXPECT_EQ(column(*w->RequirementsView, 1), (std::vector<std::string>{"21", "51"}));
    // 21 of 21 is enough but 50 of 51 is not, and one missing resource disables the order.
    EXPECT_EQ(statusColors(*w->RequirementsView), (std::vector<std::int32_t>{green, 0xFF0000}));
    EXPECT_FALSE(w->createEnabled());
}

TEST_F(TCapitalWorkshopTest, ADragOnTheListSelectsNothing) {
    auto w = open<TCapitalWorkshop>();
    auto card = typeCard(*w, 1);
    const auto from = driver->centreOf(*card);
    ASSERT_TRUE(from);
    driver->drag(*from, {{from->x, from->y + 15}, {from->x, from->y + 30}});
    EXPECT_FALSE(w->selectedStuff);
    EXPECT_FALSE(w->qualityColumn);
    // A plain click on the same card does select it, so it was the drag that kept the selection
    // empty.
    clickOn(card);
    EXPECT_EQ(w->selectedStuff, card);
    EXPECT_TRUE(w->qualityColumn);
}

TEST_F(TCapitalWorkshopTest, AnOrderWritesAPieceWithItsDaysPaysAndShowsTheReveal) {
    // Enough gold for exactly two orders at 14 each. The iron pays for two at 34 each and leaves
    // 2.
    setStock(1, 28);
    setStock(8, 70);
    auto w = open<TCapitalWorkshop>();
    choose(w, 3, 1);
    clickOn(w->createButton);

    const auto id = newestPiece();
    const auto piece =
        rows("select ObjectID, CityID, UnitID, UnitSquadID, QualityID, ReadyAfter, StatsGroupID "
             "from City_Objects where ID = " +
             std::to_string(id));
    ASSERT_EQ(piece.size(), 1u);
    // The kind is drawn at random, so either of the two that fit this type and quality is
    // accepted.
    EXPECT_TRUE((std::set<std::int64_t>{21, 22}).count(piece[0]["ObjectID"].asInt())) << piece[0];
    EXPECT_EQ(piece[0]["CityID"].asInt(), 1);
    EXPECT_TRUE(piece[0]["UnitID"].isNull());
    EXPECT_TRUE(piece[0]["UnitSquadID"].isNull());
    EXPECT_EQ(piece[0]["QualityID"].asInt(), 1);
    // These are the 4 days worked out for a price of 14 and 34.
    EXPECT_EQ(piece[0]["ReadyAfter"].asInt(), 4);
    EXPECT_FALSE(piece[0]["StatsGroupID"].isNull()) << "equipment gets rolled stats";
    EXPECT_EQ(stock(1), 14);
    EXPECT_EQ(stock(8), 36);
    // The panel must show the new amounts at once, not only the table.
    EXPECT_EQ(panel->cards[1].Current, 14);
    EXPECT_EQ(panel->cards[8].Current, 36);

    auto r = reveal();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ID, id);
    EXPECT_EQ(r->ObjectID, piece[0]["ObjectID"].asInt());
    EXPECT_EQ(r->QualityID, 1);
    // Waits for the reveal to play before the click that dismisses it.
    driver->wait(1.6);
    driver->click({10, 10});
    EXPECT_FALSE(reveal());

    // The second order is still affordable (36 of 34), a third is not.
    EXPECT_TRUE(w->createEnabled());
    clickOn(w->createButton);
    driver->wait(1.6);
    driver->click({10, 10});
    EXPECT_EQ(stock(8), 2);
    // The stock is now 0 gold and 2 iron, both below the price. The table and the button must
    // follow without another click on a type.
    EXPECT_EQ(statusColors(*w->RequirementsView), (std::vector<std::int32_t>{0xFF0000, 0xFF0000}));
    EXPECT_FALSE(w->createEnabled());
    driver->wait(0.4);
    EXPECT_LE(w->createButton->y() + w->createButton->height(), 0);
}

TEST_F(TCapitalWorkshopTest, TheDrawIsSeededAndCapsKindsWithoutABestQualityAtTheirOwn) {
    // Collects n draws and writes 0 where no kind fits, so an unexpected failure would show up in
    // the sets below.
    auto draws = [](int type, int Q, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(TCapitalWorkshop::drawKind(type, Q).value_or(0));
        return out;
    };
    Random::instance().seed(77);
    // The same seed must give the same 40 kinds in the same order. The later draws continue this
    // sequence, so changing a count here also changes what they yield.
    const auto first = draws(5, 1, 40);
    Random::instance().seed(77);
    EXPECT_EQ(draws(5, 1, 40), first);
    // Weapons of quality 1: kinds 29 and 30, and the spade 110 (no best quality, quality 1).
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{29, 30, 110}));
    const auto better = draws(5, 2, 40);
    // Kind 110 is gone at quality 2, since without a best quality it fits only its own.
    EXPECT_EQ(std::set<int>(better.begin(), better.end()), (std::set<int>{29, 30, 31}));
    const auto best = draws(5, 4, 20);
    EXPECT_EQ(std::set<int>(best.begin(), best.end()), (std::set<int>{31, 32}));
    // No kind exists for this type, which gives an empty result and not an error.
    EXPECT_FALSE(TCapitalWorkshop::drawKind(9, 1));
}

TEST_F(TCapitalWorkshopTest, NoKindForTheQualityOrdersNothing) {
    run("delete from Ref_Objects where LootGroupID = 2 and EquipmentTypeID = 1 and ID <> 13"); // 13: up to
                                                                                               // quality 2
    setLevel(TCapitalWorkshop::kBuilding, 3);
    auto w = open<TCapitalWorkshop>();
    choose(w, 1, 3);
    // The button looks only at the price. That no kind fits quality 3 comes out in the order
    // itself, which must then neither write a piece nor take payment.
    ASSERT_TRUE(w->createEnabled());
    const auto before = newestPiece();
    clickOn(w->createButton);
    EXPECT_EQ(newestPiece(), before);
    EXPECT_EQ(stock(1), 1000);
    EXPECT_FALSE(reveal());
}

TEST_F(TCapitalWorkshopTest, TheInProgressPageListsPiecesByDaysLeftWithTheirStats) {
    // The slower piece is added first, so its second place in the list can only come from sorting
    // by days left.
    const auto slow = map->actions->object_Add(17, std::nullopt, 1, 2, 6, true);
    const auto quick = map->actions->object_Add(13, std::nullopt, 1, 1, 1, true);
    map->actions->object_Add(14, std::nullopt, 2, 1, 1, true); // an enemy's piece
    auto w = open<TCapitalWorkshop>();
    clickOn(w->pageCard);
    EXPECT_TRUE(w->inProgressPage());
    EXPECT_EQ(w->pageCard->caption->text(), lang("Titles", "Title13"));
    // Two and not three: the piece of city 2 is left out.
    ASSERT_EQ(w->inProgress.size(), 2u);
    EXPECT_EQ(w->inProgress[0].ID, quick);
    EXPECT_EQ(w->inProgress[1].ID, slow);
    ASSERT_EQ(w->inProgressCards.size(), 2u);
    // The card takes the colour of the piece's quality, which is 2 for the slow one.
    EXPECT_EQ(w->inProgressCards[1]->color(), static_cast<std::uint32_t>(map->qualities[2].Color));
    for (auto& c : w->stuffCards)
        EXPECT_FALSE(c->visible());

    clickOn(w->inProgressCards[1]);
    ASSERT_TRUE(w->RequirementsView);
    // On this page the same table shows stat names and values in two columns instead of costs.
    EXPECT_EQ(w->RequirementsView->columns().size(), 2u);
    const auto stats =
        rows("select StatsID, Quantity from selectObjectPower where ID = " + std::to_string(slow) +
             " order by StatsID");
    // The row counts must agree before the loop compares cell by cell. The query's order by
    // StatsID is also the order expected of the table.
    ASSERT_EQ(w->RequirementsView->rowCount(), stats.size());
    for (std::size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(gridCell(*w->RequirementsView, int(i), 0),
                  lang("Stats", "ID" + stats[i]["StatsID"].asString(), "Title"));
        EXPECT_EQ(gridCell(*w->RequirementsView, int(i), 1), stats[i]["Quantity"].asString());
    }

    // Back to ordering: everything chosen is reset.
    clickOn(w->pageCard);
    EXPECT_FALSE(w->inProgressPage());
    EXPECT_FALSE(w->RequirementsView);
    EXPECT_FALSE(w->qualityColumn);
    EXPECT_TRUE(w->stuffCards[0]->visible());
}

TEST_F(TCapitalWorkshopTest, TheHubOpensTheCraftScreensUnderTheirCardsAndFreesThem) {
    mainRoot::DBVersion = 900400;
    setLevel(13, 1);
    auto capital = TCapital::open();
    ASSERT_TRUE(capital);
    driver->wait(0.3);
    const std::pair<int, std::string> cards[] = {
        {4, "TCapitalWorkshop"}, {6, "TCapitalAlchemy"}, {7, "TGraal"}};
    for (const auto& [id, kind] : cards) {
        SCOPED_TRACE(kind);
        clickOn(capital->menu[id]);
        // Everything below dereferences the opened screen, so the test stops here if the click
        // opened none.
        ASSERT_TRUE(capital->cData);
        EXPECT_EQ(capital->cData->className(), kind);
        EXPECT_EQ(capital->cData->parent(), capital.get());
        EXPECT_DOUBLE_EQ(capital->cData->tab, 10);
        // The back button belongs just beyond the lower right corner of a menu card placed at 10,
        // 10.
        EXPECT_DOUBLE_EQ(capital->cData->backButton.x, 10 + capital->buttonWidth);
        EXPECT_DOUBLE_EQ(capital->cData->backButton.y, 10 + capital->buttonHeight);
        // Keeps the screen alive after the hub lets go of it, so that its missing parent can still
        // be checked.
        auto screen = capital->cData;
        driver->wait(0.3);
        clickOn(capital->menu[id]); // the chosen card, stacked at the top left, leads back
        EXPECT_FALSE(capital->cData);
        EXPECT_FALSE(screen->parent());
        driver->wait(0.3);
    }
    stage->removeChild(capital.get());
}

} // namespace
