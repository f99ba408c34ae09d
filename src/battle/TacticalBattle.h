#pragma once

namespace vaelgrim {

// Makes the battle screen the action catalogue opens for a fight.
class TacticalBattle {
public:
    static void install();
};

} // namespace vaelgrim
