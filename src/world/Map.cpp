/*
 * Builds a playable world from a game database and takes it apart again. loadGame opens and checks
 * the file, fills cities before cells because the capital is looked up among the cells, and then
 * marks the map as loaded so that firstAddition can attach input, panels and services. Clicks,
 * camera moves, hints and stock changes then work on that state. Queries go through one shared
 * connection, so free closes it first. The flags loaded_, addedOnce_ and freed_ keep each phase
 * from running twice or out of order.
 */
#include "world/Map.h"

#include "kit/Tools.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Event.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/Tween.h"
#include "shell/MessageBox.h"
#include "shell/TAd_1.h"
#include "shell/TBackground.h"
#include "shell/WaitWindow.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/records/HeroSkillRecord.h"
#include "world/interfaces/ICellInfo.h"
#include "world/interfaces/IGameMenu.h"
#include "world/interfaces/IHelpMessage.h"
#include "world/interfaces/IMainPanel.h"
#include "world/rules/KeptStrength.h"
#include "world/interfaces/ISquadInfo.h"
#include "world/interfaces/ITurnEngine.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/THero.h"

#include <algorithm>
#include <string>

namespace vaelgrim {

namespace {

SQLConnection& db() { return mainRoot::DBConnection; }

// The rows of a query, kept past the statement's result.
std::vector<Record> rowsOf(std::string_view sql) { return db().execute(sql).rows(); }

// Casts across from an interface to the display object behind it. The result is null when the
// pointer is empty or the object is not a display object, so callers test it before use.
template <class T> std::shared_ptr<DisplayObject> displayOf(const std::shared_ptr<T>& p) {
    return std::dynamic_pointer_cast<DisplayObject>(p);
}

} // namespace

double Map::currentBorderWidth() { return mainRoot::map ? mainRoot::map->borderWidth : 4 * mainRoot::gScale; }

std::optional<std::uint32_t> Map::qualityColor(int QualityID) {
    if (!mainRoot::map) return std::nullopt;
    auto it = mainRoot::map->qualities.find(QualityID);
    if (it == mainRoot::map->qualities.end()) return std::nullopt;
    return static_cast<std::uint32_t>(it->second.Color);
}

// The calc factory runs while startData is still empty, the actions factory after it is filled.
// Both get a map under construction, which no shared pointer owns yet. The stage listener may be
// set this early because firstAddition returns until loaded_ is true.
Map::Map(std::optional<Record> start) {
    setName("map");
    if (mainRoot::_stage) waitWindow = mainRoot::_stage->getChildByName<WaitWindow>("WaitWindow");
    borderWidth = 4 * mainRoot::gScale;
    if (MapScreens::calc) calc = MapScreens::calc(*this);
    startData = start.value_or(Record{});
    if (MapScreens::actions) actions = MapScreens::actions(*this);
    fillConsts();
    on(Event::ADDED_TO_STAGE, [this](Event& e) { onAddedToStage(e); });
}

Map::~Map() {
    // A map dropped without free: its animations must not outlive it.
    for (auto& t : tweens_)
        if (t) t->stop();
    // Other owners may keep a cell after the map is gone. Its raw map pointer is therefore cleared
    // here, after the selection is dropped while that pointer still holds.
    if (field)
        for (auto& column : field->cells)
            for (auto& cell : column)
                if (cell) {
                    cell->setSelected(-1);
                    cell->map = nullptr;
                }
}

// With the connection closed this leaves the table empty, and loadGame takes the empty table as
// the sign to call it again once the file is open.
void Map::fillConsts() {
    qualities.clear();
    if (!db().isOpen()) return;
    for (const Record& row : rowsOf("select ID, Chance, StatsCoef, Color from Ref_Qualities")) {
        QualityRecord q;
        q.ID = row["ID"].asInt32();
        q.Chance = row["Chance"].asInt32();
        q.StatsCoef = row["StatsCoef"].asDouble();
        q.Color = row["Color"].asInt32();
        qualities[q.ID] = q;
    }
}

// ------------------------------------------------------------------ loading

bool Map::checkGame(std::string& problem) {
    // What loading reads must exist before anything is built from it.
    static const char* const kNeeded[] = {"SysData",        "Cells",          "Map_City",        "City_Resources",
                                          "Ref_Surfaces",   "Ref_MapObjects", "Map_Treasures",   "City_UnitSquads",
                                          "Buildings",      "Ref_Objects",    "Ref_Qualities",   "Help",
                                          "Map_Buildings",  "Ref_Units",      "selectScoutSquads", "selectNearestCell"};
    // Becomes a quoted list such as 'SysData','Cells' for the in clause, with a comma before every
    // name but the first.
    std::string names;
    for (const char* n : kNeeded) names += std::string(names.empty() ? "'" : ",'") + n + "'";
    SQLResult tables = db().execute("select count(*) n from sqlite_master where name in (" + names + ")");
    if (!tables.ok) {
        problem = lang("WorldMap", "notAGame");
        return false;
    }
    // Names in sqlite_master cover tables and views alike, so one count settles both. All 16 names
    // must be there; 15 means the file is not a game.
    if (tables.first()["n"].asInt() != std::int64_t(std::size(kNeeded))) {
        problem = lang("WorldMap", "notAGame");
        return false;
    }
    // A query that yields one number, and the value it must have for the game to count as
    // complete.
    struct Check {
        const char* sql;
        std::int64_t expected;
    };
    // The rows here are ones loading relies on: SysData 2 is the day and 9 switches the hints,
    // city 1 becomes userCity, and loadCells knows the capital by surface 4 with map object 1.
    // Counts must match exactly, so a doubled resource row, giving 5 instead of 4, is refused as
    // well.
    static const Check kChecks[] = {
        {"select count(*) from SysData where ID in (2, 9)", 2},
        {"select count(*) from Cells where ID = 1 and SurfaceMainID = 4 and MapObjectID = 1", 1},
        {"select count(*) from Map_City where ID = 1", 1},
        {"select count(*) from City_Resources where ObjectID in (1, 2, 7, 8)", 4},
        // A grid a generator can make: no negative or absurd positions.
        {"select count(*) from Cells where Col < 0 or Row < 0 or Col > 511 or Row > 511", 0},
    };
    for (const Check& c : kChecks) {
        SQLResult r = db().execute(c.sql);
        // The first column is read by position because count(*) has no alias here. A failed query
        // or one without a row counts as a failed check.
        if (!r.ok || r.first().empty() || r.first().at(0).second.asInt() != c.expected) {
            problem = lang("WorldMap", "incompleteGame");
            return false;
        }
    }
    return true;
}

// Gives up on a load and returns to the main menu. The connection is closed before the main window
// is built, and the message box is added last, after the map has left its parent. Without a stage
// only the log entry, the closing and the release of mainRoot::map take place.
void Map::refuse(const std::string& problem) {
    Log::error("Error: the game {} cannot be loaded: {}", filename, problem);
    db().close();
    auto self = sharedAs<Map>(); // keeps this alive while the application forgets it
    // Another map may already be the current one; it is left in place.
    if (mainRoot::map.get() == this) mainRoot::map.reset();
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    if (auto root = stage->getChildByName<mainRoot>("root1")) root->createMainWindow();
    if (parent()) parent()->removeChild(this);
    auto box = std::make_shared<MessageBox>(0, problem, lang("WorldMap", "loadFailed"));
    box->setName("Alert");
    stage->addChild(box);
}

// Runs once per map: a second call, or one after free, returns false without a message and without
// touching the connection. Failures up to the strength figures end in refuse, before a field or
// city exists.
bool Map::loadGame() {
    if (loaded_ || freed_) return false;
    // 1. The working copy on the shared connection.
    db().close();
    // The shared connection may still hold another file, hence the close just before. Write access
    // is needed because loading itself changes the file: it may add strength tables and it deletes
    // old hints.
    if (filename.empty() || !db().open(filename, SQLConnection::Mode::ReadWrite)) {
        refuse(lang("WorldMap", "cannotOpen"));
        return false;
    }
    std::string problem;
    // Checked before KeptStrength::ensure, so that a file which is not a game is turned away
    // before tables are added to it.
    if (!checkGame(problem)) {
        refuse(problem);
        return false;
    }
    // A game saved before the strength figures were kept gets them now.
    if (Status kept = KeptStrength::ensure(db(), FileSystem::instance().application("data.db")); !kept) {
        Log::line("the strength figures could not be kept: " + kept.error);
        refuse(lang("WorldMap", "incompleteGame"));
        return false;
    }

    // A map made before the connection was open has no quality table yet.
    if (qualities.empty()) fillConsts();

    // 2. Start values.
    startData = Record{};
    // Stays 0 when SysData has no row 10, so no version is carried over from a game loaded
    // earlier.
    mainRoot::DBVersion = 0;
    for (const Record& row : rowsOf("select ID, Param, Value from SysData")) {
        startData.set(row["Param"].asString(), row["Value"].asString());
        if (row["ID"].asInt() == 10) mainRoot::DBVersion = Tools::convertVersion(row["Value"].asString());
    }

    // 3. The field's size, border ring included.
    const Record size = db().execute("select max(Col) c, max(Row) r from Cells").first();
    // Columns and rows count from 0, so the size is the largest index plus one: a highest Col of 8
    // gives 9 columns. The cell size drops its fraction, so a gScale of 0.7 turns 89.6 into 89.
    field = std::make_shared<Field>(size["c"].asInt32() + 1, size["r"].asInt32() + 1,
                                    int(128 * mainRoot::gScale), true);

    // The order matters: loadCells stores the capital's cell in userCity, which loadCities
    // creates, and it places its cells in the field made above.
    loadCities();
    loadCells();
    field->init();

    // 10. The map screen; the panel needs the field, the bubble the panel.
    if (MapScreens::mainPanel) mainPanels = MapScreens::mainPanel(*this);
    if (MapScreens::cellInfo) cellinfo = MapScreens::cellInfo(*this);
    if (MapScreens::squadInfo) squadInfo = MapScreens::squadInfo(*this);

    // 11. The day.
    if (mainPanels) mainPanels->Day = db().scalar("select Value from SysData where ID = 2").asInt32();

    // 12. The capital's buildings.
    built.clear();
    // A building without a level has not been built and gets no entry, which is how readers of
    // built tell the two apart.
    for (const Record& row : rowsOf("select ID, Level from Buildings where OnCell = 0 and Level is not null"))
        built[row["ID"].asInt32()] = row["Level"].asInt32();

    loadBones();

    // 14. Hints before the first window hint have passed.
    db().execute("delete from Help where ID < (select min(ID) from Help where Arrow is null)");

    loadCellBuildings();
    loadUnitTypes();
    // Has to follow the delete above, or hints already passed would be read back in. If the first
    // hint without an Arrow has ID 3, hints 1 and 2 are gone by now.
    loadHelps();
    if (mainPanels) mainPanels->refreshMap();
    // Must be set before the map is added to the stage, since the addition event leads to
    // firstAddition, which does nothing for a map that is not loaded.
    loaded_ = true;

    // 19. On the stage: the first addition builds the per-game services.
    addChildAt(field, 0);
    if (Stage* stage = mainRoot::_stage) {
        stage->addChild(sharedAs<Map>());
        // If the addition above has already raised the event, addedOnce_ turns this call into a
        // no-op.
        firstAddition(); // already on the stage before loading: no new addition event
        // Moves the heads-up display to the last place among the stage's children, behind which
        // the map was just added. A panel with another parent has no index on the stage and is
        // left alone.
        if (auto panel = displayOf(mainPanels); panel && panel->parent() == stage)
            stage->setChildIndex(panel.get(), stage->numChildren() - 1);
    }

    // 20. The tutorial.
    showHelp(1);
    checkHelp(11);
    return true;
}

// The inner join takes a city's map object and surface from the cell it stands on, so a city whose
// cell does not exist is not loaded.
void Map::loadCities() {
    Cities.clear();
    userCity.reset();
    const std::string sql =
        "select m.ID, c.MapObjectID, c.SurfaceMainID from Map_City m join Cells c on c.ID = m.CellID order by m.ID";
    for (const Record& row : rowsOf(sql)) {
        auto city = std::make_shared<City>();
        city->ID = row["ID"].asInt32();
        city->Title = lang("Cities", "ID" + std::to_string(city->ID));
        city->MapObjectID = row["MapObjectID"].asInt32();
        city->SurfaceID = row["SurfaceMainID"].asInt32();
        Cities[city->ID] = city;
        if (city->ID == 1) userCity = city;
    }
}

void Map::loadCells() {
    // 5. Cells under exploration with no scouting squad of the player on them.
    std::vector<std::int64_t> unscouted;
    // Adds up a score per cell over the squads of city 1. No squad, or a squad without a goal,
    // gives 0; goal 0 gives 1; another goal gives null, which sum skips. Goals 0 and null on one
    // cell make 1, so that cell counts as scouted.
    const std::string scoring =
        "select c.ID, sum(case when s.ID is null then 0 when s.Goal is null then 0 when s.Goal = 0 then 1 end) score"
        " from Cells c left join City_UnitSquads s on s.CellID = c.ID and s.CityID = 1"
        " where c.Explored is not null and c.Explored <> coalesce(c.Exploration, -1)"
        " group by c.ID";
    // A null score means that every squad there has some other goal. Such a cell is not listed, so
    // it keeps its exploration icon.
    for (const Record& row : rowsOf(scoring))
        if (!row["score"].isNull() && row["score"].asInt() == 0) unscouted.push_back(row["ID"].asInt());

    // 6. The grail's cell.
    const Value grail = db().scalar("select CellID from Map_Treasures where ObjectID is null order by ID limit 1");

    // 7. The cells, column by column.
    field->cells.assign(field->numCols, std::vector<std::shared_ptr<Cell>>(field->numRows));
    // Left joins keep cells that have no surface or map object. The aliases keep the ID, Type and
    // QualityID of the map object apart from the columns that c.* brings in.
    const std::string sql =
        "select c.*, s.Color SurfaceColor, o.ID ObjectID, o.Type ObjectType, o.QualityID ObjectQualityID"
        " from Cells c left join Ref_Surfaces s on s.ID = c.SurfaceMainID"
        " left join Ref_MapObjects o on o.ID = c.MapObjectID order by c.Col, c.Row";
    const int cs = field->cellSize;
    for (const Record& row : rowsOf(sql)) {
        // Both can index the grid directly: loadGame sized the field from the largest Col and Row
        // of this same table, and checkGame refused negative positions.
        const int col = row["Col"].asInt32(), r = row["Row"].asInt32();
        auto cell = std::make_shared<Cell>(col, r, cs);
        cell->map = this;
        const Point p = Field::cellPosition(col, r, cs);
        cell->setX(p.x);
        cell->setY(p.y);
        field->addChild(cell);
        field->cells[col][r] = cell;
        // The handler is stored in the cell itself, so a shared pointer in it would keep the cell
        // alive for good. The map pointer is tested at each click because free and the destructor
        // clear it.
        Cell* raw = cell.get();
        cell->on(MouseEvent::CLICK, [raw](Event&) {
            if (raw->map) raw->map->cellClick(raw->sharedAs<Cell>());
        });

        cell->setFogFlag(row["Fog"].asBool());
        cell->color = row["SurfaceColor"].asInt32();
        cell->ID = row["ID"].asInt32();
        cell->decor = row["Decor"].asBool();
        cell->Exploration = row["Exploration"].asInt32();
        cell->Explored = row["Explored"].asInt32();
        cell->MapObjectID = row["ObjectID"].asInt32();
        cell->MapObjectType = row["ObjectType"].asInt32();
        cell->MapQualityID = row["ObjectQualityID"].asInt32();
        cell->TotalBuildings = row["TotalBuildings"].asInt32();
        cell->BuildingsID = row["BuildingsID"].asInt32();
        cell->Excavated = row["Excavated"].asBool();
        // A treasure row without an object marks the grail. With no such row the value is null,
        // and no cell is flagged.
        cell->isGraal = !grail.isNull() && grail.asInt() == cell->ID;
        cell->SurfaceMainID = row["SurfaceMainID"].asInt32();
        cell->SurfaceSecondID = row["SurfaceSecondID"].asInt32();

        cell->drawLayers();
        if (cell->decor) cell->setBlendMode(BlendMode::Multiply);
        // setCamera and cellClick use this cell later. With no player city loaded, the capital is
        // simply not recorded.
        if (cell->SurfaceMainID == 4 && cell->MapObjectID == 1 && userCity) userCity->capital = cell;

        // Matches the filter of the scoring query. It reads the row's own values because the
        // integers copied into the cell cannot tell null from a number.
        const bool exploring = !row["Explored"].isNull() && row["Explored"] != row["Exploration"];
        if (exploring && std::find(unscouted.begin(), unscouted.end(), cell->ID) == unscouted.end()) {
            cell->setIcon(mainRoot::Textures["Icons"].picture("Exploration"));
            cell->inExplor = true;
        }
        cell->setCacheAsBitmap(true);
    }

    // 8. Scouts on the way mark their target.
    for (const Record& row : rowsOf("select c.Col, c.Row from selectScoutSquads s"
                                    " join Cells c on c.ID = s.TargetCellID where s.InWay is not null")) {
        // A squad can target a position that has no cell on the field; it is passed over.
        if (auto cell = field->cellAt(row["Col"].asInt32(), row["Row"].asInt32())) {
            cell->setIcon(mainRoot::Textures["Icons"].picture("Move"));
            cell->inExplor = true;
        }
    }
}

// Groups the objects of loot group 3 by quality. Sorting by rowid within a quality keeps the order
// of the table, and the join drops objects whose quality is unknown.
void Map::loadBones() {
    bones.clear();
    const std::string sql = "select o.ID, o.StatsGroupID, o.QualityID, o.Texture from Ref_Objects o"
                            " join Ref_Qualities q on q.ID = o.QualityID where o.LootGroupID = 3"
                            " order by o.QualityID, o.rowid";
    for (const Record& row : rowsOf(sql)) {
        BoneKindRecord kind;
        kind.ID = row["ID"].asInt32();
        kind.StatsGroupID = row["StatsGroupID"].asInt32();
        // An object that borrows a texture also takes the quantity tied to it: ID 60 with Texture
        // 3 gets 8, while ID 55 without a texture falls back on its own ID and gets 2. Other
        // values give 1.
        const std::int64_t base = row["Texture"].isNull() ? kind.ID : row["Texture"].asInt();
        kind.qty = base == 3 ? 8 : (base == 55 || base == 56) ? 2 : 1;
        bones[row["QualityID"].asInt32()].list.push_back(kind);
    }
}

void Map::loadCellBuildings() {
    const std::string sql = "select b.BuildingsID, b.Level, c.Col, c.Row from Map_Buildings b"
                            " join Cells c on c.ID = b.CellID order by b.BuildingsID";
    // Cells that received a building, each listed once. They are repainted after the loop, so a
    // cell with three buildings is painted once with all three present.
    std::vector<Cell*> touched;
    for (const Record& row : rowsOf(sql)) {
        auto cell = field->cellAt(row["Col"].asInt32(), row["Row"].asInt32());
        if (!cell) continue;
        cell->buildings.push_back({row["BuildingsID"].asInt32(), row["Level"].asInt32()});
        if (std::find(touched.begin(), touched.end(), cell.get()) == touched.end()) touched.push_back(cell.get());
    }
    for (Cell* cell : touched) cell->repaintIcons();
    if (!userCity) return;
    // Own land with free slots (no finished building on it) shows its empty slots too.
    const std::string own = "select c.Col, c.Row from Cells c where c.SurfaceMainID = " + std::to_string(userCity->SurfaceID) +
                            " and coalesce(c.MapObjectID, 0) <> 1 and (not exists (select 1 from Map_Buildings b"
                            " where b.CellID = c.ID) or exists (select 1 from Map_Buildings b where b.CellID = c.ID"
                            " and b.DaysLeft is not null))";
    // The query picks cells of the player's surface that have no building at all or at least one
    // with DaysLeft set. The coalesce in it keeps cells whose MapObjectID is null, which a bare
    // comparison with 1 would drop.
    for (const Record& row : rowsOf(own))
        if (auto cell = field->cellAt(row["Col"].asInt32(), row["Row"].asInt32())) cell->repaintIcons();
}

void Map::loadUnitTypes() {
    if (!unitData.empty()) return; // a new world: the generator filled it already
    for (const Record& row : rowsOf("select * from Ref_Units")) unitData[row["ID"].asInt32()] = row;
}

// Switching hints off works by leaving the map of hints empty: checkHelp and showHelp then find no
// ID and return.
void Map::loadHelps() {
    help.clear();
    if (db().scalar("select Value from SysData where ID = 9").asInt() != 1) return;
    for (const Record& row : rowsOf("select * from Help order by ID")) {
        HintRecord h;
        h.ID = row["ID"].asInt32();
        // Kept optional so that a missing arrow stays distinct from arrow 0.
        h.Arrow = row["Arrow"].asOptInt32();
        h.Object = row["Object"].asString();
        h.ChekPrev = row["ChekPrev"].asBool();
        h.AfterCloseOpenHelpID = row["AfterCloseOpenHelpID"].asInt32();
        h.Shown = row["Shown"].asBool();
        help[h.ID] = h;
    }
}

void Map::onAddedToStage(Event& e) {
    if (e.target() == this) firstAddition();
}

// Sets up what needs both a loaded world and a stage. It can be reached from the addition event
// and directly from loadGame, and runs for whichever comes first.
void Map::firstAddition() {
    if (addedOnce_ || !loaded_ || freed_) return;
    addedOnce_ = true;
    Stage* stage = mainRoot::_stage ? mainRoot::_stage : this->stage();
    // 1. The menu background rests while the game runs.
    if (mainRoot::background) mainRoot::background->setAnimationEnabled(false);
    // 2. Dragging the field.
    listeners_.push_back(addEventListener(MouseEvent::MOUSE_DOWN, [this](Event& ev) { onPress(ev); }));
    listeners_.push_back(addEventListener(MouseEvent::MOUSE_UP, [this](Event& ev) { onRelease(ev); }));
    // Leaving the map ends a drag just as a release does; otherwise the field would stay attached
    // to a pointer whose release the map does not receive.
    listeners_.push_back(addEventListener(MouseEvent::MOUSE_OUT, [this](Event& ev) { onRelease(ev); }));
    // 3. The heads-up display builds its cards when it reaches the stage.
    if (auto panel = displayOf(mainPanels); panel && stage) stage->addChild(panel);
    // 4. The cards of the saved state.
    loadFights();
    loadEnemyAttacks();
    loadQuests();
    // 5. The cards' captions in the current language.
    if (mainPanels) mainPanels->updateTitles();
    // 6. The hero and the quest listener.
    if (MapScreens::hero) hero = MapScreens::hero(*this);
    if (MapScreens::questEvents) questEvents_ = MapScreens::questEvents(*this);
    // Runs after the quest listener has been created, and only when a hero factory has delivered a
    // hero.
    if (hero && MapScreens::heroFillData) MapScreens::heroFillData(*hero);
    // 7, 8. The in-game menu and the turn engine.
    if (MapScreens::gameMenu) gameMenu = MapScreens::gameMenu(*this);
    if (MapScreens::turnEngine) NextTurn = MapScreens::turnEngine(*this);
    // 9. The camera opens on the capital.
    if (userCity) setCamera(userCity->capital);
    // 10. The free edition's banner ends at the minimap's left edge.
    if (mainRoot::ad && mainRoot::ad->enabled && mainPanels && stage)
        mainRoot::ad->showAd({mainPanels->miniMapX() - mainRoot::ad->size.x, stage->stageHeight() - mainRoot::ad->size.y});
}

// ------------------------------------------------------------------ teardown

void Map::free() {
    if (freed_) return;
    // Set before the teardown starts, so that a tween or listener handed over during it is stopped
    // at once instead of being stored in lists already emptied.
    freed_ = true;
    // Nothing the map started runs against it any more.
    for (auto& t : tweens_)
        if (t) t->stop();
    tweens_.clear();
    for (auto& l : listeners_) l.cancel();
    listeners_.clear();
    finalBattleWait_.cancel();
    // Needs the field, so it comes before the field is dropped below.
    stopDragging();

    // 1. The game's file is let go first: nothing below writes to it.
    db().close();
    // 2. The open windows and panels.
    hideAllInfoPanels();
    hidePanels(true);
    // 3. The selection and the player's city.
    selectedCell.reset();
    startData = Record{};
    userCity.reset();
    cellStyle = CellStyle{};
    // Done while the cells still point at the map and sit in the grid; the loop below cuts both
    // ties.
    deSelectAllCells();
    // 4. The cities.
    Cities.clear();
    // 5. The cells, each cut from the map so that none points back at it.
    if (field) {
        // The grid's own pointers keep the cells alive through the loop, so removing them from the
        // field is harmless here. Clearing the grid afterwards releases the map's hold on them.
        for (auto& column : field->cells)
            for (auto& cell : column)
                if (cell) {
                    cell->setSelected(-1);
                    cell->map = nullptr;
                    field->removeChild(cell.get());
                }
        field->cells.clear();
        removeChild(field.get());
        field.reset();
    }
    removeChildren();
    // 6. The bubble, the heads-up display, the menu and the squad window.
    cellinfo.reset();
    if (mainPanels) mainPanels->clear();
    mainPanels.reset();
    gameMenu.reset();
    squadInfo.reset();
    // 7. The quest listener.
    questEvents_.reset();
    // 8. The menu backdrop moves again.
    if (mainRoot::background) mainRoot::background->setAnimationEnabled(true);
    loaded_ = false;
}

// Keeps an animation so that free or the destructor can stop it. On a freed map the animation is
// stopped straight away.
void Map::ownTween(const std::shared_ptr<Tween>& tween) {
    if (!tween) return;
    if (freed_) {
        tween->stop();
        return;
    }
    // Drops finished animations on each addition, so the list does not grow through a long game. A
    // use count of 1 means that nobody else holds the tween; one that is idle but still held
    // elsewhere could be started again and stays.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t || (!t->isPlaying() && t.use_count() == 1); });
    tweens_.push_back(tween);
}

// Cancels the handle at once on a freed map, since its callback may refer to the map. Inactive
// handles are cleared out as new ones arrive.
void Map::ownListener(ListenerHandle handle) {
    if (freed_) {
        handle.cancel();
        return;
    }
    std::erase_if(listeners_, [](const ListenerHandle& l) { return !l.active(); });
    listeners_.push_back(std::move(handle));
}

// ------------------------------------------------------------------ selection and camera

void Map::cellClick(const std::shared_ptr<Cell>& cell) {
    // Cells of the decorative border do not react, and the current selection stays.
    if (!cell || cell->decor) return;
    Log::trace("onCellClick: ID{} ({},{})", cell->ID, cell->col, cell->row);
    hideAllInfoPanels();
    // Must precede the new selection, because it also resets selectedCell.
    deSelectAllCells();
    selectedCell = cell;
    cell->setSelected(cellStyle.Selected);
    if (cellinfo) cellinfo->getInfo(cell);
    // A click on the capital does not trigger hint 12; without a player city every cell does.
    if (!userCity || userCity->capital != cell) checkHelp(12);
}

void Map::deSelectAllCells() {
    // Works on a copy because clearing a highlight writes a null entry into selectedCells during
    // the loop. The clear afterwards removes those entries.
    const auto cells = selectedCells;
    for (const auto& cell : cells)
        if (cell) cell->setSelected(-1);
    selectedCells.clear();
    selectedCell.reset();
}

// The view lists the cell itself among its neighbours, hence the nID condition. Positions without
// a cell are skipped, and a missing cell, field or connection gives an empty list.
std::vector<std::shared_ptr<Cell>> Map::getNearestCells(const std::shared_ptr<Cell>& cell, int) {
    std::vector<std::shared_ptr<Cell>> out;
    if (!cell || !field || !db().isOpen()) return out;
    const std::string sql = "select nCol, nRow from selectNearestCell where CenterID = " + std::to_string(cell->ID) +
                            " and nID <> " + std::to_string(cell->ID);
    for (const Record& row : rowsOf(sql))
        if (auto n = field->cellAt(row["nCol"].asInt32(), row["nRow"].asInt32())) out.push_back(n);
    return out;
}

// Gives the range of the field's origin as a rectangle. With a stage 1000 wide, a field 2000 wide,
// cells of 100 and margin 1, left is 1000 - 2000 + 100 = -900 and the width is 800. The origin
// thus moves from -900 to -100, where the border column is just off the screen.
Rect Map::fieldBounds(double margin) const {
    if (!field || !mainRoot::_stage) return {};
    auto corner = field->cellAt(0, 0);
    const double w = corner ? corner->width() : field->cellSize;
    const double h = corner ? corner->height() : field->cellSize;
    const Rect extent = field->extent();
    const double left = mainRoot::_stage->stageWidth() - extent.width + margin * w;
    const double top = mainRoot::_stage->stageHeight() - extent.height + margin * h;
    // A field narrower or lower than the screen cannot move that way: it stays at the
    // lower bound, as the camera places it.
    return {left, top, std::max(0.0, -w - left), std::max(0.0, -h - top)};
}

// Puts the cell's origin at the middle of the stage and then pulls the field back within its
// limits. On a stage 1000 wide with cells of 100, a cell at x 200 asks for 300 and is set to -110,
// which hides the border column.
void Map::setCamera(const std::shared_ptr<Cell>& cell) {
    if (!cell || !field || !mainRoot::_stage) return;
    auto corner = field->cellAt(0, 0);
    const double w = corner ? corner->width() : field->cellSize;
    const double h = corner ? corner->height() : field->cellSize;
    double x = mainRoot::_stage->stageWidth() * 0.5 - cell->x();
    double y = mainRoot::_stage->stageHeight() * 0.5 - cell->y();
    if (x > -w) x = -w - 10;
    if (y > -h) y = -h - 10;
    // Margin 2 stops the camera one cell short of what dragging allows with margin 1. This limit
    // is applied last, so it wins when the field is too small to satisfy both.
    const Rect lower = fieldBounds(2);
    if (x < lower.x) x = lower.x;
    if (y < lower.y) y = lower.y;
    field->setX(x);
    field->setY(y);
}

void Map::onPress(Event&) {
    // While a squad marker is dragged, the same press must not move the field as well.
    if (otherDrag || !field || !field->stage()) return;
    field->startDrag(false, fieldBounds(1));
    dragging_ = true;
}

void Map::onRelease(Event&) {
    if (otherDrag) return;
    stopDragging();
}

void Map::stopDragging() {
    // Releases also arrive without a drag, for instance when the pointer merely leaves the map.
    // The flag limits stopDrag to drags that onPress began.
    if (!dragging_) return;
    dragging_ = false;
    if (field) field->stopDrag();
}

// ------------------------------------------------------------------ panels and hints

void Map::hideAllInfoPanels() {
    if (cellinfo) cellinfo->clear();
    if (mainPanels) mainPanels->clearSquads();
    if (squadInfo) squadInfo->hide();
}

// The value is the visibility to set: true shows the map and the heads-up display, false hides
// them. The information panels are closed in both cases.
void Map::hidePanels(bool value) {
    hideAllInfoPanels();
    setVisible(value);
    if (auto panel = displayOf(mainPanels)) panel->setVisible(value);
}

// Acts as a toggle for a hint that is still pending: an open hint window is closed and nothing new
// appears, otherwise the hint is opened. With OpenIfNotExists false it can only close.
void Map::checkHelp(int ID, bool OpenIfNotExists) {
    auto it = help.find(ID);
    if (it == help.end()) return;
    // A hint with ChekPrev waits for the one before it: hint 12 does nothing while 11 is still in
    // the list.
    if (it->second.ChekPrev && ID != 0 && help.count(ID - 1)) return;
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    if (auto shown = std::dynamic_pointer_cast<IHelpMessage>(stage->getChildByName("HelpMessage"))) {
        shown->onClose();
        targetHelpID = 0;
        return;
    }
    if (!OpenIfNotExists || !MapScreens::helpMessage) return;
    if (auto hint = displayOf(MapScreens::helpMessage(*this, ID))) stage->addChild(hint);
}

// Opens a hint not yet shown. Unlike checkHelp it ignores the preceding hint and does not close a
// window that is already open.
void Map::showHelp(int ID) {
    auto it = help.find(ID);
    if (it == help.end() || it->second.Shown || !mainRoot::_stage || !MapScreens::helpMessage) return;
    if (auto hint = displayOf(MapScreens::helpMessage(*this, ID))) mainRoot::_stage->addChild(hint);
}

// ------------------------------------------------------------------ resources

std::map<int, int> Map::stockChange(const std::vector<ResourceDelta>& list) {
    std::map<int, int> change; // a resource named twice counts once with both amounts
    for (const ResourceDelta& d : list)
        if (d.LootGroupID == 4) change[d.ObjectID] += d.Quantity;
    return change;
}

// The list must not be empty, as a case without a when is not valid SQL; incResources returns
// early for that reason. Changes of 5 to resource 1 and -3 to 7 become "when 1 then 5 when 7 then
// -3" with "in (1,7)". One statement covers them all, so they are stored together or fail
// together.
bool Map::storeStock(const std::map<int, int>& change) {
    std::string cases, ids;
    for (const auto& [id, q] : change) {
        cases += " when " + std::to_string(id) + " then " + std::to_string(q);
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    }
    return db()
        .execute("update City_Resources set Quantity = Quantity + case ObjectID" + cases + " else 0 end where ObjectID in (" +
                 ids + ")")
        .ok;
}

// Adds the same differences to the cards, without reading the database again. It must therefore
// run once per stored change, after the store has succeeded. Resources without a card are skipped.
void Map::showStock(const std::map<int, int>& change) {
    if (!mainPanels) return;
    for (const auto& [id, q] : change)
        if (ResourceCardData* card = mainPanels->resourceCard(id)) {
            card->Current += q;
            mainPanels->showResource(id);
        }
}

void Map::incResources(const std::vector<ResourceDelta>& list) {
    const auto change = stockChange(list);
    if (change.empty()) return;
    // The cards follow the database, so the cache never shows what was not stored.
    if (storeStock(change)) showStock(change);
}

void Map::setSpellOnSquad(int SkillID, int SquadID) {
    if (!hero) return;
    auto it = hero->skills.find(SkillID);
    if (it == hero->skills.end() || !it->second) return;
    const HeroSkillRecord& skill = *it->second;
    // The panel holds the current day; the database row is the fallback when there is no heads-up
    // display.
    const int day = mainPanels ? mainPanels->Day : db().scalar("select Value from SysData where ID = 2").asInt32();
    // The last value of each row: cast on day 12 with Expired 3, the effect carries 15 in Till.
    const int till = day + skill.Expired;
    // Builds one select per stat, so that the two rows, for stats 2 and 4 with the same value and
    // end day, go in with a single insert.
    auto rowFor = [&](int stat) {
        return " select " + std::to_string(SkillID) + ", " + std::to_string(SquadID) + ", " + std::to_string(stat) + ", " + std::to_string(skill.Value) + ", " +
               std::to_string(till);
    };
    // Yields one entry for resource 7 even at a cost of 0, so storeStock gets a valid list.
    const auto change = stockChange({{4, 7, -skill.Cost}});
    // The spell and its price are stored together or not at all.
    SQLTransaction tx(db());
    if (!tx.ok()) return;
    if (!db().execute("insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till)" +
                      rowFor(2) + " union all" + rowFor(4))
             .ok)
        return;
    // The cards change only after the commit; a failure at either step returns with the display as
    // it was.
    if (!storeStock(change) || !tx.commit()) return;
    showStock(change);
}

} // namespace vaelgrim
