/*
 * Places both sides on the grid and advances the fight frame by frame until one side has nobody
 * standing. Fighters are added first, start() wakes them and judges both sides, and step() then
 * drives them. checkEndOfBattle() decides the result once: isOver blocks later checks and further
 * steps.
 */
#include "battle/BattleSimulation.h"

#include "battle/BattleObserver.h"

#include <algorithm>

namespace vaelgrim {

BattleSimulation::BattleSimulation(int surfaceID, int numCols, int numRows, BattleDraws& draws, int drawnCellSize)
    : _grid(surfaceID, numCols, numRows, drawnCellSize), draws_(draws) {}

// The fighter is held by unique_ptr, so the returned reference stays valid while more are added to
// the side.
b_Unit& BattleSimulation::addFighter(int side, int UnitID) {
    auto unit = std::make_unique<b_Unit>(side == 0 ? undeadColor : enemyColor, UnitID, *this);
    unit->aIndex = side;
    unit->enemyIndex = side == 0 ? 1 : 0;
    unit->bloodTexture = side == 0 ? "UndeadBlood" : "Blood";
    unit->placeOn(getCellForUnit(side));
    units[side].push_back(std::move(unit));
    return *units[side].back();
}

std::vector<b_Unit*> BattleSimulation::addSide(int side, const std::vector<FighterStatRow>& rows) {
    std::vector<b_Unit*> added;
    std::optional<int> current;
    for (const FighterStatRow& row : rows) {
        // Rows of one unit must be adjacent: ids 31, 31, 32 make two fighters, while 31, 32, 31
        // would make three.
        if (!current || *current != row.ID) {
            current = row.ID;
            b_Unit& unit = addFighter(side, row.UnitID);
            unit.ID = row.ID;
            added.push_back(&unit);
        }
        added.back()->addStat(row.StatsID, row.Quantity);
    }
    return added;
}

b_Cell& BattleSimulation::getCellForUnit(int side) {
    const int n = _grid.numCols, m = _grid.numRows;
    // On a field narrower or lower than the start blocks the draw is kept on the field.
    auto draw = [&](double from, double to, int size) {
        int v = static_cast<int>(draws_.randomRange(from, to));
        return std::clamp(v, 0, size - 1);
    };
    auto drawCell = [&]() -> b_Cell& {
        if (side == 0) {
            int col = draw(n - 6, n - 1, n);
            return _grid.cell(col, draw(0, 6, m));
        }
        int col = draw(0, 6, n);
        return _grid.cell(col, draw(m - 6, m - 1, m));
    };
    // An unwalkable cell is drawn again, as long as the block holds a walkable one.
    bool anyWalkable = false;
    for (int col = 0; col < n && !anyWalkable; ++col)
        for (int row = 0; row < m && !anyWalkable; ++row) {
            // On a 21 by 12 field the undead block is columns 15 to 20 and rows 0 to 6, the enemy
            // block columns 0 to 6 and rows 6 to 11.
            bool inBlock = side == 0 ? (col >= n - 6 && row <= 6) : (col <= 6 && row >= m - 6);
            anyWalkable = inBlock && _grid.cell(col, row).walkable;
        }
    b_Cell* c = &drawCell();
    while (anyWalkable && !c->walkable) c = &drawCell();
    return *c;
}

void BattleSimulation::start() {
    for (auto& side : units)
        for (auto& unit : side) unit->Start();
    // The undead are judged first, so if neither side has a standing fighter the battle counts as
    // lost.
    checkEndOfBattle(0);
    checkEndOfBattle(1);
}

int BattleSimulation::standing(int side) const {
    return static_cast<int>(std::count_if(units[side].begin(), units[side].end(),
                                          [](const auto& u) { return u->HealthPoints() > 0; }));
}

void BattleSimulation::checkEndOfBattle(int side) {
    if (isOver || standing(side) > 0) return;
    victory = side == 1;
    // Set before the fighters are stopped, so a check made again during die() returns at once and
    // the result cannot change.
    isOver = true;
    for (auto& s : units)
        for (auto& unit : s) unit->die();
    if (observer) observer->battleOver(victory);
}

void BattleSimulation::step() {
    if (isOver) return;
    ++frame;
    if (onBattle) onBattle();
    for (auto& side : units)
        for (auto& unit : side) {
            // A fighter's turn can end the battle, and those after it must not act in that frame.
            if (isOver) return;
            unit->onEnterFrame();
        }
}

long BattleSimulation::run(long maxFrames) {
    long stepped = 0;
    while (!isOver && stepped < maxFrames) {
        step();
        ++stepped;
    }
    return stepped;
}

} // namespace vaelgrim
