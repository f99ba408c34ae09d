/*
 * Draws the face of a menu button with vector shapes and redraws it as the pointer enters, leaves,
 * presses and releases. attach() makes the plate a child of the button and registers the handlers,
 * which do no more than request a state; setState() redraws when that state is new. redraw() takes
 * its size from the button and also sets the button's caption colour, so plate and caption change
 * together.
 */
#include "shell/MenuPlate.h"

#include "kit/asButton.h"
#include "platform/display/MouseEvent.h"

#include <algorithm>

namespace vaelgrim {

namespace {

struct Look {
    uint32_t top, bottom, frame, inner;
};

// Normal leaves the switch and takes the last return. Without a default label, a compiler with
// switch warnings on can point out a state added later.
Look lookOf(MenuPlate::State s) {
    switch (s) {
    case MenuPlate::State::Hover: return {0x4A3A5E, 0x1C1526, 0xD9B45E, 0x8C6C3A};
    case MenuPlate::State::Pressed: return {0x1A1026, 0x4B2C7A, 0xA8823E, 0x6633CC};
    case MenuPlate::State::Normal: break;
    }
    return {0x2E2836, 0x0E0C12, 0x7A6240, 0x3E3324};
}

} // namespace

uint32_t MenuPlate::fontColor(State s) {
    switch (s) {
    case State::Hover: return 0xFFE3A0;
    case State::Pressed: return 0xE8D8FF;
    case State::Normal: break;
    }
    return 0xFFFFFF;
}

std::shared_ptr<MenuPlate> MenuPlate::attach(const std::shared_ptr<asButton>& button, double scale) {
    auto plate = std::make_shared<MenuPlate>();
    plate->setName("Plate");
    plate->button_ = button;
    // The lower bound keeps line widths and insets above zero when the screen's scale is zero or
    // negative.
    plate->scale_ = std::max(scale, 0.1);
    plate->setMouseEnabled(false);
    // Below the caption, above the button's own rectangle.
    button->addChildAt(plate, 0);
    // Called directly because setState(Normal) would return early: the plate already starts in
    // that state. The button and scale must be set before this.
    plate->redraw();
    // The button holds both the plate and these handlers, so a strong pointer here would keep the
    // plate alive after it is removed from the button.
    std::weak_ptr<MenuPlate> weak = plate;
    auto to = [weak](State s) {
        return [weak, s](Event&) {
            if (auto p = weak.lock()) p->setState(s);
        };
    };
    button->on(MouseEvent::ROLL_OVER, to(State::Hover));
    button->on(MouseEvent::ROLL_OUT, to(State::Normal));
    button->on(MouseEvent::MOUSE_DOWN, to(State::Pressed));
    // After a release over the button the pointer is still on it, hence Hover and not Normal.
    button->on(MouseEvent::MOUSE_UP, to(State::Hover));
    return plate;
}

void MenuPlate::setState(State s) {
    if (s == state_) return;
    state_ = s;
    redraw();
}

void MenuPlate::redraw() {
    auto button = button_.lock();
    if (!button) return;
    // The size is read at each redraw, so a button resized later keeps the old plate until the
    // next change of state.
    const double w = button->ownWidth(), h = button->ownHeight(), k = scale_;
    const Look look = lookOf(state_);
    Graphics& g = graphics();
    g.clear();
    const double corner = 10 * k;
    g.lineStyle(2 * k, look.frame);
    // The quarter turn makes the gradient run from top to bottom instead of left to right.
    g.beginGradientFill(GradientType::Linear, {{look.top, 1, 0}, {look.bottom, 1, 255}},
                        Graphics::gradientBox(w, h, 3.14159265358979 / 2));
    g.drawRoundRect(0, 0, w, h, corner);
    g.endFill();
    // A thin inner frame and four studs make it a plate rather than a box.
    const double inset = 5 * k;
    g.lineStyle(std::max(1.0, k), look.inner);
    g.drawRoundRect(inset, inset, w - 2 * inset, h - 2 * inset, corner * 0.6);
    g.noLine();
    g.beginFill(look.frame);
    // Stud centres lie 9 units times the scale from each edge: at scale 2 that is 18 pixels in,
    // with a radius of 3.6.
    const double stud = 1.8 * k, at = inset + 4 * k;
    for (double x : {at, w - at})
        for (double y : {at, h - at}) g.drawCircle(x, y, stud);
    g.endFill();
    // A pressed plate sinks: a shadow along its top edge.
    if (state_ == State::Pressed) {
        g.beginFill(0x000000, 0.35);
        g.drawRect(inset, inset, w - 2 * inset, 3 * k);
        g.endFill();
    }
    button->setFontColor(fontColor(state_));
}

} // namespace vaelgrim
