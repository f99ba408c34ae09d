#pragma once

#include "platform/core/Record.h"
#include "world/records/BattleRecord.h"
#include "world/records/BoneRequest.h"
#include "world/records/ResourceDelta.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class DisplayObject;
class IdList;
class Map;
class SQLConnection;

// The catalogue of state-changing actions that several screens and the turn engine
// share. Each writes the game database on the shared connection; an action of several
// statements runs them in one transaction, so a failure leaves the game as it was.
// Player text always goes in as a named parameter. The actions check neither the stock
// nor who owns what: the calling screens decide what may be done.
class TActions {
public:
    // The battle screen as the actions create it: the screen to put on the stage, and
    // `close` when it found nothing to fight (then it is not shown).
    struct BattleScreen {
        std::shared_ptr<DisplayObject> screen;
        bool close = false;
    };
    // Makes the battle screen for a record; set by the battle when it is part of the
    // program (tests set fakes). Unset: no battle starts and nothing changes.
    static std::function<BattleScreen(const std::shared_ptr<BattleRecord>&)> battleScreen;

    // The map defaults to mainRoot::map when none is given.
    explicit TActions(Map* map = nullptr);

    // --- buildings, items, battles ---
    // A building of that kind on the cell, paid with the costs; its days from the
    // costs. The new Map_Buildings id, 0 when it failed.
    std::int64_t buildings_build(int id, const std::vector<ResourceDelta>& costs, int CellID);
    int other_genQuality(int from, int to);
    void other_SetNewBattle(const std::shared_ptr<BattleRecord>& record);
    // One new piece; the new City_Objects id, 0 when it failed.
    std::int64_t object_Add(int ObjectID, std::optional<int> UnitID = std::nullopt,
                            std::optional<int> CityID = std::nullopt,
                            std::optional<int> QualityID = std::nullopt,
                            std::optional<int> ReadyAfter = std::nullopt, bool Equipment = false,
                            std::optional<int> UnitSquadID = std::nullopt);
    void object_Remove(std::int64_t ID);
    // Squad ids as a comma list; what those squads carry, potions excepted, goes to
    // the player's storage.
    void object_fromSquadsToStorage(const std::string& squadIds);
    void object_incStat(std::int64_t target, std::int64_t artifact);
    void object_ToSquad(int UnitSquadID, std::int64_t piece);
    void object_ToStorage(int CityID, std::int64_t piece);

    // --- undead ---
    void unit_AddNewBonesToUndead(int UnitID, const std::vector<BoneRequest>& bones, bool isHeal = false);
    void unit_FirstGenerateUndead(int Qty, int UnitID, int CityID);
    // Records with ID (Undead_Composition), CityObjectID and StatsGroupID.
    void unit_brokenBones(const std::vector<Record>& records);
    void unit_incStat(int UnitID, std::int64_t artifact);
    void unit_SetObject(int UnitID, std::int64_t piece);
    void unit_replaceToSquad(int UnitID, int newSquadID);

    // --- squads ---
    // The new squad's id, 0 when it failed.
    std::int64_t squad_Add(std::optional<int> MiniObjectID, std::optional<int> CityID,
                           std::optional<int> CellID);
    void squad_Remove(int UnitSquadID);
    void squad_Rename(int UnitSquadID, const std::string& newTitle);
    void squad_MoveToCell(int UnitSquadID, int CellID, int InWay, int Goal);
    void squad_AttackMiniMapObject(int UnitSquadID, int CellID, int InWay, int MiniObjectID);
    void squad_Teleport(int UnitSquadID, int CellID);

    // --- pure forms ---
    // The quality of a roll (1-100) given each quality's Chance.
    static int genQuality(int from, int to, const std::map<int, int>& chances, double roll);
    // An undead's training days from the weight of its new pieces' stats.
    static int trainingDays(int weight, std::optional<int> level14);
    // The first 79 characters (not bytes) of a squad title.
    static std::string cutTitle(const std::string& text);
    // What a squad name can show: control characters (NUL included) and the marks that
    // turn or embed the writing direction dropped, malformed bytes skipped, every
    // alphabet kept.
    static std::string showableTitle(const std::string& text);
    // A bone's random stat point: one of 1, 1, 1, 2, 4, 4.
    static int randomBoneStat();

private:
    Map* map() const;
    SQLConnection& db() const;
    int currentDay() const;
    std::optional<int> level14() const;
    double statsCoef(int QualityID) const;
    std::map<int, int> chances() const;
    int capitalCellID() const;
    int boneLifetime(int QualityID) const;
    // What the squads carry, potions excepted, goes to the player's storage.
    bool storeCarried(const IdList& squads);

    Map* map_ = nullptr;
};

} // namespace vaelgrim
