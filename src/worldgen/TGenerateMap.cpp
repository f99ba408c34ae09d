/*
 * Builds a new world in seven steps on a temporary copy of data.db and puts it in the working
 * copy's place when all have succeeded. The caption window sets the pace: start() queues the first
 * caption, and each report from the window lets OnAddEvent run the step at loadIndex and queue the
 * next caption. generate() runs the same steps in a row without captions. A step's errors collect
 * in error_, which runStep turns into a rollback and a failure; in the paced run abort() then
 * discards the world. The order is fixed, since later steps read the cells, cities and mini
 * objects that earlier ones stored.
 */
#include "worldgen/TGenerateMap.h"

#include "kit/Events.h"
#include "kit/Tools.h"
#include "saves/FailureCause.h"
#include "saves/SaveFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/display/Stage.h"
#include "shell/MessageBox.h"
#include "shell/WaitWindow.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Map.h"
#include "world/rules/TActions.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "world/sql/BulkInsert.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace vaelgrim {

namespace {

// Files of the game family "NewGame": its start, its working copy and its day saves.
bool isEarlierNewGameFile(const std::string& name) {
    return SaveFiles::isSaveFile(name) && SaveFiles::baseName(name) == "NewGame";
}

// randomRange(a, b, true) as a whole number.
std::int64_t drawInt(double a, double b) { return std::int64_t(randomRange(a, b, true)); }

// An index into n entries; n must not be 0.
std::size_t drawIndex(std::size_t n) { return std::size_t(drawInt(0, double(n) - 1)); }

// "case ID when 3 then 6 when 9 then 7 end" over (id, value) pairs.
std::string caseOf(const std::vector<std::pair<std::int64_t, std::int64_t>>& values) {
    // Has no else branch, so a row outside the pairs would get null: the statement's where must
    // name the same ids, which idsOf supplies. An empty list would give "case ID end", which is
    // not valid SQL, so callers test for that first.
    std::string s = "case ID";
    for (const auto& [id, v] : values) s += " when " + std::to_string(id) + " then " + std::to_string(v);
    return s + " end";
}

IdList idsOf(const std::vector<std::pair<std::int64_t, std::int64_t>>& values) {
    IdList list;
    for (const auto& [id, v] : values) list.add(id);
    return list;
}

} // namespace

std::optional<std::uint64_t> TGenerateMap::seed;

TGenerateMap::TGenerateMap() = default;

// ------------------------------------------------------------------ the paced run

std::vector<std::filesystem::path> TGenerateMap::earlierNewGameFiles() {
    std::vector<std::filesystem::path> out;
    const FileSystem& fs = FileSystem::instance();
    const std::filesystem::path saves = fs.storage("Saves");
    if (!fs.isDirectory(saves)) return out;
    auto listing = fs.list(saves);
    for (const DirEntry& entry : listing.value)
        if (!entry.isDirectory && isEarlierNewGameFile(entry.name)) out.push_back(entry.path);
    return out;
}

// The file named like the working copy is spared, because by the time finish() calls this it is
// the new world. Stops at the first file that cannot be removed and leaves the rest.
Status TGenerateMap::removeEarlierNewGame() {
    for (const auto& file : earlierNewGameFiles())
        if (file.filename() != std::filesystem::path(kWorkingCopy).filename())
            if (Status s = FileSystem::instance().remove(file); !s) return s;
    return {};
}

std::shared_ptr<TGenerateMap> TGenerateMap::create() {
    if (!mainRoot::map || !mainRoot::_stage) {
        Log::line("TGenerateMap: there is no new map to generate");
        return nullptr;
    }
    // start() is separate from the constructor because shared_from_this() works only once a
    // shared_ptr owns the object. The generator is returned even if start() has already given up.
    auto gen = std::shared_ptr<TGenerateMap>(new TGenerateMap());
    gen->start();
    return gen;
}

void TGenerateMap::start() {
    // The generator owns itself while it runs, so it survives a caller who drops the returned
    // pointer. finish() and abort() break this cycle; any new way out of the run has to do the
    // same.
    self_ = shared_from_this();
    map = mainRoot::map;
    ww = map->waitWindow;
    db_ = &mainRoot::DBConnection;
    mapSize_ = int(map->startData["MapSize"].asInt());
    difficult_ = int(map->startData["Difficult"].asInt());
    listener_ = mainRoot::_stage->addEventListener(Events::ONCOMLETE, self_, &TGenerateMap::OnAddEvent);
    if (!ww) return abort("the caption ticker is missing");
    queueCaption(1);
}

void TGenerateMap::queueCaption(int n) {
    // The caption after the last step only paces it: it has no text of its own.
    if (ww) ww->addEvent(n <= kSteps ? lang("GenMap", "ID" + std::to_string(n)) : std::string());
}

void TGenerateMap::OnAddEvent(Event& e) {
    auto* report = dynamic_cast<Events*>(&e);
    // Reports of other windows are ignored, and so is a late one after the last step or after
    // abort(), which both leave loadIndex above kSteps.
    if (!report || !ww || report->targetObject != ww || loadIndex > kSteps) return;
    auto keep = shared_from_this(); // a failing step lets go of the generator
    const int step = loadIndex;
    Status done;
    // Step 1 is handled apart: caption 2 is queued only after Init() has succeeded. In the later
    // steps the index moves on and the next caption is queued before the work starts, so a report
    // that came in meanwhile could not run the same step twice.
    if (step == 1) {
        done = Init();
        if (!done) return abort(done.error);
        loadIndex = 2;
        queueCaption(2);
        return;
    }
    loadIndex = step + 1;
    queueCaption(step + 1); // caption 8 has no text
    done = runStep(step);
    if (!done) return abort(done.error);
    // Step 4 has just read the unit kinds into unitData_; the running map gets its copy here.
    if (step == 4)
        for (const auto& [id, row] : unitData_) map->unitData[int(id)] = row;
    if (step == kSteps) finish();
}

