/*
 * Checks the window that reports on a foreign cell: how far it is explored, what was found there,
 * how strong the guards are and which orders and spells are open to the player. Opening it reads
 * the database and builds cards, with spell buttons attached to them. Watch pays at once and lists
 * guards in an information window, which the tests replace by a recorder; curse writes its rows
 * when its fade ends. Orders go through the chooser, or straight to a squad that was passed in.
 * Stock, skills and rows must be set before the window opens, because its offers depend on them.
 */
#include "OrdersFixture.h"

#include "kit/TScrollPanelEx.h"
#include "world/interfaces/MapScreens.h"

namespace vaelgrim::mapscreentest {
namespace {

using TForeignCellInfoTest = OrdersFixture;

// Needs no map, as both functions are static. The word follows from the value as a percentage of
// the maximum, and the pairs sit on the borders: 65 still gives ID1 and 66 gives ID2, 110 still
// ID4 and 111 ID5. A maximum of 0 gives the middle word ID4 whatever the value.
TEST(TForeignCellInfoWords, PowerWordAndExploredShare) {
    struct Word {
        int max, value;
        const char* id;
    } words[] = {{100, 65, "ID1"}, {100, 66, "ID2"}, {100, 80, "ID2"}, {100, 81, "ID3"}, {100, 89, "ID3"},
                 {100, 90, "ID4"}, {100, 110, "ID4"}, {100, 111, "ID5"}, {100, 120, "ID6"}, {100, 134, "ID6"},
                 {100, 135, "ID7"}, {0, 50, "ID4"}, {0, 0, "ID4"}};
    for (const Word& w : words) EXPECT_EQ(TForeignCellInfo::getPowerAsString(w.max, w.value), lang("Power", w.id)) << w.value;
    // 4 of 12 is 33.3 and is cut to 33. A cell with nothing to explore counts as fully explored,
    // which also avoids a division by zero.
    EXPECT_EQ(TForeignCellInfo::exploredPercent(4, 12), 33);
    EXPECT_EQ(TForeignCellInfo::exploredPercent(6, 12), 50);
    EXPECT_EQ(TForeignCellInfo::exploredPercent(12, 12), 100);
    EXPECT_EQ(TForeignCellInfo::exploredPercent(0, 0), 100);
}

// The player's strongest squad has power 46; on (8,8) two found objects of one kind
// with guards of power 30 and 100.
std::vector<std::string> world() {
    // The squad's 46 equals its stats 40 + 2 + 4. Object 3 has a guard squad without units, which
    // stands for guards already beaten. The last update puts a settlement on (6, 6).
    return Army::squad(1, "Bone guard", 7, 7, 2, 4, 0, 40) + Army::guarded(1, 8, 8, 8, {10, 20}) +
           Army::guarded(2, 8, 8, 8, {100}) + Army::guarded(3, 9, 8, 8, {}) +
           std::vector<std::string>{"update Cells set MapObjectID = 2 where ID = " + std::to_string(TestWorld::idOf(6, 6))};
}

// Returns null if the window has no such card, which the tests also use to prove absence. Cards of
// found objects carry the object's ID in their name, so two objects of one kind can be told apart.
std::shared_ptr<Card> cardNamed(TForeignCellInfo& w, const std::string& name) {
    for (auto& c : w.cards)
        if (c->name() == name) return c;
    return nullptr;
}

// Type 0 is the curse and type 1 the watch. Returns null if the card does not offer the spell, for
// instance because the stock does not cover it.
std::shared_ptr<TForeignCellInfo::Spell> spellOf(TForeignCellInfo& w, const std::string& card, int type) {
    for (auto& s : w.spells)
        if (s->Parent->name() == card && s->Type == type) return s;
    return nullptr;
}

TEST_F(TForeignCellInfoTest, ShowsExplorationFoundObjectsAndTheirPower) {
    openWith(world());
    // Without this skill the relocation card has the row to itself; the orders test below sees it
    // at half the width.
    setSkill(7, std::nullopt);
    auto w = openOn<TForeignCellInfo>(8, 8);
    EXPECT_EQ(w->maxPlayerPower, 46);
    const std::string text = w->explorationText->text();
    EXPECT_NE(text.find(lang("Surfaces", "ID1")), std::string::npos) << text;
    EXPECT_NE(text.find("50%"), std::string::npos) << text;
    EXPECT_NE(text.find(lang("Titles", "Title47")), std::string::npos) << "no squad works on it: " << text;
    // Relocation across the row (no teleport), then one card per guarded object; the
    // object whose guards are gone is not listed.
    ASSERT_EQ(w->cards.size(), 3u);
    EXPECT_EQ(w->cards[0]->width(), w->list->width());
    auto weak = cardNamed(*w, "MiniObject1"), strong = cardNamed(*w, "MiniObject2");
    ASSERT_TRUE(weak && strong);
    // The guards' 30 against 46 is 65.2 percent, just within the weakest word; 100 against 46 is
    // 217 percent and gets the strongest.
    EXPECT_EQ(weak->description->text(), lang("Titles", "Title29") + ": " + lang("Power", "ID1"));
    EXPECT_EQ(strong->description->text(), lang("Titles", "Title29") + ": " + lang("Power", "ID7"));
    // The cell is half explored, so it cannot be annexed yet.
    EXPECT_FALSE(w->annexCard);
    EXPECT_FALSE(w->noObjectsText);
    w->onClose();
    // A fully explored cell with only its settlement: 100 %, no squad line.
    auto seen = openOn<TForeignCellInfo>(6, 6);
    EXPECT_NE(seen->explorationText->text().find("100%"), std::string::npos);
    EXPECT_EQ(seen->explorationText->text().find(lang("Titles", "Title31")), std::string::npos);
    EXPECT_TRUE(cardNamed(*seen, "OwnObject"));
    EXPECT_TRUE(seen->noObjectsText);
}

TEST_F(TForeignCellInfoTest, ASquadOnTheRoadShowsItsDaysWithTheirWord) {
    // The map is opened anew for each language, since the texts are made when the window is built.
    for (auto [language, line] : {std::pair{"English", ": 2 days"}, {"Russian", ": 2 \u0434\u043d."}}) {
        openWith(Army::squad(1, "Bone guard", 7, 7, 2, 4, 0) +
                     std::vector<std::string>{"update City_UnitSquads set InWay = 2, Goal = 0, TargetCellID = " +
                                              Army::n(TestWorld::idOf(8, 8)) + " where ID = 1"},
                 1280, 720, language);
        auto w = openOn<TForeignCellInfo>(8, 8);
        const std::string text = w->explorationText->text();
        EXPECT_NE(text.find(lang("Titles", "Title45") + line), std::string::npos) << text;
        w->onClose();
    }
}

TEST_F(TForeignCellInfoTest, WatchPaysListsTheGuardsAndGoesWhenNoLongerCovered) {
    openWith(world());
    setSkill(9, 1, 3);
    InfoWindowRecord shown;
    // Keeps the record instead of showing a window, so that title and text can be compared. It
    // refers to a local variable and may be called only while this test runs.
    MapScreens::infoWindow = [&](const InfoWindowRecord& r) -> std::shared_ptr<DisplayObject> {
        shown = r;
        auto s = std::make_shared<Sprite>();
        s->setName("MapMessagesInfo");
        return s;
    };
    // Enough for one watch at 3 but not for two: 5 - 3 = 2.
    panel().resourceCard(7)->Current = 5;
    auto w = openOn<TForeignCellInfo>(8, 8);
    auto watch = spellOf(*w, "MiniObject1", 1);
    ASSERT_TRUE(watch);
    clickOn(watch->button);
    EXPECT_EQ(shown.description, lang("Units", "ID1", "Title") + ": 10\n" + lang("Units", "ID1", "Title") + ": 20");
    EXPECT_EQ(shown.title, cardNamed(*w, "MiniObject1")->caption->text());
    EXPECT_EQ(essence(), 2);
    // The database still held 500, as only the card was lowered, so it goes to 497 while the card
    // goes to 2.
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), 497);
    EXPECT_FALSE(watch->button->parent()) << "the stock no longer covers a watch";
    EXPECT_FALSE(spellOf(*w, "MiniObject2", 1)) << "nor any other";
    // A press that the stock does not cover pays nothing.
    w->onSelectAction(*watch);
    EXPECT_EQ(essence(), 2);
}

