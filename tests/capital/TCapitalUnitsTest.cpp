/*
 * Drives the capital's army screen with clicks and drags, then checks the database rows, the cards
 * and the collected messages against each other. The helpers write undead and squads straight into
 * the tables, and rows must be in place before openArmy() for its cards to show them. A squad card
 * is clicked first, because the undead, potion steppers and blessing looked up afterwards belong
 * to the selected squad. The derived fixtures extend SetUp with an empty receiving squad, a filled
 * potion store, or a hero able to pay for a blessing.
 */
#include "capital/CapitalWorld.h"

#include "kit/Grid.h"
#include "kit/TUpDown.h"
#include "world/rules/TActions.h"

namespace vaelgrim::test {
namespace {

class TCapitalUnitsTest : public CapitalWorld {
protected:
    // An undead of kind 1 with a vitae, optionally in a squad.
    int addUndead(std::optional<int> squad) {
        // An empty optional becomes the SQL word null, which is what puts the undead into the
        // pseudo squad. No composition rows are written here, so such an undead does not count as
        // fighting.
        run("insert into City_Units (UnitID, CityID, UnitSquadID, QualityID) values (1, 1, " +
            (squad ? std::to_string(*squad) : std::string("null")) + ", 1)");
        // The highest ID is the row just inserted only while nothing else inserts in between, so
        // the two statements must stay together.
        return static_cast<int>(one("select max(ID) from City_Units").asInt());
    }
    // An undead with a vitae and 8 bones: enough to fight and be counted in its squad.
    int addFightingUndead(int squad) {
        const int id = addUndead(squad);
        // Round 0 adds object 12 with no expiry, rounds 1 to 8 add object 3 expiring on day 500.
        // Each object is linked through max(ID), so its insert must come directly before its
        // composition row.
        for (int i = 0; i < 9; ++i) {
            run(std::string("insert into City_Objects (ObjectID, QualityID) values (") +
                (i == 0 ? "12" : "3") + ", 1)");
            run("insert into Undead_Composition (CityObjectID, CityUnitID, Expired) values ((select max(ID) "
                "from "
                "City_Objects), " +
                std::to_string(id) + ", " + (i == 0 ? "null" : "500") + ")");
        }
        return id;
    }
    int addSquad(const std::string& title, int cell, const std::string& goal = "null") {
        // The title goes between quotes and must not contain a single quote itself. The goal is
        // pasted in bare, so "null" gives a real SQL null and a number is passed as text.
        run("insert into City_UnitSquads (Title, CityID, CellID, Goal) values ('" + title + "', 1, " +
            std::to_string(cell) + ", " + goal + ")");
        return static_cast<int>(one("select max(ID) from City_UnitSquads").asInt());
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (auto& c : army->squadCards())
            out.push_back(c->title());
        return out;
    }
};

TEST_F(TCapitalUnitsTest, SquadsComeAfterThePseudoSquadByTitleAndCountOnlyFightingUndead) {
    addSquad("Zulu", 1);
    addSquad("Alpha", 1);
    addSquad("beta", 1);
    addUndead(std::nullopt);
    addUndead(std::nullopt);
    openArmy();
    // Titles sort by character code, so the lower-case "beta" comes after "Zulu". The pseudo squad
    // stays in front whatever its title.
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"Without squad", "Alpha", "Grave Guard", "Zulu", "beta"}));
    auto pseudo = army->pseudoCard();
    ASSERT_TRUE(pseudo);
    EXPECT_EQ(pseudo->name(), "Card0");
    // Both undead lack bones and still count here: the pseudo squad counts everyone in it, unlike
    // a real squad's card.
    EXPECT_EQ(pseudo->data.Qty, 2);
    EXPECT_EQ(text(pseudo->qtyLabel), "2");
    // Undead 2 is still being raised and does not fight: only undead 1 counts.
    auto guard = squadCard("Grave Guard");
    EXPECT_EQ(guard->data.Qty, 1);
    // With one fighting undead the squad's power must equal that undead's own row in the view.
    EXPECT_NEAR(*guard->data.Power, one("select Power from selectUndeadPower where ID = 1").asDouble(), 1e-9);
}

