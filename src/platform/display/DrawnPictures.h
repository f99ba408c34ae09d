#pragma once

#include "platform/display/Geometry.h"

#include <functional>

namespace vaelgrim {

class BitmapData;
class DisplayObject;

// Every picture the visible tree under `root` draws, with the size in the root's pixels
// (the stage's: the screen's) it is drawn at: bitmaps and picture fills of sprites and
// shapes. Developer tooling, which finds how large each picture is ever drawn.
void forEachDrawnPicture(const DisplayObject& root,
                         const std::function<void(const BitmapData&, double width, double height)>& visit);

// A picture drawn at width x height screen pixels other than by the display tree (painted
// into another picture), told to whoever listens.
void noteDrawnPicture(const BitmapData& picture, double width, double height);
void listenToDrawnPictures(std::function<void(const BitmapData&, double width, double height)> listener);

} // namespace vaelgrim
