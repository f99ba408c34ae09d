/*
 * Loads a game's database into a live map and plays it without screens. loadTurnMap opens the file
 * on the shared mainRoot::DBConnection, fills the field, cells and caches from its rows and
 * attaches a FakePanel, whose columns collect the cards of the turn. TurnPlayer reads the same
 * database to choose orders, given through the map's actions or written straight as rows. A day
 * runs as play, then the engine's turn, then winFights, which settles the fight cards and empties
 * the news. Since the connection and mainRoot::map are global, one game is loaded at a time.
 */
#pragma once
// A running game for the turn engine without the real screens: stand-ins for the
// heads-up display and its message columns, the loading of a game into a map, and a
// player who gives orders at random and wins every fight. No gtest here: the benchmark
// plays with it too.

#include "../world/NullPanel.h"
#include "TurnWorld.h"
#include "platform/core/Random.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/IMapMessages.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/rules/StatsGroups.h"
#include "world/rules/TActions.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::turntest {

// A message column that keeps its cards as plain records.
class FakeMapMessages : public IMapMessages {
public:
    // Sets action and index itself, whatever the caller put there. Name and index are both taken
    // from the size before the card goes in, so the first card is 0.
    void addMessage(MapMessageRecord record) override {
        record.action = record.type;
        record.index = int(buttons.size());
        auto card = std::make_shared<Sprite>();
        card->setName(std::to_string(buttons.size()));
        buttons.push_back({card, std::move(record)});
        ++added;
    }
    // Finds the card by its button's identity. The others keep their numbers: taking 1 out of 0,
    // 1, 2 leaves 0 and 2 until reOrder makes them 0 and 1.
    void removeCard(const std::shared_ptr<DisplayObject>& card) override {
        std::erase_if(buttons, [&](const MapMessageSlot& s) { return s.button == card; });
    }
    void clear() override { buttons.clear(); }
    void reOrder() override {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i].button->setName(std::to_string(i));
            buttons[i].data.index = int(i);
        }
        ++reorders;
    }
    // Hands out copies, which stay usable after the column is cleared.
    std::vector<MapMessageRecord> ofType(int type) const {
        std::vector<MapMessageRecord> out;
        for (const auto& s : buttons)
            if (s.data.type == type) out.push_back(s.data);
        return out;
    }
    // Running totals of calls; removing or clearing cards does not lower them.
    int added = 0;
    int reorders = 0;
};

// The heads-up display: resource cards that read City_Resources like the real one.
class FakePanel : public Sprite, public test::NullPanel {
public:
    // Each of the four resources gets a figure in cards and an empty sprite, named "Res" and its
    // id, among the panel's children.
    FakePanel() {
        setName("mainPanels");
        for (int id : {1, 2, 7, 8}) {
            cards[id] = {id, 0};
            auto card = std::make_shared<Sprite>();
            card->setName("Res" + std::to_string(id));
            addChild(card);
        }
    }
    std::map<int, ResourceCardData> cards;
    FakeMapMessages news, left;
    int refreshes = 0, squadsCleared = 0;

    // Needs an open database. A stocked object outside the first four gains an entry here and is
    // found by resourceCard from then on; an object without a row keeps its last figure.
    void updateTitles() override {
        const SQLResult stock = mainRoot::DBConnection.execute("select ObjectID, Quantity from City_Resources");
        for (const Record& r : stock.rows()) cards[r["ObjectID"].asInt32()].Current = r["Quantity"].asInt32();
    }
    void clearSquads() override { ++squadsCleared; }
    // The pointer leads into the map's own entry and stays good while others are added, as
    // std::map does not move its elements. An unknown id gives null.
    ResourceCardData* resourceCard(int id) override {
        auto it = cards.find(id);
        return it == cards.end() ? nullptr : &it->second;
    }
    // The two columns are members of the panel, so these pointers last only as long as it does.
    IMapMessages* mapMassages() override { return &news; }
    IMapMessages* attacks() override { return &left; }
    void refreshMap() override { ++refreshes; }
    double miniMapX() const override { return 1000; }
};

