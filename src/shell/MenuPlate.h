#pragma once

#include "platform/display/Shape.h"

#include <cstdint>
#include <memory>

namespace vaelgrim {

class asButton;

// The main menu's button face: a framed iron plate laid under a skinned button's
// caption. It brightens under the pointer and sinks while the button is pressed; the
// button itself keeps its one look, the menu changes the plate.
class MenuPlate : public Shape {
public:
    enum class State { Normal, Hover, Pressed };

    // Puts a plate under the button's caption and follows the pointer over it; `scale`
    // is the screen's scale (frame widths grow with it).
    static std::shared_ptr<MenuPlate> attach(const std::shared_ptr<asButton>& button, double scale);

    State state() const { return state_; }
    void setState(State s);

    // The caption colour of each state (hover and pressed differ from the normal one).
    static uint32_t fontColor(State s);

private:
    void redraw();

    std::weak_ptr<asButton> button_;
    double scale_ = 1;
    State state_ = State::Normal;
};

} // namespace vaelgrim
