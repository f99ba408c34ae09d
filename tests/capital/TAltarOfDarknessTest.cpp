/*
 * Checks how the altar screen raises, upgrades and heals undead, on the screen's own state and on
 * the database rows it writes. Bones in the city's storage appear as rows of available; pick moves
 * one into queue and putBack returns it, and the counter, the preview and the enabled state
 * follow. OnCreate starts an animation and the rows are written when it ends, so tests wait 0.5
 * seconds before they read resultUnit or the tables. Closing the screen early writes them at once.
 * The Altar tests open the screen directly, the AltarInHub tests through the hub's cards.
 */
#include "CapitalScreenWorld.h"
#include "capital/CapitalWorld.h"
#include "capital/TAltarOfDarkness.h"
#include "kit/Card.h"
#include "kit/GridColumn.h"

#include <numeric>

using namespace vaelgrim;
using namespace vaelgrim::test;

namespace {

// Opens the altar screen without the real hub and keeps it in altar, which the helpers read, so
// openAltar has to come first.
class Altar : public CapitalScreenWorld {
protected:
    // The altar card's screen in create (1) or upgrade (0) mode, or the infirmary (2).
    std::shared_ptr<TAltarOfDarkness> openAltar(int workingMode) {
        // The constructor is told only infirmary (1) or altar card (0). Create and upgrade share
        // the altar card's screen and part at its two menu cards: card 1 is create, card 0 is
        // upgrade. The infirmary shows no such menu, so nothing is clicked for it.
        altar = open<TAltarOfDarkness>(workingMode == 2 ? 1 : 0);
        altar->woundedChanged = [this] { ++woundedRecounts; };
        if (workingMode != 2) {
            EXPECT_EQ(altar->menuCards.size(), 2u);
            driver->wait(0.3);
            clickOn(altar->menuCards[workingMode == 1 ? 1 : 0]);
        }
        return altar;
    }
    // The row in available, which is what pick takes, or -1 when the kind is not on offer.
    int rowOf(int kind) {
        for (std::size_t i = 0; i < altar->available.size(); ++i)
            if (altar->available[i].ObjectID == kind) return static_cast<int>(i);
        return -1;
    }
    void pickKind(int kind, int n = 1) {
        // The row is looked up again for each pick, because a pick can take a kind off the list.
        for (int i = 0; i < n; ++i)
            altar->pick(rowOf(kind));
    }
    // Queues a whole body by kind and number: 8 + 1 + 1 + 1 + 2 + 2 = 15 picks, the number the
    // counter starts from in create mode.
    void pickSkeleton() {
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            pickKind(kind, n);
    }
    std::string counterText() { return altar->counter->text(); }
    // Builds the expected text from the same language entry as the screen, so the tests compare
    // the number and do not depend on the wording.
    std::string counterFor(int n) { return lang("Titles", "Title69") + ": " + std::to_string(n); }
    // A stat of nullopt asks for the row of random points. A missing row gives -1, which keeps it
    // apart from a row with value 0.
    int previewOf(std::optional<int> stat) {
        for (const auto& s : altar->preview)
            if (s.StatsID == stat) return s.value;
        return -1;
    }
    // Relies on IDs that grow: the undead written last has the highest one.
    int newest() { return static_cast<int>(one("select max(ID) from City_Units").asInt()); }

    std::shared_ptr<TAltarOfDarkness> altar;
    // Counts calls of woundedChanged, the screen's request to have the wounded badge worked out
    // again.
    int woundedRecounts = 0;
};

} // namespace

