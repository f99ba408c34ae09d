#pragma once

#include "capital/UndeadCardData.h"
#include "kit/Card.h"

namespace vaelgrim {

// An undead card of the army screen's undead tab, with its wounded and bone-wear marks.
class UndeadCard : public Card {
public:
    UndeadCard(UndeadCardData data, double width, double height, double border);
    std::string className() const override { return "UndeadCard"; }

    // "Power N" when ready, else the days left.
    void writeDescription();

    UndeadCardData data;
};

} // namespace vaelgrim
