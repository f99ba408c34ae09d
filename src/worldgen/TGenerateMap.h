#pragma once

#include "platform/core/FileSystem.h"
#include "platform/core/Record.h"
#include "platform/core/SQLResult.h"
#include "platform/core/Status.h"
#include "platform/display/ListenerHandle.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Event;
class Map;
class SQLConnection;
class WaitWindow;

// The world generator: fills a fresh copy of data.db with a new world in seven steps.
//
// In the game, Map::Create starts it with create(): every step waits for the caption
// ticker's ONCOMLETE, so the player sees one caption per step; the last step loads the
// game. Tests and the benchmark run the same database work without the ticker, on the
// shared connection (mainRoot::DBConnection) open on a copy of data.db:
//
//   TGenerateMap gen(/*MapSize*/ 2, /*Difficult*/ 3);
//   Status s = gen.generate();          // steps 1 to 7
//
// Each step runs in one transaction; a failing step is rolled back and ends the new game.
// The paced run generates into a hidden temporary beside the working copy, which takes
// the working copy's name only once the last step is committed: a run killed or failed
// midway leaves the earlier game of that name as it was, and no half world to list.
class TGenerateMap : public std::enable_shared_from_this<TGenerateMap> {
public:
    static constexpr int BORDERSIZE = 4;
    static constexpr int kSteps = 7;
    // The working copy of a new game, below the storage directory, once it is whole.
    static constexpr const char* kWorkingCopy = "Saves/NewGame_Start.sav";

    // The generator of a new game: takes the map (mainRoot::map) and its ticker,
    // listens for the ticker's reports on the stage and asks for caption 1. It keeps
    // itself alive until the last step or a failure.
    static std::shared_ptr<TGenerateMap> create();

    // Database work only, on the shared connection open on a working copy. Sizes out of
    // range are refused by every step.
    TGenerateMap(int mapSize, int difficult);
    ~TGenerateMap();
    TGenerateMap(const TGenerateMap&) = delete;
    TGenerateMap& operator=(const TGenerateMap&) = delete;

    // The files of an earlier new game that was never saved under a name of its own:
    // Saves/NewGame_Start.sav, its working copy and its day saves.
    static std::vector<std::filesystem::path> earlierNewGameFiles();
    // Those files but NewGame_Start.sav, which the new world has just replaced.
    static Status removeEarlierNewGame();

    static bool validMapSize(std::int64_t v) { return v >= 1 && v <= 2; }
    static bool validDifficult(std::int64_t v) { return v >= 1 && v <= 4; }

    // Runs the database work of one step (1 to 7) in one transaction. Step 1 here is
    // FirstFillDB only: the copy of the template and the switch of the connection are
    // the paced run's (Init), as is the hand-over of the whole world (finish).
    Status runStep(int step);
    // All seven steps in order; stops at the first failure.
    Status generate();

    // The run's --seed: each step then starts its draws from the seed and its number, so
    // the world depends on the seed alone, not on what else drew random numbers before
    // (menus, animations between the captions).
    static std::optional<std::uint64_t> seed;

    // The report handler of the ticker.
    void OnAddEvent(Event& e);
    int loadIndex = 1;

    // Exploration work of a cell holding an object of that kind (none: an empty cell).
    static int getExploration(std::optional<std::int64_t> kind);
    // The stat rows of one enemy unit as (StatsID, Quantity) pairs, every quantity above 0.
    // unitKind is its Ref_Units row (QualityID, MaxQualityID, Level); guardKind the kind
    // of what it guards; qualities the Ref_Qualities rows by ID.
    static std::vector<std::pair<std::int64_t, std::int64_t>> drawEnemyStats(const Record& unitKind,
                                                                             std::int64_t guardKind,
                                                                             const std::map<std::int64_t, Record>& qualities);

    // The Ref_Units rows by ID, read in step 4 (the map keeps them as its unitData).
    const std::map<std::int64_t, Record>& unitData() const { return unitData_; }
    int numCols() const { return numCols_; }
    int numRows() const { return numRows_; }
    // The playable area, (numCols - 2B) x (numRows - 2B).
    int area() const { return (numCols_ - 2 * BORDERSIZE) * (numRows_ - 2 * BORDERSIZE); }

private:
    struct GridCell {
        int surface = 0; // 0: no surface yet
        bool decor = false;
    };
    struct CellRow {
        int col = 0, row = 0, surface = 0;
        bool decor = false;
    };

    TGenerateMap();
    void start();

    // --- steps ---
    Status Init();           // step 1 of the paced run: template copy, connection, FirstFillDB
    void FirstFillDB();
    void generateField();    // step 2
    void genMapMiniObject(); // step 3
    void genMiniMapUnits();  // step 4
    void genUnits();         // step 5
    void genCellResources(); // step 6
    void setResources();
    void genTreasures();     // step 7
    void genMapParts();

    // --- the scratch grid of step 2 ---
    void makeGrid();
    bool checkCell(int col, int row) const;
    std::vector<std::pair<int, int>> getNearestCellsG(int col, int row) const;
    GridCell& at(int col, int row) { return grid_[std::size_t(col) * numRows_ + row]; }
    const GridCell& at(int col, int row) const { return grid_[std::size_t(col) * numRows_ + row]; }
    void mark(int col, int row, int surface, std::vector<std::pair<int, int>>& territory);

    // Ids of random rows of a query, in the database's random order.
    std::vector<std::int64_t> ids(const std::string& sql);
    SQLResult query(const std::string& sql, const Record& params = {});
    // The rows of a query (none on failure, which is recorded).
    std::vector<Record> rows(const std::string& sql);
    void fail(const std::string& message);

    // Paced run: ends the new game with a message and the main menu.
    void abort(const std::string& reason);
    // After step 7: the world takes the working copy's name and is loaded.
    void finish();
    void queueCaption(int n);

    SQLConnection* db_ = nullptr;
    std::shared_ptr<Map> map;
    // The world being generated by the paced run, until it becomes the working copy.
    std::unique_ptr<FileSystem::Temporary> staged_;
    int mapSize_ = 1;
    int difficult_ = 1;
    int numCols_ = 0, numRows_ = 0;
    std::vector<GridCell> grid_;
    std::vector<CellRow> cellRows_;
    std::map<std::int64_t, Record> unitData_;
    std::vector<std::int64_t> MapMiniObject;
    std::string error_;

    std::shared_ptr<WaitWindow> ww;
    ListenerHandle listener_;
    std::shared_ptr<TGenerateMap> self_;
};

} // namespace vaelgrim
