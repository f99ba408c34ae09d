/*
 * Supplies the common look of full-screen windows: a backdrop rectangle, a table grid and columns
 * with styled headers. addColumn() extends a grid such as the one table() returns, and both take
 * colours and scale from mainRoot at the moment of the call.
 */
#include "lifecycle/ModalStyle.h"

#include "kit/Grid.h"
#include "kit/GridColumn.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

ModalStyle::Size ModalStyle::stageSize() {
    if (Stage* stage = mainRoot::_stage) return {stage->stageWidth(), stage->stageHeight()};
    return {1280, 720};
}

void ModalStyle::drawBackdrop(Graphics& graphics, double alpha) {
    // The size is read once per call and nothing is cleared first, so a backdrop drawn earlier
    // does not follow a later change of the stage.
    const Size size = stageSize();
    graphics.beginFill(0x000000, alpha);
    graphics.drawRect(0, 0, size.width, size.height);
    graphics.endFill();
}

std::shared_ptr<Grid> ModalStyle::table(std::uint32_t cellColor, std::uint32_t selectedColor, double fontSize,
                                        double rowHeight) {
    const double g = mainRoot::gScale;
    auto grid = std::make_shared<Grid>();
    grid->setShowHorzScrollBar(false);
    grid->setShowVertScrollBar(false);
    grid->setCellColor(cellColor);
    grid->setCellSelectedBackgroundColor(selectedColor);
    grid->setCellFont(std::make_shared<TextFormat>(kFont, fontSize * g, 0xFFFFFF));
    // At a gScale of 1.5 a rowHeight of 40 sets both heights to 60.
    grid->setColumnHeight(rowHeight * g);
    grid->setCellHeight(rowHeight * g);
    return grid;
}

std::shared_ptr<GridColumn> ModalStyle::addColumn(Grid& grid, const std::string& caption, double width,
                                                  double headerFontSize) {
    auto header = std::make_shared<TextFormat>(kFont, headerFontSize * mainRoot::gScale, 0xFFFFFF);
    header->align = TextAlign::Center;
    auto column = grid.insertColumn();
    column->setFont(header);
    column->setColor(mainRoot::style.secondColor);
    column->setCaption(caption);
    // Not multiplied by gScale, unlike the header's font size.
    column->setWidth(width);
    return column;
}

} // namespace vaelgrim
