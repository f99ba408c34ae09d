/*
 * Drives the buildings screen against a test database: a test changes rows or stock, opens the
 * screen, selects a building by id and reads its text, its requirement grid and its build button.
 * Building is checked on both sides, in the rows written and in what the screen shows afterwards.
 * Tests reopen the screen after changing rows directly, while resource amounts are picked up at
 * the next selection. One test goes through the hub instead, and the last one loads the real fonts
 * and language texts to measure the captions.
 */
#include "CapitalScreenWorld.h"
#include "capital/CapitalWorld.h"
#include "capital/TCapitalBuildings.h"
#include "kit/Card.h"
#include "kit/TScrollPanelEx.h"
#include "kit/TextFit.h"
#include "platform/display/FontLibrary.h"
#include "platform/display/TextField.h"
#include "shell/LanguageTexts.h"
#include "platform/display/BevelFilter.h"

#include <algorithm>

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

class CapitalBuildings : public CapitalScreenWorld {
protected:
    // Frees and removes the screen opened before, so that only one is in the hub at a time.
    // References got from building() belong to the old screen and must not be used after this
    // call.
    std::shared_ptr<TCapitalBuildings> openScreen() {
        if (screen) {
            screen->free();
            hub->removeChild(screen);
        }
        screen = open<TCapitalBuildings>();
        return screen;
    }
    // Cards are addressed by position while the tests think in building ids. An unknown id records
    // a failure and falls back to the first card, so the test goes on and reports its other checks
    // too.
    int indexOf(int id) {
        for (std::size_t i = 0; i < screen->buildings.size(); ++i)
            if (screen->buildings[i].ID == id) return static_cast<int>(i);
        ADD_FAILURE() << "no card for building " << id;
        return 0;
    }
    TCapitalBuildings::Building& building(int id) { return screen->buildings[indexOf(id)]; }
    void select(int id) { screen->select(indexOf(id)); }
    // An empty string stands for a screen without a build button, which lets a test compare
    // captions without testing the pointer first.
    std::string button() { return screen->buildButton ? screen->buildButton->text() : std::string(); }

    std::shared_ptr<TCapitalBuildings> screen;
};

} // namespace

TEST_F(CapitalBuildings, CardsShowWhetherABuildingIsBuiltBeingBuiltOrIdle) {
    // A DaysLeft that is not null marks a building as under construction; here it gives building 2
    // its hammer.
    run("update Buildings set DaysLeft = 3 where ID = 2");
    openScreen();
    // One card per capital building, in id order, named by the first row of each.
    std::vector<int> ids;
    for (const auto& b : screen->buildings)
        ids.push_back(b.ID);
    // The ids have gaps, so a building's id is not its position: building 5 is the fourth card, at
    // index 3.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 13, 14, 15}));
    EXPECT_EQ(building(1).card->name(), "Card0");
    EXPECT_FALSE(building(1).card->grayed());
    EXPECT_TRUE(building(3).card->grayed());
    EXPECT_TRUE(building(2).card->getChildByName("hammer"));
    EXPECT_FALSE(building(1).card->getChildByName("hammer"));

    // Under construction: the days left and no button, even with everything at hand.
    store(38);
    openScreen();
    select(2);
    EXPECT_EQ(screen->title->text(), lang("Buildings", "ID2", "Title"));
    // The language text carries a %Days placeholder of five characters, which is replaced here as
    // the screen is expected to do it. A text without the placeholder is compared unchanged.
    std::string days = lang("Messages", "Message1");
    if (auto at = days.find("%Days"); at != std::string::npos) days.replace(at, 5, "3");
    EXPECT_EQ(screen->text->text().substr(0, days.size()), days);
    // The description must end the text: its last occurrence has to start exactly its own length
    // before the end.
    EXPECT_EQ(screen->text->text().rfind(lang("Buildings", "ID2", "Description")),
              screen->text->text().size() - lang("Buildings", "ID2", "Description").size());
    EXPECT_FALSE(screen->buildButton);

    // Not built: greyed, "not built", and the build caption once all is at hand.
    select(3);
    EXPECT_EQ(screen->text->text().substr(0, lang("Titles", "Title5").size()), lang("Titles", "Title5"));
    EXPECT_FALSE(screen->buildButton) << "artifact 39 is missing";
    store(39, 1, 3);
    openScreen();
    select(3);
    EXPECT_EQ(button(), lang("Buttons", "Button13"));

    // Built and idle: its level, and the upgrade caption.
    store(37);
    setStock(8, 40);
    openScreen();
    select(1);
    // The three extra characters are the ": 1" after the title, so the comparison covers the level
    // as well.
    EXPECT_EQ(screen->text->text().substr(0, lang("Titles", "Title10").size() + 3), lang("Titles", "Title10") + ": 1");
    EXPECT_EQ(button(), lang("Buttons", "Button14"));
}

