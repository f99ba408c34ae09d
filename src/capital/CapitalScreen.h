#pragma once

#include "platform/display/Geometry.h"
#include "platform/display/Sprite.h"

namespace vaelgrim {

// Where the hub lays a sub-screen: the margin, the bottom-right corner of the stacked
// cards, and for the army screen its left edge, top and width.
struct CapitalScreenPlace {
    double tab = 0;
    Point backButton;
    double x1 = 0;
    double y1 = 0;
    double width1 = 0;
};

// A screen the capital hub opens under one of its cards. The hub adds it as its last
// child and calls free() while it is still a child, before removing it.
class CapitalScreen : public Sprite {
public:
    std::string className() const override { return "CapitalScreen"; }
    virtual void free() {}

    // The stage's size (1280 x 720 before there is one) and the map's border width.
    static double stageW();
    static double stageH();
    static double borderWidth();
    // The player's city (1 before there is a map).
    static int userCityID();

    double tab = 0;
    Point backButton;
};

} // namespace vaelgrim