// Does the work of step 1 and its preparation: checks the settings before any file is touched,
// stages the copy, moves the shared connection over to it, and then runs step 1 itself. The
// connection is closed first because it may still hold another file.
Status TGenerateMap::Init() {
    if (!validMapSize(mapSize_) || !validDifficult(difficult_))
        return Status::failure("the start record holds no valid map size and difficulty");
    const FileSystem& fs = FileSystem::instance();
    if (Status s = fs.createDirectory(fs.storage("Saves")); !s) return s;
    // The world grows in a temporary; the file of the working copy's name, an earlier
    // unsaved game, stays as it is until the new world is whole.
    auto staged = fs.copyToTemporary(fs.application("data.db"), fs.storage(kWorkingCopy));
    if (!staged) {
        Log::error("Error: {}", staged.error);
        return Status::failure(staged.error);
    }
    staged_ = std::move(staged.value);
    db_->close();
    if (SQLStatus s = db_->open(staged_->path(), SQLConnection::Mode::ReadWrite); !s) return s;
    return runStep(1);
}

void TGenerateMap::finish() {
    // self_ may be the last owner, so resetting it below could destroy the object in the middle of
    // this method without this local pointer.
    auto keep = shared_from_this();
    // SQLite names its journal after the path it opened: the world is closed under the
    // temporary's name and opened again, by loadGame, under the working copy's.
    if (db_) db_->close();
    if (Status s = staged_ ? staged_->commit() : Status::failure("the new world is missing"); !s)
        return abort(s.error);
    // Read before the reset on the next line, which gives up the staged file object and its paths.
    const std::filesystem::path copy = staged_->target();
    staged_.reset();
    listener_.cancel();
    self_.reset();
    auto running = map;
    // Has to be set before loadGame(), which opens the world under this name.
    running->filename = copy.string();
    // The earlier unsaved game goes only now that the new one has replaced it.
    if (Status s = removeEarlierNewGame(); !s) Log::error("Error: {}", s.error);
    running->loadGame(); // a refused game has shown its reason and the main menu
    if (ww) ww->free();
}

void TGenerateMap::abort(const std::string& reason) {
    auto keep = shared_from_this();
    Log::error("Error: the new world cannot be generated: {}", reason);
    // Puts the index past the last step, so that OnAddEvent turns away any report still under way.
    loadIndex = kSteps + 1;
    listener_.cancel();
    self_.reset();
    if (ww) ww->free();
    // Closed before the temporary is dropped, so that no connection stays open on a file about to
    // go.
    if (db_) db_->close();
    // A half-made world is not left behind to be loaded later.
    staged_.reset();
    // Cleared only if it is still this generator's map; a map that has taken its place meanwhile
    // is left alone.
    if (mainRoot::map == map) mainRoot::map.reset();
    if (map && map->parent()) map->parent()->removeChild(map.get());
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    if (auto root = stage->getChildByName<mainRoot>("root1")) root->createMainWindow();
    auto box = std::make_shared<MessageBox>(0, LanguageTexts::fill(lang("NewGame", "GenerationFailed"), {{"%Error", FailureCause::explain(reason)}}));
    box->setName("Alert");
    stage->addChild(box);
}

// For a run through generate(): no map, window or listener is set, so the database must already be
// open on the file to fill. Steps that can use the map have to cope with a null one, as genUnits
// does.
TGenerateMap::TGenerateMap(int mapSize, int difficult)
    : db_(&mainRoot::DBConnection), mapSize_(mapSize), difficult_(difficult) {}

TGenerateMap::~TGenerateMap() {
    // The temporary goes with the generator; no connection may stay on it.
    if (staged_ && db_ && db_->isOpen() && std::filesystem::path(db_->fileName()) == staged_->path()) db_->close();
}

// ------------------------------------------------------------------ running the steps

Status TGenerateMap::runStep(int step) {
    if (!db_ || !db_->isOpen()) return Status::failure("the working copy is not open");
    if (!validMapSize(mapSize_) || !validDifficult(difficult_))
        return Status::failure("map size " + std::to_string(mapSize_) + " or difficulty " + std::to_string(difficult_) + " is out of range");
    error_.clear();
    // With a seed set, each step starts from its own number derived from the step. More or fewer
    // draws in one step therefore do not shift the draws of the next.
    if (seed) Random::instance().seed(*seed ^ (0x9E3779B97F4A7C15ull * std::uint64_t(step)));
    // One transaction per step: every return before commit() leaves the database as the previous
    // step left it. That includes the default case and errors that were only recorded through
    // fail().
    SQLTransaction tx(*db_);
    if (!tx.ok()) return Status::failure(tx.error());
    switch (step) {
    case 1: FirstFillDB(); break;
    case 2: generateField(); break;
    case 3: genMapMiniObject(); break;
    case 4: genMiniMapUnits(); break;
    case 5: genUnits(); break;
    case 6:
        genCellResources();
        setResources();
        break;
    case 7:
        genTreasures();
        genMapParts();
        break;
    default: return Status::failure("there is no step " + std::to_string(step));
    }
    if (!error_.empty()) return Status::failure(error_); // the transaction rolls back
    SQLStatus done = tx.commit();
    if (!done) return Status::failure(done.error);
    return {};
}

