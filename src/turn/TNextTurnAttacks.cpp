// Enemy attacks: announcing, the demon land's advance, resolving the attacks due.
#include "turn/TNextTurn.h"

#include "turn/TurnRules.h"
#include "turn/TurnScreen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/rules/Calculations.h"
#include "world/Map.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vaelgrim {

void TNextTurn::generateEnemyAttack() {
    const int Day = day();
    if (Day < 150) return;
    const int D = difficulty();
    const std::string own = std::to_string(map.userCity ? map.userCity->SurfaceID : 4);
    const int ownCells = db().scalar("select count(*) from Cells where SurfaceMainID = " + own).asInt32();
    const int A = (Day < 250 ? 2 : 4) + ownCells / 5 + lastEnemyAttack() / 10;
    if (randomRange(1, 100) > A + D - 1) {
        setLastEnemyAttack(lastEnemyAttack() + 1);
        return;
    }
    setLastEnemyAttack(0);
    // Each border cell weighs as many rows as it has foreign neighbours.
    const Value cell = db().scalar("select CenterID from selectNearestCell where SurfaceMainID = " + own +
                                   " and nSurfaceMainID <> " + own + " order by random() limit 1");
    if (cell.isNull()) return;
    const int afterDays = int(randomRange(8, 15, true)) - (D - 1);
    int type = 1;
    if (Day >= 250) {
        const int r = int(randomRange(1, 100));
        // From day 350 on a tenth of the attacks are seizures: a bonus above 19 would end
        // them, and a capital that outlived them would stand for good.
        const int bonus = Day < 350 ? A : 10;
        if (r + bonus <= 20) type = 2;
    }
    if (type == 2) Log::line("generated fight off");
    long long power = Calculations::roundHalfUp(Day / (3 - (D - 1) * 0.25));
    if (Day >= 400) power += static_cast<long long>(Day * (Day / 400.0 - 0.5));
    if (!db().execute("insert into Map_EnemyAttack (CellID, AfterDays, Power, Type) values (@Cell, @After, @Power, @Type)",
                      {{"@Cell", cell.asInt()}, {"@After", afterDays}, {"@Power", std::int64_t(power)}, {"@Type", type}})
             .ok)
        return;
    const Record row = db().execute("select a.*, c.Col, c.Row from Map_EnemyAttack a join Cells c on c.ID = a.CellID"
                                    " where a.ID = (select max(ID) from Map_EnemyAttack)")
                           .first();
    if (row.empty()) return;
    MapMessageRecord card;
    card.icon = icon("Adviser");
    card.title = lang("Titles", "Title80");
    card.MapEnemyAttackID = row["ID"].asInt32();
    card.aData = row;
    card.type = 3;
    if (IMapMessages* column = leftColumn()) column->addMessage(std::move(card));
}

std::string TNextTurn::demonFrontierQuery(bool fromOutside) {
    // The playable cells next to the demon land, each once, by id: the draw below gives
    // each a random key in that order, so both forms draw the same cell. The search
    // starts on the smaller side of the frontier (the ring of a cell is the same both
    // ways). The frame of border cells is never drawn.
    if (!fromOutside)
        return "select r.nID from selectNearestCell r join Cells n on n.ID = r.nID"
               " where r.SurfaceMainID = 3 and r.nSurfaceMainID <> 3 and coalesce(n.Decor, 0) = 0"
               " group by r.nID order by random() limit 1";
    return "select c.ID nID from Cells c where c.SurfaceMainID <> 3 and coalesce(c.Decor, 0) = 0"
           " and exists (select 1 from selectNearestCell r where r.CenterID = c.ID and r.nSurfaceMainID = 3)"
           " group by c.ID order by random() limit 1";
}

void TNextTurn::DeamonAttack() {
    // The land the grail raised this turn spreads from the next turn on.
    if (std::exchange(grailRaised_, false)) return;
    const Record sides = db().execute("select count(*) cells, coalesce(sum(SurfaceMainID = 3), 0) demon from Cells").first();
    const bool fromOutside = 2 * sides["demon"].asInt() > sides["cells"].asInt();
    const Value drawn = db().scalar(demonFrontierQuery(fromOutside));
    if (drawn.isNull()) return;
    const auto home = capital();
    const SQLResult ring = db().execute("select nID, nSurfaceMainID from selectNearestCell where CenterID = @Cell",
                                        {{"@Cell", drawn.asInt()}});
    for (const Record& n : ring.rows())
        if (home && n["nID"].asInt() == home->ID && n["nSurfaceMainID"].asInt() != 3) {
            if (rules_) rules_->openMainQuest(10);
            return;
        }
    if (rules_)
        if (auto cell = cellById(drawn.asInt32())) rules_->summon(cell);
}

void TNextTurn::EnemyAttack() {
    SQLResult due = db().execute("select * from Map_EnemyAttack where AfterDays = 1 order by ID");
    if (!due.ok) return;
    const std::vector<Record> rows = due.rows();
    if (!rows.empty()) {
        // Every cell's defence once: the strikes change no defence an attack still meets.
        defences_.emplace();
        const SQLResult all = db().execute("select ID, sum(Defence) Defence from selectCellDefence group by ID");
        for (const Record& d : all.rows()) (*defences_)[d["ID"].asInt()] = d["Defence"].asInt();
        long long total = 0;
        std::string ids;
        for (const Record& row : rows) {
            total += setAttack(row);
            ids += (ids.empty() ? "" : ",") + std::to_string(row["ID"].asInt());
        }
        defences_.reset();
        db().execute("delete from Map_EnemyAttack where ID in (" + ids + ")");
        total = std::min<long long>(total, 300 + 50 * difficulty());
        total = std::min<long long>(total, resourceStock(7));
        total = std::max<long long>(total, 0);
        if (total > 0) map.incResources({{4, 7, -int(total)}});
        if (screen_) screen_->markAttackCost();
    }
    db().execute("update Map_EnemyAttack set AfterDays = AfterDays - 1");
}