TEST_F(Altar, CreateIsEnabledExactlyByAFullSkeletonWithAVitaeAtHand) {
    storeSkeleton();
    openAltar(1);
    ASSERT_EQ(altar->selectedMode, TAltarOfDarkness::Create);
    EXPECT_EQ(counterText(), counterFor(15));
    // Create shows no need column but the full skeleton as "0/max".
    EXPECT_FALSE(altar->selectedBonesView->columns()[1]->visible());
    EXPECT_EQ(column(*altar->selectedBonesView, 4), (std::vector<std::string>{"0/8", "0/1", "0/1", "0/1", "0/2", "0/2"}));
    EXPECT_FALSE(altar->actionEnabled());

    pickSkeleton();
    EXPECT_TRUE(altar->actionEnabled());
    EXPECT_EQ(counterText(), counterFor(0));
    // The caption doubles as the action button, so its colour shows whether a click on it will
    // start the work.
    EXPECT_EQ(altar->caption->backgroundColor(), mainRoot::style.green);
    // The vitae's core stat and one random point per quality-1 bone.
    EXPECT_EQ(previewOf(7), 1);
    EXPECT_EQ(previewOf(std::nullopt), 15);
    // The counter at 0 takes no more picks.
    store(3);
    pickKind(3);
    EXPECT_EQ(altar->needs[0].chosen, 8);

    // Entry 0 of the queue is one of the eight ribs, picked first. Without it the body has 14
    // bones, so the counter goes to 1, the random points fall to 14 and the action is off until
    // another rib is picked.
    altar->putBack(0);
    EXPECT_FALSE(altar->actionEnabled());
    EXPECT_EQ(altar->caption->backgroundColor(), mainRoot::style.mainColor);
    EXPECT_EQ(counterText(), counterFor(1));
    EXPECT_EQ(previewOf(std::nullopt), 14);
    pickKind(3);
    EXPECT_TRUE(altar->actionEnabled());
}

TEST_F(Altar, RaisingWritesOneUndeadWithItsBonesAndOneVitaeInOneGo) {
    storeSkeleton();
    const int before = newest();
    openAltar(1);
    pickSkeleton();
    // Starts the work by a real click on the caption, where other tests call OnCreate directly.
    clickOn(altar->caption);
    EXPECT_TRUE(altar->running());
    driver->wait(0.5);
    ASSERT_TRUE(altar->done());
    const int id = newest();
    ASSERT_EQ(id, before + 1);
    ASSERT_EQ(altar->resultUnit, id);
    const std::string unit = std::to_string(id);
    const Record u = rows("select UnitID, CityID, UnitSquadID, ReadyAfter from City_Units where ID = " + unit).front();
    EXPECT_EQ(u["UnitID"].asInt(), 1);
    EXPECT_EQ(u["CityID"].asInt(), 1);
    // No squad and a ReadyAfter time: the new undead waits in the city until it is ready.
    EXPECT_TRUE(u["UnitSquadID"].isNull());
    EXPECT_FALSE(u["ReadyAfter"].isNull());
    // Bones and vitae are told apart by Expired: the 15 bones have a value there, while the
    // vitae's row, checked next, has null.
    EXPECT_EQ(count("select count(*) from Undead_Composition where Expired is not null and CityUnitID = " + unit), 15);
    EXPECT_EQ(count("select count(*) from Undead_Composition c join City_Objects o on o.ID = c.CityObjectID "
                    "where o.ObjectID = 12 and c.Expired is null and c.CityUnitID = " + unit),
              1);
    // Exactly one skeleton and one vitae were stored, so using them leaves none of these kinds in
    // the city.
    EXPECT_EQ(count("select count(*) from City_Objects where CityID = 1 and ObjectID in (3, 11, 12, 53, 54, 55, 56)"), 0);
    // The result: the queue is gone and the preview has its fourth column.
    EXPECT_TRUE(altar->queue.empty());
    EXPECT_EQ(altar->StatsView->columns().size(), 4u);
    // The action runs once.
    altar->OnCreate();
    EXPECT_EQ(newest(), id);
}