Status TGenerateMap::generate() {
    for (int step = 1; step <= kSteps; ++step) {
        Status s = runStep(step);
        if (!s) return Status::failure("step " + std::to_string(step) + ": " + s.error);
    }
    return {};
}

SQLResult TGenerateMap::query(const std::string& sql, const Record& params) {
    SQLResult r = db_->execute(sql, params);
    if (!r.ok) fail(r.error);
    return r;
}

void TGenerateMap::fail(const std::string& message) {
    // The first error is kept, since later ones are often just its consequences. Recording it does
    // not stop the step: code that cannot go on has to return as well.
    if (error_.empty()) error_ = message;
}

std::vector<Record> TGenerateMap::rows(const std::string& sql) {
    SQLResult r = query(sql);
    return r.rows();
}

// The statement must name its column ID, because the value is read by that name.
std::vector<std::int64_t> TGenerateMap::ids(const std::string& sql) {
    std::vector<std::int64_t> out;
    for (const Record& row : rows(sql)) out.push_back(row["ID"].asInt());
    return out;
}

// The value drawn here feeds later figures: generateField derives TotalBuildings from Exploration
// / 20, held to 1 to 3, and genMapMiniObject the number of mini objects from Exploration / 15,
// held to 1 to 5. An exploration of 45 gives 2 buildings and 3 mini objects. Changing a range
// therefore changes how full the world is.
int TGenerateMap::getExploration(std::optional<std::int64_t> kind) {
    int lo = 10, hi = 25;
    if (!kind) lo = 10, hi = 15;
    else if (*kind == 1) lo = 70, hi = 85;
    else if (*kind == 2) lo = 35, hi = 50;
    else if (*kind == 3) lo = 20, hi = 30;
    else if (*kind == 4) lo = 30, hi = 40;
    else if (*kind == 5) lo = 20, hi = 25;
    // A real draw cut to its whole part: both bounds included.
    return int(randomRange(lo, hi));
}

// ------------------------------------------------------------------ step 1

void TGenerateMap::FirstFillDB() {
    const std::string sql = "update SysData set Value = @Value where Param = @Param";
    const std::pair<const char*, std::string> values[] = {
        {"Difficult", std::to_string(difficult_)},
        {"MapSize", std::to_string(mapSize_)},
        {"CreateDate", Tools::getConvertedDate(std::chrono::system_clock::now())},
    };
    for (const auto& [param, value] : values) {
        SQLResult r = query(sql, {{"@Value", value}, {"@Param", param}});
        // A template without the row would give a world without its settings.
        if (r.ok && r.changes == 0) fail(std::string("SysData has no row \"") + param + "\"");
    }
}

// ------------------------------------------------------------------ step 2

void TGenerateMap::makeGrid() {
    // Seven playable cells per unit of map size and a border on both sides: with a map size of 3
    // and a border of 2, this makes 25 columns, of which 2 to 22 are playable. Border cells are
    // marked decor; they get a surface like the others but no objects.
    numCols_ = 7 * mapSize_ + 2 * BORDERSIZE;
    numRows_ = 7 * mapSize_ + 2 * BORDERSIZE;
    grid_.assign(std::size_t(numCols_) * numRows_, GridCell{});
    for (int c = 0; c < numCols_; ++c)
        for (int r = 0; r < numRows_; ++r)
            at(c, r).decor = c < BORDERSIZE || r < BORDERSIZE || c >= numCols_ - BORDERSIZE || r >= numRows_ - BORDERSIZE;
    cellRows_.clear();
}

bool TGenerateMap::checkCell(int col, int row) const {
    return col >= 0 && col < numCols_ && row >= 0 && row < numRows_;
}

// The grid is made of hexagons with odd rows shifted half a cell to the right, so the diagonal
// neighbours sit at col + 1 in odd rows and at col - 1 in even ones. Cell (5, 3) touches (6, 3),
// (4, 3), (5, 4), (5, 2), (6, 2) and (6, 4). Only neighbours on the grid that have no surface yet
// are returned, so a cell that is taken is never offered again.
std::vector<std::pair<int, int>> TGenerateMap::getNearestCellsG(int col, int row) const {
    std::vector<std::pair<int, int>> around = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
    if (row % 2) around.insert(around.end(), {{col + 1, row - 1}, {col + 1, row + 1}});
    else around.insert(around.end(), {{col - 1, row - 1}, {col - 1, row + 1}});
    std::vector<std::pair<int, int>> out;
    for (const auto& [c, r] : around)
        if (checkCell(c, r) && at(c, r).surface == 0) out.emplace_back(c, r);
    return out;
}

// Keeps the grid, the surface's territory and the rows to insert in step. Call it only for a cell
// still without a surface: a second call would insert the cell twice.
void TGenerateMap::mark(int col, int row, int surface, std::vector<std::pair<int, int>>& territory) {
    at(col, row).surface = surface;
    territory.emplace_back(col, row);
    cellRows_.push_back({col, row, surface, at(col, row).decor});
}