TEST_F(TCapitalUnitsTest, WithoutUndeadOutsideSquadsThereIsNoPseudoSquad) {
    openArmy();
    // Both undead of the fixture's squad belong to Grave Guard, so no card is made for undead
    // without a squad.
    EXPECT_EQ(captions(), std::vector<std::string>{"Grave Guard"});
    EXPECT_FALSE(army->pseudoCard());
}

TEST_F(TCapitalUnitsTest, TheUndeadTabShowsWearAndWoundsButNoWearWithoutBones) {
    panel->Day = 100; // bones of undead 1 expired on day 80: 20 % wear
    openArmy();
    clickOn(squadCard("Grave Guard"));
    auto one1 = unitCard(1), two = unitCard(2);
    // Stops the test before a missing card is dereferenced below.
    ASSERT_TRUE(one1 && two);
    EXPECT_EQ(one1->data.ExpiredAVG, 20);
    EXPECT_TRUE(one1->getChildByName("wear"));
    EXPECT_TRUE(one1->getChildByName("wounded"));
    // Undead 2 holds only its vitae: no bones, no wear mark at all.
    EXPECT_FALSE(two->data.ExpiredAVG);
    EXPECT_FALSE(two->getChildByName("wear"));
    EXPECT_EQ(text(two->description), "Ready in 3 days");
    EXPECT_EQ(army->activeTab(), 0);
    EXPECT_EQ(text(army->statsTitle), "Squad Grave Guard");
}

TEST_F(TCapitalUnitsTest, TheDetailsPanelTellsWhereASquadIsAndWhatItDoes) {
    struct Case {
        std::string change;
        std::string text;
    };
    // Cells are numbered from 1, row by row and four to a row, so cell 6 is 1:1, cell 7 is 2:1 and
    // cell 2 is 1:0. Only the first case stands on the capital's cell and gets the second sentence
    // about it.
    const std::vector<Case> cases = {
        {"", "The squad waits at 0:0 for orders.\nThe squad is in the capital."},
        {"update City_UnitSquads set CellID = 6", "The squad waits at 1:1 for orders."},
        {"update City_UnitSquads set Goal = 0, CellID = 7", "The squad is scouting the cell 2:1."},
        {"update City_UnitSquads set InWay = 3, TargetCellID = 2, MiniObjectID = 1",
         "Days on the road: 3. Target: cell 1:0 " + lang("MapObjects", "ID8", "Title")},
    };
    for (const Case& c : cases) {
        // The rounds share one database, so every column a case may touch is put back first.
        // Otherwise the goal of the third case would still be set in the fourth.
        run("update City_UnitSquads set CellID = 1, Goal = null, InWay = null, TargetCellID = null,"
            " MiniObjectID = null where ID = 1");
        // The condition is appended here, so a case must be a single update without its own where
        // clause.
        if (!c.change.empty()) run(c.change + " where ID = 1");
        openArmy();
        clickOn(squadCard("Grave Guard"));
        EXPECT_EQ(text(army->objectDescription), c.text) << c.change;
        EXPECT_TRUE(army->objectDescription->visible());
        // Leaves the army screen and takes the hub off the stage, so that the next round opens a
        // new one built from the changed row.
        hub->onSelectMenu(1);
        stage->removeChild(hub.get());
    }
}

