#pragma once

#include "kit/Tools.h"
#include "platform/core/Record.h"
#include "world/interfaces/ITurnEngine.h"
#include "world/records/MapMessageRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class BitmapData;
class Cell;
class IMapMessages;
class Map;
class SQLConnection;
class TurnRules;
class TurnScreen;

// The end-of-turn pipeline: one call of nextTurn advances the running game by one day.
// All of a turn's database work runs in one transaction that is committed before the
// day's autosave; a failing statement anywhere in the turn rolls the whole turn back,
// puts the cached state (stock, buildings, cells, the left column) back as the database
// holds it, and the day does not advance.
class TNextTurn : public ITurnEngine {
public:
    // One unit share of a mini object kind: draws from..to pick UnitID.
    struct UnitShare {
        int UnitID = 0;
        int from = 0;
        int to = 0;
    };

    // rules: the shared rules the steps call; screen: what the turn shows beyond its
    // cards (null: those calls are skipped).
    TNextTurn(Map& map, std::shared_ptr<TurnRules> rules, std::shared_ptr<TurnScreen> screen = nullptr);

    Map& map;
    bool needRepaint = false;
    std::string resetGoalStr;
    std::map<int, std::vector<Record>> unitsBySurface;                    // by surface id
    std::map<int, std::vector<UnitShare>> unitsByMiniMapObjectPercent;    // by map object kind
    Tools tools;
    int exploredCells = 0;
    // false runs every statement on its own (no transaction, nothing rolled back on a
    // failure): only the benchmark uses it, to measure what the one transaction saves.
    bool useTransaction = true;
    // Where a turn's time goes: with timeSteps set, each turn records the wall and the
    // process CPU milliseconds of every step it ran, of the commit and of the autosave.
    struct StepTime {
        std::string name;
        double wallMs = 0;
        double cpuMs = 0;
    };
    bool timeSteps = false;
    std::vector<StepTime> stepTimes;

    void nextTurn() override;
    std::string genEnemyStats(const EnemyStatsRequest& request, int StatsGroupID) override;

    // Days since an enemy attack was last announced (LastEnemyAttack of startData).
    int lastEnemyAttack() const;
    void setLastEnemyAttack(int value);
    // Where the last turn stopped on a failure ("" after a turn that completed).
    const std::string& failedStep() const { return failedStep_; }

    // --- the steps, in the order nextTurn runs them ---
    void procRecoverExpiredBones();
    void procBonesToBroke();
    void procSpoiledBonesByRats();
    void Excavations();
    void destroyBuildings();
    void generateEnemy();
    void Respawn();
    void SquadMovements();
    void CellExploration();
    void generateEnemyEquipment();
    void resetGoals();
    void ResourceIncomings();
    void BuildBuildings();
    void CreateStuff();
    void CreateUndead();
    void generateEnemyAttack();
    void DeamonAttack();
    void EnemyAttack();
    int setAttack(const Record& attack);
    void removeTempStats();
    void generateQuests();
    void procQuests();
    void procCemeteries();
    void OtherUpdates();
    void createNewSaveFile();

    // The draw of a cell next to the demon land, searched from the demon land or from
    // the cells outside it (the same draw either way).
    static std::string demonFrontierQuery(bool fromOutside);

    // The artefact search of a squad on the road or exploring a cell.
    void FindArtefact(const Record& squad, bool onTheRoad);

private:
    struct Snapshot {
        int lastEnemyAttack = 0;
        int exploredCells = 0;
        std::vector<MapMessageRecord> leftColumn;
    };

    SQLConnection& db() const;
    // The player's squads with their strength (selectUndeadSquadInfo), read once for the
    // steps that need it: nothing between the movements and the raising of undead
    // changes what a squad's undead can do.
    const std::vector<Record>& squadInfo();
    int day() const;
    int difficulty() const;
    int mapSize() const;
    std::shared_ptr<Cell> cellAt(const Record& row, const char* col = "Col", const char* rowField = "Row") const;
    std::shared_ptr<Cell> cellById(int ID) const;
    std::shared_ptr<Cell> capital() const;
    std::shared_ptr<BitmapData> icon(const std::string& name) const;
    IMapMessages* news() const;
    IMapMessages* leftColumn() const;
    void addNews(MapMessageRecord card);
    int resourceStock(int ObjectID) const;
    void loadLookups();
    // Runs one step; false when a statement failed during it.
    bool run(const char* name, void (TNextTurn::*step)());
    // Runs f, recording its time under name when timeSteps is set.
    template <typename F> void timed(const char* name, F&& f);
    Snapshot snapshot() const;
    void abandon(const Snapshot& before, const std::string& cause);
    // The text `key` of "Failures" to the player, its %Cause the player's words for `technical`.
    void tellPlayer(const char* key, const std::string& technical);
    void reloadBuilt();
    void resyncCells();
    void redrawCell(Cell& cell);

    std::shared_ptr<TurnRules> rules_;
    std::shared_ptr<TurnScreen> screen_;
    std::optional<std::vector<Record>> squadInfo_;
    bool inTurn_ = false;
    bool grailRaised_ = false; // the demon land rose on the grail's cell in this turn
    std::optional<std::map<std::int64_t, std::int64_t>> defences_; // by cell, while the due attacks strike
    std::uint64_t failuresAtStart_ = 0;
    std::string failedStep_;
    bool statusShown_ = false; // the defeat screen is up
};

// Sets MapScreens::turnEngine to make the running game's engine with the world rules
// and, when `screen` is given, the screen it makes for the map.
void registerTurnEngine(std::function<std::shared_ptr<TurnScreen>(Map&)> screen = {});

} // namespace vaelgrim
