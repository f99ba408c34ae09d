#pragma once

#include "battle/BattleDraws.h"
#include "battle/BattleObserver.h"
#include "platform/display/Sprite.h"

#include <deque>
#include <map>
#include <memory>

namespace vaelgrim {

class BattleSimulation;
class b_BloodSplash;
class b_Field;
class b_UnitSprite;
class Shape;

// The battlefield as drawn: the surface picture tiled over the grid with mountains and
// trees strewn on it (none on the demon's land, surface 3), the fighters' sprites and
// the blood splashes. The ground carries the field's glow on a layer beneath the
// moving fighters and splashes. It hears the fight as its observer and passes every
// call on to `next` (the battle screen's tables). The decorations and splashes draw
// from the looks' own stream, never from the rules'.
class b_FieldView : public Sprite, public BattleObserver {
public:
    static constexpr std::size_t maxBlood = 25;

    b_FieldView(const b_Field& field, BattleDraws& looks);
    std::string className() const override { return "b_FieldView"; }

    // A sprite for every fighter of the battle, in load order, and listens to it.
    void show(BattleSimulation& battle);
    // Each frame: the sprites follow their fighters and the oldest splashes go beyond maxBlood.
    void sync();

    BattleObserver* next = nullptr;
    int decorations() const { return decorations_; }
    const std::deque<std::shared_ptr<b_BloodSplash>>& blood() const { return blood_; }
    // The ground layer: the tiled surface and its decorations, with the field's glow.
    const Shape& ground() const { return *ground_; }
    std::shared_ptr<b_UnitSprite> spriteOf(const b_Unit& unit) const;

    void healthAssigned(b_Unit& unit) override;
    void healthShown(b_Unit& unit) override;
    void fighterFell(b_Unit& unit) override;
    void potionDrunk(b_Unit& unit, BattlePotionRecord& potion) override;
    void battleOver(bool victory) override;

private:
    void draw();

    const b_Field& field_;
    BattleDraws& looks_;
    int decorations_ = 0;
    std::shared_ptr<Shape> ground_;
    std::map<const b_Unit*, std::shared_ptr<b_UnitSprite>> sprites_;
    std::deque<std::shared_ptr<b_BloodSplash>> blood_;
};

} // namespace vaelgrim