TEST_F(TCapitalUnitsTest, AddingAppendsANewSquadAtTheCapitalUnselected) {
    openArmy();
    // Drops the hints gathered while opening, so the final check sees only those caused by adding
    // a squad.
    hints.clear();
    clickOn("addSquad");
    auto cards = army->squadCards();
    ASSERT_EQ(cards.size(), 2u);
    auto added = cards.back();
    EXPECT_EQ(added->title(), "New squad");
    EXPECT_EQ(added->name(), "Card1");
    EXPECT_EQ(added->data.Qty, 0);
    EXPECT_FALSE(added->selected());
    // Joining the columns checks all three in one comparison. A null in any of them would make the
    // whole result null and fail the test.
    EXPECT_EQ(one("select CellID || ',' || CityID || ',' || Title from City_UnitSquads where ID = " +
                  std::to_string(*added->data.ID))
                  .asString(),
              "1,1,New squad");
    EXPECT_EQ(hints, std::vector<int>{6});
}

TEST_F(TCapitalUnitsTest, ARenameIsStoredAsTypedAndCutTo79Characters) {
    openArmy();
    auto guard = squadCard("Grave Guard");
    // The first name holds both kinds of quotes and would end a quoted SQL literal if it were
    // pasted in raw. The second is 100 characters long and must lose its last 21.
    const std::vector<std::string> names = {"Bob's \"best\" '); drop table Cells; --", std::string(100, 'x')};
    for (const std::string& name : names) {
        clickOn(guard); // selects
        clickOn(guard); // a second click edits the name
        ASSERT_EQ(army->editSquad, guard);
        driver->stage().setFocus(guard->caption);
        // Typing replaces the selection, so the old title does not remain in front of the new one.
        guard->caption->selectAll();
        driver->type(name);
        clickOn("squadsCaption"); // any click outside the card ends the editing
        EXPECT_FALSE(army->editSquad);
        // substr leaves the shorter first name whole and cuts the second from 100 to 79
        // characters.
        const std::string stored = name.substr(0, 79);
        EXPECT_EQ(one("select Title from City_UnitSquads where ID = 1").asString(), stored);
        EXPECT_EQ(guard->caption->text(), stored);
        // All 12 cells are still there, so the SQL text inside the first name was stored as a
        // title and not executed.
        EXPECT_EQ(count("select count(*) from Cells"), 12);
    }
}

TEST_F(TCapitalUnitsTest, ClosingTheScreenWhileANameIsEditedStoresNothing) {
    openArmy();
    auto guard = squadCard("Grave Guard");
    clickOn(guard);
    clickOn(guard);
    driver->stage().setFocus(guard->caption);
    guard->caption->selectAll();
    driver->type("Lost name");
    // This click closes the whole screen, while the rename test clicks elsewhere within it. Only
    // the latter ends the editing with a store.
    clickOn("Type1");
    EXPECT_FALSE(hub->cData);
    EXPECT_EQ(one("select Title from City_UnitSquads where ID = 1").asString(), "Grave Guard");
}

TEST_F(TCapitalUnitsTest, ADragOfTheSquadListSelectsNothing) {
    addSquad("Other", 1);
    openArmy();
    auto other = squadCard("Other");
    const Point a = centre(other);
    // The press starts on the card and moves down by 15 and then 30, so the release must count as
    // the end of a scroll and not as a click.
    driver->drag(a, {{a.x, a.y + 15}, {a.x, a.y + 30}});
    EXPECT_FALSE(army->selectedSquad);
}

TEST_F(TCapitalUnitsTest, ThePseudoSquadCanBeNeitherRenamedNorRemoved) {
    addUndead(std::nullopt);
    openArmy();
    auto pseudo = army->pseudoCard();
    clickOn(pseudo);
    // On a real squad this second click would start editing the name.
    clickOn(pseudo);
    EXPECT_FALSE(army->editSquad);
    clickOn("removeSquad");
    // Still the pseudo squad and Grave Guard: the remove button took neither.
    EXPECT_EQ(army->squadCards().size(), 2u);
    // It carries no potions either: its potions tab does not open.
    clickOn("sqButton1");
    EXPECT_EQ(army->activeTab(), 0);
}