TEST_F(CapitalBuildings, RequirementsAreListedArtifactsFirstAgainstWhatIsAtHand) {
    // One artifact of quality 1 where quality 2 is asked for, and a stock one below the 30 needed:
    // the first must pass and the second must not.
    store(37, 1, 1);
    setStock(2, 29);
    openScreen();
    select(1);
    const Grid& g = *screen->requirements;
    // Level 1 upgrade of building 1: artifact 37 at quality 2, then 30 of resource 2 and 15 of 8.
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{lang("Objects", "ID37", "Title"), lang("Objects", "ID2", "Title"),
                                                      lang("Objects", "ID8", "Title")}));
    EXPECT_EQ(column(g, 1), (std::vector<std::string>{"1", "30", "15"}));
    // A stored artifact of any quality counts; 29 of 30 does not.
    EXPECT_EQ(g.dataController()[0][2]->color(), static_cast<std::int32_t>(mainRoot::style.green));
    EXPECT_EQ(g.dataController()[1][2]->color(), 0xFF0000);
    EXPECT_EQ(g.dataController()[2][2]->color(), static_cast<std::int32_t>(mainRoot::style.green));
    // The artifact is written in the colour of the quality asked for.
    EXPECT_EQ(g.dataController()[0][0]->format().color, static_cast<std::uint32_t>(map->qualities[2].Color));
    EXPECT_FALSE(screen->buildButton);

    // The stock is read from the heads-up display's cards at each selection.
    setStock(2, 30);
    // Going to building 2 and back selects building 1 afresh without reopening the screen, so the
    // new stock of 30 must be noticed by the selection alone.
    select(2);
    select(1);
    EXPECT_EQ(button(), lang("Buttons", "Button14"));
}

TEST_F(CapitalBuildings, ArtifactsAreAskedOneQualityAboveTheLevelAtMostTheBest) {
    // The quality asked for is the level plus one, capped at 4: level 3 gives 4, and levels 4 and
    // 7 stay at 4. A null level, a building not yet built, counts as 0 and gives 1.
    const std::pair<const char*, int> cases[] = {{"null", 1}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 4}, {"7", 4}};
    for (const auto& [level, quality] : cases) {
        SCOPED_TRACE(level);
        run(std::string("update Buildings set Level = ") + level + " where ID = 1");
        openScreen();
        const auto& req = building(1).Requirements;
        // The requirements also hold resources, so the artifact is picked out by its loot group.
        auto artifact = std::find_if(req.begin(), req.end(), [](const auto& r) { return r.LootGroupID == 1; });
        ASSERT_NE(artifact, req.end());
        EXPECT_EQ(artifact->QualityID, quality);
    }
}

