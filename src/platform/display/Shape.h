#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace vaelgrim {

// A display object that only draws vectors; it is never a pointer target itself.
class Shape : public DisplayObject {
public:
    Shape();
    std::string className() const override { return "Shape"; }
    bool isInteractive() const override { return false; }

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rect contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(const Point& local) const override { return graphics_.hitTest(local); }
    void drawContent(cairo_t* cr) const override { graphics_.draw(cr); }

private:
    Graphics graphics_;
};

} // namespace vaelgrim
