/*
 * Combines a child container with its own vector drawing: bounds, hit tests and painting of its
 * content all come from one Graphics.
 */
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

#include <memory>

namespace vaelgrim {

// A container with its own vector drawing under its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    std::string className() const override { return "Sprite"; }

    // Changes made through this reference reach the callback set in the constructor.
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rect contentBounds() const override;
    bool hitTestContent(const Point& local) const override;
    void drawContent(cairo_t* cr) const override;

private:
    Graphics graphics_;
};

} // namespace vaelgrim
