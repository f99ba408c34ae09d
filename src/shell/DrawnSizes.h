#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vaelgrim {

class BitmapData;
class Stage;

// How large each picture of mainRoot::Textures is ever drawn, in the units of a
// 1280x720 screen (the screen's pixels over its share of 1280x720), by its path "Group/Key"
// ("MapObjects/Cities/4/3"). Start-up keeps each listed picture in no more pixels than
// that size takes on the current screen; a picture the table does not list stays whole.
//
// The table (DrawnSizes.txt next to Textures: one "path<TAB>width<TAB>height" a line) is measured:
// with VAELGRIM_DRAWN_SIZES=FILE every run records the largest size each picture is drawn
// at, frame by frame, and appends it to FILE when it ends (tools/drawnsizes/measure.sh).
class DrawnSizes {
public:
    using Size = std::pair<double, double>;
    using Table = std::map<std::string, Size, std::less<>>;

    static Table read(const std::string& file);
    // The pixels to keep of a picture of naturalWidth x naturalHeight drawn at most at
    // `drawn` (1280x720 units) on a screen of `scale`: its own size scaled evenly, or
    // nothing when that would not save much.
    static std::optional<std::pair<int, int>> keep(int naturalWidth, int naturalHeight, Size drawn, double scale);

    // Records the pictures `stage` draws every frame when VAELGRIM_DRAWN_SIZES is set.
    static void recordOn(Stage& stage);
};

} // namespace vaelgrim
