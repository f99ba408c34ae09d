#pragma once

#include "battle/LostBonesEntry.h"

#include <vector>

namespace vaelgrim {

class BattleDraws;
class SQLConnection;
class b_Unit;

// The bones the player's wounded undead lose at the end of a battle. An undead below
// 0.85 of its hit points is wounded; how far below decides how many draws it gets. A
// draw of an undead still standing takes a rib (kind 3); one of a fallen undead takes
// a kind drawn from the kinds the first wounded undead is made of. Each draw takes the
// lowest quality bone of its kind, or nothing when none is left. The vitae is never lost.
//
//   BattleLostBones lost(db, draws);
//   lost.compute(undead);    // reads the bones, draws
//   lost.save();             // deletes the lost bones with their stats groups
class BattleLostBones {
public:
    BattleLostBones(SQLConnection& db, BattleDraws& draws) : db_(db), draws_(draws) {}

    // The band of bones lost at these hit points: {from, to}; {0, 0} when not wounded.
    static std::pair<int, int> band(int HealthPoints, int TotalHP);

    // Wounded undead in load order with what each lost.
    std::vector<LostBonesEntry> wounded;
    // The kinds the first wounded undead had, ascending.
    std::vector<int> kinds;

    void compute(const std::vector<b_Unit*>& undead);
    // Whether any bone was lost.
    bool anyLost() const;
    // Deletes the lost bones: their stat rows, groups, City_Objects and
    // Undead_Composition rows, together. Nothing when none was lost.
    bool save();

private:
    void readBones();

    SQLConnection& db_;
    BattleDraws& draws_;
};

} // namespace vaelgrim