void TGenerateMap::generateField() {
    makeGrid();
    const int B = BORDERSIZE;
    std::vector<std::int64_t> surfaces = ids("select ID from Ref_Surfaces where ID in (1, 2, 5, 6) order by ID");
    // The settlements 1, 2, 3 and the sites 4, 5 with their quotas.
    const std::vector<Record> kinds = rows("select * from Ref_MapObjects where OnCell = 1 and ID <= 5 order by ID");
    if (surfaces.empty()) return fail("Ref_Surfaces holds no natural surface");
    // The code below picks kinds by position: 0 to 2 are the settlements and 3 and 4 the sites. A
    // missing row would shift them all, hence the exact count.
    if (kinds.size() != 5) return fail("Ref_MapObjects lacks a settlement or site kind");

    // The capital, near one of the four corners of the playable area.
    auto nearEnd = [&] { return int(drawInt(B + 1, B + 3)); };
    // With 25 columns and a border of 2, the near end is drawn from 3 to 5 and the far end from 18
    // to 20, so the capital keeps clear of the border on every side.
    auto farEnd = [&](int n) { return int(drawInt(n - B - 3 - 2, n - B - 3)); };
    const int nearCol = nearEnd(), nearRow = nearEnd(), farCol = farEnd(numCols_), farRow = farEnd(numRows_);
    const std::pair<int, int> places[4] = {{nearCol, nearRow}, {nearCol, farRow}, {farCol, nearRow}, {farCol, farRow}};
    const auto [capCol, capRow] = places[std::min(3, int(randomRange(0, 3)))];
    // Taken before the seeds are drawn, so that neither a seed nor the flood can claim the cell.
    // It does not pass through mark(), because its row is added separately with its own values.
    at(capCol, capRow).surface = 4;
    BulkInsert cells("Cells", {"Col", "Row", "SurfaceMainID", "SurfaceSecondID", "Decor", "Fog", "MapObjectID",
                               "Exploration", "Explored"});
    // Must stay the first row: in an empty Cells table it gets ID 1, and later queries find the
    // capital by CenterID = 1. Explored is set here and null elsewhere, which is how
    // genMapMiniObject leaves the capital out.
    cells.addRow({capCol, capRow, 4, nullptr, 0, 0, 1, 1, 1});

    // Seeds: drawn among the free inner cells of the seed range, so the draw always ends;
    // when the range is full, any free inner cell serves.
    std::vector<std::vector<std::pair<int, int>>> territories(surfaces.size());
    for (std::size_t s = 0; s < surfaces.size(); ++s) {
        std::vector<std::pair<int, int>> free, anyFree;
        for (int c = 0; c < numCols_; ++c)
            for (int r = 0; r < numRows_; ++r) {
                if (at(c, r).surface || at(c, r).decor) continue;
                anyFree.emplace_back(c, r);
                if (c >= B && c <= numCols_ - 2 * B && r >= B && r <= numRows_ - 2 * B) free.emplace_back(c, r);
            }
        const auto& pool = free.empty() ? anyFree : free;
        if (pool.empty()) break; // no inner cell left: the flood gives the rest
        const auto [c, r] = pool[drawIndex(pool.size())];
        // A seed is a cell with its free neighbours, so a surface starts with up to seven cells,
        // fewer next to the capital or another seed.
        const auto ring = getNearestCellsG(c, r);
        mark(c, r, int(surfaces[s]), territories[s]);
        for (const auto& [nc, nr] : ring) mark(nc, nr, int(surfaces[s]), territories[s]);
    }

    // Flood: the surfaces take turns, each taking up to four random free neighbours.
    for (bool grew = true; grew;) {
        // Runs until a whole round finds no candidate for any surface. Each surface that has
        // candidates takes at least one free cell, so the loop must end. The border is flooded as
        // well, since the neighbour search does not look at decor.
        grew = false;
        for (std::size_t s = 0; s < surfaces.size(); ++s) {
            std::vector<std::pair<double, std::pair<int, int>>> candidates;
            std::set<std::pair<int, int>> seen;
            for (const auto& [c, r] : territories[s])
                for (const auto& n : getNearestCellsG(c, r))
                    if (seen.insert(n).second) candidates.push_back({randomRange(0, 100), n});
            if (candidates.empty()) continue;
            grew = true;
            // Sorting by a random key and taking the first four is a random pick without repeats.
            // The set above keeps a cell that touches the territory in several places from getting
            // several keys and thus a better chance.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < candidates.size() && i < 4; ++i)
                mark(candidates[i].second.first, candidates[i].second.second, int(surfaces[s]), territories[s]);
        }
    }
    for (const CellRow& row : cellRows_)
        cells.addRow({row.col, row.row, row.surface, nullptr, row.decor ? 1 : 0, 1, nullptr, nullptr, nullptr});
    if (SQLStatus s = cells.execute(*db_); !s) return fail(s.error);

    auto onRandomCells = [&](const std::string& set, const std::string& where, std::int64_t qty) {
        // More than a shortcut: SQLite reads a negative limit as no limit, which would change
        // every matching cell.
        if (qty <= 0) return;
        query("update Cells set " + set + " where ID in (select ID from Cells where " + where +
              " order by random() limit " + std::to_string(qty) + ")");
    };

    // Settlements of kinds 1, 2, 3 on each natural surface.
    for (std::int64_t surface : surfaces) {
        std::int64_t count =
            db_->scalar("select count(*) from Cells where Decor = 0 and SurfaceMainID = " + std::to_string(surface)).asInt();
        for (int k = 0; k < 3; ++k) {
            const Record& kind = kinds[std::size_t(k)];
            // The two percent columns are used as plain fractions: for 100 cells, bounds of 0.05
            // and 0.1 give 5 to 10 settlements. The next kind's share is reckoned from the count
            // less this quantity, so after 8 it works with 92.
            const std::int64_t qty = drawInt(double(count) * kind["MinPercentQty"].asDouble(),
                                             double(count) * kind["MaxPercentQty"].asDouble());
            const int x = getExploration(kind["ID"].asInt());
            onRandomCells("MapObjectID = " + std::to_string(kind["ID"].asInt()) + ", Exploration = " + std::to_string(x),
                          "Decor = 0 and SurfaceMainID = " + std::to_string(surface), qty);
            count -= qty;
        }
    }
    // Sites 4 and 5 on cells still free.
    for (int k = 3; k < 5; ++k) {
        const Record& kind = kinds[std::size_t(k)];
        // Unlike the settlements, the sites get one quota for the whole map, so a surface may end
        // up with many or none.
        const std::int64_t qty =
            drawInt(area() * kind["MinPercentQty"].asDouble(), area() * kind["MaxPercentQty"].asDouble());
        const int x = getExploration(kind["ID"].asInt());
        onRandomCells("MapObjectID = " + std::to_string(kind["ID"].asInt()) + ", Exploration = " + std::to_string(x),
                      "Decor = 0 and MapObjectID is null", qty);
    }
    // Fillers 6 and 7: a third of the free cells of each surface, and one more of kind 7.
    for (std::int64_t surface : surfaces) {
        const std::vector<std::int64_t> free = ids("select ID from Cells where Decor = 0 and MapObjectID is null and "
                                                   "SurfaceMainID = " + std::to_string(surface) + " order by random()");
        if (free.empty()) continue;
        // For 10 free cells q is 3: the first three become kind 6, the next four kind 7, and three
        // stay free. A single free cell gives q = 0 and becomes kind 7. The list is already
        // shuffled by the query, so taking it in order is a random choice.
        const std::size_t q = std::size_t(Calculations::roundHalfUp(0.33 * double(free.size())));
        std::vector<std::pair<std::int64_t, std::int64_t>> kindOf, exploration;
        for (std::size_t i = 0; i < free.size() && i < 2 * q + 1; ++i) {
            const int kind = i < q ? 6 : 7;
            kindOf.emplace_back(free[i], kind);
            exploration.emplace_back(free[i], getExploration(kind));
        }
        if (kindOf.empty()) continue;
        idsOf(kindOf).execute(*db_, "update Cells set MapObjectID = " + caseOf(kindOf) +
                                        ", Exploration = " + caseOf(exploration) + " where ID in ");
    }
    // Empty cells, then the capital's ring, which never holds an object.
    const int e = getExploration(std::nullopt);
    // ID % 3 spreads the one drawn value over three neighbouring ones: a draw of 12 gives 12, 13
    // or 14.
    query("update Cells set Exploration = " + std::to_string(e) + " + ID % 3 where Decor = 0 and MapObjectID is null");
    const int e2 = getExploration(std::nullopt);
    // Clears whatever was placed around the capital, so it must follow all placing and precede the
    // insert into Map_City. Otherwise a cell without a settlement would keep a city row.
    query("update Cells set MapObjectID = null, Exploration = " + std::to_string(e2) +
          " + ID % 3 where ID in (select nID from selectNearestCell where CenterID = 1 and nID <> 1)");
    query("insert into Map_City (CellID) select ID from Cells where MapObjectID in (1, 2, 3) order by ID");
    // The division is between whole numbers: 78 / 20 is 3, while 15 / 20 is 0 and is raised to 1.
    // Border cells have no Exploration and are left out.
    query("update Cells set TotalBuildings = min(3, max(1, Exploration / 20)) where Exploration is not null");
}

