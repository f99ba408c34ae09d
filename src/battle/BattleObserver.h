#pragma once

namespace vaelgrim {

class b_Unit;
struct BattlePotionRecord;

// What the battle screen hears from the fight, to draw it: the simulation calls these
// as things happen, inside the frame.
class BattleObserver {
public:
    virtual ~BattleObserver() = default;
    // Every assignment of a fighter's hit points (a hit, a miss of 0, a potion): the blood splash.
    virtual void healthAssigned(b_Unit&) {}
    // A struck fighter still standing: its row in its side's table shows the new value.
    virtual void healthShown(b_Unit&) {}
    // A fighter fell: its row leaves its side's table and it leaves the field.
    virtual void fighterFell(b_Unit&) {}
    virtual void potionDrunk(b_Unit&, BattlePotionRecord&) {}
    // One side is wiped out; every fighter has stopped.
    virtual void battleOver(bool) {}
};

} // namespace vaelgrim
