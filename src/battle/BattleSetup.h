#pragma once

#include "battle/BattlePotionRecord.h"
#include "battle/FighterStatRow.h"

#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class SQLConnection;

// What a battle is fought with, read from the game database: the target and its cell,
// the enemy's fighters, the player's fighting undead and the potions the owning squad
// carries. It reads only; the battle screen turns the rows into fighters.
//
//   BattleSetup setup(db, 1);
//   setup.UnitSquadID = 4; setup.MiniObjectID = 7;
//   if (setup.load() && setup.canFight()) ...
class BattleSetup {
public:
    BattleSetup(SQLConnection& db, int userCityID) : db_(db), userCityID_(userCityID) {}

    // --- what is asked for ---
    int UnitSquadID = 0;
    int MiniObjectID = 0; // -2: the cell's own site or city, and the final battle
    int CellID = 0;       // read when MiniObjectID is -2
    bool Final = false;

    // --- the target ---
    bool targetFound = false;
    int battleCellID = 0;
    int col = 0, row = 0;
    int SurfaceMainID = 0;
    int cellMapObjectID = 0; // the battle cell's own map object (0: none)
    int mmQualityID = 0;     // the target kind's quality
    int MapObjectID = 0;     // the target's kind
    std::optional<int> tCityID;

    // --- the sides, one row per stat of a unit, by unit id ---
    std::vector<FighterStatRow> enemyRows;
    std::vector<FighterStatRow> undeadRows;
    std::optional<std::vector<BattlePotionRecord>> potions;
    // Units of each side left out because they had no hit points when the battle was set up.
    std::vector<int> leftOutEnemy, leftOutUndead;

    // Reads everything; false when the target no longer exists (nothing else is read).
    bool load();
    bool canFight() const { return targetFound && !enemyRows.empty() && !undeadRows.empty(); }
    // The title of a player's squad on the battle cell sent against the same target.
    std::string squadTitle() const;

    // Drops the rows of every unit whose hit points (stat 1, as loaded) are 0 or less
    // or missing; the dropped units' ids are returned.
    static std::vector<int> withoutFallen(std::vector<FighterStatRow>& rows);

private:
    bool loadTarget();
    void loadEnemy();
    void loadUndead();
    void loadPotions();

    SQLConnection& db_;
    int userCityID_;
};

} // namespace vaelgrim
