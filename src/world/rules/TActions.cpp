/*
 * Carries out game actions on buildings, pieces, undead and squads, mostly as writes to the
 * database. Current values come from the running map when there is one and from the database
 * otherwise, so the actions also work without a map. Actions of several statements run in a
 * transaction and return early, without committing, when a step fails. Larger batches foresee the
 * ids of new rows so that linked rows can be built in memory and inserted in bulk. Only a few
 * actions also touch the screen.
 */
#include "world/rules/TActions.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Stage.h"
#include "platform/display/Utf8.h"
#include "shell/mainRoot.h"
#include "world/sql/BulkInsert.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"
#include "world/Map.h"
#include "world/rules/StatsGroups.h"
#include "world/rules/TQuestEvents.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

// One hook shared by all instances. It is empty until other code sets it, which
// other_SetNewBattle() checks before calling it.
std::function<TActions::BattleScreen(const std::shared_ptr<BattleRecord>&)> TActions::battleScreen;

namespace {

// The map cell of a Cells row, found by its position.
std::shared_ptr<Cell> cellOf(Map* m, int CellID) {
    if (!m || !m->field) return nullptr;
    // The field is addressed by column and row, so the id is translated through the database
    // first. The result is null without a map, a field or a matching row.
    const Record pos =
        mainRoot::DBConnection.execute("select Col, Row from Cells where ID = " + std::to_string(CellID)).first();
    if (pos.empty()) return nullptr;
    return m->field->cellAt(pos["Col"].asInt32(), pos["Row"].asInt32());
}

} // namespace

TActions::TActions(Map* map) : map_(map) {}

Map* TActions::map() const {
    return map_ ? map_ : mainRoot::map.get();
}

SQLConnection& TActions::db() const {
    return mainRoot::DBConnection;
}

int TActions::currentDay() const {
    // The main panel's counter is preferred; the stored day is read only while there is no panel.
    if (Map* m = map(); m && m->mainPanels) return m->mainPanels->Day;
    return db().scalar("select cast(Value as integer) from SysData where ID = 2").asInt32();
}

std::optional<int> TActions::level14() const {
    if (Map* m = map()) {
        auto it = m->built.find(14);
        // With a map present, a missing entry already means not built, and the database is not
        // asked as a second opinion.
        if (it == m->built.end()) return std::nullopt;
        return it->second;
    }
    const Value v = db().scalar("select Level from Buildings where ID = 14");
    return v.asOptInt32();
}

double TActions::statsCoef(int QualityID) const {
    if (Map* m = map(); m && !m->qualities.empty()) {
        auto it = m->qualities.find(QualityID);
        // An unknown quality gets the neutral factor 1, so callers can multiply without a test.
        return it != m->qualities.end() ? it->second.StatsCoef : 1;
    }
    const Value v = db().scalar("select StatsCoef from Ref_Qualities where ID = " + std::to_string(QualityID));
    return v.isNull() ? 1 : v.asDouble();
}

std::map<int, int> TActions::chances() const {
    std::map<int, int> out;
    // An empty quality list on the map counts as not loaded, and the table is read instead.
    if (Map* m = map(); m && !m->qualities.empty()) {
        for (const auto& [id, q] : m->qualities)
            out[id] = q.Chance;
        return out;
    }
    const SQLResult found = db().execute("select ID, Chance from Ref_Qualities");
    for (const Record& r : found.rows())
        out[r["ID"].asInt32()] = r["Chance"].asInt32();
    return out;
}

int TActions::capitalCellID() const {
    // The map, the user's city and its capital cell must all be there for the quick way; otherwise
    // the stored city row answers, with cell 1 as the last resort.
    if (Map* m = map(); m && m->userCity && m->userCity->capital) return m->userCity->capital->ID;
    const Value v = db().scalar("select CellID from Map_City where ID = 1");
    return v.isNull() ? 1 : v.asInt32();
}

int TActions::boneLifetime(int QualityID) const {
    Map* m = map();
    if (m && m->calc) return m->calc->getBoneExpiredByQuality(QualityID);
    // A temporary calculator does the same draw when the map has none, so both ways follow the
    // same difficulty rule.
    return Calculations(m).getBoneExpiredByQuality(QualityID);
}

