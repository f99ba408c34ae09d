#pragma once

#include "capital/EquipmentSlot.h"
#include "platform/display/Sprite.h"

#include <map>
#include <memory>
#include <string>

namespace vaelgrim {

class Bitmap;

// The equipment doll of the army screen: six body slots over a skeleton, showing what
// the selected undead wears. It holds no rules: the storage finds the slot under a
// drop by its display name and moves item buttons in and out.
class TCapitalUnitsEquipment : public Sprite {
public:
    TCapitalUnitsEquipment(double width, double height);
    std::string className() const override { return "TCapitalUnitsEquipment"; }

    // Empties every slot.
    void clear();
    // The slot whose container bears that name, or null.
    const EquipmentSlot* slot(const std::string& name) const;
    // The slot for an equipment type as the doll fills itself: a hand item goes to
    // "lHand" while it is free, otherwise to "rHand".
    const EquipmentSlot* slotForType(int EquipmentTypeID) const;

    std::map<std::string, EquipmentSlot> Equipment;
    bool enabled = false;

private:
    std::shared_ptr<Sprite> makeSlot(const std::string& name, int type, double w, double h);
    double w_, h_;
};

} // namespace vaelgrim
