// Squads on the road, exploration, goals and the artefact search.
#include "turn/TNextTurn.h"

#include "turn/TurnRules.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/sql/IdList.h"
#include "world/Map.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

// Moves the player's squads, explores the cells they stand on and rolls for artefacts.
// SquadMovements must come first, because CellExploration reads positions from the database after
// the arrivals are written. Squads that finish a cell are collected in resetGoalStr, and
// resetGoals clears their goals afterwards. FindArtefact serves both: once for a squad still
// travelling, and for scouts on cells that are sufficiently explored.
void TNextTurn::SquadMovements() {
    std::vector<Record> rows;
    for (const Record& row : squadInfo())
        if (!row["InWay"].isNull()) rows.push_back(row);
    IdList home;
    for (const Record& row : rows) {
        // More than one day is left, so the squad stays on the road and may search on the way if
        // it has an s6 value.
        if (row["InWay"].asInt() != 1) {
            if (!row["s6"].isNull()) FindArtefact(row, true);
            continue;
        }
        const int squad = row["UnitSquadID"].asInt32();
        auto target = cellAt(row, "tCol", "tRow");
        // Runs while the database still has the squad on its old cell; the move itself is written
        // after the loop.
        if (rules_ && target) rules_->arrived(target, squad);

        MapMessageRecord card;
        card.icon = icon("Finished");
        card.title = lang("Titles", "Title41");
        card.description = LanguageTexts::fill(lang("Messages", "Message3"), {{"%Squad", row["Title"].asString()}});
        card.type = 1;
        addNews(std::move(card));

        if (target && target == capital()) home.add(squad);
        if (target) {
            // Clears the old icon first, then marks the cell if the squad came to explore. Goal 0
            // is a real goal and differs from null, hence the separate null test here and below.
            target->setIcon(nullptr);
            if (row["Goal"].asInt() == 0 && !row["Goal"].isNull()) target->setIcon(icon("Exploration"));
        }
        if (!row["Goal"].isNull() && row["Goal"].asInt() == 1) {
            Record battle = row;
            // The row still carries the cell the squad left, but the battle takes place at the
            // target.
            battle.set("CellID", row["TargetCellID"]);
            MapMessageRecord fight;
            fight.icon = icon("Fight");
            fight.title = lang("Titles", "Title41");
            fight.description = lang("Messages", "Message11");
            fight.type = 10;
            fight.important = true;
            if (rules_) fight.Fight = rules_->battleRecord(battle);
            fight.aData = battle;
            addNews(std::move(fight));
            map.checkHelp(18);
        }
    }
    if (!home.empty() && rules_) rules_->fromSquadsToStorage(home.text());
    // Must precede the decrement, which would otherwise turn the 1 of an arriving squad into 0.
    // Goal 2 ends with the arrival; goals such as 0 and 1 stay for what follows.
    db().execute("update City_UnitSquads set CellID = TargetCellID, TargetCellID = null, InWay = null,"
                 " Goal = case when Goal = 2 then null else Goal end where InWay = 1 and TargetCellID is not null");
    // The arrivals are null by now, so this touches squads still travelling: 3 becomes 2.
    db().execute("update City_UnitSquads set InWay = InWay - 1 where InWay is not null");
}

