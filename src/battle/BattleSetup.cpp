/*
 * Reads the state a battle starts from, without writing to the database. load() resolves the
 * target first, because the battle cell and its map object found there choose which enemy and
 * undead squads are read. Both sides come back as one row per unit and stat, and withoutFallen()
 * then strips units that have no hit points. Failed side queries are logged and leave that side
 * empty, which makes canFight() false.
 */
#include "battle/BattleSetup.h"

#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "world/rules/Calculations.h"

#include <map>

namespace vaelgrim {

namespace {

// `power` names the column to read, since the enemy query calls it TotalPower and the undead query
// Power. Columns that may be null stay optional, so a missing squad is not mistaken for id 0.
FighterStatRow statRow(const Record& r, const char* power) {
    FighterStatRow row;
    row.ID = r["ID"].asInt32();
    row.UnitSquadID = r["UnitSquadID"].asOptInt32();
    row.StatsID = r["StatsID"].asInt32();
    row.Quantity = r["Quantity"].asInt32();
    row.UnitID = r["UnitID"].asInt32();
    row.CellID = r["CellID"].asOptInt32();
    row.Power = r[power].asInt32();
    row.SquadID = r["SquadID"].asOptInt32();
    row.QualityID = r["QualityID"].asOptInt32();
    return row;
}

} // namespace

// The order matters: loadEnemy() and loadUndead() use battleCellID, and loadEnemy() also uses
// cellMapObjectID, which loadTarget() sets.
bool BattleSetup::load() {
    targetFound = loadTarget();
    if (!targetFound) return false;
    loadEnemy();
    loadUndead();
    loadPotions();
    return true;
}

bool BattleSetup::loadTarget() {
    Record target;
    // Both queries return the same column names, so one block below reads either result. A mini
    // object has its own kind and no city; for -2 the cell's map object is the target itself, and
    // tCityID is the lowest city id on the cell, or null when it has none.
    if (MiniObjectID != -2) {
        target = db_.execute("select m.CellID CellID, c.Col Col, c.Row Row, c.SurfaceMainID SurfaceMainID, "
                             "c.MapObjectID CellMapObjectID, k.QualityID QualityID, m.MapObjectID MapObjectID, null tCityID "
                             "from Map_MiniObjects m join Ref_MapObjects k on k.ID = m.MapObjectID "
                             "join Cells c on c.ID = m.CellID where m.ID = @ID",
                             {{"ID", MiniObjectID}})
                     .first();
    } else {
        target = db_.execute("select c.ID CellID, c.Col Col, c.Row Row, c.SurfaceMainID SurfaceMainID, c.MapObjectID CellMapObjectID, "
                             "k.QualityID QualityID, c.MapObjectID MapObjectID, "
                             "(select min(mc.ID) from Map_City mc where mc.CellID = c.ID) tCityID "
                             "from Cells c join Ref_MapObjects k on k.ID = c.MapObjectID where c.ID = @ID",
                             {{"ID", CellID}})
                     .first();
    }
    if (target.empty()) return false;
    battleCellID = target["CellID"].asInt32();
    col = target["Col"].asInt32();
    row = target["Row"].asInt32();
    SurfaceMainID = target["SurfaceMainID"].asInt32();
    cellMapObjectID = target["CellMapObjectID"].asInt32();
    mmQualityID = target["QualityID"].asInt32();
    MapObjectID = target["MapObjectID"].asInt32();
    tCityID = target["tCityID"].asOptInt32();
    return true;
}

void BattleSetup::loadEnemy() {
    // Only the parameters a statement names may be bound.
    std::string squads;
    Record params;
    // There are three sources of defenders: squads tied to the mini object, ownerless squads
    // standing on a cell whose map object is 4 or 5, and otherwise squads of a city other than the
    // player's on the cell.
    if (MiniObjectID != -2) {
        squads = "select ID from City_UnitSquads where CityID is null and MiniObjectID = @Mini";
        params = {{"Mini", MiniObjectID}};
    } else if (cellMapObjectID == 4 || cellMapObjectID == 5) {
        squads = "select ID from City_UnitSquads where CityID is null and MiniObjectID is null and CellID = @Cell";
        params = {{"Cell", battleCellID}};
    } else {
        squads = "select ID from City_UnitSquads where CityID is not null and CityID <> @User and CellID = @Cell";
        params = {{"Cell", battleCellID}, {"User", userCityID_}};
    }
    const SQLResult rows = db_.execute(
        "select s.ID ID, s.UnitSquadID UnitSquadID, s.StatsID StatsID, s.Quantity Quantity, u.UnitID UnitID, "
        "sq.CellID CellID, p.TotalPower TotalPower, u.UnitSquadID SquadID, r.QualityID QualityID "
        "from selectEnemyUnitStats s join City_Units u on u.ID = s.ID "
        "join selectEnemyUnitPower p on p.ID = s.ID join Ref_Units r on r.ID = u.UnitID "
        "join City_UnitSquads sq on sq.ID = u.UnitSquadID "
        "where u.UnitSquadID in (" + squads + ") order by s.ID, s.StatsID",
        params);
    if (!rows.ok) Log::error("battle enemy: {}", rows.error);
    enemyRows.clear();
    for (const Record& r : rows.rows()) enemyRows.push_back(statRow(r, "TotalPower"));
    // The ids are kept because the loot step removes these units too, although they never become
    // fighters.
    leftOutEnemy = withoutFallen(enemyRows);
}

void BattleSetup::loadUndead() {
    // The final battle takes the whole owning squad, whatever its state. Other battles gather the
    // enabled undead of every player squad on the battle cell sent against this same target, so
    // several squads can fight together.
    const std::string which = Final ? "u.UnitSquadID = @Squad"
                                    : "sq.CityID = @User and sq.CellID = @Cell and sq.MiniObjectID = @Mini "
                                      "and st.Enabled = 1";
    const Record params = Final ? Record{{"Squad", UnitSquadID}}
                                : Record{{"User", userCityID_}, {"Cell", battleCellID}, {"Mini", MiniObjectID}};
    const SQLResult rows = db_.execute(
        "select s.ID ID, s.UnitSquadID UnitSquadID, s.StatsID StatsID, s.Quantity Quantity, u.UnitID UnitID, "
        "sq.CellID CellID, p.Power Power, u.UnitSquadID SquadID, null QualityID "
        "from selectUndeadStats s join City_Units u on u.ID = s.ID "
        "join selectUndeadPower p on p.ID = s.ID join selectUndeadState st on st.CityUnitID = s.ID "
        "join City_UnitSquads sq on sq.ID = u.UnitSquadID "
        "where " + which + " order by s.ID, s.StatsID",
        params);
    if (!rows.ok) Log::error("battle undead: {}", rows.error);
    undeadRows.clear();
    for (const Record& r : rows.rows()) undeadRows.push_back(statRow(r, "Power"));
    leftOutUndead = withoutFallen(undeadRows);
}

void BattleSetup::loadPotions() {
    const SQLResult rows = db_.execute("select o.ID ID, o.ObjectID ObjectID, o.QualityID QualityID from City_Objects o "
                                       "join Ref_Objects r on r.ID = o.ObjectID "
                                       "where o.UnitSquadID = @Squad and r.LootGroupID = 6 order by o.ID",
                                       {{"Squad", UnitSquadID}});
    // `potions` stays empty as an optional when the squad carries none; a list that exists holds
    // at least one potion.
    potions.reset();
    for (const Record& r : rows.rows()) {
        if (!potions) potions.emplace();
        potions->push_back({r["ID"].asInt32(), r["ObjectID"].asInt32(), Calculations::potionHeal(r["QualityID"].asInt32()), false});
    }
}

std::string BattleSetup::squadTitle() const {
    return db_
        .scalar("select Title from City_UnitSquads where CityID = @User and Title is not null and CellID = @Cell "
                "and MiniObjectID = @Mini order by ID limit 1",
                {{"User", userCityID_}, {"Cell", battleCellID}, {"Mini", MiniObjectID}})
        .asString();
}

// Unit 31 with stat 1 at 0 and stat 2 at 5 loses both rows, and 31 is returned. Unit 32 with a row
// for stat 2 alone is dropped too, because its hit points were never set. The ids come back
// ascending, from the map's order.
std::vector<int> BattleSetup::withoutFallen(std::vector<FighterStatRow>& rows) {
    std::map<int, std::optional<int>> hp;
    for (const FighterStatRow& r : rows) {
        // This creates the unit's entry even when the row is another stat, which is how a unit
        // without stat 1 gets noticed.
        auto& h = hp[r.ID];
        if (r.StatsID == 1) h = r.Quantity;
    }
    std::vector<int> dropped;
    for (const auto& [id, h] : hp)
        if (!h || *h <= 0) dropped.push_back(id);
    if (dropped.empty()) return dropped;
    // The whole unit goes at once, so a remaining id has its full set of stat rows.
    std::erase_if(rows, [&](const FighterStatRow& r) { return !hp[r.ID] || *hp[r.ID] <= 0; });
    return dropped;
}

} // namespace vaelgrim
