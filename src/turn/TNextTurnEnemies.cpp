// Enemy growth, regrowth, equipment and the stats of a new enemy.
#include "turn/TNextTurn.h"

#include "turn/TurnRules.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/BitmapData.h"
#include "shell/mainRoot.h"
#include "world/sql/BulkInsert.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"
#include "world/rules/Calculations.h"
#include "world/Map.h"
#include "world/rules/StatsGroups.h"
#include "world/animations/TMapStatuses.h"

#include <cmath>

namespace vaelgrim {

// Lets enemy squads grow and arms their units. The steps are linked through RespawnAfter:
// generateEnemy sets it to 1 on squads below strength, and Respawn gives each squad at 1 a new
// unit before counting the column down. genEnemyStats writes nothing itself; it returns the select
// text that Respawn puts into its bulk insert. Equipment is separate and works on any units
// without a city, which is how Respawn stores its new ones.
void TNextTurn::generateEnemy() {
    const int Day = day();
    // Lowers the chance in early days and raises it late. The division drops fractions, so day 10
    // gives 140 / 30 = 4 and E = 8, while day 130 already gives 0.
    int E = 0;
    if (Day < 150) E = ((150 - Day) / 30) * 2;
    else if (Day <= 300) E = 0;
    else if (Day <= 400) E = -1;
    else E = -4;
    const int D = difficulty();
    // At difficulty 2 the roll must be below 10 - E: below 2 on day 10, below 14 after day 400.
    if (!(randomRange(1, 100) < 7 + (D - 1) * 3 - E)) return;
    Log::line("==========generated enemy");
    // Counts the units of the squad called s, so both halves of the union below must use that
    // alias.
    const std::string units = "(select count(*) from City_Units u where u.UnitSquadID = s.ID)";
    // Only squads with at least one unit and fewer than SquadSize qualify: for a size of 4 that is
    // 1 to 3 units. The first half covers city squads on cells with an object of type 0, the
    // second the squads of sites. Up to mapSize of them are drawn at random.
    db().execute("update City_UnitSquads set RespawnAfter = 1 where ID in (select ID from ("
                 "select s.ID from City_UnitSquads s join Cells c on c.ID = s.CellID join Ref_MapObjects k on k.ID = c.MapObjectID"
                 " where s.CityID is not null and s.CityID <> 1 and k.Type = 0 and " + units + " between 1 and k.SquadSize - 1"
                 " union select s.ID from City_UnitSquads s join Map_MiniObjects m on m.ID = s.MiniObjectID"
                 " join Ref_MapObjects k on k.ID = m.MapObjectID"
                 " where (s.CityID is null or s.CityID <> 1) and " + units + " between 1 and k.SquadSize - 1)"
                 " order by random() limit " + std::to_string(std::max(mapSize(), 1)) + ")");
}

// Adds one unit to each squad whose wait ends now, then moves the countdown of all waiting squads.
// Returning early on a failure skips that countdown, so the marks stay at 1.
void TNextTurn::Respawn() {
    SQLResult r = db().execute(
        "select s.ID, s.MiniObjectID, c.Col, c.Row, c.MapObjectID CellObjectID, c.SurfaceMainID, c.Fog, m.MapObjectID MiniKind"
        " from City_UnitSquads s join Cells c on c.ID = s.CellID left join Map_MiniObjects m on m.ID = s.MiniObjectID"
        " where s.RespawnAfter = 1 order by s.MiniObjectID, s.ID");
    if (!r.ok) return;
    const std::vector<Record> rows = r.rows();
    if (!rows.empty()) {
        // New group ids are taken in advance, because the unit, the group and the stats all refer
        // to them.
        IdPredictor groups(db(), "Ref_StatsGroup");
        if (!groups.ok()) return;
        BulkInsert groupRows("Ref_StatsGroup", {"ID", "Nope"});
        BulkInsert unitRows("City_Units", {"UnitID", "CityID", "UnitSquadID", "StatsGroupID", "QualityID"});
        BulkInsert statRows("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
        const int own = map.userCity ? map.userCity->SurfaceID : 4;
        for (const Record& row : rows) {
            // Points into the loaded unit tables, which must not change while the loop runs.
            const Record* type = nullptr;
            // A cell without an object of its own means the squad belongs to a site, and the
            // site's kind decides the shares.
            if (row["CellObjectID"].isNull()) {
                const double roll = randomRange(1, 100, true);
                auto shares = unitsByMiniMapObjectPercent.find(row["MiniKind"].asInt32());
                if (shares != unitsByMiniMapObjectPercent.end())
                    for (const UnitShare& s : shares->second)
                        if (s.from <= roll && roll <= s.to) {
                            auto it = map.unitData.find(s.UnitID);
                            if (it != map.unitData.end()) type = &it->second;
                            break;
                        }
            } else {
                auto pool = unitsBySurface.find(row["SurfaceMainID"].asInt32());
                if (pool != unitsBySurface.end() && !pool->second.empty()) {
                    const int n = int(pool->second.size());
                    // Every unit of the surface's pool is a candidate; the clamp keeps the index
                    // inside the pool.
                    const int i = std::clamp(int(randomRange(0, n - 1, true)), 0, n - 1);
                    type = &pool->second[std::size_t(i)];
                }
            }
            // The squad gets nothing this time, yet the countdown at the end still clears its
            // mark.
            if (!type) continue;
            const std::int64_t group = groups.next();
            EnemyStatsRequest request;
            request.QualityID = (*type)["QualityID"].asInt32();
            // Without an upper quality the range shrinks to the unit's own quality.
            request.MaxQualityID = (*type)["MaxQualityID"].asInt32(request.QualityID);
            request.Level = (*type)["Level"].asInt32();
            groupRows.addRow({group, nullptr});
            unitRows.addRow({(*type)["ID"], nullptr, row["ID"], group, (*type)["QualityID"]});
            statRows.addSelects(genEnemyStats(request, int(group)));
            const int surface = row["SurfaceMainID"].asInt32();
            // The animation is kept to places the player can see: not under fog, and not on
            // surface 3 or the home surface.
            if (surface != 3 && surface != own && !row["Fog"].asBool())
                if (auto cell = cellAt(row))
                    if (auto picture = icon("Fight")) TMapStatuses(picture->clone(), 1, cell);
        }
        if (!groupRows.execute(db()) || !unitRows.execute(db()) || !statRows.execute(db())) return;
    }
    // Has to run after the new units are in, since it turns the 1 that selected the squads into
    // null.
    db().execute("update City_UnitSquads set RespawnAfter = case when RespawnAfter = 1 then null else RespawnAfter - 1 end"
                 " where RespawnAfter is not null");
}

void TNextTurn::generateEnemyEquipment() {
    const int D = difficulty();
    // At difficulty 3 a roll of up to 50 goes on; each step of difficulty adds 10.
    if (randomRange(1, 100) > 30 + (D - 1) * 10) return;
    SQLResult r = db().execute("select u.ID, t.QualityID, t.MaxQualityID from City_Units u join Ref_Units t on t.ID = u.UnitID"
                               " where u.CityID is null order by random() limit " + std::to_string(std::max(mapSize(), 1)));
    if (!r.ok || r.rows().empty()) return;
    const std::vector<Record> units = r.rows();
    IdList pieces;
    for (const Record& unit : units) {
        // The piece's whole quality range must lie within the unit's: a unit of 2 to 4 may get a
        // piece of 2 to 3, but not one of 1 to 3.
        const Value item = db().scalar("select ID from Ref_Objects where LootGroupID = 2 and QualityID >= @From"
                                       " and MaxQualityID <= @To order by random() limit 1",
                                       {{"@From", unit["QualityID"].asInt()},
                                        {"@To", unit["MaxQualityID"].isNull() ? Value() : Value(unit["MaxQualityID"].asInt())}});
        if (item.isNull()) {
            Log::warning("warning ObjectID==0");
            continue;
        }
        if (!rules_) continue;
        const int from = unit["QualityID"].asInt32();
        const int to = unit["MaxQualityID"].asInt32(from);
        const int quality = rules_->genQuality(from, to);
        const std::int64_t id =
            rules_->objectAdd(item.asInt32(), unit["ID"].asInt32(), std::nullopt, quality, true, std::nullopt);
        // An id of 0 means there is no piece to equip.
        if (id != 0) pieces.add(id);
    }
    for (std::int64_t id : pieces.ids()) db().execute("update City_Objects set Equipped = 1 where ID = @ID", {{"@ID", id}});
}

// Shares out points by weighted draws. The quality rolled here only sizes the stats; Respawn
// stores the unit with the quality of its type.
std::string TNextTurn::genEnemyStats(const EnemyStatsRequest& request, int StatsGroupID) {
    // 1, 2. The quality that sizes the stats.
    const double roll = randomRange(1, 100, true);
    // The lowest quality stands unless one on the way up has a Chance that reaches the roll.
    int Q = request.QualityID;
    for (int i = request.QualityID; i < request.MaxQualityID; ++i) {
        auto it = map.qualities.find(i);
        if (it != map.qualities.end() && it->second.Chance >= roll) {
            Q = i;
            break;
        }
    }
    // 3. The points to share out, from the level and the quality's coefficient.
    const auto quality = map.qualities.find(Q);
    // A quality missing from the table counts with a coefficient of 1.
    const double coef = quality != map.qualities.end() ? quality->second.StatsCoef : 1.0;
    // Level 6 with a coefficient of 1.5 gives (14 + 6) * 1.5 = 30 points.
    const long long points = Calculations::roundHalfUp((14 + request.Level) * coef);
    // 4, 5.
    const int d = Q > 2 ? Q : 0;
    // upTo is the upper end of a stat's share on a scale of 100; the share starts where the entry
    // before it ends.
    struct Entry {
        int stat;
        int upTo;
    };
    // At quality 2 or less the shares are 40, 15, 40 and 5. At quality 3 the bounds move to 37,
    // 52, 92 and 97, and the last 3 go to stat 7.
    std::vector<Entry> table{{1, 40 - d}, {2, 55 - d}, {4, 95 - d}, {5, 100 - d}};
    if (d != 0) table.push_back({7, 100});
    // 6. Every unit starts with these.
    std::map<std::int64_t, std::int64_t> stats{{1, 4}, {2, 2}, {4, 2}, {5, 0}, {7, 1 + (Q > 2 ? Q : 0)}};
    // 7. Each remaining point goes to a stat drawn from the table; stat 7 stops at 10.
    for (long long p = 9; p < points; ++p) {
        const double draw = randomRange(1, 100, true);
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].upTo < draw) continue;
            const int stat = table[i].stat;
            ++stats[stat];
            if (stat == 7 && stats[7] >= 10) {
                table.erase(table.begin() + std::ptrdiff_t(i));
                // Stretches the last share to 100, so that draws which would have hit stat 7 still
                // find a stat.
                if (!table.empty()) table.back().upTo = 100;
            }
            break;
        }
    }
    // 8. The rows of the group's stats, as one select.
    return StatsGroups::selectTerms(StatsGroupID, stats);
}

} // namespace vaelgrim