// ------------------------------------------------------------------ step 3

void TGenerateMap::genMapMiniObject() {
    MapMiniObject = ids("select ID from Ref_MapObjects where OnCell = 0 order by ID");
    if (MapMiniObject.empty()) {
        Log::warning("genMapMiniObject: no mini-object kinds, the cells stay empty");
        return;
    }
    BulkInsert minis("Map_MiniObjects", {"CellID", "MapObjectID", "ExplorePercent"});
    for (const Record& cell :
         rows("select ID, Exploration from Cells where Decor = 0 and Explored is null order by ID")) {
        // Whole division, so an exploration of 50 gives 3 mini objects. The count is also held to
        // the number of kinds, because each kind is used at most once per cell and the index into
        // keyed would otherwise run past its end.
        const std::int64_t count = std::min<std::int64_t>(
            std::clamp<std::int64_t>(cell["Exploration"].asInt() / 15, 1, 5), std::int64_t(MapMiniObject.size()));
        // sortMapMiniObject: the kinds in a random order, so no cell holds a kind twice.
        std::vector<std::pair<double, std::int64_t>> keyed;
        for (std::int64_t kind : MapMiniObject) keyed.emplace_back(randomRange(0, 100), kind);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // ExplorePercent divides the exploration evenly, with the last object at 100: three
        // objects get 33, 66 and 100.
        for (std::int64_t j = 1; j <= count; ++j)
            minis.addRow({cell["ID"].asInt(), keyed[std::size_t(j - 1)].second, std::int64_t(double(j) / double(count) * 100)});
    }
    MapMiniObject.clear();
    if (SQLStatus s = minis.execute(*db_); !s) fail(s.error);
}

