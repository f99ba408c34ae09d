/*
 * Works out what a won battle yields and writes it to the database. roll fills entries: fixed
 * amounts first, then the finds of each helper, which append to one list that merge finally
 * condenses. save reads entries afterwards and, inside one transaction, sorts them into equipment,
 * resources and carried items, then removes the beaten enemy. roll has to run before the enemy is
 * removed, because drops, bones and gear are looked up through the enemy units' rows. The order of
 * the calls on draws_ matters too: moving one gives the later ones different numbers.
 */
#include "battle/BattleLoot.h"

#include "battle/BattleDraws.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "world/sql/BulkInsert.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"
#include "world/rules/StatsGroups.h"

#include <algorithm>

namespace vaelgrim {

namespace {

// a / b rounded to the nearest integer, halves upwards, for a >= 0 and b > 0.
int divideRounded(int a, int b) { return (2 * a + b) / (2 * b); }

} // namespace

// A negative power counts as 0. A power of 10 gives (20 + 4) / 8 = 3, so 2.5 is rounded up.
int BattleLoot::experience(int totalEnemyPower) { return divideRounded(std::max(0, totalEnemyPower), 4); }

// Power 50, b8 1 and building levels 2 give 3 + 1 + 2 = 6. The result is at least 1, so roll
// always has an entry for this resource.
int BattleLoot::resource7(int totalEnemyPower, int b8, int building23Levels) {
    return std::max(1, divideRounded(std::max(0, totalEnemyPower), 20) + b8 + building23Levels);
}

// Entries are the same when both ID and QualityID match: quantities 3 and 4 of one pair become a
// single 7, while another quality stays separate. All other fields come from the first entry of
// the pair, and the order of first appearance is kept.
std::vector<LootEntry> BattleLoot::merge(const std::vector<LootEntry>& list) {
    std::vector<LootEntry> out;
    for (const LootEntry& e : list) {
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const LootEntry& o) { return o.ID == e.ID && o.QualityID == e.QualityID; });
        if (same == out.end())
            out.push_back(e);
        else
            same->qty += e.qty;
    }
    return out;
}

// roll puts the experience entry first and merge keeps that order, so the first match is the one
// roll made. Before any roll the result is 0.
int BattleLoot::experienceGained() const {
    for (const LootEntry& e : entries)
        if (e.ID == LootEntry::experienceID) return e.qty;
    return 0;
}

void BattleLoot::roll() {
    std::vector<LootEntry> out;
    const int n = static_cast<int>(enemies.size());

    out.push_back({LootEntry::experienceID, 1, experience(totalEnemyPower), std::nullopt, std::nullopt, "", false});

    // One draw from 1 to 100 is made per enemy, so a chance of 0 never hits and one of 100 or more
    // always does. A quality 2 missing from the map counts as chance 0.
    const int vitaeChance = (qualities.count(2) ? qualities.at(2).Chance : 0) + 5 * b8;
    int vitae = 0;
    for (int i = 0; i < n; ++i)
        if (vitaeChance >= draws_.randomRange(1, 100, true)) ++vitae;
    if (vitae > 0) out.push_back({vitaeID, 2, vitae, 2, vitaeStatsGroupID, "", false});

    // A single draw is multiplied by the number of enemies, not one draw for each: a draw of 4
    // against 3 enemies gives 12.
    const int r1 = static_cast<int>(draws_.randomRange(0, 10, true)) * n;
    const int r2 = static_cast<int>(draws_.randomRange(0, 15, true)) * n;
    const int levels23 = db_.scalar("select coalesce(sum(Level), 0) from Map_Buildings where BuildingsID = 23").asInt32();
    const int r7 = resource7(totalEnemyPower, b8, levels23);
    const int r8 = static_cast<int>(draws_.randomRange(0, 20, true)) * n;
    for (auto [id, qty] : {std::pair{1, r1}, {2, r2}, {7, r7}, {8, r8}})
        if (qty != 0) out.push_back({id, 1, qty, std::nullopt, std::nullopt, "", false});

    rollDrops(out);
    rollBones(out);
    if (mmQualityID > 1) rollArtifacts(out);
    rollGear(out);
    if (tCityID) rollStorage(out);
    entries = merge(out);
}

