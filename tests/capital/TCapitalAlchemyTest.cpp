// The alchemy: potions with recipes, the ingredient stock, brewing with its days and
// payment, the ingredients taken with their stats groups.
#include "CraftWorld.h"

#include "capital/TCapitalAlchemy.h"
#include "kit/asButton.h"
#include "world/rules/Calculations.h"

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// Recipe 301 of the healing draught (73): one 76, one 78 and 2 of resource 7.
class TCapitalAlchemyTest : public CraftWorld {
protected:
    // The expected amounts below count from this stock of 100, unless a test sets its own with
    // setStock.
    void SetUp() override {
        CraftWorld::SetUp();
        setLevel(TCapitalAlchemy::kBuilding, 4);
        setStock(7, 100);
    }
    // Looks the card up by the object id kept in its UserData. A kind that the screen does not
    // list gives null.
    std::shared_ptr<Card> potionCard(const TCapitalAlchemy& a, int kind) {
        for (auto& c : a.stuffCards)
            if ((*c->UserData)["ID"].asInt() == kind) return c;
        return nullptr;
    }
    // Q counts qualities from 1 while qualityCards counts from 0, hence Q - 1. The potion is
    // pressed first because the quality cards are checked and pressed for that choice. A failed
    // ASSERT_GE leaves only this helper, so the calling test still runs on.
    void choose(const std::shared_ptr<TCapitalAlchemy>& a, int kind, int Q) {
        clickOn(potionCard(*a, kind));
        driver->wait(0.4);
        ASSERT_GE(static_cast<int>(a->qualityCards.size()), Q);
        clickOn(a->qualityCards[Q - 1]);
        driver->wait(0.4);
    }
    // An ingredient in the storage with a stats group of its own.
    std::int64_t storeWithStats(int ObjectID) {
        // The group gets its id from the database, and max(ID) reads it back. That works only
        // while no other group is inserted between the two statements.
        run("insert into Ref_StatsGroup (Nope) values (null)");
        const auto group = count("select max(ID) from Ref_StatsGroup");
        run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" +
            std::to_string(group) + ", 1, 2)");
        run("insert into City_Objects (ObjectID, CityID, QualityID, StatsGroupID) values (" +
            std::to_string(ObjectID) + ", 1, 1, " + std::to_string(group) + ")");
        // The new item's id comes back the same way, so a test can later ask whether exactly this
        // row was used up.
        return count("select max(ID) from City_Objects");
    }
    // Counts rows of city 1 only; an item that a squad carries has no CityID here and is left out.
    std::int64_t held(int ObjectID) {
        return count("select count(*) from City_Objects where CityID = 1 and ObjectID = " +
                     std::to_string(ObjectID));
    }
};

TEST_F(TCapitalAlchemyTest, BrewDaysGrowWithTheQuality) {
    // The days equal the quality up to 3, but quality 4 takes 5, so a formula that returns Q fails
    // on the last pair.
    const std::pair<int, int> days[] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}};
    for (auto [Q, d] : days)
        EXPECT_EQ(TCapitalAlchemy::brewDays(Q), d) << Q;
}

TEST_F(TCapitalAlchemyTest, PotionsWithRecipesAndTheStockOfTheStorageOnly) {
    // A potion kind without a recipe is not listed.
    run("insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, Type, CompositionID) values (95, "
        "6, 1, 4, 2, 999)");
    // Six rows of object 76 are stored in all: three here, two for city 2 and one with a squad.
    // Only the first three may show up in available.
    store(76, 3);
    store(76, 2, 1, 2);                                                     // an enemy's
    run("insert into City_Objects (ObjectID, UnitSquadID) values (76, 1)"); // carried by a squad
    store(78, 1);
    auto a = open<TCapitalAlchemy>();
    ASSERT_EQ(a->stuffCards.size(), 2u);
    EXPECT_EQ((*a->stuffCards[0]->UserData)["ID"].asInt(), 73);
    EXPECT_EQ((*a->stuffCards[1]->UserData)["ID"].asInt(), 74);
    EXPECT_EQ(a->available[76], 3);
    EXPECT_EQ(a->available[78], 1);
    EXPECT_EQ(a->available[79], 0);
    EXPECT_EQ(a->available.count(7), 0u) << "resource 7 is the stock, not an item";

    // The stock changes after the screen was opened, and the requirements must compare with the
    // new amount. Quality 2 doubles the recipe: two of 76 against 3 held, two of 78 against 1, and
    // 2 * 2 = 4 of resource 7 against exactly 4. Only 78 is short, and one short line is enough to
    // disable the button.
    setStock(7, 4);
    choose(a, 73, 2);
    EXPECT_EQ(column(*a->RequirementsView, 3), (std::vector<std::string>{"76", "78", "7"}));
    EXPECT_EQ(column(*a->RequirementsView, 1), (std::vector<std::string>{"2", "2", "4"}));
    const auto green = static_cast<std::int32_t>(mainRoot::style.green);
    EXPECT_EQ(statusColors(*a->RequirementsView), (std::vector<std::int32_t>{green, 0xFF0000, green}));
    EXPECT_FALSE(a->createEnabled());
    // Potion 74 needs 80, of which the storage holds none.
    clickOn(potionCard(*a, 74));
    EXPECT_EQ(column(*a->RequirementsView, 3), (std::vector<std::string>{"77", "79", "7", "80"}));
    EXPECT_EQ(statusColors(*a->RequirementsView)[3], 0xFF0000);
}

