#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vaelgrim {

class Graphics;
class Grid;
class GridColumn;

// The look that the windows over the whole screen share (the in-game menu, the
// end-of-game screen, the save/load window): a dark backdrop over the stage, framed
// panels and tables in the game's font with their headers in the second colour. Sizes
// are design pixels of a screen 720 high, scaled by mainRoot::gScale here.
class ModalStyle {
public:
    // The font of these windows' texts.
    static constexpr const char* kFont = "Moyenage";
    // The width of a window's or a picture's frame line.
    static constexpr double kFrameLine = 4;

    struct Size {
        double width = 0;
        double height = 0;
    };
    // The stage's size; the design screen while there is no stage.
    static Size stageSize();
    // Black at `alpha` over the whole stage: the backdrop takes every pointer event meant
    // for what lies beneath.
    static void drawBackdrop(Graphics& graphics, double alpha);

    // A table without scroll bars: rows as high as the header row, white text of
    // `fontSize` on `cellColor`, a selected row on `selectedColor`.
    static std::shared_ptr<Grid> table(std::uint32_t cellColor, std::uint32_t selectedColor, double fontSize,
                                       double rowHeight);
    // A column of the table whose header shows `caption` centred, white on the second
    // colour; `width` in stage pixels.
    static std::shared_ptr<GridColumn> addColumn(Grid& grid, const std::string& caption, double width,
                                                 double headerFontSize);
};

} // namespace vaelgrim