TEST_F(TCapitalUnitsTest, RemovingASquadHandsItsUndeadItemsAndPotionsToTheCapital) {
    // Squad 1 carries a sword and the fixture's potion, and has a blessing in force.
    run("update City_Objects set UnitID = null, CityID = null, UnitSquadID = 1 where ID in (5, 7)");
    openArmy();
    clickOn(squadCard("Grave Guard"));
    clickOn("removeSquad");
    // Lets time pass before the checks, so that any timed steps started by the click are over.
    driver->wait(0.7);
    EXPECT_EQ(count("select count(*) from City_UnitSquads where ID = 1"), 0);
    EXPECT_EQ(count("select count(*) from City_Units where UnitSquadID is null and ID in (1, 2)"), 2);
    EXPECT_EQ(
        count("select count(*) from City_Objects where ID in (5, 7) and CityID = 1 and UnitSquadID is null"),
        2);
    // The blessing's rows belong to the squad alone and go with it, unlike the undead and objects,
    // which are kept with the squad reference cleared.
    EXPECT_EQ(count("select count(*) from City_UnitSquadTempStats where UnitSquadID = 1"), 0);
    // Both undead now stand among the undead without a squad, also the one that does not fight.
    auto pseudo = army->pseudoCard();
    ASSERT_TRUE(pseudo);
    // There was no pseudo squad before the removal. It appears now with two undead and takes the
    // first card name.
    EXPECT_EQ(pseudo->data.Qty, 2);
    EXPECT_EQ(pseudo->name(), "Card0");
    EXPECT_FALSE(army->selectedSquad);
    // The sword is in the storage now, the potion in the store.
    ASSERT_TRUE(army->storage->buttonOf(5));
    const auto& equipment = army->storage->storage[0];
    // The item behind the button must also stand in the first storage list, so the display and the
    // list agree.
    EXPECT_NE(std::find(equipment.begin(), equipment.end(), army->storage->buttonOf(5)->item),
              equipment.end());
    ASSERT_EQ(army->potions.City.size(), 1u);
    EXPECT_EQ(army->potions.City[0].ID, 7);
}

// ------------------------------------------------------------------ transfers

class TransferTest : public TCapitalUnitsTest {
protected:
    void SetUp() override {
        // The base class has to prepare the world first, because addSquad inserts into its
        // database.
        TCapitalUnitsTest::SetUp();
        target = addSquad("Target", 1);
    }
    // Drags undead 1 of the selected squad onto the card captioned `caption`.
    void dragUnitTo(const std::string& caption) {
        // The card of undead 1 exists only while its squad is selected.
        clickOn(squadCard("Grave Guard"));
        auto unit = unitCard(1);
        // A failed ASSERT in a helper leaves only the helper. The test goes on, and its later
        // checks then fail too.
        ASSERT_TRUE(unit);
        dragTo(unit, squadCard(caption));
    }
    // Returns 0 for an undead without a squad, which cannot be confused with the squad IDs used
    // here.
    int squadOf(int unit) {
        const Value v = one("select UnitSquadID from City_Units where ID = " + std::to_string(unit));
        return v.isNull() ? 0 : static_cast<int>(v.asInt());
    }
    int target = 0;
};

TEST_F(TransferTest, AnUndeadJoinsASquadOnItsCellAndBothCardsAreCountedAgain) {
    openArmy();
    dragUnitTo("Target");
    EXPECT_TRUE(infos.empty());
    EXPECT_EQ(squadOf(1), target);
    // Undead 2 stays behind but does not fight, so the count falls from 1 to 0.
    EXPECT_EQ(squadCard("Grave Guard")->data.Qty, 0);
    EXPECT_EQ(squadCard("Target")->data.Qty, 1);
    EXPECT_EQ(text(squadCard("Target")->qtyLabel), "1");
    // The target is selected and shows the moved undead, still selected.
    EXPECT_EQ(army->selectedSquad, squadCard("Target"));
    ASSERT_TRUE(unitCard(1));
    EXPECT_EQ(army->selectedUnit, unitCard(1));
    EXPECT_TRUE(army->uEquipment->enabled);
}

