/*
 * Takes orders for equipment and pays for them. fillData gives a card to each type that has stats
 * and stores its TotalStats there; requirementsFor turns that number and the chosen quality into a
 * price in resources 1 and 8; onCreate draws a kind, adds the piece and pays the listed
 * requirements in one transaction. readInProgress rebuilds the list of unfinished pieces from the
 * database.
 */
#include "capital/TCapitalWorkshop.h"

#include "kit/Card.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

namespace vaelgrim {

TCapitalWorkshop::TCapitalWorkshop(double _tab, Point _backButton)
    : CraftScreen(_tab, _backButton, kBuilding) {
    setName("CapitalWorkshop");
    build();
}

// Above quality 1, res8 is rounded both before and after the factor. TotalStats 7 at quality 3
// with coef 1.5 gives res1 14, then 21, and res8 33.6, then 34, then 51; a single rounding would
// give 50.
TCapitalWorkshop::Cost TCapitalWorkshop::orderCost(int TotalStats, int QualityID, double coef) {
    Cost c;
    c.res1 = 2 * TotalStats;
    c.res8 = static_cast<int>(Calculations::roundHalfUp(2.0 * TotalStats * 2.4));
    // Quality 1 takes no factor, whatever its StatsCoef.
    if (QualityID > 1) {
        c.res1 = static_cast<int>(Calculations::roundHalfUp(c.res1 * coef));
        c.res8 = static_cast<int>(Calculations::roundHalfUp(c.res8 * coef));
    }
    return c;
}

// With QualityID 2 and MaxQualityID 4 a kind can be drawn at 2, 3 or 4; with a null maximum only
// at 2.
std::optional<int> TCapitalWorkshop::drawKind(int EquipmentTypeID, int QualityID) {
    // A kind without a best quality is made only at its own.
    const Value kind = mainRoot::DBConnection.scalar(
        "select ID from Ref_Objects where LootGroupID = 2 and EquipmentTypeID = @Type "
        "and QualityID <= @Q and @Q <= coalesce(MaxQualityID, QualityID) order by random() limit 1",
        Record().set("@Type", EquipmentTypeID).set("@Q", QualityID));
    return kind.asOptInt32();
}

void TCapitalWorkshop::fillData() {
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select t.ID ID, t.TotalStats TotalStats from Ref_EquipmentTypes t "
        "where exists (select 1 from Ref_EquipmentTypeStats s where s.EquipmentTypeID = t.ID) order by t.ID");
    for (const Record& r : rows.rows()) {
        const int id = r["ID"].asInt32();
        EquipmentType[id] = r["TotalStats"].asInt32();
        auto card = stuffCard(lang("EquipmentType", "ID" + std::to_string(id)),
                              mainRoot::Textures.find("Icons/Wear", std::to_string(id)));
        card->setName("type" + std::to_string(id));
        card->UserData = Record().set("ID", id).set("TotalStats", EquipmentType[id]).set("InProgress", false);
        addStuffCard(card);
    }
}

std::vector<CraftScreen::Requirement> TCapitalWorkshop::requirementsFor(const Record& stuff, int Q) const {
    double coef = 1;
    // Without a map or an entry for Q the factor stays 1, so the price is that of quality 1.
    if (mainRoot::map) {
        auto it = mainRoot::map->qualities.find(Q);
        if (it != mainRoot::map->qualities.end()) coef = it->second.StatsCoef;
    }
    const Cost c = orderCost(stuff["TotalStats"].asInt32(), Q, coef);
    return {{1, c.res1, stockOf(1)}, {8, c.res8, stockOf(8)}};
}

void TCapitalWorkshop::onCreate() {
    Map* map = mainRoot::map.get();
    if (!createEnabled() || !map || !map->calc || !map->actions || !selectedStuff) return;
    const int Q = selectedQuality();
    const int type = (*selectedStuff->UserData)["ID"].asInt32();
    // The draw comes before anything is paid, so a type with no fitting kind costs nothing.
    const auto kind = drawKind(type, Q);
    if (!kind) {
        Log::warning("{}", "workshop: no equipment kind of type " + std::to_string(type) + " at quality " +
                  std::to_string(Q));
        return;
    }
    std::vector<ResourceDelta> cost, payment;
    for (const Requirement& r : requirements) {
        cost.push_back({4, r.ObjectID, r.amount});
        payment.push_back({4, r.ObjectID, -r.amount});
    }
    const int days = map->calc->getDaysOfBuilding(cost);

    std::int64_t id = 0;
    {
        // The payment and the piece are one change of the game.
        SQLTransaction tx(mainRoot::DBConnection);
        if (!tx.ok()) return;
        id = map->actions->object_Add(*kind, std::nullopt, userCityID(), Q, days, true, std::nullopt);
        if (id == 0) return;
        // The payment follows the piece, so a failed object_Add returns before resources are
        // touched.
        map->incResources(payment);
        // incResources has already run here, so the panel titles are refreshed when the commit
        // fails.
        if (!tx.commit().ok) {
            if (map->mainPanels) map->mainPanels->updateTitles();
            return;
        }
    }
    computeRequirements();
    showReveal(id, *kind, Q);
}

void TCapitalWorkshop::readInProgress() {
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select ID, ObjectID, QualityID, ReadyAfter, StatsID, Quantity from selectObjectPower "
        "where ReadyAfter is not null and CityID = @City order by ReadyAfter, ID, StatsID",
        Record().set("@City", userCityID()));
    for (const Record& r : rows.rows()) {
        // One row comes per stat. Sorting by ID after ReadyAfter keeps a piece's rows together, so
        // comparing with the last entry is enough: rows for 7, 7, 9 make two entries with two
        // stats and one.
        if (inProgress.empty() || inProgress.back().ID != r["ID"].asInt()) inProgress.push_back(inProgressOf(r));
        inProgress.back().Stats.push_back({r["StatsID"].asInt(), r["Quantity"].asInt()});
    }
}

} // namespace vaelgrim
