#pragma once

#include <cstdint>

namespace vaelgrim {

class TextField;

// Readable writing on a coloured ground, measured as the web's accessibility rules do:
// relative luminance of sRGB colours and the ratio (L1 + 0.05) / (L2 + 0.05).
class Contrast {
public:
    static constexpr std::uint32_t kDarkText = 0x1A1A1A;
    static constexpr std::uint32_t kLightText = 0xFFFFFF;
    static constexpr double kText = 4.5;  // the least ratio for body text
    static constexpr double kTitle = 3.0; // for titles and other large writing

    // 0 (black) to 1 (white), 24-bit RGB.
    static double luminance(std::uint32_t rgb);
    // 1 (same colour) to 21 (black on white), in either order.
    static double ratio(std::uint32_t a, std::uint32_t b);
    // Dark writing on a light ground, light writing on a dark one: whichever of the
    // two reads better against this background.
    static std::uint32_t textOn(std::uint32_t background);
    // `text` when it reads at `least` on `background`; else `text` moved towards the
    // writing textOn picks, as little as it takes, so a tint keeps its hue.
    static std::uint32_t readable(std::uint32_t text, std::uint32_t background, double least = kText);
    // The plain light or dark writing becomes what textOn picks, any other colour what
    // readable makes of it.
    static std::uint32_t writing(std::uint32_t text, std::uint32_t background, double least = kText);
    // Every colour of a field's text as writing() makes it on a plain ground.
    static void fit(TextField& text, std::uint32_t background, double least = kText);
};

} // namespace vaelgrim