TEST_F(TForeignCellInfoTest, WatchOnTheCellsOwnSiteOrSettlementListsItsUnitsWithTheirPower) {
    // A settlement's garrison on (6,6) and a site's own guards on (8,8).
    const int settlement = TestWorld::idOf(6, 6), site = TestWorld::idOf(8, 8);
    // Squad 701 belongs to city 2 and is the garrison; squad 702 has no city and guards the site.
    // Neither is tied to a found object, so both must be reached through the cell itself.
    openWith({"insert into Map_City (ID, CellID) values (2, " + Army::n(settlement) + ")",
              "update Cells set MapObjectID = 2 where ID = " + Army::n(settlement),
              "update Cells set MapObjectID = 4 where ID = " + Army::n(site),
              "insert into City_UnitSquads (ID, CityID, CellID) values (701, 2, " + Army::n(settlement) + ")",
              "insert into City_UnitSquads (ID, CityID, CellID) values (702, null, " + Army::n(site) + ")",
              "insert into City_Units (ID, UnitID, UnitSquadID, StatsGroupID) values (2701, 1, 701, 6701)",
              "insert into City_Units (ID, UnitID, UnitSquadID, StatsGroupID) values (2702, 2, 702, 6702)",
              "insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (6701, 1, 138), (6702, 1, 55)"});
    setSkill(9, 1, 1);
    InfoWindowRecord shown;
    MapScreens::infoWindow = [&](const InfoWindowRecord& r) -> std::shared_ptr<DisplayObject> {
        shown = r;
        return std::make_shared<Sprite>();
    };
    struct Case {
        int col, row, unitKind, unit;
    } cases[] = {{6, 6, 1, 2701}, {8, 8, 2, 2702}};
    for (const Case& c : cases) {
        // The expected power is read from the database view, so the test does not repeat its
        // formula. The check above zero keeps a missing unit from passing as a match.
        const int power = dbInt("select TotalPower from selectEnemyUnitPower where ID = " + std::to_string(c.unit));
        ASSERT_GT(power, 0);
        auto w = openOn<TForeignCellInfo>(c.col, c.row);
        // Settlement and site share the card name OwnObject, which stands for what the cell itself
        // holds.
        auto watch = spellOf(*w, "OwnObject", 1);
        ASSERT_TRUE(watch) << c.col << ":" << c.row;
        clickOn(watch->button);
        EXPECT_EQ(shown.description, lang("Units", "ID" + std::to_string(c.unitKind), "Title") + ": " + std::to_string(power));
        w->onClose();
    }
}

