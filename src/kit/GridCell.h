#pragma once

#include "platform/core/Value.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vaelgrim {

class Grid;
class GridColumn;
class TextField;
class Tween;

// One text cell of a Grid row. It paints a rectangle of its column's width and the
// table's cell height with its text placed by horzAlign.
class GridCell : public Sprite {
public:
    GridCell(std::weak_ptr<Grid> grid, std::weak_ptr<GridColumn> column, int index, const TextFormat& format);
    ~GridCell() override;

    std::string className() const override { return "GridCell"; }

    // The shown text, or null when it is empty; a number is kept as its decimal text.
    Value value() const;
    void setValue(const Value& v);
    // The cell's own fill; -1 means none (the row's colours apply).
    int32_t color() const { return color_; }
    void setColor(int32_t c);
    // "left", "right" or "center"; takes effect at the next repaint.
    const std::string& horzAlign() const { return horzAlign_; }
    void setHorzAlign(const std::string& a) { horzAlign_ = a; }
    int index() const { return index_; }

    // A painted width of its own (a heading cell stretched across its row); the
    // column's width applies until one is set.
    void setWidth(double w) override;
    double paintedWidth() const;

    // The cell's own copy of the table's cell font; fitting lowers its size.
    TextFormat& format() { return format_; }
    const TextFormat& format() const { return format_; }
    const std::shared_ptr<TextField>& textField() const { return text_; }
    std::shared_ptr<GridColumn> column() const { return column_.lock(); }

    void repaint();

private:
    friend class Grid;
    void slideTo(double target);
    void stopSlide();

    std::weak_ptr<Grid> grid_;
    std::weak_ptr<GridColumn> column_;
    int index_;
    TextFormat format_;
    double leastSize_ = 11;
    std::string value_;
    int32_t color_ = -1;
    std::string horzAlign_ = "center";
    std::optional<double> ownWidth_;
    std::shared_ptr<TextField> text_;
    std::shared_ptr<Tween> slide_;
};

} // namespace vaelgrim
