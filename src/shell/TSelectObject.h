#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace vaelgrim {

class Event;
class GradientBevelFilter;

// A one-shot highlight over a display object: a filled rectangle of the object's size
// in the object's own container, under an inner gradient bevel whose distance shrinks
// by 20 each frame from 255; on the thirteenth frame it removes itself.
class TSelectObject : public Sprite {
public:
    // Lays the highlight over obj at once; the caller need keep no reference. Returns
    // null (and does nothing) when obj has no parent.
    static std::shared_ptr<TSelectObject> show(const std::shared_ptr<DisplayObject>& obj,
                                               std::uint32_t mainColor = 0xFFFF00,
                                               std::uint32_t secondColor = 0xFF0000);

    TSelectObject(std::uint32_t mainColor, std::uint32_t secondColor);
    std::string className() const override { return "TSelectObject"; }

    double distance() const;

private:
    void onFrame(Event&);
    std::shared_ptr<GradientBevelFilter> bevel_;
    ListenerHandle frame_;
};

} // namespace vaelgrim
