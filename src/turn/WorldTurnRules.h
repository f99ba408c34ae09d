#pragma once

#include "turn/TurnRules.h"

namespace vaelgrim {

class Map;

// The turn engine's rules in the running game: the map's action catalogue and hero,
// the demon land's spreading and the quest triggers dispatched on the stage.
class WorldTurnRules : public TurnRules {
public:
    explicit WorldTurnRules(Map& map) : map_(map) {}

    std::int64_t objectAdd(int ObjectID, std::optional<int> UnitID, std::optional<int> CityID,
                           std::optional<int> QualityID, bool Equipment, std::optional<int> UnitSquadID) override;
    void fromSquadsToStorage(const std::string& squadIds) override;
    void brokenBones(const std::vector<Record>& rows) override;
    int genQuality(int from, int to) override;
    void summon(const std::shared_ptr<Cell>& cell) override;
    void arrived(const std::shared_ptr<Cell>& cell, int UnitSquadID) override;
    void cellExplored(const std::shared_ptr<Cell>& cell, int UnitSquadID) override;
    std::shared_ptr<BattleRecord> battleRecord(const Record& squadRow) override;
    void openMainQuest(int ID) override;
    bool hasFoundGrail() override;
    void updateCostSkill10() override;

private:
    void dispatch(const char* type, const std::shared_ptr<Cell>& cell, int UnitSquadID);
    Map& map_;
};

} // namespace vaelgrim
