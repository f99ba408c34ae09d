#pragma once

#include "capital/SquadCardData.h"
#include "kit/Card.h"

#include <memory>

namespace vaelgrim {

class TextField;

// A squad card of the army screen: the squad's title with its count at the bottom left
// and its power at the bottom right.
class SquadCard : public Card {
public:
    SquadCard(SquadCardData data, double width, double height, double border);
    std::string className() const override { return "SquadCard"; }

    // The caption for the squad's title ("Without squad" for the pseudo-squad).
    std::string title() const;
    // Writes Qty and Power again.
    void redrawLabels();

    SquadCardData data;
    std::shared_ptr<TextField> qtyLabel;
    std::shared_ptr<TextField> powerLabel;

private:
    double border_;
};

} // namespace vaelgrim