// Adds the day's progress to the cells first and then reads them back, so that fog, sites and
// completion are judged by today's figures.
void TNextTurn::CellExploration() {
    // The squads able to scout as selectScoutSquads lists them (s8 above 0, by cell, the
    // best scout of a cell first), where they stand after the movements.
    std::map<std::int64_t, const Record*> strength;
    // Keeps pointers into the rows of squadInfo(), so these must stay in place until the scouts
    // list is built.
    for (const Record& row : squadInfo())
        if (row["s8"].asDouble() > 0) strength[row["UnitSquadID"].asInt()] = &row;
    std::vector<Record> scouts;
    if (!strength.empty()) {
        const SQLResult where = db().execute("select ID, CellID, InWay, Goal from City_UnitSquads where CityID = 1");
        if (!where.ok) return;
        for (const Record& w : where.rows()) {
            auto it = strength.find(w["ID"].asInt());
            if (it == strength.end()) continue;
            scouts.push_back(Record{{"UnitSquadID", w["ID"]}, {"Title", (*it->second)["Title"]}, {"CellID", w["CellID"]},
                                    {"InWay", w["InWay"]}, {"Goal", w["Goal"]}, {"s8", (*it->second)["s8"]}});
        }
        // The order decides who counts for a cell. The squad ID settles ties, so the result does
        // not depend on the order the database returned.
        std::sort(scouts.begin(), scouts.end(), [](const Record& a, const Record& b) {
            if (a["CellID"].asInt() != b["CellID"].asInt()) return a["CellID"].asInt() < b["CellID"].asInt();
            if (a["s8"].asDouble() != b["s8"].asDouble()) return a["s8"].asDouble() > b["s8"].asDouble();
            return a["UnitSquadID"].asInt() < b["UnitSquadID"].asInt();
        });
    }

    // 1. Progress by the best scout of each cell.
    std::map<std::int64_t, std::int64_t> progress;
    // emplace keeps the first value for a cell, so scouts do not add up: 12 and 7 on one cell give
    // 12, not 19.
    for (const Record& s : scouts)
        if (s["InWay"].isNull() && !s["Goal"].isNull() && s["Goal"].asInt() == 0 && s["s8"].asInt() > 0)
            progress.emplace(s["CellID"].asInt(), s["s8"].asInt()); // the view lists the best first
    if (!progress.empty()) {
        std::string cases;
        IdList ids;
        for (const auto& [cell, s8] : progress) {
            cases += " when " + std::to_string(cell) + " then " + std::to_string(s8);
            ids.add(cell);
        }
        // A cell not yet begun counts from 0. The last step may overshoot: 95 of 100 plus 12 is
        // stored as 107.
        ids.execute(db(), "update Cells set Explored = coalesce(Explored, 0) + case ID" + cases + " else 0 end where ID in ",
                    " and (Explored is null or Explored < Exploration)");
    }

    // 2. Every squad of the player standing on a cell past the fog share.
    std::map<std::int64_t, std::vector<const Record*>> standing;
    // The goal does not matter here: a squad with scouting strength counts even if it stands on
    // the cell for another reason.
    for (const Record& s : scouts)
        if (s["InWay"].isNull()) standing[s["CellID"].asInt()].push_back(&s);
    if (!standing.empty()) {
        IdList cellIds;
        for (const auto& [cell, list] : standing) cellIds.add(cell);
        // The left join returns a cell once with a null site when nothing new is due, and once per
        // site otherwise. The factors 100.0 and 1.0 keep the divisions from dropping fractions.
        SQLResult found = cellIds.execute(
            db(),
            "select c.ID CellID, c.Col, c.Row, c.Explored, c.Exploration, c.Explored * 100.0 / c.Exploration ExploredPercent,"
            " m.MapObjectID mmObjectID, m.ID mmID from Cells c left join Map_MiniObjects m on m.CellID = c.ID"
            " and m.Found is null and m.ExplorePercent <= c.Explored * 100.0 / c.Exploration"
            " where c.Exploration > 0 and c.Explored is not null and c.Explored * 1.0 / c.Exploration >= " +
                std::to_string(Calculations::defogValue) + " and c.ID in ",
            " order by c.ID, m.ExplorePercent, m.ID");
        if (!found.ok) return;
        const std::vector<Record> cellRows = found.rows();
        IdList minis;
        for (const Record& cellRow : cellRows) {
            auto cell = cellAt(cellRow);
            // Each squad on the cell is paired with each of the cell's rows, so the steps below
            // run once per pair.
            for (const Record* squad : standing[cellRow["CellID"].asInt()]) {
                // The copy joins the cell's data with the squad's, under the names FindArtefact
                // reads.
                Record row = cellRow;
                row.set("SquadID", (*squad)["UnitSquadID"]);
                row.set("Title", (*squad)["Title"]);
                row.set("s8", (*squad)["s8"]);
                // 3.1 A scout may find an artefact.
                FindArtefact(row, false);
                if (!cell) continue;
                // 3.2 The fog lifts.
                if (cell->fog()) {
                    // Guarded by the fog test, so a cell raises exploredCells once however many
                    // squads stand on it.
                    cell->setFog(false);
                    ++exploredCells;
                    needRepaint = true;
                }
                // 3.3 The cell remembers how far it is explored.
                cell->Explored = row["Explored"].asInt32();
                if (row["mmID"].isNull()) continue;
                // 3.4 A site found on it: marked found, with a news card.
                minis.add(row["mmID"].asInt());
                const std::string squadTitle = row["Title"].asString();
                const std::string col = row["Col"].asString(), rowText = row["Row"].asString();
                MapMessageRecord card;
                card.icon = icon("Buildings");
                card.title = lang("Titles", "Title43");
                card.description = LanguageTexts::fill(
                    lang("Messages", "Message9"),
                    {{"%Squad", squadTitle},
                     {"%MapObjectName", lang("MapObjects", "ID" + row["mmObjectID"].asString(), "Title")},
                     {"%Col", col},
                     {"%Row", rowText}});
                card.type = 1;
                addNews(std::move(card));
                cell->setIcon(nullptr);
                // Below 100 percent the squad keeps its goal and goes on exploring.
                if (row["ExploredPercent"].asDouble() < 100) continue;
                if (rules_) rules_->cellExplored(cell, row["SquadID"].asInt32());
                MapMessageRecord done;
                done.icon = icon("Done");
                done.title = lang("Titles", "Title46");
                done.description = LanguageTexts::fill(lang("Messages", "Message5"),
                                                       {{"%Squad", squadTitle}, {"%Col", col}, {"%Row", rowText}});
                done.type = 1;
                addNews(std::move(done));
                cell->setIcon(nullptr);
                cell->inExplor = false;
                // Cuts off the overshoot, so that a cell at 107 of 100 reads as exactly full.
                cell->Explored = cell->Exploration;
                // Each squad is added as a comma and its ID, so the text begins with a comma, as
                // in ,12,15.
                resetGoalStr += "," + row["SquadID"].asString();
                if (map.help.count(19)) {
                    map.checkHelp(19, true);
                    map.deSelectAllCells();
                    map.cellClick(cell);
                }
            }
        }
        // 4. Every site found today is marked at once.
        minis.execute(db(), "update Map_MiniObjects set Found = 1 where ID in ");
    }
    // 5. Cells explored to the end need no more counting.
    db().execute("update Cells set Exploration = null, Explored = null where Exploration <= Explored");
}