// The field is indexed by column and row, so the id is first turned into a position through the
// database. Gives null for an id without a row, or before the map has a field.
inline std::shared_ptr<Cell> cellOf(Map& map, int id) {
    const Record r = mainRoot::DBConnection.execute("select Col, Row from Cells where ID = " + std::to_string(id)).first();
    if (r.empty() || !map.field) return nullptr;
    return map.field->cellAt(r["Col"].asInt32(), r["Row"].asInt32());
}

// What loading a game builds and the turn reads: the field with its cells, the capital,
// the heads-up display and the caches of the map, on the stage when one is given. The
// map's own makers (MapScreens) are used as they are set.
inline std::shared_ptr<Map> loadTurnMap(Stage* stage, const std::filesystem::path& game,
                                        const std::shared_ptr<FakePanel>& panel) {
    SQLConnection& db = mainRoot::DBConnection;
    db.close(); // the map's constructor reads nothing then; the caches are filled below
    auto map = std::make_shared<Map>();
    mainRoot::map = map;
    // When the file does not open the caller gets null, while mainRoot::map already holds the new,
    // empty map.
    if (!db.open(game, SQLConnection::Mode::ReadWrite)) return nullptr;
    const SQLResult qualities = db.execute("select ID, Chance, StatsCoef, Color from Ref_Qualities");
    for (const Record& r : qualities.rows())
        map->qualities[r["ID"].asInt32()] = {r["ID"].asInt32(), r["Chance"].asInt32(), r["StatsCoef"].asDouble(),
                                                 r["Color"].asInt32()};
    map->filename = game.string();
    const SQLResult sys = db.execute("select Param, Value from SysData");
    for (const Record& r : sys.rows()) map->startData.set(r["Param"].asString(), r["Value"].asString());
    // Columns and rows count from 0, so a highest column of 39 means 40 columns.
    const Record size = db.execute("select max(Col) c, max(Row) r from Cells").first();
    const int cs = 32;
    map->field = std::make_shared<Field>(size["c"].asInt32() + 1, size["r"].asInt32() + 1, cs, true);
    // The grid is sized first because the loop below writes to it by index, column before row. A
    // position without a row in Cells stays null.
    map->field->cells.assign(map->field->numCols, std::vector<std::shared_ptr<Cell>>(map->field->numRows));
    auto city = std::make_shared<City>();
    city->ID = 1;
    city->SurfaceID = 4;
    city->MapObjectID = 1;
    map->userCity = city;
    map->Cities[1] = city;
    // The left join keeps a cell whose surface has no entry in Ref_Surfaces.
    const SQLResult cells = db.execute("select c.*, s.Color from Cells c left join Ref_Surfaces s on s.ID = c.SurfaceMainID");
    for (const Record& r : cells.rows()) {
        auto c = std::make_shared<Cell>(r["Col"].asInt32(), r["Row"].asInt32(), cs);
        // A plain pointer back: the map owns the field and the field its cells, so an owning one
        // would keep them all alive in a circle.
        c->map = map.get();
        c->ID = r["ID"].asInt32();
        c->setFogFlag(r["Fog"].asBool());
        c->decor = r["Decor"].asBool();
        c->color = r["Color"].asInt32();
        c->SurfaceMainID = r["SurfaceMainID"].asInt32();
        c->MapObjectID = r["MapObjectID"].asInt32();
        c->Exploration = r["Exploration"].asInt32();
        c->Explored = r["Explored"].asInt32();
        c->Excavated = r["Excavated"].asBool();
        // Held twice on purpose: in the grid to be looked up, and as a child of the field to be
        // part of the display tree.
        map->field->cells[std::size_t(c->col)][std::size_t(c->row)] = c;
        map->field->addChild(c);
        // Cell 1 is the capital's; the city was made before the loop so that it can take the cell
        // here.
        if (c->ID == 1) city->capital = c;
    }
    // Comes after the cells, since cellOf looks in the field. The sort gives each cell its
    // buildings in the same order on every load, and a row whose cell is not found is passed over.
    const SQLResult standing = db.execute("select CellID, BuildingsID, Level from Map_Buildings order by BuildingsID");
    for (const Record& r : standing.rows())
        if (auto c = cellOf(*map, r["CellID"].asInt32()))
            c->buildings.push_back({r["BuildingsID"].asInt32(), r["Level"].asInt32()});
    map->addChild(map->field);
    map->mainPanels = panel;
    // Without a stage the map and the panel are complete but belong to no display tree.
    if (stage) {
        stage->addChild(map);
        stage->addChild(panel);
    }
    // The panel may be older than the opened game, so its day and stock are read from the new
    // database here.
    panel->Day = db.scalar("select Value from SysData where ID = 2").asInt32();
    panel->updateTitles();
    // Capital buildings only, OnCell = 0; one without a level gets no entry in built.
    const SQLResult levels = db.execute("select ID, Level from Buildings where OnCell = 0 and Level is not null");
    for (const Record& r : levels.rows()) map->built[r["ID"].asInt32()] = r["Level"].asInt32();
    // One list for each quality, with rowid settling the order inside it, so a position in the
    // list means the same bone on every load.
    const SQLResult kinds =
        db.execute("select ID, StatsGroupID, QualityID from Ref_Objects where LootGroupID = 3 order by QualityID, rowid");
    for (const Record& r : kinds.rows())
        map->bones[r["QualityID"].asInt32()].list.push_back({r["ID"].asInt32(), r["StatsGroupID"].asInt32(), 1});
    const SQLResult types = db.execute("select * from Ref_Units");
    for (const Record& r : types.rows()) map->unitData[r["ID"].asInt32()] = r;
    return map;
}

