/*
 * Paints a hexagonal cell into its own graphics and keeps that picture in step with its fog,
 * selection and icon. Surface, overlay, map object and building slots share one drawing, so the
 * order of calls decides what covers what. The status icon is a child sprite and the glow a
 * filter, so both change without a repaint of the layers. Pointer tests read a mask made from the
 * drawing and rebuilt when the revision changes.
 */
#include "world/Cell.h"

#include "platform/display/AlphaHitMask.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/GradientBevelFilter.h"
#include "shell/mainRoot.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/Map.h"

#include <string>

namespace vaelgrim {

namespace {

constexpr uint32_t kBaseFill = 0x333333;
constexpr uint32_t kIconRing = 0xC29F71;
constexpr uint32_t kIconFill = 0x61433E;
constexpr double kSlotCorner = 15; // not scaled

Matrix stretch(const BitmapData& picture, double x, double y, double w, double h) {
    // A picture 50 wide stretched to w = 100 gets a factor of 2. The division is unchecked, so
    // callers must first rule out pictures of zero width or height.
    return Matrix::translation(x, y) * Matrix::scaling(w / picture.width(), h / picture.height());
}

} // namespace

Cell::Cell(int c, int r, int s) : col(c), row(r), size(s) {
    // Clicks find the cell itself, never its icon.
    setMouseChildren(false);
    drawBase();
}

Cell::~Cell() = default;

std::vector<Point> Cell::hexagon() const {
    const double R = size / 2;
    const double k = angleSize;
    // For size 100, R is 50 and k * R is 22.5, so the slanted sides end at y = 22.5 and resume at
    // 77.5. That matches the field's row step of 0.775, which lets the rows interlock.
    return {{R, 0}, {2 * R, k * R}, {2 * R, 2 * R - k * R}, {R, 2 * R}, {0, 2 * R - k * R}, {0, k * R}};
}

void Cell::drawBase() {
    auto& g = graphics();
    g.lineStyle(1, 0x000000);
    g.beginFill(kBaseFill);
    g.drawPolygon(hexagon());
    g.endFill();
}

void Cell::setBitmap(const std::shared_ptr<BitmapData>& picture, int layer) {
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
    auto& g = graphics();
    if (layer == 0) g.lineStyle(1, 0x000000);
    else g.noLine();
    g.beginBitmapFill(picture, stretch(*picture, 0, 0, size, size), false, false);
    g.drawPolygon(hexagon());
    g.endFill();
    g.noLine();
}

void Cell::drawLayers() {
    const TextureGroup& surfaces = mainRoot::Textures["Surface"];
    if (fog_) {
        setBitmap(surfaces.picture("0"), 0);
        return;
    }
    setBitmap(surfaces.picture(std::to_string(SurfaceMainID)), 0);
    if (SurfaceSecondID != 0) setBitmap(surfaces.picture(std::to_string(SurfaceSecondID)), 1);
    if (MapObjectID != 0) {
        const TextureGroup& objects = mainRoot::Textures["MapObjects"];
        // Objects 4 and 5 have one picture for every surface. Any other is looked up by main
        // surface first: object 2 on surface 3 reads Cities, then 3, then 2.
        if (MapObjectID == 4 || MapObjectID == 5)
            setBitmap(objects.picture(std::to_string(MapObjectID)), 1);
        else
            setBitmap(objects["Cities"][std::to_string(SurfaceMainID)].picture(std::to_string(MapObjectID)), 1);
    }
}

void Cell::setFog(bool value) {
    // A cell already cleared through setFogFlag stops here, so it is neither written nor drawn;
    // its loader has to call drawLayers.
    if (value == fog_) return;
    fog_ = value;
    if (fog_) return; // never fogged again by the rules; only the flag follows
    // ID 0 means there is no row to update; the cell is still redrawn.
    if (ID != 0 && mainRoot::DBConnection.isOpen())
        mainRoot::DBConnection.execute("update Cells set Fog = 0 where ID = " + std::to_string(ID));
    // This also wipes building slots, which drawLayers does not paint; repaintIcons has to run
    // again to show them.
    graphics().clear();
    drawLayers();
}

void Cell::setSelected(int glow) {
    if (glow == selected_) return;
    selected_ = glow;
    if (glow != -1) {
        glowAngle_ = 225;
        applyGlow();
        if (map) map->selectedCells.push_back(sharedAs<Cell>());
        glowListener_ = addEventListener(Event::ENTER_FRAME, [this](Event&) { onFrame(); });
        return;
    }
    glowListener_.cancel();
    setFilters({});
    if (!map) return;
    for (auto& entry : map->selectedCells)
        if (entry.get() == this) {
            // The entry is nulled, not erased, so the other entries keep their positions and
            // readers of the list must skip nulls.
            entry.reset();
            break;
        }
}

void Cell::applyGlow() {
    const auto c = static_cast<uint32_t>(selected_);
    std::vector<GradientStop> stops{{c, 1, 80}, {c, 0.1, 160}, {c, 0.5, 255}};
    auto bevel = std::make_shared<GradientBevelFilter>(5 * mainRoot::gScale, glowAngle_, std::move(stops), 50, 50,
                                                       1, 3, BevelType::Inner);
    setFilters({bevel});
}

void Cell::onFrame() {
    // Six degrees a frame make a full turn in 60 frames; from 357 the next angle is 363, wrapped
    // to 3.
    glowAngle_ += 6;
    if (glowAngle_ >= 360) glowAngle_ -= 360;
    if (filters().size() == 1)
        if (auto bevel = std::dynamic_pointer_cast<GradientBevelFilter>(filters().front())) {
            // A clone is turned and set anew, so the bevel already in the filter list is not
            // altered in place.
            auto turned = std::static_pointer_cast<GradientBevelFilter>(bevel->clone());
            turned->setAngle(glowAngle_);
            setFilters({turned});
            return;
        }
    // Reached when the list no longer holds just one bevel; the glow then replaces whatever
    // filters are there.
    applyGlow();
}

void Cell::setIcon(const std::shared_ptr<BitmapData>& picture) {
    if (!picture) {
        if (icon_) {
            removeChild(icon_.get());
            icon_.reset();
        }
        return;
    }
    const double d = size / 4;
    if (!icon_) {
        icon_ = std::make_shared<Sprite>();
        // Centres the icon: for size 100 the diameter is 25 and x is 37.5.
        icon_->setX(size / 2 - d / 2);
        icon_->setY(8);
        addChild(icon_);
    }
    auto& g = icon_->graphics();
    // The sprite is reused, so the former picture must go before the new one is drawn.
    g.clear();
    const double ring = 2 * mainRoot::gScale;
    g.lineStyle(ring, kIconRing);
    g.beginFill(kIconFill, 0.7);
    g.drawCircle(d / 2, d / 2, d / 2);
    g.endFill();
    if (picture->width() > 0 && picture->height() > 0) {
        g.lineStyle(ring, kIconRing);
        g.beginBitmapFill(picture, stretch(*picture, 0, 0, d, d), false, true);
        g.drawCircle(d / 2, d / 2, d / 2);
        g.endFill();
    }
}

void Cell::repaintIcons() {
    if (!map || !map->userCity || !map->field) return;
    // Slots are painted over the present drawing without clearing it, so this has to follow
    // drawLayers, which would otherwise cover them.
    if (SurfaceMainID != map->userCity->SurfaceID) return;
    const Field::IconPoint& layout = map->field->iconPoint;
    // Keeps the index into points valid; a count outside 1 to 3 paints no slots.
    if (TotalBuildings < 1 || TotalBuildings > 3 || TotalBuildings >= int(layout.points.size())) return;
    const double a = layout.size;
    const auto& slots = layout.points[TotalBuildings];
    const TextureGroup& pictures = mainRoot::Textures["Buildings"];
    auto& g = graphics();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Point p = slots[i];
        g.lineStyle(1, mainRoot::style.red);
        g.beginFill(mainRoot::style.thirdColor, 0.7);
        g.drawRoundRect(p.x, p.y, a, a, kSlotCorner);
        g.endFill();
        // Slots beyond the built ones stay empty frames: with three slots and one building, only
        // the first gets a picture.
        if (i >= buildings.size()) continue;
        const auto& picture = pictures.picture(std::to_string(buildings[i].BuildingsID));
        if (!picture || picture->width() <= 0 || picture->height() <= 0) continue;
        g.lineStyle(1, mainRoot::style.red);
        g.beginBitmapFill(picture, stretch(*picture, p.x, p.y, a, a), false, true);
        g.drawRoundRect(p.x, p.y, a, a, kSlotCorner);
        g.endFill();
    }
    g.noLine();
}

bool Cell::hitTestContent(const Point& local) const {
    // Only the few cells whose square holds the point need their mask.
    if (local.x < 0 || local.y < 0 || local.x >= size || local.y >= size) return false;
    // Built on the first hit inside the square and reused until the drawing's revision differs
    // from the mask's.
    if (!hitMask_ || hitMask_->revision() != revision()) hitMask_ = std::make_unique<AlphaHitMask>(*this);
    return hitMask_->hit(local, 128);
}

} // namespace vaelgrim
