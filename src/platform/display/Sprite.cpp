/*
 * Links the sprite to its graphics: changes invalidate it, and content queries go there.
 */
#include "platform/display/Sprite.h"

namespace vaelgrim {

Sprite::Sprite() { graphics_.setChangeCallback([this] { invalidate(); }); }

// The callback captures this, so it goes first.
Sprite::~Sprite() { graphics_.setChangeCallback(nullptr); }

Rect Sprite::contentBounds() const { return graphics_.bounds(); }

bool Sprite::hitTestContent(const Point& local) const { return graphics_.hitTest(local); }

void Sprite::drawContent(cairo_t* cr) const { graphics_.draw(cr); }

} // namespace vaelgrim
