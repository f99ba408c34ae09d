// The engine object, the order of the steps, the transaction around them and the
// bookkeeping at the end of a turn.
#include "turn/TNextTurn.h"

#include "saves/Autosave.h"
#include "saves/FailureCause.h"
#include "turn/TurnRules.h"
#include "turn/TurnScreen.h"
#include "turn/WorldTurnRules.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/BitmapData.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/ICellInfo.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <chrono>
#include <ctime>
#include <optional>

namespace vaelgrim {

// Plays the end of a day by running two fixed lists of step methods through one runner, which
// compares the connection's failure count after each step. A failure rolls the transaction back,
// and the in-memory map, cards and counters are then rebuilt from a snapshot and from the tables.
// After a commit, the autosave is written first, and then the day counter, the map and the message
// columns move on. Steps share the squad cache, the repaint flag and the grail flag, which are
// reset at the start of a turn, so the steps depend on being called through nextTurn in list
// order.
TNextTurn::TNextTurn(Map& m, std::shared_ptr<TurnRules> rules, std::shared_ptr<TurnScreen> screen)
    : map(m), tools(mainRoot::tools), rules_(std::move(rules)), screen_(std::move(screen)) {
    loadLookups();
    setLastEnemyAttack(map.startData["LastEnemyAttack"].asInt32());
    exploredCells = 0;
    // On day 0 the count stays 0. On later days it is one less than the number of cells without
    // fog, so 10 such cells give 9.
    if (day() != 0) exploredCells = db().scalar("select count(*) from Cells where Fog = 0").asInt32() - 1;
}

void TNextTurn::loadLookups() {
    unitsBySurface.clear();
    for (const auto& [id, row] : map.unitData) // ascending unit id
        if (!row["SurfaceID"].isNull()) unitsBySurface[row["SurfaceID"].asInt32()].push_back(row);
    unitsByMiniMapObjectPercent.clear();
    const std::string sql = "select o.ID, p.UnitID, p.Percent from Ref_MapObjects o"
                            " join Ref_MapObjectUnitPercent p on p.MapObjectID = o.ID order by o.ID, p.Percent, p.ID";
    const SQLResult units = db().execute(sql);
    for (const Record& row : units.rows()) {
        // Percents are stacked into adjoining ranges, each starting where the one before ended.
        // Rows of 20, 30 and 50 for one object become 0 to 20, 20 to 50 and 50 to 100. The query's
        // order by object, percent and ID keeps these ranges the same on each load.
        auto& shares = unitsByMiniMapObjectPercent[row["ID"].asInt32()];
        const int from = shares.empty() ? 0 : shares.back().to;
        shares.push_back({row["UnitID"].asInt32(), from, from + row["Percent"].asInt32()});
    }
}

// ------------------------------------------------------------------ shared helpers

SQLConnection& TNextTurn::db() const { return mainRoot::DBConnection; }

// Within a turn the first call reads the view and later calls reuse it; outside a turn each call
// reads again. The returned reference points into the cache, so it must not be held across a reset
// or a call that rereads.
const std::vector<Record>& TNextTurn::squadInfo() {
    if (!squadInfo_ || !inTurn_) squadInfo_ = db().execute("select * from selectUndeadSquadInfo order by UnitSquadID").rows();
    return *squadInfo_;
}

// The panel's counter wins over the stored day. The two differ for a while: OtherUpdates raises
// the stored value inside the transaction, but the panel moves on only after the commit.
int TNextTurn::day() const {
    if (map.mainPanels) return map.mainPanels->Day;
    return db().scalar("select Value from SysData where ID = 2").asInt32();
}

int TNextTurn::difficulty() const { return map.startData["Difficult"].asInt32(); }

int TNextTurn::mapSize() const { return map.startData["MapSize"].asInt32(); }

int TNextTurn::lastEnemyAttack() const { return map.startData["LastEnemyAttack"].asInt32(); }

void TNextTurn::setLastEnemyAttack(int value) { map.startData.set("LastEnemyAttack", value); }

std::shared_ptr<Cell> TNextTurn::cellAt(const Record& row, const char* col, const char* rowField) const {
    if (!map.field || row[col].isNull() || row[rowField].isNull()) return nullptr;
    return map.field->cellAt(row[col].asInt32(), row[rowField].asInt32());
}

std::shared_ptr<Cell> TNextTurn::cellById(int ID) const {
    const Record row = db().execute("select Col, Row from Cells where ID = " + std::to_string(ID)).first();
    return cellAt(row);
}

std::shared_ptr<Cell> TNextTurn::capital() const { return map.userCity ? map.userCity->capital : nullptr; }

std::shared_ptr<BitmapData> TNextTurn::icon(const std::string& name) const {
    return mainRoot::Textures["Icons"].picture(name);
}

// Null when the map has no panels, so callers test the pointer before using it.
IMapMessages* TNextTurn::news() const { return map.mainPanels ? map.mainPanels->mapMassages() : nullptr; }

IMapMessages* TNextTurn::leftColumn() const { return map.mainPanels ? map.mainPanels->attacks() : nullptr; }

void TNextTurn::addNews(MapMessageRecord card) {
    if (IMapMessages* column = news()) column->addMessage(std::move(card));
}

// The panel's card is preferred, and the table is read when there are no panels or no card for
// this object.
int TNextTurn::resourceStock(int ObjectID) const {
    if (map.mainPanels)
        if (ResourceCardData* card = map.mainPanels->resourceCard(ObjectID)) return card->Current;
    return db().scalar("select Quantity from City_Resources where ObjectID = " + std::to_string(ObjectID)).asInt32();
}

// ------------------------------------------------------------------ one turn

namespace {

double cpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2500.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

template <typename F> void TNextTurn::timed(const char* name, F&& f) {
    if (!timeSteps) return f();
    // Wall time comes from the steady clock, so a change of the system time cannot distort it. CPU
    // time well below wall time means the step mostly waited.
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = cpuMs();
    f();
    stepTimes.push_back({name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
                         cpuMs() - cpu});
}

bool TNextTurn::run(const char* name, void (TNextTurn::*step)()) {
    timed(name, [&] { (this->*step)(); });
    // Steps return nothing, so failure is read from the connection's counter. A failed statement
    // therefore ends the turn even if the step itself ignored its result.
    if (db().failures() == failuresAtStart_) return true;
    failedStep_ = name;
    return false;
}

void TNextTurn::nextTurn() {
    if (!db().isOpen()) {
        Log::error("Error: the turn cannot be played: the game's file is not open");
        tellPlayer("turnFailed", "the game's file is not open");
        return;
    }
    failedStep_.clear();
    stepTimes.clear();
    squadInfo_.reset();
    // DeamonAttack normally uses this flag up. A turn that stopped before reaching it could leave
    // the flag set, and the demon land would then miss its spread in the next turn.
    grailRaised_ = false;
    // 1. Nothing to redraw yet.
    needRepaint = false;
    resetGoalStr.clear();
    // 2. The selection, the windows and the news of the day before go.
    if (screen_) screen_->clearDay();

    // Taken before any step runs, because the attack steps change the counter and the left column
    // in memory, where a rollback cannot reach.
    const Snapshot before = snapshot();
    std::optional<SQLTransaction> tx;
    if (useTransaction) {
        tx.emplace(db());
        if (!tx->ok()) {
            Log::error("Error: the turn of day {} could not start: {}", day(), tx->error());
            tellPlayer("turnFailed", tx->error());
            return;
        }
    }
    // Read after the transaction has opened, so earlier failures are not blamed on the first step.
    failuresAtStart_ = db().failures();
    inTurn_ = true;
    // Clears the flag on every way out of the turn, so squadInfo stops trusting its cache once the
    // turn is over.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } inTurn{inTurn_};
    struct Step {
        const char* name;
        void (TNextTurn::*run)();
    };
    // Order matters here. EnemyAttack comes after generateEnemyAttack, so a new attack loses its
    // first day of waiting in the same turn: one stored with 8 days ends the turn at 7.
    // DeamonAttack precedes EnemyAttack, so an attack on a cell the player has just lost is
    // dropped.
    static const Step kWorld[] = {
        {"procRecoverExpiredBones", &TNextTurn::procRecoverExpiredBones},
        {"procBonesToBroke", &TNextTurn::procBonesToBroke},
        {"procSpoiledBonesByRats", &TNextTurn::procSpoiledBonesByRats},
        {"Excavations", &TNextTurn::Excavations},
        {"destroyBuildings", &TNextTurn::destroyBuildings},
        {"generateEnemy", &TNextTurn::generateEnemy},
        {"Respawn", &TNextTurn::Respawn},
        {"SquadMovements", &TNextTurn::SquadMovements},
        {"CellExploration", &TNextTurn::CellExploration},
        {"generateEnemyEquipment", &TNextTurn::generateEnemyEquipment},
        {"resetGoals", &TNextTurn::resetGoals},
        {"ResourceIncomings", &TNextTurn::ResourceIncomings},
        {"BuildBuildings", &TNextTurn::BuildBuildings},
        {"CreateStuff", &TNextTurn::CreateStuff},
        {"CreateUndead", &TNextTurn::CreateUndead},
        {"generateEnemyAttack", &TNextTurn::generateEnemyAttack},
        {"DeamonAttack", &TNextTurn::DeamonAttack},
        {"EnemyAttack", &TNextTurn::EnemyAttack},
    };
    // OtherUpdates stays last because it raises the stored day. Without panels day() reads that
    // value, and removeTempStats would then compare against the wrong day.
    static const Step kDayEnd[] = {
        {"removeTempStats", &TNextTurn::removeTempStats},
        {"generateQuests", &TNextTurn::generateQuests},
        {"procQuests", &TNextTurn::procQuests},
        {"procCemeteries", &TNextTurn::procCemeteries},
        {"OtherUpdates", &TNextTurn::OtherUpdates},
    };
    auto fail = [&] {
        // The cause is copied before the rollback and the rereads in abandon use the connection
        // again. The rollback must precede abandon, which reloads the map from the tables.
        const std::string cause = db().lastError();
        if (tx) tx->rollback();
        abandon(before, cause);
    };
    for (const Step& s : kWorld) {
        if (!run(s.name, s.run)) return fail();
        if (s.run == &TNextTurn::CreateUndead) squadInfo_.reset(); // undead got ready
    }
    // The day-end steps must read the squads as the world steps left them.
    squadInfo_.reset();
    // 21. A lost game keeps what happened but gets no new day.
    if (!defeat)
        for (const Step& s : kDayEnd)
            if (!run(s.name, s.run)) return fail();
    Status committed;
    if (tx) timed("commit", [&] { committed = tx->commit(); });
    if (Status s = committed; !s) {
        // The commit does not go through run, so its name is set here for the log line in abandon
        // and for failedStep.
        failedStep_ = "commit";
        Log::error("Error: the turn of day {} could not be stored: {}", day(), s.error);
        abandon(before, s.error);
        return;
    }
    // The turn is already committed, but the stored day was not raised, and no autosave or day
    // change follows.
    if (defeat) return;

    // 27. The transaction is closed, so the file on disk is the whole new day.
    timed("autosave", [&] { createNewSaveFile(); });
    // 28. The day card counts on.
    if (map.mainPanels) map.mainPanels->Day += 1;
    // 29. The map is drawn again when a step changed its cells.
    if (needRepaint && map.mainPanels) map.mainPanels->refreshMap();
    // 30. The bubble of a selected cell shows the new day.
    if (map.selectedCell && map.cellinfo) map.cellinfo->getInfo(map.selectedCell);
    // 31. The price of the hero's tenth skill follows the day.
    if (rules_) rules_->updateCostSkill10();
    // 32. Both message columns close their gaps.
    if (IMapMessages* column = news()) column->reOrder();
    if (IMapMessages* column = leftColumn()) column->reOrder();
    // 33. The main quests of days 10 and 150.
    const int newDay = day();
    if (rules_ && newDay == 10) rules_->openMainQuest(1);
    if (rules_ && newDay == 150) rules_->openMainQuest(2);
}

// A bonus lasts through its Till day: one with Till 12 goes in the turn that ends day 12. The test
// is for equality, so the step has to run for each day.
void TNextTurn::removeTempStats() {
    // Bound, so that its statement (and the strength triggers it fires) compiles once.
    db().execute("delete from City_UnitSquadTempStats where Till = @Day", {{"@Day", day()}});
}

// One statement updates two rows: row 2 goes from "41" to "42", and row 8 takes the attack counter
// held in startData. Being inside the transaction, both return to their old values on a rollback.
void TNextTurn::OtherUpdates() {
    db().execute("update SysData set Value = case ID when 2 then cast(cast(Value as integer) + 1 as text)"
                 " else @Last end where ID in (2, 8)",
                 {{"@Last", std::to_string(lastEnemyAttack())}});
}

void TNextTurn::createNewSaveFile() {
    if (map.filename.empty()) return;
    // The game goes on either way, but the player must know the day is not on disk.
    if (Status s = Autosave::write(map.filename, day() + 1); !s) tellPlayer("autosaveFailed", s.error);
}

void TNextTurn::tellPlayer(const char* key, const std::string& technical) {
    if (!screen_) return;
    const std::string cause = FailureCause::explain(technical);
    screen_->tellPlayer(lang("Failures", "turnCaption"), LanguageTexts::fill(lang("Failures", key), {{"%Cause", cause}}));
}

// ------------------------------------------------------------------ a failed turn

TNextTurn::Snapshot TNextTurn::snapshot() const {
    // Holds only what the tables cannot give back; built levels and cells are reread instead.
    Snapshot s;
    s.lastEnemyAttack = lastEnemyAttack();
    s.exploredCells = exploredCells;
    if (IMapMessages* column = leftColumn())
        for (const MapMessageSlot& slot : column->buttons) s.leftColumn.push_back(slot.data);
    return s;
}

void TNextTurn::abandon(const Snapshot& before, const std::string& cause) {
    Log::error("Error: the turn of day {} failed in {}; nothing of it was kept", day(), failedStep_);
    setLastEnemyAttack(before.lastEnemyAttack);
    exploredCells = before.exploredCells;
    // The map is refreshed below in any case, so a request left by an undone step has no further
    // use.
    needRepaint = false;
    resetGoalStr.clear();
    // What the steps cached or showed follows the database again.
    reloadBuilt();
    resyncCells();
    if (IMapMessages* column = news()) column->clear();
    if (IMapMessages* column = leftColumn()) {
        // Cleared before refilling, so warnings added by the failed turn vanish, those it removed
        // return and none appears twice.
        column->clear();
        for (const MapMessageRecord& card : before.leftColumn) column->addMessage(card);
    }
    if (map.mainPanels) {
        map.mainPanels->updateTitles();
        map.mainPanels->refreshMap();
    }
    tellPlayer("turnFailed", cause);
}

void TNextTurn::reloadBuilt() {
    // Emptied first, so a building finished in the undone turn does not linger.
    map.built.clear();
    const SQLResult levels = db().execute("select ID, Level from Buildings where OnCell = 0 and Level is not null");
    for (const Record& row : levels.rows())
        map.built[row["ID"].asInt32()] = row["Level"].asInt32();
}

void TNextTurn::resyncCells() {
    if (!map.field) return;
    std::map<int, std::vector<CellBuilding>> buildings;
    const SQLResult standing = db().execute("select CellID, BuildingsID, Level from Map_Buildings order by BuildingsID");
    for (const Record& row : standing.rows())
        buildings[row["CellID"].asInt32()].push_back({row["BuildingsID"].asInt32(), row["Level"].asInt32()});
    // The left joins keep cells that have no matching surface or map object, which would otherwise
    // never be resynchronised.
    const std::string sql = "select c.ID, c.Col, c.Row, c.Fog, c.SurfaceMainID, c.MapObjectID, c.Exploration, c.Explored,"
                            " c.Excavated, s.Color, o.Type, o.QualityID from Cells c"
                            " left join Ref_Surfaces s on s.ID = c.SurfaceMainID"
                            " left join Ref_MapObjects o on o.ID = c.MapObjectID";
    const SQLResult cells = db().execute(sql);
    for (const Record& row : cells.rows()) {
        auto cell = cellAt(row);
        if (!cell) continue;
        // A cell without buildings gets an empty list here, so a building left over from the
        // undone turn still shows up as a difference.
        const auto& list = buildings[cell->ID];
        auto same = [&](const std::vector<CellBuilding>& a) {
            if (a.size() != list.size()) return false;
            // Compared position by position against a list sorted by BuildingsID, so the same
            // buildings in another order count as a change and only cost a redraw.
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].BuildingsID != list[i].BuildingsID || a[i].Level != list[i].Level) return false;
            return true;
        };
        const bool changed = cell->fog() != row["Fog"].asBool() || cell->SurfaceMainID != row["SurfaceMainID"].asInt() ||
                             cell->MapObjectID != row["MapObjectID"].asInt() || !same(cell->buildings);
        // These three are copied even when nothing else differs, and do not by themselves cause a
        // redraw.
        cell->Exploration = row["Exploration"].asInt32();
        cell->Explored = row["Explored"].asInt32();
        cell->Excavated = row["Excavated"].asBool();
        if (!changed) continue;
        cell->setFogFlag(row["Fog"].asBool());
        cell->SurfaceMainID = row["SurfaceMainID"].asInt32();
        cell->MapObjectID = row["MapObjectID"].asInt32();
        cell->MapObjectType = row["Type"].asInt32();
        cell->MapQualityID = row["QualityID"].asInt32();
        cell->color = row["Color"].asInt32();
        cell->buildings = list;
        // Drawn last, once the cell's fields hold the database's values again.
        redrawCell(*cell);
    }
}

void TNextTurn::redrawCell(Cell& cell) {
    // The old drawing is wiped first, so nothing of it remains under the new layers.
    cell.graphics().clear();
    cell.drawLayers();
    cell.repaintIcons();
}

// ------------------------------------------------------------------ the maker

void registerTurnEngine(std::function<std::shared_ptr<TurnScreen>(Map&)> screen) {
    // Each call builds a new engine with its own rules object. The engine keeps a reference to the
    // map, so the map must outlive it. An empty screen function yields a null screen, which
    // nextTurn and tellPlayer check for.
    MapScreens::turnEngine = [screen = std::move(screen)](Map& m) -> std::shared_ptr<ITurnEngine> {
        return std::make_shared<TNextTurn>(m, std::make_shared<WorldTurnRules>(m), screen ? screen(m) : nullptr);
    };
}

} // namespace vaelgrim
