#pragma once

#include <memory>

namespace vaelgrim {

class Cell;

// The cell bubble ("CellInfo"), lying on the field.
class ICellInfo {
public:
    virtual ~ICellInfo() = default;
    // Shows the bubble above the cell with its texts and the buttons that apply.
    virtual void getInfo(const std::shared_ptr<Cell>& cell) = 0;
    // Removes the bubble's buttons and text.
    virtual void clear() = 0;
};

} // namespace vaelgrim