TEST_F(TForeignCellInfoTest, CurseWritesItsRowsWhenItsFadeEnds) {
    openWith(world());
    setSkill(8, 1, 12);
    // The value -2 must turn up both in the written rows and behind the caption.
    map->hero->skills.at(8)->Value = -2;
    map->hero->skills.at(8)->Expired = 3;
    auto w = openOn<TForeignCellInfo>(8, 8);
    auto curse = spellOf(*w, "MiniObject2", 0);
    ASSERT_TRUE(curse);
    const std::string caption = curse->Parent->caption->text();
    clickOn(curse->button);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats"), 0) << "written when the fade ends";
    driver->wait(1.0);
    // The curse writes two rows for a squad, whatever its size: squad 502 has one unit here, and
    // squad 501 with two units also gets two rows in the tests below.
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats where UnitSquadID = 502 and Value = -2 and "
                    "HeroSkillID = 8 and Till = 8"),
              2);
    EXPECT_EQ(curse->Parent->caption->text(), caption + " (-2)");
    // 500 - 12 = 488. The same number at the end of the test shows that neither the repeated curse
    // nor the one without a target was paid for.
    EXPECT_EQ(essence(), 488);
    clickOn(curse->button);
    driver->wait(1.0);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats"), 2) << "a cursed squad is not cursed again";
    w->onClose();
    // A settlement without squads has nobody to curse.
    auto seen = openOn<TForeignCellInfo>(6, 6);
    auto none = spellOf(*seen, "OwnObject", 0);
    // The settlement does offer the curse; that there is no squad shows only when it is cast, and
    // then caption, rows and stock stay as they were.
    ASSERT_TRUE(none);
    const std::string before = none->Parent->caption->text();
    clickOn(none->button);
    driver->wait(1.0);
    EXPECT_FALSE(none->Cursed);
    EXPECT_EQ(none->Parent->caption->text(), before);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats"), 2);
    EXPECT_EQ(essence(), 488);
}

