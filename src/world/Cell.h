#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"
#include "world/records/CellBuilding.h"

#include <memory>
#include <vector>

namespace vaelgrim {

class AlphaHitMask;
class BitmapData;
class Map;

// One pointy-top hexagonal cell of the map: it shows a Cells row (surface, overlay,
// map object or fog, building slots, a status icon, the selection glow) and keeps the
// row's values, which the rules read and change. Apart from the fog and the selection
// every field is a plain value: whoever changes a surface or an object redraws the
// cell and writes the row.
class Cell : public Sprite {
public:
    Cell(int col, int row, int size);
    ~Cell() override;
    std::string className() const override { return "Cell"; }

    int col = 0;
    int row = 0;
    double size = 0;
    double angleSize = 0.45;
    int color = 0;      // the surface's colour on the minimap and in cell animations
    bool decor = true;  // border cell: never selected, skipped by the rules
    int ID = 0;
    Map* map = nullptr; // none in the generator's scratch field
    int SurfaceMainID = 0;
    int SurfaceSecondID = 0;
    int Exploration = 0;
    int Explored = 0;
    int MapObjectID = 0;
    int MapQualityID = 0;
    int MapObjectType = 0;
    bool inExplor = false; // a squad explores the cell or is on its way to scout it
    int TotalBuildings = 0;
    std::vector<CellBuilding> buildings;
    int BuildingsID = 0;
    bool Excavated = false;
    bool isGraal = false;

    // Fog: setting false reveals the cell once (writes Fog 0 and redraws); a cell is
    // never fogged again.
    bool fog() const { return fog_; }
    void setFog(bool value);
    // Sets the flag as loaded, without drawing or writing.
    void setFogFlag(bool value) { fog_ = value; }

    // Selection colour, -1 for none. A colour glows (a turning gradient bevel) and
    // enters the map's selectedCells; -1 ends the glow and nulls the cell's first entry.
    int selected() const { return selected_; }
    void setSelected(int color);

    // Stretches the picture over the hexagon: layer 0 with a black outline (covers what
    // was drawn), any other layer as 1, without outline. A null picture draws nothing.
    void setBitmap(const std::shared_ptr<BitmapData>& picture, int layer);
    // Shows, replaces or (null) removes the round status icon.
    void setIcon(const std::shared_ptr<BitmapData>& picture);
    const std::shared_ptr<Sprite>& icon() const { return icon_; }
    // The building slots of a cell of the player's land.
    void repaintIcons();

    int explrationRemains() const { return Exploration - Explored; }

    // The hexagon's corners in the cell's own coordinates.
    std::vector<Point> hexagon() const;
    // Drawing from the cell's Cells values: the surface, the overlay and the map
    // object's picture (or the fog alone while fogged).
    void drawLayers();

    // Pointer hits only where the cell's own drawing is at least half opaque.
    bool hitTestContent(const Point& local) const override;

private:
    void drawBase();
    void onFrame();
    void applyGlow();

    bool fog_ = true;
    int selected_ = -1;
    double glowAngle_ = 225;
    ListenerHandle glowListener_;
    std::shared_ptr<Sprite> icon_;
    mutable std::unique_ptr<AlphaHitMask> hitMask_;
};

} // namespace vaelgrim
