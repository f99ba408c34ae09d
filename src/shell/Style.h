#pragma once

#include <cstdint>

namespace vaelgrim {

// The program's colour table (24-bit RGB), mainRoot::style.
struct Style {
    std::uint32_t green = 0x00CC33;
    std::uint32_t red = 0x990000;
    std::uint32_t blue = 0x336699;
    std::uint32_t brown = 0x777215;
    std::uint32_t yellow = 0xFFCC00;
    std::uint32_t orange = 0xCC6600;
    std::uint32_t mainColor = 0x000000;
    std::uint32_t secondColor = 0x003333;
    std::uint32_t thirdColor = 0x6633CC;
    std::uint32_t borderColor = 0x000000;
    std::uint32_t fontColor = 0xFFFFFF;

    // Colours of the squad goals on the map screen.
    struct SquadColors {
        std::uint32_t Move = 0x0E7CD9;
        std::uint32_t Scout = 0xFFFF00;
        std::uint32_t Attack = 0xFF0000;
        std::uint32_t Wait = 0xFF6600;
        std::uint32_t Excavation = 0x00CC99;
    } Squads;
};

} // namespace vaelgrim
