/*
 * Passes change notices from the shape's graphics on to invalidate().
 */
#include "platform/display/Shape.h"

namespace vaelgrim {

Shape::Shape() {
    graphics_.setChangeCallback([this] { invalidate(); });
}

} // namespace vaelgrim