TEST_F(TransferTest, EachRuleRefusesWithItsMessageAndTheCardGoesHome) {
    struct Case {
        std::string setup;
        std::string message;
    };
    // The first two cases put the order on the receiving and then on the giving squad, so the rule
    // is checked from both sides. "@T" stands for the target's ID, which is known only at run
    // time.
    const std::vector<Case> cases = {
        {"update City_UnitSquads set Goal = 0 where ID = @T",
         "A squad with an order cannot give or take undead"},
        {"update City_UnitSquads set Goal = 2 where ID = 1",
         "A squad with an order cannot give or take undead"},
        {"update City_UnitSquads set CellID = 2 where ID = 1",
         "Undead can join only a squad on their own cell"},
    };
    for (const Case& c : cases) {
        std::string sql = c.setup;
        if (auto at = sql.find("@T"); at != std::string::npos) sql.replace(at, 2, std::to_string(target));
        // Clears the goal and cell left by the previous round. It has to run before the case's own
        // statement, which would otherwise be undone.
        run("update City_UnitSquads set Goal = null, CellID = 1 where ID in (1, " + std::to_string(target) +
            ")");
        // Target holds one undead, so it is not fetched to the undead's cell.
        run("delete from City_Units where ID > 3");
        addFightingUndead(target);
        run(sql);
        // Leaves exactly one message to expect from this round's drop.
        infos.clear();
        openArmy();
        dragUnitTo("Target");
        ASSERT_EQ(infos.size(), 1u) << sql;
        EXPECT_NE(infos[0].find(c.message), std::string::npos) << infos[0];
        EXPECT_EQ(titles[0], "Attention");
        EXPECT_EQ(squadOf(1), 1);
        auto unit = unitCard(1);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->parent(), army->units.get());
        // The card is back in the list and at the height stored for it, not where it was dropped.
        EXPECT_DOUBLE_EQ(unit->y(), unit->data.Y);
        hub->onSelectMenu(1);
        stage->removeChild(hub.get());
    }
}

TEST_F(TransferTest, TheOtherCellMessageNamesBothPlaces) {
    run("update City_UnitSquads set CellID = 6 where ID = 1"); // (1, 1)
    // An occupied target stays on its cell. If it were empty, it would be fetched to the undead
    // and no message would appear.
    addFightingUndead(target);
    openArmy();
    dragUnitTo("Target");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0],
              lang("Units", "ID1", "Title") +
                  " stands at 1:1, but the squad Target stands at 0:0. Undead can join only a squad on "
                  "their own cell.");
}

TEST_F(TransferTest, AFullSquadRefusesAnotherUndead) {
    openArmy();
    // The count is raised on the card alone while the table still holds no undead for this squad,
    // so the refusal shows that the limit is taken from the card.
    squadCard("Target")->data.Qty = 15;
    dragUnitTo("Target");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "A squad holds at most 15 undead.");
    EXPECT_EQ(squadOf(1), 1);
}

TEST_F(TransferTest, AnEmptySquadElsewhereIsFetchedToTheUndead) {
    run("update City_UnitSquads set CellID = 6 where ID = " + std::to_string(target));
    openArmy();
    dragUnitTo("Target");
    EXPECT_TRUE(infos.empty());
    // The squad moves from cell 6 to cell 1, where the undead stands, instead of the drop being
    // refused for different cells.
    EXPECT_EQ(one("select CellID from City_UnitSquads where ID = " + std::to_string(target)).asInt(), 1);
    EXPECT_EQ(squadOf(1), target);
}

TEST_F(TransferTest, ADropOnItsOwnSquadChangesNothingButTheList) {
    openArmy();
    dragUnitTo("Grave Guard");
    EXPECT_TRUE(infos.empty());
    EXPECT_EQ(squadOf(1), 1);
    EXPECT_EQ(squadCard("Grave Guard")->data.Qty, 1);
    ASSERT_TRUE(unitCard(1));
    EXPECT_EQ(unitCard(1)->parent(), army->units.get());
}

