#pragma once

#include "battle/BattleDraws.h"
#include "battle/BattlePotionRecord.h"
#include "battle/FighterStatRow.h"
#include "battle/b_Field.h"
#include "battle/b_Unit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vaelgrim {

class BattleObserver;

// The fight without its screen: the grid, both sides' fighters, the potions and the
// end check, stepped one frame at a time. Each frame runs the battle's own handler
// first, then every undead in load order, then every enemy in load order, so a seed
// and the same sides give the same battle frame for frame.
//
//   BattleSimulation sim(1, 21, 12);
//   sim.addSide(1, enemyRows);
//   sim.addSide(0, undeadRows);
//   sim.start();
//   while (!sim.isOver) sim.step();
class BattleSimulation {
public:
    static constexpr int _cellSize = b_Unit::latticeUnit;
    static constexpr std::uint32_t enemyColor = 0x990000;  // style.red
    static constexpr std::uint32_t undeadColor = 0x6633CC; // style.thirdColor

    BattleSimulation(int surfaceID, int numCols, int numRows, BattleDraws& draws = BattleDraws::seeded(),
                     int drawnCellSize = 30);
    BattleSimulation(const BattleSimulation&) = delete;
    BattleSimulation& operator=(const BattleSimulation&) = delete;

    b_Field _grid;
    // Index 0 the undead, 1 the enemy, in load order; fallen fighters stay.
    std::array<std::vector<std::unique_ptr<b_Unit>>, 2> units;
    std::optional<std::vector<BattlePotionRecord>> potions;
    bool removePotion = false;
    // The pause button shows its "paused" caption: the fighters stand still.
    bool paused = false;
    // Frames in a strike cycle (the stage's frame rate).
    int frameRate = 30;
    // Target choice searches nearest enemies first; off, every living enemy is searched.
    bool rankTargets = true;
    bool isOver = false;
    bool victory = false;
    // Frames stepped so far.
    long frame = 0;

    BattleObserver* observer = nullptr;
    // The battle screen's own frame handler, run first in every frame.
    std::function<void()> onBattle;

    BattleDraws& draws() { return draws_; }

    // A new fighter at the end of its side's list, on a start cell drawn for that side.
    b_Unit& addFighter(int side, int UnitID);
    // One fighter per unit of the rows (a new one at each change of ID), in row order.
    std::vector<b_Unit*> addSide(int side, const std::vector<FighterStatRow>& rows);
    // A start cell: the undead in the last six columns and rows 0 to 6, the enemy in
    // columns 0 to 6 and the last six rows (both kept on the field).
    b_Cell& getCellForUnit(int side);

    // Starts every fighter. A fighter without hit points counts as fallen from the
    // start, and a side without a standing fighter loses at once.
    void start();
    // One frame.
    void step();
    // Steps until the battle is over or maxFrames were stepped; the frames stepped.
    long run(long maxFrames);

    // After a fighter of `side` fell: ends the battle when none of that side stands.
    void checkEndOfBattle(int side);
    void removeUnit(b_Unit& unit) { unit.onField = false; }
    int standing(int side) const;

private:
    BattleDraws& draws_;
};

} // namespace vaelgrim
