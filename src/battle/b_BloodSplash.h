#pragma once

#include "platform/display/Bitmap.h"

#include <memory>

namespace vaelgrim {

class BattleDraws;
class Tween;
class b_Unit;

// A splash thrown by a change of a fighter's hit points: a copy of the side's blood
// picture that grows from nothing at the fighter's point to a lattice cell's size at a
// point drawn around it, over 0.6 s. The point is drawn from the looks' stream.
class b_BloodSplash : public Bitmap {
public:
    static constexpr double duration = 0.6;

    // Not yet moving: start() once it is on the field.
    static std::shared_ptr<b_BloodSplash> create(const b_Unit& unit, double scale, BattleDraws& looks);
    std::string className() const override { return "b_BloodSplash"; }

    void start();
    double targetX() const { return targetX_; }
    double targetY() const { return targetY_; }
    double targetSize() const { return size_; }

    explicit b_BloodSplash(std::shared_ptr<BitmapData> picture) : Bitmap(std::move(picture), true) {}

private:
    double fromX_ = 0, fromY_ = 0, targetX_ = 0, targetY_ = 0, size_ = 0;
    std::shared_ptr<Tween> tweens_[4];
};

} // namespace vaelgrim
