#pragma once

#include "platform/core/Record.h"
#include "platform/display/Sprite.h"
#include "world/interfaces/ISquadInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Map;
class TScrollPanelEx;
class TextField;

// The squad bubble beside a squad marker: the details of the one squad on a cell, or
// a list of the squads there (weakest first) to choose from. Lives on the map's field.
class TSquadInfo : public Sprite, public ISquadInfo {
public:
    explicit TSquadInfo(Map& map);
    ~TSquadInfo() override;
    std::string className() const override { return "TSquadInfo"; }

    std::shared_ptr<TextField> caption, labels, values;
    std::vector<Record> rows;
    std::shared_ptr<TScrollPanelEx> scroll;

    // The squads standing on a cell, beside a marker.
    void showData(int cellID, const DisplayObject& marker);
    void showInfo(const Record& row);
    void onSelectSquad(std::size_t index);
    void hide() override;

private:
    void showAllSquads();
    void place();
    Map& map_;
    double markerX_ = 0, markerY_ = 0;
};

} // namespace vaelgrim