// ------------------------------------------------------------------ step 4

std::vector<std::pair<std::int64_t, std::int64_t>> TGenerateMap::drawEnemyStats(
    const Record& unitKind, std::int64_t guardKind, const std::map<std::int64_t, Record>& qualities) {
    std::int64_t r = drawInt(1, 100);
    std::int64_t quality = 0;
    if (guardKind < 6) {
        static const std::vector<std::pair<int, int>> tables[4] = {
            {{50, 4}, {90, 3}, {100, 2}}, // capital-grade settlements
            {{60, 3}, {85, 4}, {100, 2}},
            {{65, 2}, {95, 3}, {100, 4}},
            {{40, 4}, {75, 3}, {100, 2}}, // sites
        };
        // Kinds 1 to 3 have a row each, and 4 and 5 share the last one. The bounds are running
        // sums: for kind 2 a roll of 72 is above 60 but within 85, so the quality is 4.
        const auto& table = tables[guardKind >= 1 && guardKind <= 3 ? guardKind - 1 : 3];
        for (const auto& [bound, q] : table)
            if (r <= bound) {
                quality = q;
                break;
            }
    } else {
        // Other guards start from their unit's own quality and climb until a Chance reaches the
        // roll; without a hit they keep the lowest.
        const std::int64_t lowest = unitKind["QualityID"].asInt();
        quality = lowest;
        for (std::int64_t q = lowest; q < unitKind["MaxQualityID"].asInt(); ++q) {
            auto it = qualities.find(q);
            if (it != qualities.end() && it->second["Chance"].asInt() >= r) {
                quality = q;
                break;
            }
        }
    }
    auto coef = qualities.find(quality);
    const double statsCoef = coef == qualities.end() ? 1.0 : coef->second["StatsCoef"].asDouble();
    // A unit of level 6 with a coefficient of 1.5 has (14 + 6) * 1.5 = 30 points.
    const std::int64_t points = std::int64_t(double(14 + unitKind["Level"].asInt()) * statsCoef);

    const std::int64_t d = quality > 2 ? quality : 0;
    // The bounds are running sums up to 100, so each roll finds a stat. A quality of 3 or 4 lowers
    // them all by that number and gives the room to stat 7: for quality 3 they are 37, 52, 92, 97
    // and 100.
    std::vector<std::pair<std::int64_t, std::int64_t>> bounds = {{1, 40 - d}, {2, 55 - d}, {4, 95 - d}, {5, 100 - d}};
    if (d) bounds.emplace_back(7, 100);
    std::map<std::int64_t, std::int64_t> stats = {{1, 4}, {2, 2}, {4, 2}, {7, 1 + d}};
    // The count starts at 10 because the base stats 4, 2, 2 and 1 already use up nine points. With
    // 30 points 21 are drawn; the extra d in stat 7 comes on top. Below 10 points the base stats
    // stay as they are.
    for (std::int64_t point = 10; point <= points; ++point) {
        r = drawInt(1, 100);
        for (const auto& [stat, bound] : bounds)
            if (r <= bound) {
                ++stats[stat];
                break;
            }
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const auto& [stat, value] : stats)
        if (value > 0) out.emplace_back(stat, value);
    return out;
}

