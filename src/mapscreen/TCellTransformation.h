#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace vaelgrim {

class Cell;
class Map;
class Tween;

// The annexation's animation on the map's field: a square of fog slides in over the
// cell (0.7 s), the cell turns into the player's land, and the fog slides off to the
// right (0.7 s) and removes itself. Its tweens are its own: freed with it.
class TCellTransformation : public Sprite {
public:
    TCellTransformation(Map& map, std::shared_ptr<Cell> cell);
    ~TCellTransformation() override;
    std::string className() const override { return "TCellTransformation"; }

    std::shared_ptr<Cell> cell;
    std::shared_ptr<Tween> tweenMove, tweenAlpha;
    bool isDone = false;

    // The end of each half.
    void onAnimate();
    // Runs what is left at once (the map is being torn down).
    void finish();

private:
    void start(double toX, double toAlpha);
    Map& map_;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace vaelgrim
