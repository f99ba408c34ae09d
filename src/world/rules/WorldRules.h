#pragma once

namespace vaelgrim {

// Hands the map its rule services: the formulas, the action catalogue, the hero and
// the quest listener (through the MapScreens makers).
class WorldRules {
public:
    static void install();
};

} // namespace vaelgrim