void TGenerateMap::genMiniMapUnits() {
    std::map<std::int64_t, std::vector<Record>> bySurface;
    unitData_.clear();
    for (const Record& unit : rows("select * from Ref_Units order by ID")) {
        unitData_[unit["ID"].asInt()] = unit;
        if (!unit["SurfaceID"].isNull()) bySurface[unit["SurfaceID"].asInt()].push_back(unit);
    }
    std::map<std::int64_t, Record> qualities;
    for (const Record& q : rows("select * from Ref_Qualities")) qualities[q["ID"].asInt()] = q;
    // Each mini-object kind's unit shares as ranges (previous sum, sum + Percent].
    struct Range {
        std::int64_t upTo, unitId;
    };
    std::map<std::int64_t, std::vector<Range>> ranges;
    for (const Record& row : rows("select * from Ref_MapObjectUnitPercent order by MapObjectID, ID")) {
        auto& list = ranges[row["MapObjectID"].asInt()];
        // Shares of 50, 30 and 20 are stored as 50, 80 and 100, so a roll of 65 falls to the
        // second unit.
        list.push_back({(list.empty() ? 0 : list.back().upTo) + row["Percent"].asInt(), row["UnitID"].asInt()});
    }

    // The guards: mini objects first, then settlements and sites.
    std::vector<Record> guards = rows(
        "select o.QualityID, null SurfaceID, m.ID, m.CellID, m.MapObjectID, round(o.SquadSize * 0.2) SquadSize, 0 md "
        "from Map_MiniObjects m join Ref_MapObjects o on o.ID = m.MapObjectID order by m.ID");
    for (const Record& r : rows(
             "select o.QualityID, c.SurfaceMainID SurfaceID, mc.ID, c.ID CellID, c.MapObjectID, "
             "round(o.SquadSize * 0.1) + 1 SquadSize, 1 md from Cells c join Ref_MapObjects o on o.ID = c.MapObjectID "
             "left join Map_City mc on mc.CellID = c.ID where c.SurfaceMainID <> 4 and c.MapObjectID not in (6, 7) "
             "order by c.ID"))
        guards.push_back(r);
    if (guards.empty()) return;

    // Read before anything is inserted. The predicted ids hold only if the rows go in exactly in
    // the order of the next() calls and nothing else adds to these two tables before they are
    // written.
    IdPredictor squadIds(*db_, "City_UnitSquads");
    IdPredictor groupIds(*db_, "Ref_StatsGroup");
    if (!squadIds.ok() || !groupIds.ok()) return fail("the largest squad or stats group id cannot be read");

    BulkInsert squads("City_UnitSquads", {"CityID", "CellID", "MiniObjectID"});
    BulkInsert units("City_Units", {"QualityID", "UnitID", "UnitSquadID", "StatsGroupID"});
    BulkInsert groups("Ref_StatsGroup", {"Nope"});
    // The stat rows go in through one bound statement, compiled once: the kept strength's
    // triggers on the table are compiled into every distinct statement text.
    struct StatRow {
        std::int64_t stat, group, quantity;
    };
    std::vector<StatRow> stats;
    units.setMaxTextLength(4900);
    groups.setMaxTextLength(4900);
    for (const Record& g : guards) {
        const bool mini = g["md"].asInt() == 0;
        // A squad belongs to a mini object or to a city, with the other column null. Sites have no
        // Map_City row, so the left join leaves their city null too and only the cell ties the
        // squad down.
        squads.addRow({mini ? Value() : g["ID"], g["CellID"], mini ? g["ID"] : Value()});
    }
    for (const Record& g : guards) {
        // Taken before any continue below: the squad row exists even for a guard that is skipped,
        // so skipping its number would move all later units into the wrong squad.
        const std::int64_t squadId = squadIds.next();
        const bool mini = g["md"].asInt() == 0;
        // A small SquadSize can round to 0; a guard still gets at least one unit.
        const std::int64_t size = std::max<std::int64_t>(1, g["SquadSize"].asInt());
        const std::int64_t r = drawInt(1, 100);
        const Record* miniUnit = nullptr;
        if (mini) {
            auto it = ranges.find(g["MapObjectID"].asInt());
            if (it != ranges.end() && !it->second.empty()) {
                // Shares adding up to less than 100 leave the last kind for the rest.
                std::int64_t unitId = it->second.back().unitId;
                for (const Range& range : it->second)
                    if (r <= range.upTo) {
                        unitId = range.unitId;
                        break;
                    }
                if (auto u = unitData_.find(unitId); u != unitData_.end()) miniUnit = &u->second;
            }
            if (!miniUnit) {
                Log::warning("genMiniMapUnits: no unit kind guards mini objects of kind {}", g["MapObjectID"]);
                continue;
            }
        }
        const std::vector<Record>* local = nullptr;
        if (!mini) {
            auto it = bySurface.find(g["SurfaceID"].asInt());
            if (it == bySurface.end() || it->second.empty()) {
                Log::warning("genMiniMapUnits: no unit kind lives on surface {}", g["SurfaceID"]);
                continue;
            }
            local = &it->second;
        }
        for (std::int64_t i = 0; i < size; ++i) {
            // The squad of a mini object consists of one kind, while settlements and sites draw a
            // kind of their surface anew for each unit.
            const Record& unit = mini ? *miniUnit : (*local)[drawIndex(local->size())];
            // Number and group row are made together, one pair per unit, which keeps the predicted
            // group ids in line with the insert order.
            const std::int64_t groupId = groupIds.next();
            units.addRow({unit["QualityID"], unit["ID"], squadId, groupId});
            groups.addRow({nullptr});
            for (const auto& [stat, quantity] : drawEnemyStats(unit, g["MapObjectID"].asInt(), qualities))
                stats.push_back({stat, groupId, quantity});
        }
    }
    // Units point to squads and groups, and the stat rows below to groups, so the rows referred to
    // go in first.
    for (const BulkInsert* insert : {&squads, &groups, &units})
        if (SQLStatus s = insert->execute(*db_); !s) return fail(s.error);
    for (const StatRow& row : stats) {
        SQLResult r = db_->execute(
            "insert into Ref_StatsGroupList (StatsID, StatsGroupID, Quantity) values (@StatsID, @StatsGroupID, @Quantity)",
            {{"StatsID", row.stat}, {"StatsGroupID", row.group}, {"Quantity", row.quantity}});
        if (!r.ok) return fail(r.error);
    }
}

// ------------------------------------------------------------------ step 5

void TGenerateMap::genUnits() {
    // Surface 4 is given to the capital alone, so this finds the player's city without relying on
    // its ID.
    const Value found = db_->scalar(
        "select mc.ID from Map_City mc join Cells c on c.ID = mc.CellID where c.SurfaceMainID = 4 order by mc.ID limit 1");
    if (found.isNull()) return fail("the player's city is missing");
    const int city = int(found.asInt());
    TActions own(map.get());
    // Without a map, or with one that has no actions yet, a local TActions does the work.
    TActions& actions = map && map->actions ? *map->actions : own;
    const std::string undead = "select count(*) from City_Units where CityID = " + std::to_string(city);
    const std::int64_t before = db_->scalar(undead).asInt();
    actions.unit_FirstGenerateUndead(2, 1, city);
    // The action reports nothing; its rows tell whether it went in.
    if (db_->scalar(undead).asInt() != before + 2) return fail("the starting undead could not be raised");
    // A return of 0 counts as failure and undoes the whole step, the undead included.
    if (actions.object_Add(110, std::nullopt, city, 1, std::nullopt, false, std::nullopt) == 0)
        fail("the starting piece could not be made");
}

// ------------------------------------------------------------------ step 6

