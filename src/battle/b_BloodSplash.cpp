/*
 * Throws a splash in two steps. create() turns the fighter's lattice position into start, target
 * and size in drawn pixels and leaves the picture at zero size; start() then tweens position and
 * size together from those stored numbers, so it only makes sense on a splash that came from
 * create().
 */
#include "battle/b_BloodSplash.h"

#include "battle/BattleDraws.h"
#include "battle/b_Unit.h"
#include "platform/display/Tween.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

std::shared_ptr<b_BloodSplash> b_BloodSplash::create(const b_Unit& unit, double scale, BattleDraws& looks) {
    auto picture = mainRoot::Textures["Other"].picture(unit.bloodTexture);
    // Without its picture the splash is a dark red blot of the same size.
    if (!picture) picture = BitmapData::create(30, 30, 0xFF660000);
    auto splash = std::make_shared<b_BloodSplash>(picture->clone());
    const double unitSize = b_Unit::latticeUnit, half = unitSize / 2;
    // px and py are the top left corner of a lattice cell centred on the fighter. The drawn target
    // is a corner too, at most one lattice cell from it on each axis.
    const double px = unit.x - half, py = unit.y - half;
    const double tx = looks.randomRange(px - unitSize, px + unitSize);
    const double ty = looks.randomRange(py - unitSize, py + unitSize);
    splash->fromX_ = unit.x * scale;
    splash->fromY_ = unit.y * scale;
    splash->targetX_ = tx * scale;
    splash->targetY_ = ty * scale;
    splash->size_ = unitSize * scale;
    splash->setX(splash->fromX_);
    splash->setY(splash->fromY_);
    splash->setWidth(0);
    splash->setHeight(0);
    return splash;
}

void b_BloodSplash::start() {
    auto self = shared();
    auto ease = Easing::Regular::easeInOut;
    tweens_[0] = Tween::create(self, "x", ease, fromX_, targetX_, duration);
    tweens_[1] = Tween::create(self, "y", ease, fromY_, targetY_, duration);
    tweens_[2] = Tween::create(self, "width", ease, 0, size_, duration);
    tweens_[3] = Tween::create(self, "height", ease, 0, size_, duration);
    for (auto& t : tweens_) t->start();
}

} // namespace vaelgrim