TEST_F(TransferTest, AnUndeadInTrainingCannotBeDraggedAndADropBesideASquadChangesNothing) {
    openArmy();
    clickOn(squadCard("Grave Guard"));
    dragTo(unitCard(2), squadCard("Target"));
    EXPECT_EQ(squadOf(2), 1);
    EXPECT_EQ(army->selectedUnit, unitCard(2)); // selected all the same
    // The equipment panel is no squad card, so the undead stays where it was and no message is
    // shown.
    dragTo(unitCard(1), army->uEquipment);
    EXPECT_EQ(squadOf(1), 1);
    EXPECT_TRUE(infos.empty());
}

// ------------------------------------------------------------------ potions and the blessing

class PotionsTest : public TCapitalUnitsTest {
protected:
    void SetUp() override {
        TCapitalUnitsTest::SetUp();
        // These five and the fixture's one make six ready potions of kind 73.
        for (int i = 0; i < 5; ++i)
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (73, 1, 1)");
        run("insert into City_Objects (ObjectID, CityID, QualityID) values (74, 1, 1)");
        // Still brewing: not in the store.
        run("insert into City_Objects (ObjectID, CityID, QualityID, ReadyAfter) values (74, 1, 1, 2)");
    }
    // Gives null when the potions tab is not shown or has no such kind, so plus and minus may be
    // used only after the tab is open.
    std::shared_ptr<TUpDown> stepper(int kind) {
        return std::dynamic_pointer_cast<TUpDown>(
            army->units->getChildByName("potion" + std::to_string(kind)));
    }
    void plus(int kind) { clickOn(stepper(kind)->plusButton()); }
    void minus(int kind) { clickOn(stepper(kind)->minusButton()); }
    std::int64_t carried() { return count("select count(*) from City_Objects where UnitSquadID = 1"); }
};

TEST_F(PotionsTest, ASquadCarriesAtMostFivePotionsAndGivesThemBack) {
    openArmy();
    clickOn(squadCard("Grave Guard"));
    clickOn("sqButton1");
    ASSERT_TRUE(stepper(73) && stepper(74));
    EXPECT_EQ(stepper(74)->maxValue(), 1); // the brewing one is not offered
    for (int i = 0; i < 5; ++i)
        plus(73);
    EXPECT_EQ(carried(), 5);
    // The number in brackets is what remains in the store: 6 - 5 = 1.
    EXPECT_EQ(text(army->stepperData[stepper(73).get()].description),
              lang("Objects", "ID73", "Title") + " (1)");
    // The limit covers all kinds together. Five of kind 73 leave no room for one of kind 74, so
    // its stepper stays at 0.
    plus(74);
    EXPECT_EQ(carried(), 5);
    EXPECT_EQ(stepper(74)->value(), 0);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "A squad carries at most 5 potions.");
    minus(73);
    minus(73);
    EXPECT_EQ(carried(), 3);
    EXPECT_EQ(
        count("select count(*) from City_Objects where ObjectID = 73 and CityID = 1 and UnitSquadID is null"),
        3);
    EXPECT_EQ(army->selectedSquad->data.PotionsQty, 3);
    // The steppers are rebuilt from the lists when the tab is shown again.
    clickOn("sqButton0");
    clickOn("sqButton1");
    EXPECT_EQ(stepper(73)->value(), 3);
    // The maximum is what is carried plus what is in the store: 3 + 3 = 6.
    EXPECT_EQ(stepper(73)->maxValue(), 6);
}

class BlessingTest : public TCapitalUnitsTest {
protected:
    void SetUp() override {
        TCapitalUnitsTest::SetUp();
        run("update Hero_Skills set Level = 1 where ID = 5");
        // The hero and the resource panel are read anew after their rows change, because the
        // screen works with their values in memory.
        map->hero->fillData();
        run("update City_Resources set Quantity = 50 where ObjectID = 7");
        panel->updateTitles();
        panel->Day = 4;
        fresh = addSquad("Fresh", 1);
    }
    int fresh = 0;
};

