// Production, construction, countdowns and side quests.
#include "turn/TNextTurn.h"

#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/DisplayObject.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/Map.h"

#include <algorithm>

namespace vaelgrim {

// Brings in production, moves construction and crafting on by a day, and starts and ends side
// quests. The countdowns share one convention: a number is the days left, 1 is the last day, and
// null means finished, which is what other queries test for. Income and finished cell buildings
// are applied twice, to the database and to what is loaded on screen, so both sides must change by
// the same amount. Quests are drawn in generateQuests with an expiry day that procQuests later
// checks.
void TNextTurn::ResourceIncomings() {
    SQLResult r = db().execute("select ObjectID, sum(Qty) Qty from v_Production group by ObjectID order by ObjectID");
    // With no production the case expression below would have no branches and would not be valid
    // SQL.
    if (!r.ok || r.rows().empty()) return;
    std::string cases;
    for (const Record& row : r.rows()) {
        const int id = row["ObjectID"].asInt32();
        const int amount = row["Qty"].asInt32();
        // Builds one branch per resource, such as when 1 then 30 when 7 then 12, so that a single
        // update covers them.
        cases += " when " + std::to_string(id) + " then " + std::to_string(amount);
        if (map.mainPanels)
            if (ResourceCardData* card = map.mainPanels->resourceCard(id)) {
                // The shown amount is raised by the same figure as the stored one instead of being
                // read again.
                card->Current += amount;
                map.mainPanels->showResource(id);
            }
    }
    // The else 0 matters: without it a listed resource that has no production would get a null
    // Quantity.
    db().execute("update City_Resources set Quantity = Quantity + case ObjectID" + cases +
                 " else 0 end where ObjectID in (1, 2, 7, 8)");
}

void TNextTurn::BuildBuildings() {
    // 1. The capital.
    db().execute("update Buildings set DaysLeft = DaysLeft - 1 where DaysLeft is not null");
    // Must follow the decrement: a building with 1 day left has just reached 0 and gains its level
    // now. A null Level counts as 0, so a first construction ends at level 1.
    db().execute("update Buildings set DaysLeft = null, Level = coalesce(Level, 0) + 1 where DaysLeft = 0");
    // Refreshes map.built, which other steps of the turn consult for levels.
    reloadBuilt();
    // 2. Buildings on cells that are finished now.
    SQLResult r = db().execute("select b.BuildingsID, b.Level, c.Col, c.Row from Map_Buildings b"
                               " join Cells c on c.ID = b.CellID where b.DaysLeft = 1 order by b.ID");
    // Cells are gathered once each and repainted after all their buildings are up to date.
    std::vector<std::shared_ptr<Cell>> touched;
    for (const Record& row : r.rows()) {
        auto cell = cellAt(row);
        if (!cell) continue;
        const int kind = row["BuildingsID"].asInt32();
        auto it = std::find_if(cell->buildings.begin(), cell->buildings.end(),
                               [&](const CellBuilding& b) { return b.BuildingsID == kind; });
        // An upgrade raises the building already on the loaded cell; a new one is added with the
        // level from its row.
        if (it != cell->buildings.end()) ++it->Level;
        else cell->buildings.push_back({kind, row["Level"].asInt32()});
        if (std::find(touched.begin(), touched.end(), cell) == touched.end()) touched.push_back(cell);
    }
    for (auto& cell : touched) cell->repaintIcons();
    // 3. A demolition mark (-1) is no countdown.
    db().execute("update Map_Buildings set DaysLeft = case when DaysLeft = 1 then null else DaysLeft - 1 end"
                 " where DaysLeft > 0");
}

// A piece with ReadyAfter 3 goes to 2, then 1, then null, so it is ready after three calls.
void TNextTurn::CreateStuff() {
    db().execute("update City_Objects set ReadyAfter = case when ReadyAfter = 1 then null else ReadyAfter - 1 end"
                 " where ReadyAfter is not null");
}

// Same countdown as for objects. Until it reaches null, the bone rules pass over the unit.
void TNextTurn::CreateUndead() {
    db().execute("update City_Units set ReadyAfter = case when ReadyAfter = 1 then null else ReadyAfter - 1 end"
                 " where ReadyAfter is not null");
}

// Goes through a series of gates, then picks a quest by weight, a target cell and, where the type
// needs it, a detail. Any step that finds nothing ends the attempt, and no other quest is tried
// that day.
void TNextTurn::generateQuests() {
    const int Day = day();
    if (Day < 60 || exploredCells < 3) return;
    if (randomRange(1, 100, true) > 7) return;
    const std::string own = std::to_string(map.userCity ? map.userCity->SurfaceID : 4);
    // Summing a comparison counts the rows where it holds; coalesce turns the null of an empty
    // table into 0.
    const Record counts = db().execute("select coalesce(sum(Fog = 1), 0) fogged, coalesce(sum(MapObjectID is not null), 0) objects,"
                                       " coalesce(sum(SurfaceMainID <> " + own + "), 0) foreign_ from Cells where Decor = 0")
                              .first();
    if (counts["foreign_"].asInt() < 4) return;
    std::string sql = "select ID, Type, Percent, Expired from Ref_Quests where isMain = 0"
                      " and (ExploredCells is null or ExploredCells <= " + std::to_string(exploredCells) + ")";
    // Quest 7 is left out when no cell is fogged, and quest 3 when no cell has an object.
    if (counts["fogged"].asInt() == 0) sql += " and ID <> 7";
    if (counts["objects"].asInt() == 0) sql += " and ID <> 3";
    SQLResult candidates = db().execute(sql + " order by ID");
    if (!candidates.ok || candidates.rows().empty()) return;
    const std::vector<Record> quests = candidates.rows();
    std::int64_t total = 0;
    for (const Record& q : quests) total += q["Percent"].asInt();
    // A weighted draw: with shares of 10, 30 and 60 a draw of 25 passes the first (10) and stops
    // at the second (40). The shares need not add up to 100.
    const std::int64_t draw = std::int64_t(randomRange(0, double(total)));
    const Record* quest = &quests.back();
    std::int64_t running = 0;
    for (const Record& q : quests) {
        running += q["Percent"].asInt();
        if (running >= draw) {
            quest = &q;
            break;
        }
    }
    const int type = (*quest)["Type"].asInt32();
    // Type 4 is sent to a cell still in fog, the other types to an uncovered cell of a foreign
    // surface.
    const Value target = db().scalar(type == 4 ? "select ID from Cells where Decor = 0 and Fog = 1 order by random() limit 1"
                                               : "select ID from Cells where Decor = 0 and Fog = 0 and SurfaceMainID <> " + own +
                                                     " order by random() limit 1");
    if (target.isNull()) return;
    Value mini;
    // Type 3 needs a site on the chosen cell with a squad that is not the player's and is not
    // waiting to respawn.
    if (type == 3) {
        mini = db().scalar("select m.ID from Map_MiniObjects m join Cells c on c.ID = m.CellID where m.CellID = @Cell"
                           " and c.SurfaceMainID <> " + own +
                           " and exists (select 1 from City_UnitSquads s where s.MiniObjectID = m.ID"
                           " and (s.CityID is null or s.CityID <> 1) and s.RespawnAfter is null) order by random() limit 1",
                           {{"@Cell", target.asInt()}});
        if (mini.isNull()) return;
    }
    Value eqType;
    if (type == 1) eqType = std::int64_t(randomRange(1, 6, true));
    // The quest's Expired is a length and the stored one a day: 20 days taken on day 80 give 100.
    SQLResult inserted = db().execute(
        "insert into City_Quests (CellID, QuestID, EqTypeID, ObjectID, MapObjectID, Expired)"
        " values (@CellID, @QuestID, @EqTypeID, @ObjectID, @MapObjectID, @Expired)",
        {{"@CellID", target},
         {"@QuestID", (*quest)["ID"]},
         {"@EqTypeID", eqType},
         {"@ObjectID", nullptr},
         {"@MapObjectID", mini},
         {"@Expired", Day + (*quest)["Expired"].asInt()}});
    if (!inserted.ok) return;
    // The new row is found by the highest ID. Its MapObjectID here is the kind of the site,
    // whereas City_Quests stores the ID of the site itself.
    const Record row = db().execute("select q.ID, q.CellID, q.QuestID, q.EqTypeID, q.ObjectID, m.MapObjectID, q.Expired,"
                                    " c.Col, c.Row from City_Quests q join Cells c on c.ID = q.CellID"
                                    " left join Map_MiniObjects m on m.ID = q.MapObjectID"
                                    " where q.ID = (select max(ID) from City_Quests)")
                           .first();
    if (!row.empty()) map.addQuestOnMap(row);
}

// A quest lasts through its Expired day and goes on the day after, in the table and in the column
// alike.
void TNextTurn::procQuests() {
    const std::string d = std::to_string(day());
    db().execute("delete from City_Quests where Expired < " + d);
    IMapMessages* column = leftColumn();
    if (!column) return;
    // Cards are collected first so that the column's list does not change while it is being
    // walked.
    std::vector<std::shared_ptr<DisplayObject>> gone;
    for (const MapMessageSlot& slot : column->buttons) {
        const Value& expired = slot.data.aData["Expired"];
        // Cards of type 3 stay even when past their day, and so do cards without an Expired value.
        if (slot.data.type != 3 && !expired.isNull() && expired.asInt() < day()) gone.push_back(slot.button);
    }
    for (const auto& card : gone) column->removeCard(card);
}

} // namespace vaelgrim
