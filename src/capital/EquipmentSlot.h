#pragma once

#include <memory>

namespace vaelgrim {

class Sprite;

// A slot of the equipment doll: its container (named like the slot) and the equipment
// type it takes (hands take 5 and 6).
struct EquipmentSlot {
    std::shared_ptr<vaelgrim::Sprite> Sprite;
    int Type = 0;
};

} // namespace vaelgrim
