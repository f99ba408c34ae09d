#pragma once

#include "battle/LootEntry.h"
#include "world/records/BoneKindRecord.h"
#include "world/records/QualityRecord.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vaelgrim {

class BattleDraws;
class SQLConnection;

// The loot of a won battle and what the victory writes: the entries are rolled from
// the beaten enemy (experience, vitae, resources, drops, bones, artifacts, their gear,
// the attacked city's storage), merged, and given to the owning squad; the beaten
// units go with their gear and stats groups, wild guards wait for their respawn and a
// taken site or city loses its squads and leaves the cell.
//
//   BattleLoot loot(db, draws);
//   loot.enemies = {31, 32}; loot.totalEnemyPower = 90; ...
//   loot.roll();
//   loot.save([&](const LootEntry& e) { return actions.object_Add(...) != 0; });
class BattleLoot {
public:
    static constexpr int respawnDays = 20;
    static constexpr int vitaeID = 12;
    static constexpr int vitaeStatsGroupID = 44;

    BattleLoot(SQLConnection& db, BattleDraws& draws) : db_(db), draws_(draws) {}

    // --- the battle ---
    std::vector<int> enemies; // City_Units.ID of the enemy fighters, in load order
    std::vector<int> fallenAtStart; // enemy units left out for having no hit points: removed too
    std::vector<int> enemySquads;
    int totalEnemyPower = 0;
    int UnitSquadID = 0;
    int MiniObjectID = 0;
    int MapObjectID = 0;     // the target's kind
    int cellMapObjectID = 0; // the battle cell's own map object
    int battleCellID = 0;
    int mmQualityID = 0;
    std::optional<int> tCityID;
    int b8 = 0; // level of capital building 8
    std::map<int, QualityRecord> qualities;
    std::vector<BoneKindRecord> boneKinds; // the full skeleton's kinds with their counts

    std::vector<LootEntry> entries;

    static int experience(int totalEnemyPower);
    static int resource7(int totalEnemyPower, int b8, int building23Levels);
    static bool isResource(int ObjectID) { return ObjectID == 1 || ObjectID == 2 || ObjectID == 7 || ObjectID == 8; }
    // Entries with the same object and quality become the first of them with the sum.
    static std::vector<LootEntry> merge(const std::vector<LootEntry>& list);

    // Rolls and merges the entries.
    void roll();
    int experienceGained() const;
    // Gives the loot to the owning squad and removes the beaten enemy, together;
    // `makeEquipment` makes one piece of equipment of an entry for the squad.
    bool save(const std::function<bool(const LootEntry&)>& makeEquipment);

private:
    void rollDrops(std::vector<LootEntry>& out);
    void rollBones(std::vector<LootEntry>& out);
    void rollArtifacts(std::vector<LootEntry>& out);
    void rollGear(std::vector<LootEntry>& out);
    void rollStorage(std::vector<LootEntry>& out);
    bool saveItems(const std::vector<const LootEntry*>& items);
    bool removeEnemy();

    SQLConnection& db_;
    BattleDraws& draws_;
};

} // namespace vaelgrim
