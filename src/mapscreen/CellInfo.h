#pragma once

#include "platform/display/Geometry.h"
#include "platform/display/Sprite.h"
#include "world/interfaces/ICellInfo.h"

#include <array>
#include <memory>
#include <string>

namespace vaelgrim {

class Cell;
class Event;
class Map;
class TextField;
class asButton;

// The cell bubble ("CellInfo") on the map's field: a speech bubble above the selected
// cell with its description and, below the cell, a strip of the action buttons that
// apply to it ("But0" capital, "But1" scout, "But2" report, "But3" dig, "But4" grail
// search), decided when the bubble is filled.
class CellInfo : public Sprite, public ICellInfo {
public:
    explicit CellInfo(Map& map);
    ~CellInfo() override;
    std::string className() const override { return "CellInfo"; }

    std::shared_ptr<Cell> cell;
    std::shared_ptr<TextField> line1;
    std::array<std::shared_ptr<asButton>, 5> buttons;
    std::shared_ptr<Sprite> butBG; // the strip, a separate child of the field
    double arrow = 0;
    bool pointsUp = false; // shown below its cell, where the top bar would cover it

    void getInfo(const std::shared_ptr<Cell>& cell) override;
    void clear() override;
    // Which buttons the selected cell offers, laid out side by side in id order.
    void showAdditionalButtons();
    // The explored share of a foreign cell as shown: "100" once exploration is done.
    static std::string exploredShare(int Explored, int Exploration);
    // Room between the text and the bubble's rim.
    double textPadding() const;
    // The stage's band that the heads-up display leaves free: below the top bar's
    // cards and menu button, between the two message columns.
    Rect freeBand() const;

    void onCapital();
    void onSelectScout();
    void onShowCellInfo();
    void onSelectExcavator();
    void onSearchGrail();

private:
    void onButton(Event& e);
    void addToStage(const std::shared_ptr<DisplayObject>& window);
    bool grailStillHidden() const;
    double lowRightTop() const;
    double lowRightX() const;

    Map& map_;
};

} // namespace vaelgrim
