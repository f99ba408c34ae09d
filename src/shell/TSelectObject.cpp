/*
 * Lays a fading highlight over an object and removes it again by itself. show() places a sprite
 * beside the object and starts a frame listener; onFrame() lowers the bevel distance each frame
 * and cleans up when it falls below 1.
 */
#include "shell/TSelectObject.h"

#include "platform/display/Event.h"
#include "platform/display/GradientBevelFilter.h"
#include "platform/display/Graphics.h"

namespace vaelgrim {

TSelectObject::TSelectObject(std::uint32_t mainColor, std::uint32_t secondColor)
    : bevel_(std::make_shared<GradientBevelFilter>(
          255, 180,
          std::vector<GradientStop>{{mainColor, 0.75, 0}, {secondColor, 0, 128}, {mainColor, 0.75, 255}}, 20, 20, 3,
          3, BevelType::Inner, false)) {}

std::shared_ptr<TSelectObject> TSelectObject::show(const std::shared_ptr<DisplayObject>& obj,
                                                   std::uint32_t mainColor, std::uint32_t secondColor) {
    if (!obj || !obj->parent()) return nullptr;
    auto h = std::make_shared<TSelectObject>(mainColor, secondColor);
    // Position and size are read once, so the highlight does not follow an object that moves
    // later.
    h->setX(obj->x());
    h->setY(obj->y());
    Graphics& g = h->graphics();
    g.beginFill(mainColor, 0.75);
    g.drawRect(0, 0, obj->width(), obj->height());
    g.endFill();
    h->setFilters({h->bevel_});
    obj->parent()->addChild(h);
    h->frame_ = h->addEventListener(Event::ENTER_FRAME, h, &TSelectObject::onFrame);
    return h;
}

double TSelectObject::distance() const { return bevel_->distance(); }

void TSelectObject::onFrame(Event&) {
    bevel_->setDistance(bevel_->distance() - 20);
    // From 255 the twelfth frame leaves 15 and goes on; the thirteenth gives -5 and ends it.
    if (bevel_->distance() >= 1) {
        setFilters({bevel_});
        return;
    }
    frame_.cancel();
    setFilters({});
    graphics().clear();
    // Comes last, since the container may hold the last lasting reference to this sprite.
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
