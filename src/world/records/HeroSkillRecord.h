#pragma once

#include <optional>

namespace vaelgrim {

// One Hero_Skills row with the values the rules derive from its level. Held as one
// shared record, so every reader sees each change.
struct HeroSkillRecord {
    int ID = 0;
    int Type = 0;             // card category of the hero screen
    std::optional<int> Level; // none while the skill is not learned
    int MaxLevel = 0;
    int Cost = 0;    // price in resource 7
    int Value = 0;   // size of a spell's effect
    int Expired = 0; // days a spell lasts

    int level() const { return Level.value_or(0); }
    bool learned() const { return Level.has_value() && *Level > 0; }
};

} // namespace vaelgrim
