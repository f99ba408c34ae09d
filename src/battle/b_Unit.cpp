/*
 * Runs one fighter of the simulation. Each frame it drops a dead or receding enemy, picks the
 * enemy with the shortest path if it has none, walks a step, and then either drinks a potion or
 * strikes. Changes to hit points during the fight go through HealthPoints(int), which tells the
 * observer and handles the fall, so one fighter's frame can remove another and end the battle.
 * Start() must come first, as a fighter that is not acting skips its frames.
 */
#include "battle/b_Unit.h"

#include "battle/AStar.h"
#include "battle/BattleObserver.h"
#include "battle/BattleSimulation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace vaelgrim {

namespace {

// Fewest cells a path between the two cells can hold: each step moves at most one
// column and one row.
int pathLowerBound(const b_Cell& a, const b_Cell& b) {
    // From column 2, row 3 to column 7, row 5 this gives max(5, 2) - 1 = 4; neighbours and equal
    // cells give 0.
    return std::max(0, std::max(std::abs(a.col - b.col), std::abs(a.row - b.row)) - 1);
}

// Stops exactly on `to` and never passes it, which the exact comparison in walk() relies on.
double approach(double from, double to, double step) {
    if (from < to) return std::min(to, from + step);
    if (from > to) return std::max(to, from - step);
    return from;
}

} // namespace

b_Unit::b_Unit(std::uint32_t side, int id, BattleSimulation& battle)
    : UnitID(id), color(side), battle_(battle) {}

void b_Unit::addStat(int statsID, int quantity) {
    Stats.set(statsID, quantity);
    // Stat 1 is both the current hit points and, as loaded here, their ceiling. It is set
    // directly, so loading tells no observer.
    if (statsID == 1) TotalHP = quantity;
    if (statsID == 7) attackSpeed(quantity);
}

void b_Unit::attackSpeed(int speed) {
    AttackAt.clear();
    int v = std::min(speed, 10);
    if (v <= 0) return;
    // Whole-number division makes speeds share a rhythm: 4 and 5 both give inc 2 and count 5, so
    // frames 2, 6, 10, 14 and 18. Speeds from 6 up give every even frame to 20, and zero or less
    // leaves no strike frame.
    int inc = 10 / v;
    int count = 10 / inc;
    for (int i = 0; i < count; ++i) AttackAt.push_back((1 + i * inc) * 2);
}

double b_Unit::healthShare() const {
    return TotalHP > 0 ? static_cast<double>(HealthPoints()) / TotalHP : 0.0;
}

void b_Unit::HealthPoints(int value) {
    if (value > TotalHP) value = TotalHP;
    Stats.set(1, value);
    if (battle_.observer) battle_.observer->healthAssigned(*this);
    if (value <= 0 && !fallen_) {
        // Set before anyone is told, so a further change of hit points during these calls cannot
        // make the fighter fall twice.
        fallen_ = true;
        if (battle_.observer) battle_.observer->fighterFell(*this);
        die();
        battle_.checkEndOfBattle(aIndex);
    }
}

void b_Unit::Start() {
    if (fallen_) return;
    // A fighter that starts without hit points is removed quietly, with no call to the observer
    // and no check for the end of the battle.
    if (HealthPoints() <= 0) {
        fallen_ = true;
        die();
        return;
    }
    acting_ = true;
}

void b_Unit::die() {
    acting_ = false;
    battle_.removeUnit(*this);
}

bool b_Unit::strikePossible() const {
    if (!enemy || std::find(AttackAt.begin(), AttackAt.end(), currFrame) == AttackAt.end()) return false;
    return std::abs(enemy->cell->col - cell->col) <= 1 && std::abs(enemy->cell->row - cell->row) <= 1;
}

int b_Unit::setDemage() {
    // attack x 1.2 rounded, halves upwards, in whole numbers: floor((12a + 5) / 10).
    long long scaled = 12LL * Stats.get(2) + 5;
    // C++ division cuts towards zero, so negative values need their own branch to round down:
    // attack -1 gives scaled -7 and damage -1.
    long long damage = scaled >= 0 ? scaled / 10 : -((-scaled + 9) / 10);
    if (Stats.has(5) && battle_.draws().randomRange(1, 100) <= Stats.get(5)) damage *= 2;
    if (enemy->Stats.has(4)) {
        int defence = enemy->Stats.get(4);
        // Defence 40 gives 13.2, and the cap of 30 holds from 91 up. Evasion is the only way to 0
        // damage; a hit that lands does at least 1.
        double evasion = std::min(0.33 * defence, 30.0);
        if (battle_.draws().randomRange(0, 100) <= evasion) return 0;
        damage -= defence;
    }
    return static_cast<int>(std::clamp<long long>(damage, 1, INT_MAX));
}