int TActions::randomBoneStat() {
    // Repetition sets the weights: stat 1 fills three of the six places, stat 4 two and stat 2
    // one.
    static constexpr int list[] = {1, 1, 1, 2, 4, 4};
    return list[static_cast<int>(randomRange(0, 5, true))];
}

// ------------------------------------------------------------------ buildings, battles

std::int64_t TActions::buildings_build(int id, const std::vector<ResourceDelta>& costs, int CellID) {
    // The building time is worked out before the new row is written. The row and its payment then
    // belong to one transaction, and 0 is returned on each failure.
    Map* m = map();
    const int days =
        m && m->calc ? m->calc->getDaysOfBuilding(costs) : Calculations(m).getDaysOfBuilding(costs);
    SQLTransaction tx(db());
    if (!tx.ok()) return 0;
    if (!db().execute("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" +
                      std::to_string(CellID) + ", " + std::to_string(id) + ", 1, " + std::to_string(days) + ")")
             .ok)
        return 0;
    auto newId = IdPredictor::readBack(db(), "Map_Buildings");
    if (!newId) return 0;
    // Costs arrive as positive amounts, while a stock change needs negative ones to pay, so each
    // quantity changes sign. Without a map the building is still entered but nothing is paid.
    std::vector<ResourceDelta> pay;
    for (const ResourceDelta& c : costs)
        pay.push_back({c.LootGroupID, c.ObjectID, -c.Quantity});
    if (m) m->incResources(pay);
    if (!tx.commit()) return 0;
    return *newId;
}

int TActions::genQuality(int from, int to, const std::map<int, int>& chances, double roll) {
    auto chance = [&](int q) {
        auto it = chances.find(q);
        return it != chances.end() ? it->second : 0;
    };
    // Chances are measured against that of the lowest quality, which therefore scores 100 itself.
    // With chances 50, 25 and 10 for qualities 1 to 3, the scores are 100, 50 and 20.
    const double base = chance(from);
    // A missing or zero chance for the lowest quality would make the division below meaningless,
    // so that quality is returned at once.
    if (base <= 0) return from;
    std::vector<std::pair<double, int>> order; // relative chance, quality
    for (int q = from; q <= to; ++q)
        order.push_back({chance(q) / base * 100, q});
    // Equal chances keep the lower quality first.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Going from the rarest up, the first score that reaches the roll wins. With scores 100, 50
    // and 20, a roll of 15 gives quality 3, 40 gives quality 2 and 70 gives quality 1.
    for (const auto& [rel, q] : order)
        if (rel >= roll) return q;
    // Reached when the roll is above all scores or when the range is empty because from exceeds
    // to.
    return from;
}

int TActions::other_genQuality(int from, int to) {
    // Rolls stay within 1 to 100, and the lowest quality scores 100, so with a positive chance for
    // it some quality always matches.
    return genQuality(from, to, chances(), randomRange(1, 100));
}

void TActions::other_SetNewBattle(const std::shared_ptr<BattleRecord>& record) {
    if (!record) return;
    if (!battleScreen) {
        Log::line("other_SetNewBattle: no battle screen");
        return;
    }
    BattleScreen battle = battleScreen(record);
    // Without the close mark there is a battle to show, and the orders stay as they are. The
    // screen is put on the stage only if both exist.
    if (!battle.close) {
        if (battle.screen && mainRoot::_stage) mainRoot::_stage->addChild(battle.screen);
        return;
    }
    // Nothing to fight there: the orders aimed at that target are void.
    const std::string where = record->MiniObjectID == -2 ? "CellID = " + std::to_string(record->CellID)
                                                         : "MiniObjectID = " + std::to_string(record->MiniObjectID);
    // Only squads with a title are touched; squad_Add() gives each new squad one. TargetCellID and
    // InWay are left alone, so only the purpose of the order is cleared, not the journey.
    db().execute("update City_UnitSquads set Goal = null, MiniObjectID = null where Title is not null and " +
                 where);
}

// ------------------------------------------------------------------ pieces

