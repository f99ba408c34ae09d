#pragma once

#include "capital/CapitalScreen.h"
#include "platform/display/Easing.h"
#include "platform/display/ListenerHandle.h"
#include "world/rules/Calculations.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Cell;
class DisplayObject;
class TextField;
class Tween;
class asButton;

// The grail map screen under the hub's eighth card: the six grail-map fragments (the
// missing ones grey) and, with all six and the price at hand, the button that joins
// them into the grail map. The making turns the fragments into the seven cells around
// the grail; once the map exists the screen shows those cells.
class TGraal : public CapitalScreen {
public:
    static constexpr int kFirstFragment = Calculations::GrailMap_FirstFragment;
    static constexpr int kFragments = Calculations::GrailMap_Fragments;
    static constexpr int kGrailMap = 122;

    // One fragment tile, later one hexagon of the ring.
    struct MapPart {
        std::shared_ptr<DisplayObject> cell; // what is drawn now
        Point center;                        // the point it stays centred on
        std::shared_ptr<Cell> cl;            // the map's cell it turns into; none at the map's edge
        int SurfaceMainID = 0;
        int mode = 0; // 0 tile, 1 shrinking, 2 hexagon growing, 3 done
    };
    // A cell of the grail's ring as read: the map's cell and the surface it shows.
    struct RingCell {
        std::shared_ptr<Cell> cell;
        int SurfaceMainID = 0;
        bool centre = false;
    };

    TGraal(double _tab, Point _backButton);
    ~TGraal() override;
    std::string className() const override { return "TGraal"; }
    void free() override;

    // The fragments as tiles; the number the player has found.
    int getMapParts();
    static void setGrayScale(DisplayObject& tile);
    // The seven cells of the ring as hexagons, without the fragments.
    void drawFullMap();
    // Pays, writes the map and starts the animation; refused with a message when the
    // world has no grail.
    void onCreate();

    // The grail's cell and its ring (the centre first), from the database; empty
    // without a grail.
    static std::vector<RingCell> readRing();
    // A hexagon of the map cells' outline filled with a surface, box size cell x cell.
    static std::shared_ptr<Sprite> hexagon(int SurfaceMainID, double cell, bool cross);

    std::shared_ptr<TextField> description;
    std::shared_ptr<Sprite> mainMap;
    std::shared_ptr<asButton> createButton;
    std::vector<MapPart> mapParts;
    double scale = 1;             // fragment picture height / width
    std::shared_ptr<Cell> center; // the grail's cell
    int centerSurface = 0;
    Point min;                         // smallest x and y of the ring's cells
    std::shared_ptr<Sprite> centerHex; // the grail's own hexagon, once shown
    int found = 0;

private:
    void layoutDescription(const std::string& text);
    void addCreateButton();
    void centreMap();
    double cellSize() const;
    void OnMapChange(std::size_t i, double width);
    void OnMapFinish(std::size_t i);
    void showCentre();
    std::shared_ptr<Tween> run(std::function<void(double)> setter, EasingFunction easing, double from,
                               double to, double seconds, std::function<void()> done);

    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<ListenerHandle> listeners_;
    ListenerHandle click_;
    int finished_ = 0;
};

} // namespace vaelgrim