TEST_F(Altar, WithoutAVitaeCreateShowsOnlyTheWarning) {
    storeSkeleton(false);
    openAltar(1);
    EXPECT_TRUE(altar->vitaeMissing);
    ASSERT_TRUE(altar->warning);
    // The bone list and the caption are not built at all, so their pointers are null, and
    // actionEnabled must answer false without them.
    EXPECT_FALSE(altar->AvailableBonesView);
    EXPECT_FALSE(altar->caption);
    EXPECT_FALSE(altar->actionEnabled());
}

TEST_F(Altar, TheVitaeIsNeverABoneOfTheStock) {
    // Even where the data files the vitae among the bones.
    run("update Ref_Objects set LootGroupID = 3 where ID = 12");
    storeSkeleton();
    // A second vitae, of quality 2, so that one is left to be counted after the raise has used the
    // other.
    store(12, 1, 2);
    openAltar(1);
    for (const auto& [q, list] : altar->aBones)
        for (const auto& b : list)
            EXPECT_NE(b.ObjectID, 12) << "quality " << q;
    EXPECT_EQ(rowOf(12), -1);
    pickSkeleton();
    altar->OnCreate();
    driver->wait(0.5);
    ASSERT_TRUE(altar->resultUnit);
    EXPECT_EQ(count("select count(*) from Undead_Composition c join City_Objects o on o.ID = c.CityObjectID "
                    "where o.ObjectID = 12 and c.CityUnitID = " + std::to_string(*altar->resultUnit)),
              1);
    // Two were in storage and one went into the undead. A vitae taken as a bone as well would
    // leave 0.
    EXPECT_EQ(count("select count(*) from City_Objects where CityID = 1 and ObjectID = 12"), 1);
}

TEST_F(Altar, ClosingDuringTheAnimationWritesTheWorkOnceAndLeavesTheScreenAlone) {
    storeSkeleton();
    const int before = newest();
    openAltar(1);
    pickSkeleton();
    altar->OnCreate();
    // Shorter than the animation, so the screen is closed while the work is still pending.
    driver->wait(0.1);
    ASSERT_FALSE(altar->done());
    // free does the pending write itself, so done is true straight away, with no further wait.
    altar->free();
    hub->removeChild(altar);
    EXPECT_TRUE(altar->done());
    EXPECT_EQ(newest(), before + 1);
    // 15 bones and the vitae.
    EXPECT_EQ(count("select count(*) from Undead_Composition where CityUnitID = " + std::to_string(before + 1)), 16);
    // The animation's end finds nothing more to do.
    driver->wait(0.5);
    EXPECT_EQ(newest(), before + 1);
    // Still the three columns of the preview: the fourth, which shows a result, is not added to a
    // screen that has been closed.
    EXPECT_EQ(altar->StatsView->columns().size(), 3u);
}

TEST_F(Altar, AFailedRaiseLeavesNoHalfWrittenUndead) {
    storeSkeleton();
    const int before = newest();
    const auto composition = count("select count(*) from Undead_Composition");
    openAltar(1);
    pickSkeleton();
    // A bone leaves the storage behind the screen's back.
    run("update City_Objects set CityID = null where ID = (select max(ID) from City_Objects where ObjectID = 3)");
    // The bone that has left is still in the queue, as all eight ribs were picked, so the work
    // fails while it is being written.
    altar->OnCreate();
    driver->wait(0.5);
    // The parts are written together or not at all: no unit, no composition rows, and the vitae is
    // still in the city.
    EXPECT_FALSE(altar->resultUnit);
    EXPECT_EQ(newest(), before);
    EXPECT_EQ(count("select count(*) from Undead_Composition"), composition);
    EXPECT_EQ(count("select count(*) from City_Objects where CityID = 1 and ObjectID = 12"), 1);
}