// A player who gives orders at random through the action catalogue and wins every
// fight at once, as a won battle leaves the world.
class TurnPlayer {
public:
    // grailCell: where the grail is dug up on day 120.
    TurnPlayer(Map& map, FakePanel& panel, int grailCell) : map_(map), panel_(panel), grailCell_(grailCell) {}
    // Takes only the grail's cell id from the world and keeps no reference to it.
    TurnPlayer(Map& map, FakePanel& panel, const TurnWorld& world) : TurnPlayer(map, panel, world.grailCellId()) {}

    // The idle squads are listed before any order is given, so each gets at most one a day. Rolls
    // above 3 leave the squad idle, as does an order for which no target is found.
    void play(int day) {
        const SQLResult idle = db().execute("select ID from City_UnitSquads where CityID = 1 and InWay is null and Goal is null");
        for (const Record& r : idle.rows()) {
            const int squad = r["ID"].asInt32();
            const int what = roll(0, 5);
            if (what == 0) {
                if (int c = pick("select ID from Cells where Decor = 0 and Exploration is not null and SurfaceMainID <> 4"))
                    map_.actions->squad_MoveToCell(squad, c, roll(1, 4), 0);
            } else if (what == 1) {
                // Digging is for own land, surface 4, that is not yet excavated, and not for the
                // capital's cell.
                if (int c = pick("select ID from Cells where SurfaceMainID = 4 and ID <> 1 and Excavated = 0"))
                    map_.actions->squad_MoveToCell(squad, c, roll(1, 3), 5);
            } else if (what == 2) {
                // Guards are squads without a city. The exists clause skips objects whose guards
                // have fallen and not regrown, because winFights removes the units but leaves
                // their squad row.
                const Record m = db().execute("select m.ID, m.CellID from Map_MiniObjects m join City_UnitSquads s"
                                              " on s.MiniObjectID = m.ID where s.CityID is null and exists (select 1"
                                              " from City_Units u where u.UnitSquadID = s.ID) order by random() limit 1")
                                     .first();
                if (!m.empty())
                    map_.actions->squad_AttackMiniMapObject(squad, m["CellID"].asInt32(), roll(1, 4), m["ID"].asInt32());
            } else if (what == 3) {
                // Back to the capital with goal 2, the relocation that ends idle, so the squad is
                // free for new orders afterwards.
                map_.actions->squad_MoveToCell(squad, 1, roll(1, 3), 2);
            }
        }
        // Annex a foreign neighbour of the land now and then.
        if (roll(0, 3) == 0)
            if (int c = pick("select distinct n.nID from selectNearestCell n join Cells c on c.ID = n.nID"
                             " where n.SurfaceMainID = 4 and n.nSurfaceMainID not in (3, 4) and c.Decor = 0"
                             " and coalesce(c.MapObjectID, 6) in (6, 7)"))
                annex(c);
        // Build on the land and pull buildings down.
        if (roll(0, 4) == 0)
            if (int c = pick("select ID from Cells where SurfaceMainID = 4 and ID <> 1"))
                db().execute("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" + std::to_string(c) +
                             ", " + std::to_string(roll(1, 4)) + ", 1, " + std::to_string(roll(1, 5)) + ")");
        // Only buildings with no days running are chosen, so one still being built by the insert
        // above is left alone. With none standing the inner select gives null and no row changes.
        if (roll(0, 9) == 0)
            db().execute("update Map_Buildings set DaysLeft = -1 where ID = (select ID from Map_Buildings"
                         " where DaysLeft is null order by random() limit 1)");
        // Late in the game the grail is dug up.
        if (day == 120 && grailCell_ > 0) {
            // The cell becomes own land first. Then the squad with the lowest id is put there with
            // goal 5, whatever it was doing, and its journey is cleared so that it counts as
            // arrived. A game that starts on day 1 needs 120 turns to get here, so a run of 25
            // never does.
            annex(grailCell_);
            db().execute("update City_UnitSquads set CellID = " + std::to_string(grailCell_) +
                         ", InWay = null, TargetCellID = null, Goal = 5 where ID = (select min(ID) from City_UnitSquads"
                         " where CityID = 1)");
        }
    }

