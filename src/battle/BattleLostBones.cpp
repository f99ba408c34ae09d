/*
 * Turns end-of-battle hit points into deleted bones in two stages. compute() keeps the undead that
 * band() calls wounded, reads their bones in one query and moves the drawn ones from `bones` to
 * `lost` in memory. save() then deletes what compute() left in `lost`, so it has to run second.
 * compute() starts from empty lists, so repeating it before save() draws afresh from the database.
 */
#include "battle/BattleLostBones.h"

#include "battle/BattleDraws.h"
#include "battle/b_Unit.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "world/sql/IdList.h"
#include "world/rules/StatsGroups.h"

#include <algorithm>

namespace vaelgrim {

// With 100 total, 90 gives {0, 0}, 60 gives {1, 2}, 30 gives {2, 3}, 0 gives {2, 4} and -5 gives
// {3, 6}. A total of 0 or less counts as share 0, which avoids the division.
std::pair<int, int> BattleLostBones::band(int HealthPoints, int TotalHP) {
    const double share = TotalHP > 0 ? static_cast<double>(HealthPoints) / TotalHP : 0.0;
    if (share >= 0.85) return {0, 0};
    if (HealthPoints < 0) return {3, 6};
    if (share > 0.5) return {1, 2};
    if (share > 0.25) return {2, 3};
    return {2, 4};
}

void BattleLostBones::compute(const std::vector<b_Unit*>& undead) {
    wounded.clear();
    kinds.clear();
    for (b_Unit* u : undead) {
        auto [from, to] = band(u->HealthPoints(), u->TotalHP);
        if (from == 0) continue;
        LostBonesEntry e;
        e.unit = u;
        e.ID = u->ID;
        e.HealthPoints = u->HealthPoints();
        e.TotalHP = u->TotalHP;
        e.from = from;
        e.to = to;
        wounded.push_back(std::move(e));
    }
    if (wounded.empty()) return;
    readBones();
    // The kinds are copied before the first draw, because the loop below empties the lists it
    // takes from.
    for (const auto& [kind, list] : wounded.front().bones) kinds.push_back(kind);

    for (LostBonesEntry& e : wounded) {
        const int n = static_cast<int>(draws_.randomRange(e.from, e.to, true));
        for (int i = 0; i < n; ++i) {
            int kind = 3;
            if (e.HealthPoints <= 0) {
                if (kinds.empty()) continue;
                const int last = static_cast<int>(kinds.size()) - 1;
                const int index = std::clamp(static_cast<int>(draws_.randomRange(0, last, true)), 0, last);
                kind = kinds[index];
            }
            auto it = e.bones.find(kind);
            // A draw whose kind this undead lacks or has used up is spent without a loss, so fewer
            // than `n` bones may go.
            if (it == e.bones.end() || it->second.empty()) continue;
            e.lost.push_back(it->second.front());
            it->second.erase(it->second.begin());
        }
    }
}

void BattleLostBones::readBones() {
    IdList units;
    for (const LostBonesEntry& e : wounded) units.add(e.ID);
    // Object 12 is filtered out here, which keeps the vitae out of the draws. The quality order
    // makes front() in compute() the lowest quality bone left.
    const SQLResult rows = units.execute(
        db_,
        "select uc.CityUnitID UnitID, o.StatsGroupID StatsGroupID, o.ID COID, o.ObjectID ObjectID, "
        "o.QualityID QualityID, r.Texture Texture, uc.ID UCID, uc.CityObjectID CityObjectID from Undead_Composition uc join City_Objects o on o.ID = uc.CityObjectID "
        "join Ref_Objects r on r.ID = o.ObjectID where o.ObjectID <> 12 and uc.CityUnitID in ",
        " order by uc.CityUnitID, o.QualityID, o.ID");
    for (const Record& r : rows.rows()) {
        LostBonesEntry::Bone b;
        b.UnitID = r["UnitID"].asInt32();
        if (!r["StatsGroupID"].isNull()) b.StatsGroupID = r["StatsGroupID"].asInt32();
        b.COID = r["COID"].asInt32();
        b.ObjectID = r["ObjectID"].asInt32();
        b.QualityID = r["QualityID"].asInt32();
        b.Texture = r["Texture"].asString();
        b.UCID = r["UCID"].asInt32();
        b.CityObjectID = r["CityObjectID"].asInt32();
        for (LostBonesEntry& e : wounded)
            if (e.ID == b.UnitID) e.bones[b.ObjectID].push_back(b);
    }
}

bool BattleLostBones::anyLost() const {
    return std::any_of(wounded.begin(), wounded.end(), [](const LostBonesEntry& e) { return !e.lost.empty(); });
}

bool BattleLostBones::save() {
    IdList pieces, compositions;
    for (const LostBonesEntry& e : wounded)
        for (const LostBonesEntry::Bone& b : e.lost) {
            pieces.add(b.COID);
            compositions.add(b.UCID);
        }
    if (pieces.empty()) return true;
    SQLTransaction tx(db_);
    if (!tx.ok()) return false;
    // The stat owners and the composition rows go in one transaction; a failure in either returns
    // before the commit.
    if (!StatsGroups(db_).removeOwners(StatsGroups::Owner::Pieces, pieces).ok) return false;
    if (!compositions.execute(db_, "delete from Undead_Composition where ID in ").ok) return false;
    return tx.commit().ok;
}

} // namespace vaelgrim