TEST_F(Altar, UpgradeTakesAtMostOneBoneOfEachKindForAnUndeadBelowTheAltarsLevel) {
    storeSkeleton();
    openAltar(0);
    ASSERT_EQ(altar->selectedMode, TAltarOfDarkness::Upgrade);
    // Undead 1 is ready in a squad at home; undead 2 is still being raised.
    ASSERT_EQ(altar->units.size(), 1u);
    EXPECT_EQ(altar->units[0]["ID"].asInt(), 1);
    EXPECT_EQ(counterText(), counterFor(15));
    pickKind(3);
    EXPECT_TRUE(altar->queue.empty()) << "no unit chosen";

    altar->onSelectUnit(0);
    // One bone for each of the six kinds, where create counts 15.
    EXPECT_EQ(counterText(), counterFor(6));
    // No kind is required in an upgrade, so the needs read 0 although one bone of each may be
    // added.
    EXPECT_EQ(column(*altar->selectedBonesView, 1), (std::vector<std::string>{"0", "0", "0", "0", "0", "0"}));
    // Finds the colour of a kind's chosen cell. The grid's rows run in the order of needs, so the
    // index found in one serves for the other.
    auto chosenColor = [&](int kind) {
        for (std::size_t i = 0; i < altar->needs.size(); ++i)
            if (altar->needs[i].kind == kind) return altar->selectedBonesView->dataController()[i][2]->color();
        return -1;
    };
    EXPECT_EQ(chosenColor(55), static_cast<std::int32_t>(mainRoot::style.mainColor)) << "nothing picked yet";
    pickKind(55);
    // The kind has reached its limit of one and is no longer offered until the bone is put back.
    EXPECT_EQ(rowOf(55), -1);
    EXPECT_EQ(counterText(), counterFor(5));
    // A single bone is enough here, while create needs the counter at 0.
    EXPECT_TRUE(altar->actionEnabled());
    altar->putBack(0);
    EXPECT_EQ(chosenColor(55), static_cast<std::int32_t>(mainRoot::style.green)) << "back at its need of 0";
    EXPECT_NE(rowOf(55), -1);
    EXPECT_EQ(counterText(), counterFor(6));
    EXPECT_FALSE(altar->actionEnabled());

    pickKind(3);
    pickKind(55);
    const auto body = count("select count(*) from Undead_Composition where CityUnitID = 1");
    altar->OnCreate();
    driver->wait(0.5);
    EXPECT_EQ(one("select Upgrades from City_Units where ID = 1").asInt(), 1);
    // One bone of kind 3 and one of kind 55 join the body.
    EXPECT_EQ(count("select count(*) from Undead_Composition where CityUnitID = 1"), body + 2);
    EXPECT_FALSE(one("select ReadyAfter from City_Units where ID = 1").isNull());

    // At the altar's level (1) the undead is not offered again.
    run("update City_Units set ReadyAfter = null where ID = 1");
    // ReadyAfter was cleared above, so that the empty list speaks for the level reached and not
    // for an undead still being worked on. The screen is opened anew to read the units again.
    hub->removeChild(altar);
    openAltar(0);
    EXPECT_TRUE(altar->units.empty());
}

