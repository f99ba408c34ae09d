#pragma once

namespace vaelgrim {

// A healing potion the owning squad carries into a battle.
struct BattlePotionRecord {
    int ID = 0;       // City_Objects.ID
    int ObjectID = 0;
    int Heal = 0;     // hit points it restores: Calculations::potionHeal of its quality
    bool Used = false;
};

} // namespace vaelgrim