// The range starts below zero so that many draws give nothing, and more so at higher quality. For
// quality 2 and Quantity 6 the real number lies from -4 up to 7 and is capped at 6; it must reach
// 0.5 to round to a find, which is 6.5 parts of 11. The query's ordering ties each draw to the
// same row on a repeat.
void BattleLoot::rollDrops(std::vector<LootEntry>& out) {
    const SQLResult rows = IdList(std::vector<std::int64_t>(enemies.begin(), enemies.end()))
                               .execute(db_,
                                        "select u.ID ID, coalesce(u.QualityID, 1) QualityID, l.ObjectID ObjectID, l.Quantity Quantity "
                                        "from City_Units u join Ref_Units r on r.ID = u.UnitID "
                                        "join Ref_CompositionList l on l.CompositionID = r.CompositionID "
                                        "where u.ID in ",
                                        " order by u.ID, l.ID");
    for (const Record& r : rows.rows()) {
        const int quality = r["QualityID"].asInt32();
        const int q = static_cast<int>(draws_.randomRange(-2 * quality, r["Quantity"].asInt32(), true));
        if (q > 0) out.push_back({r["ObjectID"].asInt32(), quality, q, 2, std::nullopt, "", false});
    }
}

void BattleLoot::rollBones(std::vector<LootEntry>& out) {
    const SQLResult rows = IdList(std::vector<std::int64_t>(enemies.begin(), enemies.end()))
                               .execute(db_, "select ID, coalesce(QualityID, 1) QualityID from City_Units where ID in ",
                                        " order by ID");
    for (const Record& r : rows.rows()) {
        const int Q = r["QualityID"].asInt32();
        // The draw is a real number from 0 up to 101, capped at 100, so 50 keeps a little under
        // half of the bones and 25 a little under a quarter. From quality 3 on each bone is kept
        // and no draw is taken.
        const double keep = Q >= 2 ? 50 : 25;
        for (const BoneKindRecord& kind : boneKinds) {
            int k = 0;
            for (int i = 0; i < kind.qty; ++i)
                if (Q >= 3 || draws_.randomRange(0, 100) <= keep) ++k;
            if (k > 0)
                out.push_back({kind.ID, MapObjectID == 5 ? 4 : Q, k, 2, kind.StatsGroupID, "", true});
        }
    }
}

// Adds at most one building artifact, the lowest ID that a building below level mmQualityID still
// needs and that City_Objects does not hold yet. After that it draws ordinary artifacts for each
// quality from mmQualityID down to 1.
void BattleLoot::rollArtifacts(std::vector<LootEntry>& out) {
    const Record building =
        db_.execute("select o.ID ID, o.Texture Texture from Ref_Objects o where o.LootGroupID = 1 and o.QualityID = 1 "
                    "and exists (select 1 from Buildings b join Ref_CompositionList l on l.CompositionID = b.CompositionID "
                    "where l.ObjectID = o.ID and (b.Level is null or b.Level < @Q) and b.DaysLeft is null) "
                    "and not exists (select 1 from City_Objects c where c.ObjectID = o.ID) order by o.ID limit 1",
                    {{"Q", mmQualityID}})
            .first();
    if (!building.empty())
        out.push_back({building["ID"].asInt32(), mmQualityID, 1, 2, std::nullopt, building["Texture"].asString(), false});

    for (int quality = mmQualityID; quality >= 1; --quality) {
        std::vector<Record> pool =
            db_.execute("select ID, StatsGroupID, Texture from Ref_Objects where LootGroupID = 1 and QualityID = @Q "
                        "and Texture is not null and Texture <> 'BuildingsArtifact' order by ID",
                        {{"Q", quality}})
                .rows();
        // The real number runs from 2 up to 4 and is capped at 3, so two artifacts come up in a
        // quarter of cases and three in the rest.
        int count = cellMapObjectID == 4 ? static_cast<int>(draws_.randomRange(2, 3, true)) : 1;
        // Only what exists can be drawn.
        count = std::min<int>(count, static_cast<int>(pool.size()));
        for (int i = 0; i < count; ++i) {
            const int last = static_cast<int>(pool.size()) - 1;
            const int index = std::clamp(static_cast<int>(draws_.randomRange(0, last, true)), 0, last);
            const Record& a = pool[index];
            out.push_back({a["ID"].asInt32(), quality, 1, 2, a["StatsGroupID"].asOptInt32(), a["Texture"].asString(), false});
            // Taking the artifact out of the pool prevents a second draw of it. The entry must be
            // added before this, because a refers into the pool.
            pool.erase(pool.begin() + index);
        }
    }
}