TEST_F(TCapitalAlchemyTest, ABrewPaysTakesTheFirstIngredientsWithTheirGroupsAndShowsThePotion) {
    // Three equal ingredients, each with its own stats group, for a brew that needs two. The ids
    // are kept to prove that the two oldest rows go and the youngest stays.
    const auto first76 = storeWithStats(76);
    const auto second76 = storeWithStats(76);
    const auto kept76 = storeWithStats(76);
    store(78, 2);
    // The count of orphaned groups is compared with its value before the brew, so groups that the
    // test world itself may leave without an owner do not matter.
    const auto orphansBefore = orphans();
    auto a = open<TCapitalAlchemy>();
    setStock(7, 10);
    choose(a, 73, 2);
    ASSERT_TRUE(a->createEnabled());
    clickOn(a->createButton);

    const auto potion =
        rows("select ID, ObjectID, CityID, QualityID, ReadyAfter from City_Objects where ObjectID = 73 "
             "and ReadyAfter is not null");
    ASSERT_EQ(potion.size(), 1u);
    EXPECT_EQ(potion[0]["CityID"].asInt(), 1);
    EXPECT_EQ(potion[0]["QualityID"].asInt(), 2);
    // ReadyAfter holds the brewing days, 2 for quality 2.
    EXPECT_EQ(potion[0]["ReadyAfter"].asInt(), 2);
    // Two times 2 of resource 7 are paid, 10 - 4 = 6, and both the database and the panel's card
    // must show it.
    EXPECT_EQ(stock(7), 6);
    EXPECT_EQ(panel->cards[7].Current, 6);
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (" + std::to_string(first76) + "," +
                    std::to_string(second76) + ")"),
              0);
    EXPECT_EQ(held(76), 1);
    EXPECT_EQ(count("select count(*) from City_Objects where ID = " + std::to_string(kept76)), 1);
    EXPECT_EQ(held(78), 0);
    EXPECT_EQ(orphans(), orphansBefore) << "no stats group outlives its ingredient";
    EXPECT_EQ(a->available[76], 1);
    EXPECT_EQ(a->available[78], 0);

    auto r = reveal();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ID, potion[0]["ID"].asInt());
    EXPECT_EQ(r->ObjectID, 73);
    EXPECT_EQ(r->QualityID, 2);
    driver->wait(1.6);
    driver->click({10, 10});

    // The next brew compares with what is left: short, the button slides away.
    EXPECT_EQ(statusColors(*a->RequirementsView)[1], 0xFF0000);
    EXPECT_FALSE(a->createEnabled());
    // Calls the handler directly, past the missing button. It has to check the ingredients itself,
    // so the number of brewing potions stays at 1.
    a->onCreate();
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID = 73 and ReadyAfter is not null"), 1);
}

TEST_F(TCapitalAlchemyTest, ARecipeOfSoulEssenceAloneTakesNoItem) {
    run("insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, Type, CompositionID) values (95, "
        "6, 1, 4, 2, 950)");
    // The whole recipe is 3 of resource 7. At quality 4 that makes 3 * 4 = 12, and 100 - 12 = 88
    // remain.
    run("insert into Ref_CompositionList (CompositionID, ObjectID, Quantity) values (950, 7, 3)");
    const auto items = count("select count(*) from City_Objects");
    auto a = open<TCapitalAlchemy>();
    choose(a, 95, 4);
    clickOn(a->createButton);
    EXPECT_EQ(stock(7), 88);
    // Exactly one row more: the potion is added and no stored item is taken in exchange.
    EXPECT_EQ(count("select count(*) from City_Objects"), items + 1);
    EXPECT_EQ(one("select ReadyAfter from City_Objects where ObjectID = 95").asInt(), 5);
}

TEST_F(TCapitalAlchemyTest, TheHealingShownIsTheHealingInBattle) {
    auto a = open<TCapitalAlchemy>();
    clickOn(potionCard(*a, 73));
    EXPECT_NE(a->description->text().find("restores 10 hit points"), std::string::npos)
        << a->description->text();
    driver->wait(0.4);
    clickOn(a->qualityCards[2]);
    // The number comes from the same calculation that the test's name ties to battle, so the text
    // and the rule cannot drift apart unnoticed. The literal 30 below also pins the rule's value
    // for quality 3.
    const std::string heal = std::to_string(Calculations::potionHeal(3));
    EXPECT_EQ(heal, "30");
    EXPECT_NE(a->description->text().find("restores " + heal + " hit points"), std::string::npos)
        << a->description->text();
    // The text stays across page switches.
    clickOn(a->pageCard);
    clickOn(a->pageCard);
    EXPECT_NE(a->description->text().find("restores 30"), std::string::npos);
}

TEST_F(TCapitalAlchemyTest, TheInProgressPageListsBrewingPotions) {
    // The potion with 3 days is added before the one with 1 day. A list in order of insertion
    // would therefore fail: the one that is ready first has to come first.
    const auto late = map->actions->object_Add(74, std::nullopt, 1, 3, 3, false);
    const auto soon = map->actions->object_Add(73, std::nullopt, 1, 1, 1, false);
    map->actions->object_Add(29, std::nullopt, 1, 1, 1, true); // equipment is not the alchemy's
    auto a = open<TCapitalAlchemy>();
    clickOn(a->pageCard);
    ASSERT_EQ(a->inProgress.size(), 2u);
    EXPECT_EQ(a->inProgress[0].ID, soon);
    EXPECT_EQ(a->inProgress[1].ID, late);
    EXPECT_EQ(a->inProgressCards[1]->color(), static_cast<std::uint32_t>(map->qualities[3].Color));
    clickOn(a->inProgressCards[0]);
    ASSERT_TRUE(a->RequirementsView);
    EXPECT_EQ(a->RequirementsView->rowCount(), 0u) << "a potion without stats";
}

} // namespace