void b_Unit::chooseTarget(bool ranked) {
    struct Candidate {
        b_Unit* unit;
        int index;
        int bound;
    };
    std::vector<Candidate> candidates;
    const auto& enemies = battle_.units[enemyIndex];
    for (int i = 0; i < static_cast<int>(enemies.size()); ++i) {
        b_Unit* e = enemies[i].get();
        if (e->HealthPoints() > 0 && e->onField) candidates.push_back({e, i, pathLowerBound(*cell, *e->cell)});
    }
    if (ranked)
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.bound < b.bound; });

    AStar finder;
    finder.endsPassable = true;
    const Candidate* best = nullptr;
    std::vector<b_Cell*> bestPath;
    for (const Candidate& c : candidates) {
        // The bound is never above the real path length and the list is sorted by it, so no later
        // candidate can win. With a best path of 4 cells at index 2, a bound of 4 at index 3 could
        // at most tie, and ties go to the lower index. The ranked search thus picks the same enemy
        // as the full one.
        if (ranked && best &&
            (c.bound > static_cast<int>(bestPath.size()) ||
             (c.bound == static_cast<int>(bestPath.size()) && c.index > best->index)))
            break;
        finder._startCell = cell;
        finder._endCell = c.unit->cell;
        if (!finder.findPath(battle_._grid)) continue;
        const int length = static_cast<int>(finder.path.size());
        const int bestLength = static_cast<int>(bestPath.size());
        if (!best || length < bestLength || (length == bestLength && c.index < best->index)) {
            best = &c;
            bestPath = std::move(finder.path);
        }
    }
    if (!best) return;
    enemy = best->unit;
    path = std::move(bestPath);
    distanceToEnemy = std::abs(x - enemy->x);
}

void b_Unit::placeOn(b_Cell& c) {
    cell = &c;
    x = centreOf(c.col);
    y = centreOf(c.row);
}

void b_Unit::putOnField(b_Cell& c) {
    placeOn(c);
    enemy = nullptr;
    path.reset();
    onField = true;
}

void b_Unit::walk() {
    b_Cell* next = path->front();
    const double cx = centreOf(next->col), cy = centreOf(next->row);
    x = approach(x, cx, stepLength);
    y = approach(y, cy, stepLength);
    if (x != cx || y != cy) return;
    // The cell changes only when its centre is reached; until then reach and paths are measured
    // from the cell left behind.
    cell = next;
    // Both ends are dropped, so a path of 6 shrinks to 4, then 2, and is given up at the third
    // cell, where a target is chosen afresh. More than 3 cells always leaves a front() for the
    // next step.
    if (path->size() > 3) {
        path->pop_back();
        path->erase(path->begin());
    } else {
        path.reset();
        enemy = nullptr;
    }
}

bool b_Unit::drinkPotion() {
    // With 50 total hit points a fighter drinks at 19 (0.38) but not at 20 (0.4), and only on a
    // frame when it could strike.
    if (enemyIndex != 1 || !battle_.potions || healthShare() >= 0.4 || !strikePossible()) return false;
    for (BattlePotionRecord& potion : *battle_.potions) {
        if (potion.Used) continue;
        HealthPoints(static_cast<int>(std::min<long long>(1LL * HealthPoints() + potion.Heal, INT_MAX)));
        potion.Used = true;
        battle_.removePotion = true;
        if (battle_.observer) battle_.observer->potionDrunk(*this, potion);
        return true;
    }
    return false;
}

void b_Unit::onEnterFrame() {
    if (!acting_ || battle_.paused) return;

    if (enemy && enemy->HealthPoints() <= 0) {
        enemy = nullptr;
        path.reset();
    }
    if (strikePossible()) {
        const double d = std::abs(x - enemy->x);
        // An enemy now further off along x than when last measured is let go, and a target is
        // chosen again below in the same frame.
        if (d > distanceToEnemy) {
            enemy = nullptr;
            path.reset();
        }
        distanceToEnemy = d;
    }
    if (!enemy) chooseTarget(battle_.rankTargets);
    if (path && !path->empty()) walk();

    // The drink takes the strike's place, and the cycle waits on the strike frame.
    if (drinkPotion()) return;

    if (strikePossible()) {
        const int damage = setDemage();
        b_Unit* target = enemy;
        // An evaded strike passes through here with 0 damage, so healthAssigned is still raised.
        target->HealthPoints(target->HealthPoints() - damage);
        if (target->HealthPoints() > 0) {
            if (battle_.observer) battle_.observer->healthShown(*target);
        } else if (enemy == target) {
            enemy = nullptr;
        }
    }
    if (++currFrame > battle_.frameRate) currFrame = 1;
}

} // namespace vaelgrim