// The chance is rolled by random() in the query, not by draws_. The expression yields 1 to 99 and
// a piece passes from 51 on, so 49 values out of 99 succeed.
void BattleLoot::rollGear(std::vector<LootEntry>& out) {
    const SQLResult rows = IdList(std::vector<std::int64_t>(enemies.begin(), enemies.end()))
                               .execute(db_,
                                        "select o.ObjectID ObjectID, r.QualityID QualityID, r.Type Type, r.StatsGroupID StatsGroupID "
                                        "from City_Objects o "
                                        "join Ref_Objects r on r.ID = o.ObjectID where o.ObjectID <> 12 "
                                        "and abs(random() % 99) + 1 > 50 and o.UnitID in ",
                                        " order by o.ID");
    for (const Record& r : rows.rows())
        out.push_back({r["ObjectID"].asInt32(), r["QualityID"].asInt32(), 1, r["Type"].asOptInt32(),
                       r["StatsGroupID"].asOptInt32(), "", false});
}

void BattleLoot::rollStorage(std::vector<LootEntry>& out) {
    const SQLResult rows = db_.execute("select o.ObjectID ObjectID, r.Type Type, o.StatsGroupID StatsGroupID from City_Objects o "
                                       "join Ref_Objects r on r.ID = o.ObjectID where o.CityID = @City order by o.ID",
                                       {{"City", *tCityID}});
    for (const Record& r : rows.rows())
        out.push_back({r["ObjectID"].asInt32(), 1, 1, r["Type"].asOptInt32(), r["StatsGroupID"].asOptInt32(), "", false});
}

// Each failed step returns false before the commit. Experience is skipped, as it has no row here;
// callers can read it through experienceGained.
bool BattleLoot::save(const std::function<bool(const LootEntry&)>& makeEquipment) {
    SQLTransaction tx(db_);
    if (!tx.ok()) return false;
    // These point into entries, which must therefore stay unchanged until saveItems has returned.
    std::vector<const LootEntry*> items;
    std::map<int, int> resources;
    for (const LootEntry& e : entries) {
        if (e.ID == LootEntry::experienceID) continue;
        // Equipment is made one piece at a time, and without a callback an entry of this type
        // fails the whole save. It also comes before saveItems creates its IdPredictor, so groups
        // added by the callback are already in the table by then.
        if (e.Type == 3) {
            for (int i = 0; i < e.qty; ++i)
                if (!makeEquipment || !makeEquipment(e)) return false;
        } else if (isResource(e.ID) && e.Type != 2) {
            resources[e.ID] += e.qty;
        } else {
            // Items of any other kind (grail fragments from a storage...) are carried as items.
            items.push_back(&e);
        }
    }
    if (!saveItems(items)) return false;
    if (!resources.empty()) {
        // Amounts 12 of resource 1 and 6 of resource 7 become "case ObjectID when 1 then 12 when 7
        // then 6 else 0 end". The else branch is needed because the update touches every row, and
        // adding null would wipe the other quantities.
        std::string amounts = "case ObjectID";
        for (auto [id, qty] : resources) amounts += " when " + std::to_string(id) + " then " + std::to_string(qty);
        amounts += " else 0 end";
        if (!db_.execute("update City_Resources set Quantity = Quantity + " + amounts).ok) return false;
    }
    if (!removeEnemy()) return false;
    return tx.commit().ok;
}