TEST_F(Altar, HealReplacesLostBonesUpToTheBodysMaxima) {
    storeSkeleton();
    openAltar(2);
    ASSERT_EQ(altar->selectedMode, TAltarOfDarkness::Heal);
    EXPECT_TRUE(altar->menuCards.empty());
    EXPECT_TRUE(altar->available.empty()) << "nothing offered before a unit is chosen";
    EXPECT_EQ(column(*altar->selectedBonesView, 4), std::vector<std::string>(6, "")) << "no body before a unit";
    ASSERT_EQ(altar->units.size(), 1u);
    const int lost = static_cast<int>(altar->units[0]["LostBones"].asInt());
    // The gaps up to a full body, as the grid shows them after the choice: 8 - 7 ribs, three kinds
    // with 1 missing, 2 - 0 and 2 - 1, which is 1 + 3 + 2 + 1 = 7.
    EXPECT_EQ(lost, 7);

    altar->onSelectUnit(0);
    EXPECT_EQ(counterText(), counterFor(lost));
    EXPECT_EQ(column(*altar->selectedBonesView, 1), (std::vector<std::string>{"4", "1", "1", "1", "1", "1"}));
    // Seven ribs and the better leg bone counted as kind 56.
    EXPECT_EQ(column(*altar->selectedBonesView, 4), (std::vector<std::string>{"7/8", "0/1", "0/1", "0/1", "0/2", "1/2"}));
    // Two ribs are tried, but the body has 7 of 8, so the second pick is refused even though the
    // need column says 4.
    pickKind(3, 2);
    EXPECT_EQ(altar->needs[0].chosen, 1) << "a body holds at most 8 ribs";
    pickKind(11);
    // One rib and one bone of kind 11 are queued, so 7 - 2 = 5 are left.
    EXPECT_EQ(counterText(), counterFor(lost - 2));
    // The sum over all stats is compared, because which stats the random points fall on cannot be
    // foretold.
    const int before = std::accumulate(altar->preview.begin(), altar->preview.end(), 0,
                                       [](int s, const auto& r) { return s + r.value; });

    altar->OnCreate();
    driver->wait(0.5);
    ASSERT_TRUE(altar->resultUnit);
    EXPECT_EQ(one("select LostBones from selectUndeadState where CityUnitID = 1").asInt(), lost - 2);
    // The gains are shown in the fourth column: two random points in all.
    int gained = 0;
    for (std::size_t r = 0; r < altar->preview.size(); ++r) {
        // Column 3 holds a gain as "+n", or nothing for a stat that did not grow. The sign is
        // checked and cut off before the number is read.
        const std::string plus = gridCell(*altar->StatsView, static_cast<int>(r), 3);
        if (!plus.empty()) {
            EXPECT_EQ(plus[0], '+');
            gained += std::stoi(plus.substr(1));
        }
    }
    const int after = std::accumulate(altar->preview.begin(), altar->preview.end(), 0,
                                      [](int s, const auto& r) { return s + r.value; });
    // Two bones of quality 1 bring one random point each.
    EXPECT_EQ(gained, 2);
    EXPECT_EQ(after - before, 0) << "the preview already counted the queued bones";

    EXPECT_EQ(woundedRecounts, 0);
    altar->free();
    // The recount is asked for once, on closing, and not when the heal is written.
    EXPECT_EQ(woundedRecounts, 1);
}

TEST_F(Altar, TheAltarCardsScreenLeavesTheWoundedBadgeAlone) {
    openAltar(0);
    // The same call as in the infirmary, but a screen opened from the altar card does not ask for
    // a recount.
    altar->free();
    EXPECT_EQ(woundedRecounts, 0);
}

TEST_F(Altar, TheQualityFilterNeverShowsMoreThanTheStorageLessTheQueue) {
    // The altar's level caps the quality it can use, so 2 admits the ribs of quality 2 stored
    // below and keeps out quality 3.
    map->built[6] = 2;
    storeSkeleton();
    store(3, 3, 2);
    // A quality-1 skull with stats of its own.
    run("insert into Ref_StatsGroup (ID, Nope) values (900, null)");
    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (900, 5, 2)");
    run("update City_Objects set StatsGroupID = 900 where ID = (select max(ID) from City_Objects where ObjectID = 11)");
    // Quality 3 bones are above the altar's level.
    store(3, 2, 3);
    openAltar(1);
    EXPECT_EQ(altar->aBones.count(3), 0u);
    altar->onSelectFilter(2);
    ASSERT_EQ(altar->available.size(), 1u);
    EXPECT_EQ(altar->available[0].count, 3);
    pickKind(3, 2);
    // Switching away and back builds the list again. It must take off the two queued ribs, 3 - 2 =
    // 1, and not show the storage's 3.
    altar->onSelectFilter(1);
    altar->onSelectFilter(2);
    EXPECT_EQ(altar->available[0].count, 1);
    EXPECT_EQ(gridCell(*altar->AvailableBonesView, 0, 1), "1");
    // A quality-2 bone without stats brings round(2 x 1.5) random points.
    EXPECT_EQ(previewOf(std::nullopt), 6);

    altar->onSelectFilter(1);
    pickKind(11);
    // A bone with a stats group of its own brings those stats, here 2 points of stat 5.
    EXPECT_EQ(previewOf(5), 2);
    // The last entry is the bone of kind 11 just picked; the two ribs stay before it.
    altar->putBack(static_cast<int>(altar->queue.size()) - 1);
    EXPECT_EQ(previewOf(5), -1) << "a row that comes to 0 goes";
    altar->putBack(0);
    altar->putBack(0);
    EXPECT_EQ(previewOf(std::nullopt), -1);
    EXPECT_EQ(previewOf(7), 1) << "the vitae's point stays";
    // The queue is already empty, so this changes nothing and the counter stays at 15.
    altar->putBack(0);
    EXPECT_EQ(counterText(), counterFor(15));
}