void TGenerateMap::genCellResources() {
    // About a third of the playable area gets a building kind from 1 to 3: an area() of 400 gives
    // 132 cells.
    const std::vector<std::int64_t> cells =
        ids("select ID from Cells where Decor = 0 order by random() limit " + std::to_string(Calculations::roundHalfUp(area() * 0.33)));
    std::vector<std::pair<std::int64_t, std::int64_t>> building;
    for (std::int64_t id : cells) building.emplace_back(id, std::int64_t(1 + drawIndex(3)));
    if (building.empty()) return;
    SQLResult r = idsOf(building).execute(*db_, "update Cells set BuildingsID = " + caseOf(building) + " where ID in ");
    if (!r.ok) fail(r.error);
}

void TGenerateMap::setResources() {
    // Quest rewards later add to this table by update, which changes existing rows and creates
    // none.
    BulkInsert stock("City_Resources", {"ObjectID", "Quantity"});
    for (const auto& [object, quantity] : {std::pair{1, 40}, {2, 60}, {7, 1}, {8, 40}}) stock.addRow({object, quantity});
    if (SQLStatus s = stock.execute(*db_); !s) fail(s.error);
}

// ------------------------------------------------------------------ step 7

void TGenerateMap::genTreasures() {
    // The grail: more than two steps from the capital (ring of the ring).
    const std::vector<std::int64_t> far = ids(
        "select ID from Cells where Decor = 0 and ID not in (select b.nID from selectNearestCell a "
        "join selectNearestCell b on b.CenterID = a.nID where a.CenterID = 1) order by ID");
    BulkInsert treasures("Map_Treasures", {"CellID", "ObjectID"});
    // A row without an ObjectID stands for the grail. On a map with no cell far enough away, the
    // empty insert below sends nothing and the step goes on.
    if (far.empty()) Log::warning("genTreasures: no cell lies far enough from the capital for the grail");
    else treasures.addRow({far[drawIndex(far.size())], nullptr});
    // Has to run before the cells for the other treasures are chosen: their query leaves out cells
    // already in Map_Treasures and so keeps the grail's cell to itself.
    if (SQLStatus s = treasures.execute(*db_); !s) return fail(s.error);

    BulkInsert items("Map_Treasures", {"CellID", "ObjectID"});
    const std::vector<std::int64_t> pool =
        ids("select ID from Ref_Objects where LootGroupID in (1, 2, 3, 4, 6) and ID not in (12, 7) "
            "and Texture <> 'BuildingsArtifact' order by ID");
    const std::vector<std::int64_t> cells =
        ids("select ID from Cells where Decor = 0 and ID not in (select CellID from Map_Treasures) "
            "order by random() limit " + std::to_string(Calculations::roundHalfUp(area() * 0.15)));
    if (pool.empty()) {
        Log::warning("genTreasures: the treasure pool is empty");
        return;
    }
    for (std::int64_t cell : cells) {
        // Two to five objects per cell, each drawn from the whole pool, so a cell can hold the
        // same kind more than once.
        const std::int64_t n = drawInt(2, 5);
        for (std::int64_t i = 0; i < n; ++i) items.addRow({cell, pool[drawIndex(pool.size())]});
    }
    if (SQLStatus s = items.execute(*db_); !s) fail(s.error);
}

void TGenerateMap::genMapParts() {
    // Two cities of each settlement kind 3, 2 and 1 keep a fragment. A world short of
    // one kind hands the fragments left over to the other cities, again kind by kind in
    // that order: with six foreign cities a world always holds the whole map.
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> byKind; // (cell, city), random order
    // The capital is a settlement of kind 1 too; the test on surface 4 keeps it from holding a
    // fragment.
    for (int kind : {3, 2, 1}) {
        auto& cities = byKind.emplace_back();
        for (const Record& row :
             rows("select mc.ID, mc.CellID from Map_City mc join Cells c on c.ID = mc.CellID where c.MapObjectID = " +
                  std::to_string(kind) + " and c.SurfaceMainID <> 4 order by random()"))
            cities.emplace_back(row["CellID"].asInt(), row["ID"].asInt());
    }
    constexpr std::size_t all = Calculations::GrailMap_Fragments;
    std::vector<std::pair<std::int64_t, std::int64_t>> chosen;
    // The first pass takes up to two cities of each kind, the second fills the gaps. With six
    // fragments and 5, 1 and 1 cities of kinds 3, 2 and 1, the first pass gives 2, 1 and 1 and the
    // second adds two more of kind 3. Cities already chosen come up again in the second pass,
    // hence the search in chosen.
    for (std::size_t share : {std::size_t(2), all})
        for (const auto& cities : byKind)
            for (std::size_t i = 0; i < cities.size() && i < share && chosen.size() < all; ++i)
                if (std::find(chosen.begin(), chosen.end(), cities[i]) == chosen.end()) chosen.push_back(cities[i]);
    // Sorted by cell before numbering, so which fragment a city gets follows its place in Cells
    // and not its kind or the order of choice.
    std::sort(chosen.begin(), chosen.end());
    BulkInsert parts("City_Objects", {"ObjectID", "CityID"});
    for (std::size_t i = 0; i < chosen.size(); ++i)
        parts.addRow({std::int64_t(Calculations::GrailMap_FirstFragment + int(i)), chosen[i].second});
    if (SQLStatus s = parts.execute(*db_); !s) fail(s.error);
}

} // namespace vaelgrim
