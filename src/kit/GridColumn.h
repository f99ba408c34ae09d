#pragma once

#include "platform/display/Sprite.h"
#include "platform/display/TextFormat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vaelgrim {

class Grid;
class TextField;

// The header of one Grid column. Its width is also the width of the column's cells;
// a hidden column takes no room and its cells are never shown.
class GridColumn : public Sprite {
public:
    GridColumn(std::weak_ptr<Grid> grid, int index);
    ~GridColumn() override;

    std::string className() const override { return "GridColumn"; }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    double width() const override { return w_; }
    // Repaints the header and asks the table to repaint its cells.
    void setWidth(double w) override;
    uint32_t color() const { return color_; }
    void setColor(uint32_t c);
    const std::shared_ptr<TextFormat>& font() const { return font_; }
    void setFont(const std::shared_ptr<TextFormat>& f);
    bool fontAutoSize() const { return fontAutoSize_; }
    void setFontAutoSize(bool v);
    int index() const { return index_; }

    // Hides or shows the column together with its cells.
    void setVisible(bool v);

    const std::shared_ptr<TextField>& captionField() const { return text_; }
    void repaint();

private:
    std::weak_ptr<Grid> grid_;
    int index_;
    std::string caption_ = "New Column";
    double w_ = 100;
    uint32_t color_ = 0xFFFFFF;
    std::shared_ptr<TextFormat> font_;
    bool fontAutoSize_ = false;
    std::shared_ptr<TextField> text_;
};

} // namespace vaelgrim
