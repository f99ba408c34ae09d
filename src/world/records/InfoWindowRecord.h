#pragma once

#include <memory>
#include <string>

namespace vaelgrim {

class BitmapData;

// What the info window shows: a title, a text ("%n" breaks the line) and an optional
// picture. Types 3 and 10 are left-aligned, everything else (and no type) centred.
struct InfoWindowRecord {
    std::string title;
    std::string description;
    int type = -1; // -1: none
    std::shared_ptr<BitmapData> icon;
};

} // namespace vaelgrim