TEST_F(TForeignCellInfoTest, TwoCursesThatTheStockCoversOnceCostItOnce) {
    openWith(world());
    setSkill(8, 1, 12);
    // Covers one curse at 12 and leaves 3. The rows come a fade later, so the second click must
    // already reckon with the cost of the first, or both would be accepted.
    panel().resourceCard(7)->Current = 15;
    auto w = openOn<TForeignCellInfo>(8, 8);
    auto first = spellOf(*w, "MiniObject1", 0), second = spellOf(*w, "MiniObject2", 0);
    ASSERT_TRUE(first && second);
    clickOn(first->button);
    clickOn(second->button);
    EXPECT_FALSE(second->Cursed) << "the first curse already holds the stock";
    driver->wait(1.0);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats where UnitSquadID = 501"), 2);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats where UnitSquadID = 502"), 0);
    EXPECT_EQ(essence(), 3);
    EXPECT_FALSE(second->button->parent()) << "a curse the stock no longer covers goes";
}

// Closing the window in mid-fade must not drop the curse: its rows are written and its cost is
// taken as if the window had stayed open. Squad 501 guards object 1.
TEST_F(TForeignCellInfoTest, CurseStartedBeforeClosingIsCompleted) {
    openWith(world());
    setSkill(8, 1, 12);
    auto w = openOn<TForeignCellInfo>(8, 8);
    clickOn(spellOf(*w, "MiniObject1", 0)->button);
    w->onClose();
    driver->wait(1.0);
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquadTempStats where UnitSquadID = 501"), 2);
    EXPECT_EQ(essence(), 488);
}

TEST_F(TForeignCellInfoTest, OrdersGoToTheChooserOrToTheDraggedSquad) {
    openWith(world());
    setSkill(7, 1, 25);
    auto w = openOn<TForeignCellInfo>(8, 8);
    // With the skill learned, the relocation card takes half the row.
    ASSERT_EQ(cardNamed(*w, "Relocation")->width(), w->list->width() / 2);
    clickOn(cardNamed(*w, "MiniObject2"));
    auto chooser = stage->getChildByName<TSelectCard>("SelectCard");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->mode, 1);
    // The order takes two clicks on the chooser's card, first in its upper part and then on its
    // caption; the row is compared after both.
    clickCardAt(*chooser, false);
    clickCardAt(*chooser, true);
    EXPECT_EQ(squadRow(1)["MiniObjectID"].asInt(), 2);
    EXPECT_EQ(squadRow(1)["Goal"].asInt(), 1);
    EXPECT_TRUE(stage->getChildByName("ForeignCellInfo")) << "the window stays beneath the chooser";
    w->onClose();
    // Clears the order just given, so that the marker's data, read next, describes a squad that is
    // free again.
    mainRoot::DBConnection.execute("update City_UnitSquads set Goal = null, InWay = null, TargetCellID = null, "
                                   "MiniObjectID = null");
    // A squad dropped on the cell: relocation is given to it at once.
    auto marker = std::make_shared<SquadMarker>();
    marker->data = mainRoot::DBConnection.execute("select * from selectUndeadSquadInfo where UnitSquadID = 1").first();
    marker->cell = cellAt(7, 7);
    auto given = openOn<TForeignCellInfo>(8, 8, marker);
    clickOn(cardNamed(*given, "Relocation"));
    const Record row = squadRow(1);
    // The same goal 2 and two days that "move" in the drag menu writes for this way from (7, 7) to
    // (8, 8).
    EXPECT_EQ(row["Goal"].asInt(), 2);
    EXPECT_EQ(row["InWay"].asInt(), 2);
    EXPECT_EQ(row["TargetCellID"].asInt(), TestWorld::idOf(8, 8));
    // The marker's own copy of the row must follow the database, or the map would still treat the
    // squad as idle.
    EXPECT_EQ(marker->data["Goal"].asInt(), 2);
    // Unlike the way through the chooser, an order to a given squad closes the window.
    EXPECT_FALSE(stage->getChildByName("ForeignCellInfo"));
    EXPECT_FALSE(stage->getChildByName("SelectCard"));
}

} // namespace
} // namespace vaelgrim::mapscreentest