std::int64_t TActions::object_Add(int ObjectID, std::optional<int> UnitID, std::optional<int> CityID,
                                  std::optional<int> QualityID, std::optional<int> ReadyAfter, bool Equipment,
                                  std::optional<int> UnitSquadID) {
    // The stats group is made first because the piece's row refers to it. Equipment rolls its
    // stats, while other kinds copy their template's group. The piece, its group and the stat rows
    // are committed together, and 0 means that no piece was added.
    SQLTransaction tx(db());
    if (!tx.ok()) return 0;
    StatsGroups groups(db());
    std::optional<std::int64_t> group;
    if (Equipment) {
        const Record kind =
            db().execute("select t.ID, t.TotalStats from Ref_Objects o join Ref_EquipmentTypes t "
                         "on t.ID = o.EquipmentTypeID where o.ID = " +
                         std::to_string(ObjectID))
                .first();
        // The order by Percent matters: the draw below takes the first row that reaches its roll,
        // so the percentages act as cumulative limits.
        const std::vector<Record> rows =
            db().execute("select StatsID, Percent from Ref_EquipmentTypeStats where EquipmentTypeID = " +
                         std::to_string(kind["ID"].asInt()) + " order by Percent, ID")
                .rows();
        group = groups.create();
        if (!group) return 0;
        const int q = QualityID.value_or(1);
        const double base =
            static_cast<double>(Calculations::roundHalfUp(kind["TotalStats"].asDouble() * statsCoef(q)));
        // The share a shifts both ends of the range and shrinks as quality rises. With a base of
        // 20, quality 1 has a = 0.4 and draws 8 to 28 points; quality 3 has a = 0.2 and, for the
        // same base, draws 4 to 24. The base itself has already been scaled by the quality's
        // factor.
        const double a = 0.5 - q / 10.0;
        const int points = static_cast<int>(randomRange(base * a, base * (1 + a), true));
        std::map<int, int> counts;
        for (int i = 0; i < points; ++i) {
            // Each point is rolled separately. With limits 30 and 100, a roll of 25 goes to the
            // first row and 31 to the second. A roll above the last limit adds no point, so the
            // piece may end up with fewer than were drawn.
            const double r = randomRange(1, 100, true);
            for (const Record& row : rows) {
                if (row["Percent"].asDouble() < r) continue;
                static constexpr int anyStat[] = {1, 2, 3, 4, 5, 8};
                // A row without a stat id stands for a free choice among the six listed stats,
                // drawn anew for each point.
                const int stat = row["StatsID"].isNull()
                                     ? anyStat[static_cast<int>(randomRange(0, 5, true))]
                                     : row["StatsID"].asInt32();
                if (stat == 0) Log::line("object_Add.statsID=0");
                counts[stat] += 1;
                break;
            }
        }
        // Points were counted per stat, so the group receives one row for each stat and not one
        // for each point.
        std::vector<StatsGroups::Stat> stats;
        for (const auto& [stat, qty] : counts)
            stats.push_back({stat, qty});
        if (!groups.append(*group, stats)) return 0;
    } else {
        // The piece gets its own copy, so later additions to its stats do not change the template.
        // A kind without a template group gives a piece without a group.
        const Value tmpl = db().scalar("select StatsGroupID from Ref_Objects where ID = " + std::to_string(ObjectID));
        if (!tmpl.isNull()) {
            group = groups.copyOf(tmpl.asInt());
            if (!group) return 0;
        }
    }
    const SQLResult ins = db().execute(
        "insert into City_Objects (UnitSquadID, ObjectID, UnitID, CityID, StatsGroupID, ReadyAfter, "
        "QualityID) "
        "values (@UnitSquadID, @ObjectID, @UnitID, @CityID, @StatsGroupID, @ReadyAfter, @QualityID)",
        {{"@UnitSquadID", Value(UnitSquadID)},
         {"@ObjectID", ObjectID},
         {"@UnitID", Value(UnitID)},
         {"@CityID", Value(CityID)},
         {"@StatsGroupID", Value(group)},
         {"@ReadyAfter", Value(ReadyAfter)},
         {"@QualityID", Value(QualityID)}});
    if (!ins.ok) return 0;
    auto id = IdPredictor::readBack(db(), "City_Objects");
    if (!id || !tx.commit()) return 0;
    return *id;
}

