#pragma once

#include <memory>

namespace vaelgrim {

class Bitmap;
class BitmapData;
class Cell;
class Tween;

// A short animation over one cell of the running map's field: a portal opening
// (mode 0) or a fight marker popping up (mode 1). Started and forgotten: it removes
// its picture from the field 1.2 s later. The map owns its tweens, so freeing the map
// ends it at once.
class TMapStatuses {
public:
    TMapStatuses(std::shared_ptr<BitmapData> pixels, int mode, std::shared_ptr<Cell> cell);
    ~TMapStatuses();

    std::shared_ptr<Bitmap> texture;
    int mode = 0;
    std::shared_ptr<Cell> cell;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vaelgrim