TEST_F(CapitalBuildings, BuildingPaysConsumesArtifactsAndStartsTheDays) {
    // Two artifacts are stored where one is needed, so the test can tell which one goes: the row
    // with the smaller id.
    store(39, 2, 1);
    openScreen();
    select(3);
    ASSERT_EQ(button(), lang("Buttons", "Button13"));
    const auto firstArtifact = one("select min(ID) from City_Objects where ObjectID = 39").asInt();
    // The expected days come from the two resources alone, 15 of resource 1 and 20 of resource 2.
    // The artifact is not in this list, and the same two amounts are taken from the stock below.
    const int days = map->calc->getDaysOfBuilding({{4, 1, 15}, {4, 2, 20}});
    clickOn(screen->buildButton);

    EXPECT_EQ(one("select DaysLeft from Buildings where ID = 3").asInt(), days);
    // Starting the work does not raise the level; it is still null while the days run.
    EXPECT_TRUE(one("select Level from Buildings where ID = 3").isNull());
    EXPECT_EQ(count("select count(*) from City_Objects where ID = " + std::to_string(firstArtifact)), 0);
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID = 39"), 1);
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 1").asInt(), 40 - 15);
    EXPECT_EQ(one("select Quantity from City_Resources where ObjectID = 2").asInt(), 60 - 20);
    EXPECT_EQ(panel->cards[1].Current, 25);
    EXPECT_EQ(panel->cards[2].Current, 40);
    // The same card is selected again, with its days and no button.
    EXPECT_EQ(screen->selected, indexOf(3));
    EXPECT_EQ(building(3).DaysLeft, days);
    EXPECT_FALSE(screen->buildButton);
    std::string left = lang("Messages", "Message1");
    if (auto at = left.find("%Days"); at != std::string::npos) left.replace(at, 5, std::to_string(days));
    EXPECT_EQ(screen->text->text().substr(0, left.size()), left);
    EXPECT_TRUE(building(3).card->getChildByName("hammer"));
}

TEST_F(CapitalBuildings, AnUpgradeAndASecondBuildingShareTheArtifactsLeft) {
    // Buildings 1 and 3 both ask for two of artifact 38 in this world.
    run("update Ref_CompositionList set ObjectID = 38, Quantity = 2 where CompositionID in (101, 103) and ObjectID in (37, 39)");
    setStock(1, 500);
    setStock(2, 500);
    setStock(8, 500);
    store(38, 1, 1);
    openScreen();
    select(1);
    EXPECT_FALSE(screen->buildButton) << "two asked for, one stored";

    // Three artifacts are stored now, of qualities 1 and 3. Building 1 uses two of them, so one is
    // left where building 3 asks for two.
    store(38, 2, 3);
    openScreen();
    select(1);
    ASSERT_EQ(button(), lang("Buttons", "Button14"));
    screen->build();
    EXPECT_EQ(one("select DaysLeft from Buildings where ID = 1").asInt(),
              map->calc->getDaysOfBuilding({{4, 2, 30}, {4, 8, 15}}));
    // An upgrade keeps the old level while it is under way, just as a first construction keeps
    // null.
    EXPECT_EQ(one("select Level from Buildings where ID = 1").asInt(), 1);
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID = 38"), 1);
    // The screen is not reopened here: after build() it must already know that two artifacts are
    // gone.
    select(3);
    EXPECT_FALSE(screen->buildButton) << "one of the three artifacts is left";
    // Artifacts are listed before resources, so the first requirement is the artifact and the
    // result counts what is still stored.
    EXPECT_EQ(screen->atHand(building(3).Requirements.front()), 1);
}

TEST_F(CapitalBuildings, NothingListedOrTheLevelCapOffersNoButton) {
    // Resources and artifacts are plentiful on purpose, so that only the missing requirements can
    // keep the button away.
    setStock(1, 5000);
    setStock(2, 5000);
    setStock(7, 5000);
    setStock(8, 5000);
    store(38);
    store(42, 1, 4);
    // No requirement rows: no free, endless upgrade.
    run("delete from Ref_CompositionList where CompositionID = 102");
    // The altar at its cap of 4.
    run("update Buildings set Level = 4 where ID = 6");
    openScreen();
    select(2);
    EXPECT_TRUE(building(2).Requirements.empty());
    EXPECT_FALSE(screen->buildButton);
    select(6);
    EXPECT_TRUE(building(6).Requirements.empty());
    EXPECT_EQ(screen->requirements->rowCount(), 0u);
    EXPECT_FALSE(screen->buildButton);
    // Called directly although there is no button: with nothing listed, build() must leave
    // DaysLeft null.
    screen->build();
    EXPECT_TRUE(one("select DaysLeft from Buildings where ID = 6").isNull());

    // One level below the cap the upgrade is there.
    run("update Buildings set Level = 3 where ID = 6");
    openScreen();
    select(6);
    EXPECT_EQ(button(), lang("Buttons", "Button14"));
}