// Each single piece gets its own row and its own copy of the stats group, so a quantity of 3 makes
// three groups and later changes to one piece leave the others alone. The group IDs are predicted,
// so there must be exactly one new group row for each next(), with no other insert into
// Ref_StatsGroup in between.
bool BattleLoot::saveItems(const std::vector<const LootEntry*>& items) {
    IdPredictor groups(db_, "Ref_StatsGroup");
    if (!groups.ok()) return false;
    BulkInsert pieces("City_Objects", {"UnitSquadID", "ObjectID", "StatsGroupID", "QualityID"});
    BulkInsert newGroups("Ref_StatsGroup", {"Nope"});
    BulkInsert lists("Ref_StatsGroupList", {"StatsGroupID", "StatsID", "Quantity"});
    for (const LootEntry* e : items) {
        for (int i = 0; i < e->qty; ++i) {
            Value group;
            if (e->StatsGroupID) {
                const std::int64_t id = groups.next();
                group = id;
                newGroups.addRow({nullptr});
                // Only bones are scaled: a Quantity of 5 with coefficient 1.5 is stored as 8. A
                // quality without a record leaves the stats as they are.
                const double coef = e->bone && qualities.count(e->QualityID) ? qualities.at(e->QualityID).StatsCoef : 1.0;
                // SQLite's round() takes halves away from zero.
                const std::string quantity =
                    e->bone ? "cast(round(Quantity * " + std::to_string(coef) + ") as integer)" : "Quantity";
                lists.addSelects(" select " + std::to_string(id) + ", StatsID, " + quantity +
                                 " from Ref_StatsGroupList where StatsGroupID = " + std::to_string(*e->StatsGroupID));
            }
            pieces.addRow({UnitSquadID, e->ID, group, e->QualityID});
        }
    }
    return pieces.execute(db_).ok && newGroups.execute(db_).ok && lists.execute(db_).ok;
}

// Covers the units listed in fallenAtStart as well as the enemies fought. Their gear is looked up
// first, since it is found through the units, and pieces are removed before their owners.
bool BattleLoot::removeEnemy() {
    std::vector<std::int64_t> beaten(enemies.begin(), enemies.end());
    beaten.insert(beaten.end(), fallenAtStart.begin(), fallenAtStart.end());
    const IdList units(std::move(beaten));
    const SQLResult gear = units.execute(db_, "select ID from City_Objects where UnitID in ");
    IdList pieces;
    for (const Record& r : gear.rows()) pieces.add(r["ID"].asInt());
    StatsGroups groups(db_);
    if (!groups.removeOwners(StatsGroups::Owner::Pieces, pieces).ok) return false;
    if (!groups.removeOwners(StatsGroups::Owner::Units, units).ok) return false;
    if (!db_.execute("update City_UnitSquads set RespawnAfter = " + std::to_string(respawnDays) +
                     " where MiniObjectID = @Mini and CityID is null",
                     {{"Mini", MiniObjectID}})
             .ok)
        return false;
    // For any other target the squad rows stay, with RespawnAfter now set on those that belong to
    // no city.
    if (MiniObjectID != -2) return true;
    // Conquest: the site or city leaves the cell, and every squad that defended it goes.
    if (!db_.execute("update Cells set MapObjectID = null where ID = @Cell", {{"Cell", battleCellID}}).ok) return false;
    const IdList squads(std::vector<std::int64_t>(enemySquads.begin(), enemySquads.end()));
    return squads.execute(db_, "delete from City_UnitSquads where ID in ").ok;
}

} // namespace vaelgrim