namespace {

class AltarInHub : public CapitalWorld {
protected:
    // Opens a fresh hub and clicks the named card. The result is null when the click opened no
    // altar screen.
    std::shared_ptr<TAltarOfDarkness> openCard(const std::string& name) {
        openHub();
        clickOn(name);
        driver->wait(0.3);
        return std::dynamic_pointer_cast<TAltarOfDarkness>(hub->cData);
    }
    // The text of the wounded field on the hub's menu card 5, or an empty string when that card
    // has no such field.
    std::string badge() {
        auto t = std::dynamic_pointer_cast<TextField>(hub->menu[5]->getChildByName("wounded"));
        return t ? t->text() : std::string();
    }
};

} // namespace

TEST_F(AltarInHub, TheAltarCardOffersTheChoiceAndTheInfirmaryHealsAtOnce) {
    map->built[6] = 1;
    auto altar = openCard("Type2");
    ASSERT_TRUE(altar);
    EXPECT_EQ(altar->name(), "AltarOfDarkness");
    EXPECT_EQ(altar->menuCards.size(), 2u);
    driver->wait(0.3);
    // A click on the card of the open screen closes it, which leaves cData null.
    clickOn("Type2");
    EXPECT_FALSE(hub->cData);

    auto infirmary = openCard("Type5");
    ASSERT_TRUE(infirmary);
    EXPECT_EQ(infirmary->selectedMode, TAltarOfDarkness::Heal);
}

TEST_F(AltarInHub, ClosingTheInfirmaryAfterAHealRecountsTheBadge) {
    // Only undead 1 is ready to be healed; undead 2 is still being raised.
    run("update City_Units set UnitSquadID = null where ID = 2");
    // One bone for each of undead 1's seven gaps; kind 55 comes twice because two are missing.
    for (int kind : {3, 11, 53, 54, 55, 55, 56})
        run("insert into City_Objects (ObjectID, CityID, QualityID) values (" + std::to_string(kind) + ", 1, 1)");
    auto infirmary = openCard("Type5");
    ASSERT_TRUE(infirmary);
    EXPECT_EQ(badge(), "1");
    infirmary->onSelectUnit(0);
    // Two tries for each row, as one kind has to be taken twice.
    for (std::size_t row = 0; row < infirmary->available.size(); ++row)
        for (int n = 0; n < 2; ++n)
            infirmary->pick(static_cast<int>(row));
    EXPECT_EQ(infirmary->AvailableBonesQty, 0);
    infirmary->OnCreate();
    driver->wait(0.5);
    ASSERT_TRUE(infirmary->resultUnit);
    EXPECT_EQ(one("select LostBones from selectUndeadState where CityUnitID = 1").asInt(), 0);
    EXPECT_EQ(badge(), "1") << "the badge waits for the infirmary to close";
    driver->wait(0.3);
    // The second click on the card closes the infirmary. With no bones lost any more, the recount
    // leaves the badge empty.
    clickOn("Type5");
    EXPECT_EQ(badge(), "");
}
