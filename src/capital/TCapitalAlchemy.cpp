/*
 * Reads the potion recipes, counts the stored ingredients and turns them, together with the soul
 * essence, into a potion that stays in the city until its days are over. The recipes filled by
 * fillData are the base for both the stock count and requirementsFor, so they have to be read
 * first. A brew works from the requirements held by the base screen and changes the database in
 * one transaction. The available counts are a copy in memory, lowered only after the commit, and
 * the requirements are then computed again from them.
 */
#include "capital/TCapitalAlchemy.h"

#include "capital/TNewStuff.h"
#include "kit/Card.h"
#include "platform/core/SQLTransaction.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/interfaces/IMainPanel.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/rules/StatsGroups.h"
#include "world/rules/TActions.h"

namespace vaelgrim {

// The order matters: readStock asks only for objects named in recipes, so it comes after build.
// Both calls stand in this constructor's body, where virtual calls already reach the overrides of
// this class.
TCapitalAlchemy::TCapitalAlchemy(double _tab, Point _backButton) : CraftScreen(_tab, _backButton, kBuilding) {
    setName("CapitalAlchemy");
    build();
    readStock();
}

// Quality 1 or less takes the base time; above it the time is base * (quality - 1) * coefficient,
// rounded half up. With a base of 1 and a coefficient of 1.5, qualities 2, 3 and 4 give 1.5, 3 and
// 4.5, so 2, 3 and 5 days.
int TCapitalAlchemy::brewDays(int QualityID) {
    if (QualityID <= 1) return Calculations::Potion_ReadyAfter;
    return static_cast<int>(Calculations::roundHalfUp(Calculations::Potion_ReadyAfter * (QualityID - 1) *
                                                      Calculations::Potion_QualityCoef));
}

std::string TCapitalAlchemy::potionDescription(int ObjectID, int QualityID) {
    return TNewStuff::descriptionOf(ObjectID, std::max(1, QualityID));
}

// The query gives one row per ingredient, and a potion without a composition gives none, so it
// gets no card. Rows are appended to recipes, which means a second run on the same screen would
// double the ingredients.
void TCapitalAlchemy::fillData() {
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select o.ID ID, c.ObjectID ObjectID, c.Quantity Quantity from Ref_Objects o "
        "join Ref_CompositionList c on c.CompositionID = o.CompositionID "
        "where o.Type = 2 and o.LootGroupID = 6 order by o.ID, c.ID");
    for (const Record& r : rows.rows())
        recipes[r["ID"].asInt32()].push_back({r["ObjectID"].asInt32(), r["Quantity"].asInt32()});
    for (const auto& [id, recipe] : recipes) {
        const std::string key = "ID" + std::to_string(id);
        auto card =
            stuffCard(lang("Objects", key, "Title"), mainRoot::Textures.find("Objects", std::to_string(id)));
        card->setName("potion" + std::to_string(id));
        // The ID stored here is what requirementsFor, stuffChosen and onCreate later read to know
        // the potion kind.
        card->UserData = Record()
                             .set("ID", id)
                             .set("Description", lang("Objects", key, "Description"))
                             .set("InProgress", false);
        addStuffCard(card);
    }
}

void TCapitalAlchemy::readStock() {
    std::vector<std::int64_t> ids;
    for (const auto& [kind, recipe] : recipes)
        for (const Ingredient& i : recipe)
            if (i.ObjectID != kSoulEssence) {
                // Set to zero first, because the grouped count returns no row for an object the
                // city has none of.
                available[i.ObjectID] = 0;
                ids.push_back(i.ObjectID);
            }
    // Without this an empty recipe list would lead to a query with an empty id list.
    if (ids.empty()) return;
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select ObjectID, count(*) Qty from City_Objects where CityID = @City and ObjectID in (" +
            IdList(ids).text() + ") group by ObjectID",
        Record().set("@City", userCityID()));
    for (const Record& r : rows.rows())
        available[r["ObjectID"].asInt32()] = r["Qty"].asInt32();
}

std::vector<CraftScreen::Requirement> TCapitalAlchemy::requirementsFor(const Record& stuff, int Q) const {
    std::vector<Requirement> out;
    const auto it = recipes.find(stuff["ID"].asInt32());
    if (it == recipes.end()) return out;
    for (const Ingredient& i : it->second) {
        int stock = 0;
        if (i.ObjectID == kSoulEssence)
            stock = stockOf(kSoulEssence);
        else if (auto a = available.find(i.ObjectID); a != available.end())
            stock = a->second;
        // The recipe holds amounts for quality 1: an ingredient with qty 2 asks for 6 at quality
        // 3.
        out.push_back({i.ObjectID, i.qty * Q, stock});
    }
    return out;
}

