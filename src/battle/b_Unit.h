#pragma once

#include "battle/StatList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class b_Cell;
class BattleSimulation;

// One fighter as the rules see it: its stats, its strike cycle, its target and path,
// its place on the 30-unit lattice. It acts once per frame (onEnterFrame) when its
// battle steps; b_UnitSprite draws it.
class b_Unit {
public:
    // The lattice unit: cell (col, row) has its centre at (col * 30 + 15, row * 30 + 15).
    static constexpr int latticeUnit = 30;
    static constexpr double stepLength = 1.5;

    b_Unit(std::uint32_t color, int UnitID, BattleSimulation& battle);
    b_Unit(const b_Unit&) = delete;
    b_Unit& operator=(const b_Unit&) = delete;

    int ID = 0;           // City_Units.ID
    int UnitID = 0;       // Ref_Units.ID, the picture Textures.Units[UnitID]
    int aIndex = 0;       // its side: 0 the undead, 1 the enemy
    int enemyIndex = 1;   // the other side
    std::uint32_t color;  // the glow of its side
    std::string bloodTexture; // "Blood" or "UndeadBlood" in Textures.Other

    StatList Stats;       // 1 hit points, 2 attack, 4 defence, 5 critical chance, 7 attack speed
    int TotalHP = 0;
    std::vector<int> AttackAt; // the strike frames of the cycle
    int currFrame = 1;

    b_Cell* cell = nullptr;
    b_Unit* enemy = nullptr;
    // The cells still to walk, the next one first; a list whenever enemy is set.
    std::optional<std::vector<b_Cell*>> path;
    double distanceToEnemy = 0;
    double x = 0, y = 0;  // on the lattice
    bool onField = true;  // false while held back for hand placement or after it fell

    // Sets one stat as loaded: stat 1 also sets TotalHP, stat 7 the strike cycle.
    void addStat(int statsID, int quantity);
    void attackSpeed(int speed);

    int HealthPoints() const { return Stats.get(1); }
    // Capped at TotalHP; throws the blood splash; at 0 or below the fighter falls.
    void HealthPoints(int value);
    // Hit points over TotalHP; 0 without total hit points.
    double healthShare() const;

    // Begins acting; a fighter without hit points counts as fallen instead.
    void Start();
    void die();
    bool acting() const { return acting_; }
    bool fallen() const { return fallen_; }

    // The damage of one strike at the current target, with the critical and evasion draws.
    int setDemage();
    void onEnterFrame();

    bool strikePossible() const;
    // Picks the living enemy with the shortest path (fewest cells; of equals the first
    // in the enemy list). With `ranked` the enemies are searched nearest first and the
    // search stops once no further one can be nearer: the same choice, fewer searches.
    void chooseTarget(bool ranked = true);
    // Puts the fighter on a cell's lattice centre.
    void placeOn(b_Cell& c);
    // A held-back fighter placed by hand: on the field at that cell, with no target yet.
    void putOnField(b_Cell& c);

    static double centreOf(int colOrRow) { return colOrRow * latticeUnit + latticeUnit / 2.0; }

private:
    void walk();
    bool drinkPotion();

    BattleSimulation& battle_;
    bool acting_ = false;
    bool fallen_ = false;
};

} // namespace vaelgrim