    // Every fight card is won: the guards fall and regrow later.
    void winFights() {
        // Runs after the turn and before the next play. It relies on each important card carrying
        // a MiniObjectID and a UnitSquadID, because both are written into the SQL as text.
        for (const auto& card : panel_.news.buttons) {
            if (!card.data.important) continue;
            const std::string mini = card.data.aData["MiniObjectID"].asString();
            const SQLResult guards = db().execute("select u.ID from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID"
                                                  " where s.CityID is null and s.MiniObjectID = " + mini);
            // Both lists are filled before anything is removed, since the pieces are found through
            // the units that hold them.
            IdList units, pieces;
            for (const Record& u : guards.rows()) units.add(u["ID"].asInt());
            const SQLResult held = units.execute(db(), "select ID from City_Objects where UnitID in ");
            for (const Record& p : held.rows()) pieces.add(p["ID"].asInt());
            StatsGroups groups(db());
            groups.removeOwners(StatsGroups::Owner::Pieces, pieces);
            groups.removeOwners(StatsGroups::Owner::Units, units);
            // The guards' squad row stays, emptied, with 20 set as its wait.
            db().execute("update City_UnitSquads set RespawnAfter = 20 where CityID is null and MiniObjectID = " + mini);
            // The winner loses its goal and its object, which makes it idle for the next play.
            db().execute("update City_UnitSquads set Goal = null, MiniObjectID = null where ID = " +
                         card.data.aData["UnitSquadID"].asString());
        }
        // Empties the whole column, not just the fights, so a test reads the day's news before
        // calling this.
        panel_.news.clear();
    }

    // One update can save the old surface and object while replacing them, because SQL takes every
    // right-hand side from the row as it was before.
    void annex(int c) {
        db().execute("update Cells set PrevSurfaceMainID = SurfaceMainID, PrevMapObjectID = MapObjectID, SurfaceMainID = 4,"
                     " MapObjectID = null, Fog = 0 where ID = " + std::to_string(c));
        // The loaded cell is a copy of the row and needs the same change, or the map would go on
        // showing the old land under fog. Null in the row is 0 here.
        if (auto cell = cellOf(map_, c)) {
            cell->SurfaceMainID = 4;
            cell->MapObjectID = 0;
            cell->setFogFlag(false);
        }
    }

private:
    static SQLConnection& db() { return mainRoot::DBConnection; }
    // Adds its own ordering and limit, so the query passed in must have neither. No row gives 0,
    // which the callers' if (int c = ...) takes as nothing to do.
    static int pick(const std::string& sql) { return db().scalar(sql + " order by random() limit 1").asInt32(); }
    static int roll(int from, int to) { return int(randomRange(from, to, true)); }

    // References only: the map and the panel have to outlive the player, so a newly loaded game
    // needs a new one.
    Map& map_;
    FakePanel& panel_;
    // Zero or less means no grail, and day 120 passes like any other.
    int grailCell_;
};

} // namespace vaelgrim::turntest
