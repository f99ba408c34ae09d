#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Cell;
class Event;
class TextField;

// The grail search: around the searched cell every cell within two rings is painted
// with the surface it had before it became the player's land, and the stage's
// bottom-right corner shows the same for the grail's cell and its neighbours. A click
// anywhere closes the view; it writes nothing.
class TFindingGrail : public Sprite {
public:
    explicit TFindingGrail(std::shared_ptr<Cell> cell);
    ~TFindingGrail() override;
    std::string className() const override { return "TFindingGrail"; }

    // Puts a new view for the cell on the stage (the cell bubble, after paying).
    static std::shared_ptr<TFindingGrail> open(const std::shared_ptr<Cell>& cell);

    // A pointy-top hexagon of the given size filled with the surface picture.
    static std::shared_ptr<Sprite> makeTile(int surfaceID, double size);

    std::shared_ptr<Cell> cell;
    std::vector<std::shared_ptr<Sprite>> tiles; // on the field
    std::shared_ptr<Sprite> corner;             // null when the grail has been dug up
    std::shared_ptr<TextField> cornerCaption;
    std::vector<std::shared_ptr<Sprite>> cornerTiles;

    void onClick(Event& e);

private:
    void drawRings();
    void drawCorner();

    ListenerHandle click_;
    double minX_ = 100000, minY_ = 100000;
};

} // namespace vaelgrim
