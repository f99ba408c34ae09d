#pragma once

#include "platform/core/Record.h"
#include "platform/display/Geometry.h"
#include "platform/display/ListenerHandle.h"

#include <memory>
#include <vector>

namespace vaelgrim {

class Cell;
class Event;
class Map;
class Sprite;
struct SquadMarker;

// The heads-up display's squad overlay: a hexagonal marker per squad with power,
// coloured by its goal, the route arrows of squads on the road and the colour legend.
// An idle squad's marker can be dragged onto a cell, which opens the order menu.
class SquadOverlay {
public:
    explicit SquadOverlay(Map& map);
    ~SquadOverlay();
    SquadOverlay(const SquadOverlay&) = delete;
    SquadOverlay& operator=(const SquadOverlay&) = delete;

    // The overlay of the map's heads-up display, or null.
    static SquadOverlay* of(Map& map);
    // The colour and legend key of a goal (none: idle).
    static std::uint32_t goalColor(const Value& goal);

    // The card "ShowSquads" switched it on or off.
    void show(bool on);
    bool shown() const { return shown_; }
    // A new marker for a row, or (sp given) the marker repainted after an order.
    void drawSquad(const std::shared_ptr<Sprite>& sp, const Record& data);
    void removeSquadEvents(const std::shared_ptr<Sprite>& sp);
    // The markers, route arrows and legend gone.
    void clear();
    // A route arrow from a to b on the field.
    std::shared_ptr<Sprite> DrawArrow(const Point& a, const Point& b, double w, std::uint32_t c);

    std::vector<std::shared_ptr<SquadMarker>> squads;
    std::vector<std::shared_ptr<Sprite>> arrows;
    std::shared_ptr<Sprite> legend;

    // The marker of a display object (the marker or one of its children), or null.
    std::shared_ptr<SquadMarker> markerOf(const Sprite* sp) const;

    // The drag handlers (public for the headless tests).
    void onSquadStartDrag(SquadMarker& m);
    void onSquadDragMove(SquadMarker& m);
    void onSquadEndDrag(SquadMarker& m);
    void onSquadClick(SquadMarker& m);

private:
    void paint(Sprite& sp, std::uint32_t c) const;
    void addArrow(const SquadMarker& m, std::uint32_t c);
    void createColorInfo();
    void addDragEvents(const std::shared_ptr<SquadMarker>& m);

    Map& map_;
    bool shown_ = false;
    Point dragStart_;
};

} // namespace vaelgrim
