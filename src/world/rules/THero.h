#pragma once

#include "platform/display/ListenerHandle.h"
#include "world/records/HeroSkillRecord.h"

#include <map>
#include <memory>

namespace vaelgrim {

class BevelFilter;
class DisplayObject;
class GlowFilter;
class Map;

// The player's hero: experience, level, unspent skill points, the hero skills with the
// values derived from their levels, and whether the grail map exists and the grail was
// dug up. Experience and level live in the one Hero row, the skills in Hero_Skills.
class THero {
public:
    // The map defaults to mainRoot::map when none is given.
    explicit THero(Map* map = nullptr);
    ~THero();
    THero(const THero&) = delete;
    THero& operator=(const THero&) = delete;

    int experience = 0;
    int level = 1;
    std::map<int, std::shared_ptr<HeroSkillRecord>> skills; // by skill ID
    bool hasGrailMap = false;
    bool hasFoundGrail = false;

    // Unspent points; a value other than 0 makes the hero card glow.
    int uPoints() const { return uPoints_; }
    void setUPoints(int value);

    // The hero, the skills and the grail flags from the database.
    void fillData();
    void fillSkills();

    // Experience needed at the current level.
    int nextLevelExperience() const { return nextLevelExperience(level); }
    static int nextLevelExperience(int level);
    // Adds experience; at most one level per call.
    void incExperience(int value);

    // Spends one point on a skill (the hero screen): the skill's level rises by one
    // in Hero_Skills and in its record, whose values are derived again from its row by
    // the same rule as when loading. False (nothing changed) for an unknown skill or
    // one at its highest level.
    bool spendPoint(int skillID);
    // Cost of skill 10 again (after a turn, an annexation).
    void updateCostSkill10();

    // The derived values of a skill from its stored row (Level, Cost, Value, Expired as
    // in Hero_Skills); skill 10's price is given.
    static void derive(HeroSkillRecord& skill, int costSkill10);

    // Whether the hero card glows now.
    bool glowing() const { return glow_; }

private:
    struct StoredRow {
        int Cost = 0;
        int Value = 0;
        int Expired = 0;
    };
    Map* map() const;
    int costSkill10() const;
    void startGlow();
    void stopGlow();

    Map* map_ = nullptr;
    int uPoints_ = 0;
    std::map<int, StoredRow> stored_; // the table's own values, before derivation
    std::weak_ptr<DisplayObject> glowCard_;
    std::shared_ptr<BevelFilter> bevel_;
    std::shared_ptr<GlowFilter> glowFilter_;
    ListenerHandle glowFrame_;
    bool glow_ = false;
};

} // namespace vaelgrim
