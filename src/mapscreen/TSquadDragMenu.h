#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Map;
struct SquadMarker;

// The drag-order menu ("SquadDragMenu"): after an idle squad's marker was dropped on
// the selected cell, offers to move there, explore it, fight there or return.
class TSquadDragMenu : public Sprite {
public:
    TSquadDragMenu(Map& map, std::shared_ptr<SquadMarker> marker);
    std::string className() const override { return "TSquadDragMenu"; }

    // The entries shown: "move", "explore", "fight", "return".
    std::vector<std::string> entries;
    std::vector<std::shared_ptr<Card>> cards;

    void choose(const std::string& entry);

private:
    void build();
    Map& map_;
    std::shared_ptr<SquadMarker> marker_;
    bool built_ = false;
    bool done_ = false;
};

} // namespace vaelgrim