// Depends on CellExploration having filled the list before; with nothing finished there is no
// update.
void TNextTurn::resetGoals() {
    if (resetGoalStr.empty()) return;
    IdList::parse(resetGoalStr).execute(db(), "update City_UnitSquads set Goal = null where ID in ");
}

// Looks for an artefact a building needs, sets the chance and, if the roll succeeds, posts the
// card and adds the object. A needed artefact takes precedence over a random one. It counts as
// needed when its building has neither a level nor a countdown and City_Objects holds no such
// object yet.
void TNextTurn::FindArtefact(const Record& squad, bool onTheRoad) {
    // 1. The roll.
    const int r = int(randomRange(1, 100));
    // 2. An artefact a building still waits for, the resource buildings' first.
    const Record needed =
        db().execute("select l.ObjectID from Buildings b join Ref_CompositionList l on l.CompositionID = b.CompositionID"
                     " join Ref_Objects o on o.ID = l.ObjectID where b.Level is null and b.DaysLeft is null"
                     " and o.LootGroupID = 1 and o.QualityID = 1"
                     " and not exists (select 1 from City_Objects c where c.ObjectID = l.ObjectID)"
                     " order by case when b.ID in (1, 2, 3) then 0 when b.ID in (5, 6, 7, 13, 14, 15) then 1 else 2 end,"
                     " random() limit 1")
            .first();
    // 3. The chance: on the road half the squad's s6; scouting 25 while a building waits
    // for an artefact, else half its s8.
    long long p = 0;
    // Halves are rounded up: an s6 of 7 gives 3.5 and so a chance of 4.
    if (onTheRoad) p = Calculations::roundHalfUp(squad["s6"].asDouble() * 0.5);
    else p = !needed.empty() ? 25 : Calculations::roundHalfUp(squad["s8"].asDouble() * 0.5);
    // 4. Nothing found.
    if (r > p) return;
    std::int64_t object = 0;
    // Stays 1 for a needed artefact, in line with the query, which accepts objects of quality 1
    // only.
    int quality = 1;
    if (!needed.empty()) {
        object = needed["ObjectID"].asInt();
    } else {
        // With nothing needed, any object of group 1 may turn up, at its own quality unless it is
        // a building artefact.
        const Record any = db().execute("select ID, QualityID, Texture from Ref_Objects where LootGroupID = 1"
                                        " order by random() limit 1")
                               .first();
        if (any.empty()) return;
        object = any["ID"].asInt();
        quality = any["QualityID"].asInt32();
        if (any["Texture"].asString() == "BuildingsArtifact") {
            const int Day = day();
            // Building artefacts improve with time: quality 1 before day 250, 2 from day 250, 3
            // from day 400, and 2 to 4 at random from day 550.
            if (Day < 250) quality = 1;
            else if (Day < 400) quality = 2;
            else if (Day < 550) quality = 3;
            else quality = int(randomRange(2, 4, true));
        }
    }
    MapMessageRecord card;
    card.icon = icon("Attention");
    card.title = lang("Titles", "Title46");
    card.description = LanguageTexts::fill(lang("Messages", "Message6"),
                                           {{"%Squad", squad["Title"].asString()},
                                            {"%Artifact", lang("Objects", "ID" + std::to_string(object), "Title")},
                                            {"%n", "\n"},
                                            {"%QualityName", lang("ObjectQuality", "ID" + std::to_string(quality))}});
    card.type = 1;
    addNews(std::move(card));
    // CellExploration puts SquadID on the row it passes; a row without a value there gives no
    // carrier.
    const std::optional<int> carrier = squad["SquadID"].asOptInt32();
    if (rules_) rules_->objectAdd(int(object), std::nullopt, 1, quality, false, carrier);
    map.checkHelp(17);
}

} // namespace vaelgrim