void TActions::object_Remove(std::int64_t ID) {
    // The piece's stats group goes with it, so its id must not be used afterwards.
    StatsGroups(db()).removeOwners(StatsGroups::Owner::Pieces, IdList{ID});
}

// Moves what the squads carry into city 1's storage by swapping the holder columns. Objects of
// loot group 6 stay with the squad.
bool TActions::storeCarried(const IdList& squads) {
    return squads
        .execute(db(), "update City_Objects set UnitSquadID = null, CityID = 1 where UnitSquadID in ",
                 " and ObjectID not in (select ID from Ref_Objects where LootGroupID = 6)")
        .ok;
}

void TActions::object_fromSquadsToStorage(const std::string& squadIds) {
    storeCarried(IdList::parse(squadIds));
}

// Uses up the artifact: its stat rows are copied to the target's group, and then the artifact is
// deleted together with its own group. The copy must come first, because the deletion removes the
// rows it reads.
void TActions::object_incStat(std::int64_t target, std::int64_t artifact) {
    SQLTransaction tx(db());
    if (!tx.ok()) return;
    const Value to = db().scalar("select StatsGroupID from City_Objects where ID = " + std::to_string(target));
    const Value from = db().scalar("select StatsGroupID from City_Objects where ID = " + std::to_string(artifact));
    // A target without a group, or one that does not exist, leaves the artifact untouched.
    if (to.isNull()) {
        Log::warning("{}", "object_incStat: piece " + std::to_string(target) + " owns no stats group");
        return;
    }
    // An artifact without stats adds nothing but is still used up by the deletion that follows.
    if (!from.isNull() && !StatsGroups(db()).appendFrom(to.asInt(), from.asInt())) return;
    if (!StatsGroups(db()).removeOwners(StatsGroups::Owner::Pieces, IdList{artifact})) return;
    tx.commit();
}

// Unit and city are cleared along with setting the squad, so the piece has one holder and does not
// remain in the storage or on an undead.
void TActions::object_ToSquad(int UnitSquadID, std::int64_t piece) {
    db().execute("update City_Objects set Equipped = 0, UnitID = null, CityID = null, UnitSquadID = " +
                 std::to_string(UnitSquadID) + " where ID = " + std::to_string(piece));
}

void TActions::object_ToStorage(int CityID, std::int64_t piece) {
    db().execute("update City_Objects set Equipped = 0, UnitID = null, CityID = " + std::to_string(CityID) +
                 " where ID = " + std::to_string(piece));
}

// ------------------------------------------------------------------ undead

int TActions::trainingDays(int weight, std::optional<int> level14) {
    // A quarter of the weight, rounded, is the base, and the division by level + 1 drops the
    // remainder. Weight 40 takes 10 days, 5 at level 1 and 3 at level 2; weight 1 still takes 1
    // day.
    long long days = Calculations::roundHalfUp(weight * 0.25);
    if (level14) days = days / (*level14 + 1);
    return days < 1 ? 1 : static_cast<int>(days);
}