TEST_F(CapitalBuildings, TheSelectedCardsBevelTurnsUntilFreed) {
    openScreen();
    select(1);
    auto& filters = building(1).card->filters();
    // The second filter is the bevel that a card has only while selected; the first one stays when
    // the selection moves on.
    ASSERT_EQ(filters.size(), 2u);
    auto* bevel = dynamic_cast<BevelFilter*>(filters[1].get());
    ASSERT_TRUE(bevel);
    const double a = bevel->angle();
    driver->frames(3);
    // Three frames turn the bevel by 12 degrees, 4 per frame.
    EXPECT_DOUBLE_EQ(bevel->angle(), a + 12);
    select(2);
    EXPECT_EQ(building(1).card->filters().size(), 1u);
    // After free() the selected card still has its bevel, but the angle must stand still. A frame
    // handler left running would keep changing it.
    screen->free();
    auto* turning = dynamic_cast<BevelFilter*>(building(2).card->filters()[1].get());
    const double b = turning->angle();
    driver->frames(3);
    EXPECT_DOUBLE_EQ(turning->angle(), b);
}

namespace {
// The screen is opened here by its menu card, which sets the margin and the corner, rather than
// created directly by the fixture.
class CapitalBuildingsInHub : public CapitalWorld {};
} // namespace

TEST_F(CapitalBuildingsInHub, TheBuildingsCardOpensTheScreenAndClosesIt) {
    openHub();
    clickOn("Type3");
    auto screen = std::dynamic_pointer_cast<TCapitalBuildings>(hub->cData);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->tab, hub->tab);
    // The list must start below the corner that the hub hands over, or it would lie under the card
    // used to go back.
    EXPECT_GE(screen->list->y(), screen->backButton.y);
    driver->wait(0.3);
    clickOn("Type3");
    EXPECT_FALSE(hub->cData);
}

TEST_F(CapitalBuildings, EveryBuildingsNameShowsWholeOnItsCardInBothLanguages) {
    // Widths are measured below, so the real fonts have to be loaded before any caption is laid
    // out.
    FontLibrary::initialize((dataDir() / "fonts").string());
    for (const char* language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        // Starts from empty texts for each language, so that nothing of the previous one is left.
        // The screen is opened only after parsing, because the captions are written when it is
        // built.
        mainRoot::LanguageSettings = LanguageTexts();
        std::string error;
        ASSERT_TRUE(LanguageTexts::parse(readFile(dataDir() / "Languages" / (std::string(language) + ".xml")),
                                         mainRoot::LanguageSettings, &error))
            << error;
        openScreen();
        for (const auto& b : screen->buildings) {
            const TextField& caption = *b.card->caption;
            SCOPED_TRACE(caption.text());
            // An exact match with the language text shows that the caption was not shortened to
            // make it fit.
            EXPECT_EQ(caption.text(), lang("Buildings", "ID" + std::to_string(b.ID), "Title")) << "cut";
            EXPECT_LE(caption.x() + caption.textWidth(), b.card->width());
            EXPECT_LE(caption.y() + caption.height(), b.card->height());
            // Long names may be set smaller, but not below the least size for the global format.
            // The format of the first character is read; a missing size becomes 0 and fails.
            EXPECT_GE(caption.getTextFormat(0, 1).size.value_or(0),
                      TextFit::leastSize(mainRoot::GlobalTextFormat.size.value_or(26)));
        }
    }
}