TEST_F(BlessingTest, TheBlessingIsOfferedOnlyToARealSquadWithoutOneAndIsPaidOnce) {
    openArmy();
    clickOn(squadCard("Grave Guard"));
    clickOn("sqButton2");
    EXPECT_FALSE(army->units->getChildByName("Skill5")); // one in force already
    EXPECT_TRUE(army->units->getChildByName("effect5"));

    clickOn(squadCard("Fresh"));
    auto skill = army->units->getChildByName("Skill5");
    ASSERT_TRUE(skill);
    clickOn(skill);
    clickOn(skill); // fading: nothing more
    // The local variable hides the member function of the same name, hence this->.
    const auto rows =
        this->rows("select StatsID, Value, Till from City_UnitSquadTempStats where UnitSquadID = " +
                   std::to_string(fresh) + " order by StatsID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["StatsID"].asInt(), 2);
    EXPECT_EQ(rows[1]["StatsID"].asInt(), 4);
    const HeroSkillRecord& spell = *map->hero->skills[5];
    EXPECT_EQ(rows[0]["Value"].asInt(), spell.Value);
    EXPECT_EQ(rows[1]["Value"].asInt(), spell.Value);
    EXPECT_EQ(rows[0]["Till"].asInt(), 4 + spell.Expired);
    // The cost is taken once although the skill was clicked twice.
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 7").asInt(), 50 - spell.Cost);
    EXPECT_EQ(panel->cards[7].Current, 50 - spell.Cost);
    driver->wait(0.7);
    EXPECT_FALSE(army->units->getChildByName("Skill5"));
    auto block = std::dynamic_pointer_cast<TextField>(army->units->getChildByName("effect5"));
    ASSERT_TRUE(block);
    EXPECT_NE(block->text().find("In force until day " + std::to_string(4 + spell.Expired)),
              std::string::npos);
    EXPECT_NE(block->text().find(":   +" + std::to_string(spell.Value)), std::string::npos);
}

TEST_F(BlessingTest, TheBlessedSquadsPowerIsShownAnew) {
    // The fixture's squad already has a blessing, and the skill is not offered until that is gone.
    run("delete from City_UnitSquadTempStats where UnitSquadID = 1");
    openArmy();
    auto guard = squadCard("Grave Guard");
    const double before = guard->data.Power.value_or(0);
    clickOn(guard);
    clickOn("sqButton2");
    auto skill = army->units->getChildByName("Skill5");
    ASSERT_TRUE(skill);
    clickOn(skill);
    driver->wait(0.7);
    // Undead 2 is still being raised: it does not fight, but the blessing counts it.
    const double after = one("select sum(Power) from selectUndeadPower where UnitSquadID = 1").asDouble();
    // The sum exceeds the power of undead 1 alone, so undead 2 is part of it.
    EXPECT_GT(after, one("select Power from selectUndeadPower where ID = 1").asDouble());
    EXPECT_GT(after, before);
    EXPECT_NEAR(guard->data.Power.value_or(0), after, 1e-9);
    EXPECT_EQ(text(guard->powerLabel), std::to_string(std::llround(after)));
}

TEST_F(BlessingTest, NoBlessingWithoutTheSkillOrTheEssenceOrForTheUndeadWithoutSquad) {
    addUndead(std::nullopt);
    // One unit short of the cost is enough to withhold the skill.
    run("update City_Resources set Quantity = " + std::to_string(map->hero->skills[5]->Cost - 1) +
        " where ObjectID = 7");
    panel->updateTitles();
    openArmy();
    clickOn(squadCard("Fresh"));
    clickOn("sqButton2");
    EXPECT_FALSE(army->units->getChildByName("Skill5"));
    // Now the essence suffices, so only the missing real squad can be the reason that no skill is
    // offered.
    panel->cards[7].Current = 50;
    clickOn(army->pseudoCard());
    EXPECT_FALSE(army->units->getChildByName("Skill5"));
}

} // namespace
} // namespace vaelgrim::test