int TNextTurn::setAttack(const Record& attack) {
    const int D = difficulty();
    // 1. The warning has done its work.
    if (IMapMessages* column = leftColumn())
        for (const MapMessageSlot& slot : column->buttons)
            if (slot.data.MapEnemyAttackID == attack["ID"].asInt()) {
                column->removeCard(slot.button);
                break;
            }
    // 2. The attacked cell and what stood there before it was the player's.
    // Read as a number: a saved text never becomes part of a statement.
    const std::string cellId = std::to_string(attack["CellID"].asInt());
    const Record cell = db().execute("select c.Col, c.Row, c.SurfaceMainID, c.PrevMapObjectID, c.PrevSurfaceMainID,"
                                     " s.Color PrevColor, o.Type PrevType, o.QualityID PrevQuality from Cells c"
                                     " left join Ref_Surfaces s on s.ID = c.PrevSurfaceMainID"
                                     " left join Ref_MapObjects o on o.ID = c.PrevMapObjectID where c.ID = " + cellId)
                            .first();
    const int own = map.userCity ? map.userCity->SurfaceID : 4;
    // An attack on land the player no longer holds (the demon's, or taken back) finds
    // nothing to rob or seize: it is dropped without a cost.
    if (cell.empty() || cell["SurfaceMainID"].asInt() != own) {
        Log::trace("Enemy attack {} dropped: cell {} is no longer the player's", attack["ID"].asInt(), cellId);
        return 0;
    }
    long long defence = 0;
    if (defences_) {
        auto it = defences_->find(attack["CellID"].asInt());
        if (it != defences_->end()) defence = it->second;
    } else {
        defence = db().scalar("select coalesce(sum(Defence), 0) from selectCellDefence where ID = " + cellId).asInt();
    }
    // 3. What the cell's defence leaves of the attack.
    long long P = attack["Power"].asInt() - defence;
    const int type = attack["Type"].asInt32();
    // 4. The news card of the outcome.
    MapMessageRecord card;
    card.title = lang("OffenseGoal", "ID" + std::to_string(type));
    std::string text = LanguageTexts::fill(lang("Messages", "Message25"),
                                           {{"%Col", cell["Col"].asString()}, {"%Row", cell["Row"].asString()}});
    card.type = 2;
    int fear = 0;
    if (P > 0 && type == 1) {
        // 5. Robbery.
        fear = int(randomRange(50 + 10 * D, 50 + 10 * D + double(P)));
        card.icon = icon("Robbery");
        text += "%n" + lang("Titles", "Title84");
        std::vector<ResourceDelta> taken;
        for (int resource : {1, 2, 8}) {
            long long amount = 0;
            if (resource == 8) amount = P;
            else if (P > 0) amount = (long long)randomRange(1, double(Calculations::roundHalfUp(P * 0.5)), true);
            amount = std::max<long long>(amount, 0);
            const long long stock = std::max(resourceStock(resource), 0);
            if (resource != 8) P -= amount;
            if (amount > stock) {
                if (resource != 8) P += amount - stock;
                amount = stock;
            }
            if (amount == 0) continue;
            taken.push_back({4, resource, -int(amount)});
            text += "%n" + lang("Objects", "ID" + std::to_string(resource), "Title") + ": " + std::to_string(amount);
        }
        map.incResources(taken);
    } else if (P > 0 && type == 2) {
        // 6. Seizure.
        const auto home = capital();
        if (home && home->ID == attack["CellID"].asInt()) {
            if (!defeat) {
                defeat = true;
                if (screen_) screen_->showDefeat();
            }
            return 0;
        }
        fear = int(randomRange(100 + 40 * D, 300));
        card.icon = icon("Seized");
        text += "%n" + lang("Titles", "Title88");
        auto number = [](const Value& v) { return v.isNull() ? Value() : Value(v.asInt()); };
        if (!db().execute("update Cells set MapObjectID = @Object, SurfaceMainID = coalesce(@Surface, SurfaceMainID)"
                          " where ID = " + cellId,
                          {{"@Object", number(cell["PrevMapObjectID"])}, {"@Surface", number(cell["PrevSurfaceMainID"])}})
                 .ok)
            return 0;
        db().execute("delete from Map_Buildings where CellID = " + cellId);
        if (auto c = cellById(attack["CellID"].asInt32())) {
            if (!cell["PrevSurfaceMainID"].isNull()) {
                c->color = cell["PrevColor"].asInt32();
                c->SurfaceMainID = cell["PrevSurfaceMainID"].asInt32();
            }
            c->MapObjectID = cell["PrevMapObjectID"].asInt32();
            c->MapObjectType = cell["PrevType"].asInt32();
            c->MapQualityID = cell["PrevQuality"].asInt32();
            c->buildings.clear();
            redrawCell(*c);
            if (map.mainPanels) map.mainPanels->refreshMap();
        }
    } else {
        // 7. Defended.
        fear = int(randomRange(0, 4 + 2 * D, true));
        card.icon = icon("Defended");
        text += "%n" + lang("Messages", "Message26");
    }
    // 8. The card goes to the news.
    card.description = text;
    addNews(std::move(card));
    return fear;
}

} // namespace vaelgrim