// Moves stored bones into an undead. Pieces are picked from the storage, entered in its
// composition with an expiry day, given a stats group if they have none, taken out of the storage
// and finally weighed to set the training time. If nothing is wanted or found, the undead stays
// unchanged.
void TActions::unit_AddNewBonesToUndead(int UnitID, const std::vector<BoneRequest>& bones, bool /*isHeal*/) {
    // Requests for the same kind and quality are one request, so no piece is picked twice.
    std::map<std::pair<int, int>, int> wanted;
    for (const BoneRequest& b : bones)
        if (b.qty > 0) wanted[{b.ObjectID, b.QualityID}] += b.qty;
    if (wanted.empty()) return;
    std::string query;
    for (const auto& [kind, qty] : wanted) {
        if (!query.empty()) query += " union all ";
        // Each kind is wrapped in an outer select because SQLite does not accept order by and
        // limit directly on one part of a union. The lowest ids are taken first, and a request
        // larger than the stock simply yields fewer pieces.
        query +=
            "select * from (select ID, ObjectID, QualityID, StatsGroupID from City_Objects where CityID = 1 "
            "and ObjectID = " +
            std::to_string(kind.first) + " and QualityID = " + std::to_string(kind.second) + " order by ID limit " + std::to_string(qty) + ")";
    }
    const std::vector<Record> picked = db().execute(query).rows();
    if (picked.empty()) return;

    SQLTransaction tx(db());
    if (!tx.ok()) return;
    const int day = currentDay();
    BulkInsert composition("Undead_Composition", {"CityObjectID", "CityUnitID", "Expired"});
    // Group ids are foreseen here, and the rows are inserted later in bulk. The rows must be added
    // in the same order as next() is called, and nothing else may insert into this table in
    // between, or the links would point to wrong groups.
    IdPredictor groupIds(db(), "Ref_StatsGroup");
    if (!groupIds.ok()) return;
    BulkInsert groups("Ref_StatsGroup", {"Nope"});
    BulkInsert stats("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
    IdList pieces, allGroups;
    std::string newGroupCase;
    for (const Record& p : picked) {
        const int quality = p["QualityID"].asInt32();
        const bool vitae = p["ObjectID"].asInt() == 12;
        // Object 12, the vitae, gets no expiry. Other bones expire on today plus a drawn lifetime:
        // on day 30 at difficulty 2, a quality 1 bone gets a day from 78 to 102.
        composition.addRow({p["ID"], UnitID, vitae ? Value() : Value(day + boneLifetime(quality))});
        pieces.add(p["ID"].asInt());
        // A piece that already owns a group keeps it, along with its stats; only pieces without
        // one get a new group below.
        if (!p["StatsGroupID"].isNull()) {
            allGroups.add(p["StatsGroupID"].asInt());
            continue;
        }
        const std::int64_t g = groupIds.next();
        groups.addRow({nullptr});
        allGroups.add(g);
        // The quality and its factor set the number of points: quality 2 with a factor of 1.5
        // gives 3 points, each a row of quantity 1 with its own drawn stat.
        const long long points = Calculations::roundHalfUp(quality * statsCoef(quality));
        for (long long i = 0; i < points; ++i)
            stats.addRow({randomBoneStat(), g, 1});
        // The pairs collected here become one case expression, so a single update can give each
        // piece its own group. Pieces not listed keep theirs through the else branch.
        newGroupCase += " when " + std::to_string(p["ID"].asInt()) + " then " + std::to_string(g);
    }
    if (!composition.execute(db()) || !groups.execute(db()) || !stats.execute(db())) return;
    const std::string setGroup =
        newGroupCase.empty() ? "" : ", StatsGroupID = case ID" + newGroupCase + " else StatsGroupID end";
    // Clearing CityID takes the pieces out of the storage, so a later call cannot pick them again.
    if (!pieces.execute(db(), "update City_Objects set CityID = null" + setGroup + " where ID in ").ok)
        return;

    int weight = 0;
    const SQLResult found =
        allGroups.execute(db(), "select StatsID, Quantity from Ref_StatsGroupList where StatsGroupID in ");
    for (const Record& r : found.rows()) {
        const int stat = r["StatsID"].asInt32();
        const int qty = r["Quantity"].asInt32();
        // Stat 7 weighs three times its quantity, and stats 2 and 5 twice. Quantities of 1, 2 and
        // 3 for stats 7, 2 and 1 weigh 3 + 4 + 3 = 10, which means 3 days without building 14.
        weight += stat == 7 ? 3 * qty : (stat == 2 || stat == 5) ? 2 * qty : qty;
    }
    // Only the pieces just added were weighed, and the result replaces the earlier waiting time
    // instead of adding to it.
    if (!db().execute("update City_Units set ReadyAfter = " + std::to_string(trainingDays(weight, level14())) +
                      " where ID = " + std::to_string(UnitID))
             .ok)
        return;
    tx.commit();
}

// Builds Qty complete undead, each with a vitae and a full skeleton, without taking anything from
// the storage. The rows of five tables are collected in memory first and then written in bulk.
// UnitID goes into the rows as given; the id of each new undead is the foreseen one.
void TActions::unit_FirstGenerateUndead(int Qty, int UnitID, int CityID) {
    if (Qty <= 0) return;
    SQLTransaction tx(db());
    if (!tx.ok()) return;
    // Foreseen ids let the rows refer to each other before any of them is stored. As in
    // unit_AddNewBonesToUndead(), each next() must be matched by one added row, in the same order.
    IdPredictor groupIds(db(), "Ref_StatsGroup");
    IdPredictor unitIds(db(), "City_Units");
    IdPredictor pieceIds(db(), "City_Objects");
    if (!groupIds.ok() || !unitIds.ok() || !pieceIds.ok()) return;

    struct Kind {
        int ID = 0;
        std::vector<StatsGroups::Stat> stats;
    };
    std::vector<Kind> kinds;
    const SQLResult found = db().execute("select o.ID, l.StatsID, l.Quantity from Ref_Objects o "
                                         "left join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID "
                                         "where o.LootGroupID = 3 and o.QualityID = 1 order by o.ID, l.ID");
    for (const Record& r : found.rows()) {
        // The query returns one row per stat, and a new kind starts when the object id changes,
        // which works only because the rows are sorted by it. The left join keeps kinds without
        // stats, whose list stays empty.
        if (kinds.empty() || kinds.back().ID != r["ID"].asInt32()) kinds.push_back({r["ID"].asInt32(), {}});
        if (!r["StatsID"].isNull())
            kinds.back().stats.push_back({r["StatsID"].asInt(), r["Quantity"].asInt()});
    }

    BulkInsert groups("Ref_StatsGroup", {"Nope"});
    BulkInsert stats("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
    BulkInsert pieces("City_Objects", {"ObjectID", "StatsGroupID", "QualityID"});
    BulkInsert units("City_Units", {"CityID", "UnitID", "QualityID"});
    BulkInsert composition("Undead_Composition", {"CityObjectID", "CityUnitID", "Expired"});
    for (int n = 0; n < Qty; ++n) {
        const std::int64_t unit = unitIds.next();
        units.addRow({CityID, UnitID, 1});
        // The vitae first, then the skeleton.
        std::int64_t g = groupIds.next(), p = pieceIds.next();
        groups.addRow({nullptr});
        // The vitae is object 12 at quality 2, with one point of stat 7 and no expiry day.
        pieces.addRow({12, g, 2});
        stats.addRow({7, g, 1});
        composition.addRow({p, unit, nullptr});
        for (const Kind& k : kinds) {
            // A skeleton takes eight pieces of kind 3, two each of kinds 55 and 56 and one of each
            // other kind the query found. Each piece gets its own row and its own group.
            const int count = k.ID == 3 ? 8 : (k.ID == 55 || k.ID == 56) ? 2 : 1;
            for (int i = 0; i < count; ++i) {
                g = groupIds.next();
                p = pieceIds.next();
                groups.addRow({nullptr});
                pieces.addRow({k.ID, g, 1});
                // A kind without template stats gets one random point, so no piece is left without
                // a stat.
                if (k.stats.empty())
                    stats.addRow({randomBoneStat(), g, 1});
                else
                    for (const StatsGroups::Stat& s : k.stats)
                        stats.addRow({s.StatsID, g, s.Quantity});
                // These bones get 180 days on top of the usual draw: at difficulty 2 the value
                // lies between 228 and 252. The current day is not added here.
                composition.addRow({p, unit, 180 + boneLifetime(1)});
            }
        }
    }
    if (!groups.execute(db()) || !stats.execute(db()) || !pieces.execute(db()) || !units.execute(db()) ||
        !composition.execute(db()))
        return;
    tx.commit();
}

// Deletes broken bones completely: stat rows, groups, pieces and composition entries. Each record
// must carry the composition row's ID together with CityObjectID and StatsGroupID; null values are
// skipped, so a bone without a group still goes.
void TActions::unit_brokenBones(const std::vector<Record>& records) {
    IdList groups, pieces, rows;
    for (const Record& r : records) {
        if (!r["StatsGroupID"].isNull()) groups.add(r["StatsGroupID"].asInt());
        if (!r["CityObjectID"].isNull()) pieces.add(r["CityObjectID"].asInt());
        if (!r["ID"].isNull()) rows.add(r["ID"].asInt());
    }
    SQLTransaction tx(db());
    if (!tx.ok()) return;
    if (!groups.execute(db(), "delete from Ref_StatsGroupList where StatsGroupID in ").ok ||
        !groups.execute(db(), "delete from Ref_StatsGroup where ID in ").ok ||
        !pieces.execute(db(), "delete from City_Objects where ID in ").ok ||
        !rows.execute(db(), "delete from Undead_Composition where ID in ").ok)
        return;
    tx.commit();
}

void TActions::unit_incStat(int UnitID, std::int64_t artifact) {
    // An undead has no stats group of its own to extend here, so the artifact's stats go to its
    // vitae. If there are several, the first one added is taken, and without one the artifact is
    // kept.
    const Value vitae =
        db().scalar("select o.ID from Undead_Composition uc join City_Objects o on o.ID = uc.CityObjectID "
                    "where uc.CityUnitID = " +
                    std::to_string(UnitID) + " and o.ObjectID = 12 order by uc.ID limit 1");
    if (vitae.isNull()) {
        Log::warning("{}", "unit_incStat: undead " + std::to_string(UnitID) + " has no vitae");
        return;
    }
    object_incStat(vitae.asInt(), artifact);
}

// Clearing CityID takes the piece out of the storage at the same moment as it is put on the
// undead.
void TActions::unit_SetObject(int UnitID, std::int64_t piece) {
    db().execute("update City_Objects set Equipped = 1, CityID = null, UnitID = " + std::to_string(UnitID) +
                 " where ID = " + std::to_string(piece));
}

// Squad 0 means a return to the capital. Joining a squad changes only UnitSquadID and leaves
// CityID as it was.
void TActions::unit_replaceToSquad(int UnitID, int newSquadID) {
    if (newSquadID == 0)
        db().execute("update City_Units set CityID = 1, UnitSquadID = null where ID = " + std::to_string(UnitID));
    else
        db().execute("update City_Units set UnitSquadID = " + std::to_string(newSquadID) + " where ID = " + std::to_string(UnitID));
}

// ------------------------------------------------------------------ squads

std::int64_t TActions::squad_Add(std::optional<int> MiniObjectID, std::optional<int> CityID,
                                 std::optional<int> CellID) {
    SQLTransaction tx(db());
    if (!tx.ok()) return 0;
    // The title is set at once and never left null, since other_SetNewBattle() picks the squads
    // whose orders it clears by having one. Values that were not given are stored as null.
    if (!db().execute("insert into City_UnitSquads (MiniObjectID, CityID, CellID, Title) "
                      "values (@MiniObjectID, @CityID, @CellID, @Title)",
                      {{"@MiniObjectID", Value(MiniObjectID)},
                       {"@CityID", Value(CityID)},
                       {"@CellID", Value(CellID)},
                       {"@Title", lang("Titles", "Title27")}})
             .ok)
        return 0;
    auto id = IdPredictor::readBack(db(), "City_UnitSquads");
    if (!id || !tx.commit()) return 0;
    return *id;
}

void TActions::squad_Remove(int UnitSquadID) {
    // A later squad may get this id again: nothing of the old one may stay with it.
    SQLTransaction tx(db());
    // The members are released and everything carried goes to city 1's storage, including the loot
    // group 6 objects that storeCarried() leaves behind. The squad row itself is deleted last.
    if (!tx.ok()) return;
    const std::string id = std::to_string(UnitSquadID);
    for (const std::string& sql :
         {"update City_Units set UnitSquadID = null where UnitSquadID = " + id,
          "update City_Objects set UnitSquadID = null, CityID = 1 where UnitSquadID = " + id,
          "delete from City_UnitSquadTempStats where UnitSquadID = " + id,
          "delete from City_UnitSquads where ID = " + id})
        if (!db().execute(sql).ok) return;
    tx.commit();
}

std::string TActions::cutTitle(const std::string& text) {
    std::size_t pos = 0;
    int chars = 0;
    while (pos < text.size() && chars < 79) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        // The first byte of a UTF-8 character tells its length, so the limit of 79 counts
        // characters and never cuts one in half. A hundred two-byte letters are cut to 79 letters,
        // which is 158 bytes. An unexpected byte counts as one character, and min() guards against
        // a sequence broken off at the end.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        pos = std::min(text.size(), pos + len);
        ++chars;
    }
    return text.substr(0, pos);
}

std::string TActions::showableTitle(const std::string& text) {
    std::u32string kept;
    for (char32_t c : Utf8::decode(text)) {
        // Control characters include line breaks and tabs, which a one-line title cannot show. The
        // direction marks are invisible but can reorder the text around them; U+202E, for example,
        // makes what follows run from right to left.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool direction = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                               (c >= 0x2066 && c <= 0x2069);
        if (!control && !direction) kept.push_back(c);
    }
    return Utf8::encode(kept);
}

void TActions::squad_Rename(int UnitSquadID, const std::string& newTitle) {
    // Unwanted characters are removed before cutting, so they do not use up the 79 places. The
    // title is free text and is therefore bound as a parameter, unlike the numbers in the other
    // statements.
    db().execute("update City_UnitSquads set Title = @Title where ID = " + std::to_string(UnitSquadID),
                 {{"@Title", cutTitle(showableTitle(newTitle))}});
}

void TActions::squad_MoveToCell(int UnitSquadID, int CellID, int InWay, int Goal) {
    // Only the order is recorded; the squad's own CellID stays the same until something else moves
    // it.
    db().execute("update City_UnitSquads set TargetCellID = " + std::to_string(CellID) + ", InWay = " + std::to_string(InWay) +
                 ", Goal = " + std::to_string(Goal) + " where ID = " + std::to_string(UnitSquadID));
}

void TActions::squad_AttackMiniMapObject(int UnitSquadID, int CellID, int InWay, int MiniObjectID) {
    // Goal 1 together with MiniObjectID marks the order as aimed at that object, and
    // other_SetNewBattle() clears both when there is nothing to fight.
    db().execute("update City_UnitSquads set TargetCellID = " + std::to_string(CellID) + ", InWay = " + std::to_string(InWay) +
                 ", Goal = 1, MiniObjectID = " + std::to_string(MiniObjectID) + " where ID = " + std::to_string(UnitSquadID));
}

// Puts a squad on a cell at once and cancels its orders. The database is changed and committed
// first; then the old cell's icon and a waiting fight card are removed, and at last the arrival is
// announced.
void TActions::squad_Teleport(int UnitSquadID, int CellID) {
    Map* m = map();
    const Value from = db().scalar("select CellID from City_UnitSquads where ID = " + std::to_string(UnitSquadID));
    // Covers a squad that does not exist as well as one that stands on no cell; neither is moved.
    if (from.isNull()) return;
    const bool home = CellID == capitalCellID();
    {
        // The transaction is confined to this block, so a failure returns before anything on the
        // screen has changed, and whoever hears the arrival finds the new position already stored.
        SQLTransaction tx(db());
        if (!tx.ok()) return;
        if (!db().execute(
                     "update City_UnitSquads set TargetCellID = null, MiniObjectID = null, InWay = null, "
                     "Goal = null, CellID = " +
                     std::to_string(CellID) + " where ID = " + std::to_string(UnitSquadID))
                 .ok)
            return;
        // At the capital what the squad carries goes to the storage, potions excepted.
        if (home && !storeCarried(IdList{UnitSquadID})) return;
        if (!tx.commit()) return;
    }
    if (auto old = cellOf(m, from.asInt32())) {
        // The old position was read before the update, because afterwards the row only knows the
        // new one.
        old->inExplor = false;
        old->setIcon(nullptr);
    }
    if (m && m->mainPanels) {
        if (IMapMessages* news = m->mainPanels->mapMassages()) {
            for (const MapMessageSlot& slot : news->buttons) {
                if (slot.data.Fight && slot.data.Fight->UnitSquadID == UnitSquadID) {
                    // The card is held by its own pointer and the loop ends right after the
                    // removal, so neither depends on the list once a card has been taken out of
                    // it.
                    const std::shared_ptr<DisplayObject> card = slot.button;
                    news->removeCard(card);
                    break;
                }
            }
        }
    }
    // Returning to the capital sends no arrival event, so quests waiting for an arrival are not
    // triggered by it.
    if (home) return;
    // The event carries the destination cell and the squad; victory and the object id belong to
    // battles and get neutral values here.
    TQuestEvents arrived(TQuestEvents::ONARRIVED, {cellOf(m, CellID), UnitSquadID, false, 0});
    if (mainRoot::_stage) mainRoot::_stage->dispatchEvent(arrived);
}

} // namespace vaelgrim
