// Excavations, the grail and demolitions.
#include "turn/TNextTurn.h"

#include "turn/TurnRules.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/BitmapData.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/animations/TMapStatuses.h"

#include <algorithm>

namespace vaelgrim {

// Settles digging squads and buildings marked for demolition. Excavations reads the squads
// standing with goal 5 together with the treasures of their cells, hands out the finds, stores the
// outcome and posts one card per squad; a grail is kept aside and handled last, because it sends
// the player's squads home. destroyBuildings is independent of that: it deletes the marked rows
// and then takes the same buildings off the loaded cells. Both keep the database and the loaded
// cells in step.
void TNextTurn::Excavations() {
    // The left joins keep a squad whose cell holds nothing: it comes back as one row with a null
    // TreasureID. A cell with three treasures gives three rows for the squad, which the sort by
    // squad keeps together.
    SQLResult r = db().execute(
        "select c.Col, c.Row, t.ID TreasureID, t.ObjectID, s.CellID, s.ID UnitSquadID, s.Title, o.LootGroupID"
        " from City_UnitSquads s join Cells c on c.ID = s.CellID"
        " left join Map_Treasures t on t.CellID = s.CellID left join Ref_Objects o on o.ID = t.ObjectID"
        " where s.CityID = 1 and s.InWay is null and s.Goal = 5 order by s.ID, t.ID");
    if (!r.ok || r.rows().empty()) return;
    const std::vector<Record> rows = r.rows();
    const int D = difficulty();

    struct Reward {
        std::int64_t ObjectID = 0;
        int quantity = 0;
        int quality = 0; // 0: a resource, shown without quality
    };
    // Becomes one news card; an empty reward list is reported as nothing found.
    struct Entry {
        std::int64_t squad = 0;
        std::string title;
        std::vector<Reward> rewards;
    };
    std::vector<Entry> entries;
    IdList treasures, cells, squads;
    // The joins repeat squads and cells, so ids are checked here to keep the lists free of
    // duplicates.
    auto noted = [](const IdList& list, std::int64_t id) {
        return std::find(list.ids().begin(), list.ids().end(), id) != list.ids().end();
    };
    // Looks only at the last entry, which works because the rows are sorted by squad. The
    // reference is good until the next entry is added, so it must not be kept from one row to the
    // next.
    auto entryOf = [&](const Record& row) -> Entry& {
        const std::int64_t squad = row["UnitSquadID"].asInt();
        if (entries.empty() || entries.back().squad != squad) entries.push_back({squad, row["Title"].asString(), {}});
        return entries.back();
    };
    // Queues the database changes and marks the loaded cell at once. The ids are queued even when
    // no loaded cell was found.
    auto note = [&](const Record& row, const std::shared_ptr<Cell>& cell) {
        if (!noted(squads, row["UnitSquadID"].asInt())) squads.add(row["UnitSquadID"].asInt());
        if (!noted(cells, row["CellID"].asInt())) cells.add(row["CellID"].asInt());
        if (cell) cell->Excavated = true;
    };

    std::shared_ptr<Cell> grail;
    for (const Record& row : rows) {
        auto cell = cellAt(row);
        if (row["TreasureID"].isNull()) {
            entryOf(row);
            note(row, cell);
            continue;
        }
        // A treasure without an object is the grail. It yields no reward line and is only
        // remembered until the ordinary finds have been stored and reported.
        if (row["ObjectID"].isNull()) {
            grail = cell;
            if (cell) cell->Excavated = true;
            continue;
        }
        Entry& entry = entryOf(row);
        note(row, cell);
        // One roll per treasure, used for quality alone; the quantity has rolls of its own.
        const double roll = randomRange(1, 100, true);
        const std::int64_t kind = row["ObjectID"].asInt();
        const int group = row["LootGroupID"].asInt32();
        int quantity = 1;
        // At difficulty 2 group 4 gives 70 to 120 and group 6 gives 4 to 7; other groups give a
        // single piece.
        if (group == 4) quantity = int(randomRange(50 + 10 * D, 100 + 10 * D, true));
        else if (group == 6) quantity = int(randomRange(2 + D, 5 + D, true));
        Reward reward{kind, quantity, 0};
        // Group 4 goes straight into the resource stock. It creates no objects, and its quality
        // stays 0 so that the card leaves quality out.
        if (group == 4) {
            map.incResources({{4, int(kind), quantity}});
        } else {
            // The first quality from 2 to 4 whose Chance reaches the roll wins. If Chance were 20
            // for quality 2 and 40 for quality 3, a roll of 30 would give 3. A roll above them all
            // falls back to 2.
            int quality = 2;
            for (int q = 2; q <= 4; ++q) {
                auto it = map.qualities.find(q);
                if (it != map.qualities.end() && it->second.Chance >= roll) {
                    quality = q;
                    break;
                }
            }
            reward.quality = quality;
            // Each piece is added separately, so a find of five makes five calls, all with the
            // same quality and the same squad.
            if (rules_)
                for (int i = 0; i < quantity; ++i)
                    rules_->objectAdd(int(kind), std::nullopt, std::nullopt, quality, group == 2,
                                      row["UnitSquadID"].asInt32());
        }
        entry.rewards.push_back(reward);
        treasures.add(row["TreasureID"].asInt());
    }

    // The writes wait for the end of the loop, one statement per table. Clearing the goal keeps
    // these squads out of the next dig.
    treasures.execute(db(), "delete from Map_Treasures where ID in ");
    cells.execute(db(), "update Cells set Excavated = 1 where ID in ");
    squads.execute(db(), "update City_UnitSquads set Goal = null where ID in ");

    for (const Entry& e : entries) {
        std::string text = e.title;
        if (e.rewards.empty()) text += "%n\t\t\t" + lang("Messages", "Message43");
        for (const Reward& w : e.rewards) {
            text += "%n\t\t\t" + lang("Objects", "ID" + std::to_string(w.ObjectID), "Title") + " - " + std::to_string(w.quantity);
            if (w.quality != 0) text += " (" + lang("ObjectQuality", "ID" + std::to_string(w.quality)) + ")";
        }
        MapMessageRecord card;
        card.icon = icon("Excavations");
        card.title = lang("Titles", "Title111");
        card.description = text;
        card.type = 10;
        addNews(std::move(card));
    }

    // Without a grail, without rules to raise it, or once one has been found, the turn's digging
    // ends here.
    if (!grail || !rules_ || rules_->hasFoundGrail()) return;
    // Everyone comes home, those on the road from the capital too: the demon land will
    // rise where they stood.
    db().execute("update City_UnitSquads set InWay = null, Goal = null, TargetCellID = null,"
                 " CellID = (select CellID from Map_City where ID = 1)"
                 " where CityID = 1 and (InWay is not null or CellID <> (select CellID from Map_City where ID = 1))");
    if (auto home = capital())
        if (auto picture = icon("MapTeleport")) TMapStatuses(picture->clone(), 0, home);
    // Comes after the squads have been moved, so that none is left on the cell.
    rules_->summon(grail);
    grailRaised_ = true;
}

// The rows are read before the delete, since afterwards nothing would tell which cells to change.
void TNextTurn::destroyBuildings() {
    SQLResult r = db().execute("select b.ID, b.BuildingsID, b.Level, c.Col, c.Row from Map_Buildings b"
                               " join Cells c on c.ID = b.CellID where b.DaysLeft = -1");
    if (!r.ok || r.rows().empty()) return;
    const std::vector<Record> rows = r.rows();
    // If the delete fails the loaded cells are left as they are and still agree with the table.
    if (!db().execute("delete from Map_Buildings where DaysLeft = -1").ok) return;
    // The cell shows what stands on it now, not what stood there when it was loaded.
    std::vector<std::shared_ptr<Cell>> touched;
    for (const Record& row : rows) {
        auto cell = cellAt(row);
        if (!cell) continue;
        auto& list = cell->buildings;
        auto it = std::find_if(list.begin(), list.end(), [&](const CellBuilding& b) {
            return b.BuildingsID == row["BuildingsID"].asInt() && b.Level == row["Level"].asInt();
        });
        // The loaded level may differ from the stored one, so a building of the same kind is taken
        // when no exact match exists.
        if (it == list.end())
            it = std::find_if(list.begin(), list.end(),
                              [&](const CellBuilding& b) { return b.BuildingsID == row["BuildingsID"].asInt(); });
        if (it != list.end()) list.erase(it);
        // A cell that loses two buildings is listed once and redrawn once, after all removals.
        if (std::find(touched.begin(), touched.end(), cell) == touched.end()) touched.push_back(cell);
    }
    for (auto& cell : touched) redrawCell(*cell);
}

} // namespace vaelgrim