void TCapitalAlchemy::stuffChosen() {
    if (!selectedStuff || !selectedStuff->UserData) return;
    setDescription(potionDescription((*selectedStuff->UserData)["ID"].asInt32(), selectedQuality()));
}

void TCapitalAlchemy::qualityChosen() {
    // The healing figure follows the quality chosen.
    stuffChosen();
}

void TCapitalAlchemy::onCreate() {
    Map* map = mainRoot::map.get();
    if (!createEnabled() || !map || !map->actions || !selectedStuff) return;
    const int Q = selectedQuality();
    const int kind = (*selectedStuff->UserData)["ID"].asInt32();
    SQLConnection& db = mainRoot::DBConnection;

    std::vector<std::int64_t> taken;
    // Counts per object how many rows earlier requirements have claimed. If one object is asked
    // for twice, first 2 and then 3, the second query skips 2 rows and takes the next 3, so no row
    // is taken twice.
    std::map<int, int> used;
    int essence = 0, wanted = 0;
    for (const Requirement& r : requirements) {
        if (r.ObjectID == kSoulEssence) {
            essence += r.amount;
            continue;
        }
        const SQLResult rows = db.execute("select ID from City_Objects where CityID = @City and ObjectID = "
                                          "@Object order by ID limit @N offset @Skip",
                                          Record()
                                              .set("@City", userCityID())
                                              .set("@Object", r.ObjectID)
                                              .set("@N", r.amount)
                                              .set("@Skip", used[r.ObjectID]));
        for (const Record& row : rows.rows())
            taken.push_back(row["ID"].asInt());
        used[r.ObjectID] += r.amount;
        wanted += r.amount;
    }
    // Checked before the transaction starts, so nothing has changed yet when the screen's count
    // turns out too high.
    if (static_cast<int>(taken.size()) != wanted) return; // the storage holds less than the screen counted

    std::int64_t id = 0;
    {
        // The ingredients, the payment and the potion are one change of the game.
        SQLTransaction tx(db);
        if (!tx.ok()) return;
        // Each ingredient leaves with its stats group.
        if (!taken.empty() && !StatsGroups(db).removeOwners(StatsGroups::Owner::Pieces, IdList(taken)).ok)
            return;
        id = map->actions->object_Add(kind, std::nullopt, userCityID(), Q, brewDays(Q), false, std::nullopt);
        if (id == 0) return;
        // Paid only after the potion was added, so the earlier returns leave the resources as they
        // were. If the commit fails, the titles are refreshed, since the payment had already been
        // applied.
        map->incResources({{4, kSoulEssence, -essence}});
        if (!tx.commit().ok) {
            if (map->mainPanels) map->mainPanels->updateTitles();
            return;
        }
    }
    // The counts in memory follow only after the commit; computeRequirements then sees the lowered
    // stock.
    for (const auto& [object, qty] : used)
        available[object] -= qty;
    computeRequirements();
    showReveal(id, kind, Q);
}

// A potion counts as in progress while its ReadyAfter is set; the soonest ready comes first and
// the ID settles ties.
void TCapitalAlchemy::readInProgress() {
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select c.ID ID, c.ObjectID ObjectID, c.QualityID QualityID, c.ReadyAfter ReadyAfter from "
        "City_Objects c "
        "join Ref_Objects o on o.ID = c.ObjectID "
        "where c.CityID = @City and o.Type = 2 and o.LootGroupID = 6 and c.ReadyAfter is not null "
        "order by c.ReadyAfter, c.ID",
        Record().set("@City", userCityID()));
    for (const Record& r : rows.rows())
        inProgress.push_back(inProgressOf(r));
}

std::vector<StatsGroups::Stat> TCapitalAlchemy::statsOf(const InProgressRecord& record) const {
    std::vector<StatsGroups::Stat> out;
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select StatsID, Quantity from selectObjectPower where ID = @ID order by StatsID",
        Record().set("@ID", record.ID));
    for (const Record& r : rows.rows())
        out.push_back({r["StatsID"].asInt(), r["Quantity"].asInt()});
    return out;
}

} // namespace vaelgrim
