#pragma once

#include "platform/core/Record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Cell;
struct BattleRecord;

// The shared rules the turn engine calls but does not own: the action catalogue, the
// quest triggers, the demon land and the hero. The running game's rules are one
// implementation; tests give the engine a recording one.
class TurnRules {
public:
    virtual ~TurnRules() = default;

    // A new piece (TActions::object_Add); its City_Objects id, 0 when it failed.
    virtual std::int64_t objectAdd(int ObjectID, std::optional<int> UnitID, std::optional<int> CityID,
                                   std::optional<int> QualityID, bool Equipment,
                                   std::optional<int> UnitSquadID) = 0;
    // What the squads (a comma list) carry, potions excepted, goes to the storage.
    virtual void fromSquadsToStorage(const std::string& squadIds) = 0;
    // Deletes broken bones: rows with ID (Undead_Composition), CityObjectID, StatsGroupID.
    virtual void brokenBones(const std::vector<Record>& rows) = 0;
    // A quality drawn between two qualities (TActions::other_genQuality).
    virtual int genQuality(int from, int to) = 0;
    // The demon land rises on the cell and its ring.
    virtual void summon(const std::shared_ptr<Cell>& cell) = 0;
    // Quest triggers on the stage: a squad arrived at a cell, a cell was fully explored.
    virtual void arrived(const std::shared_ptr<Cell>& cell, int UnitSquadID) = 0;
    virtual void cellExplored(const std::shared_ptr<Cell>& cell, int UnitSquadID) = 0;
    // The battle a squad's arrival row (selectUndeadSquadInfo, CellID already the
    // target) is fought for, for its fight card.
    virtual std::shared_ptr<BattleRecord> battleRecord(const Record& squadRow) = 0;
    // The story window of a main quest (Map::openMainQuest).
    virtual void openMainQuest(int ID) = 0;
    // The hero's grail flag and the price of annexing a cell after the land changed.
    virtual bool hasFoundGrail() = 0;
    virtual void updateCostSkill10() = 0;
};

} // namespace vaelgrim
