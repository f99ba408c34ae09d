/*
 * Lays a view over the whole stage that shows the surfaces around a searched cell and, in the
 * lower right corner, those around the cell of a treasure row without an object. The constructor
 * moves the camera, then drawRings puts tiles on the map's field and drawCorner puts a scaled
 * group into the view itself. One click closes it: onClick takes the tiles off the field one by
 * one, because removing the view would leave them there, and makes the main panel and cell info
 * visible.
 */
#include "mapscreen/TFindingGrail.h"

#include "platform/core/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/interfaces/ICellInfo.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"

#include <algorithm>

namespace vaelgrim {

namespace {

SQLConnection& db() { return mainRoot::DBConnection; }

// A null panel and one that is no display object both give null, so callers test the result.
std::shared_ptr<DisplayObject> displayOf(const std::shared_ptr<ICellInfo>& p) {
    return std::dynamic_pointer_cast<DisplayObject>(p);
}

} // namespace

std::shared_ptr<TFindingGrail> TFindingGrail::open(const std::shared_ptr<Cell>& cell) {
    auto view = std::make_shared<TFindingGrail>(cell);
    // Without a stage the view is still built and returned, but not displayed.
    if (mainRoot::_stage) mainRoot::_stage->addChild(view);
    return view;
}

std::shared_ptr<Sprite> TFindingGrail::makeTile(int surfaceID, double size) {
    auto tile = std::make_shared<Sprite>();
    tile->setName("Surface" + std::to_string(surfaceID));
    tile->setMouseEnabled(false);
    // The slanted edges take up 0.45 of half the tile: a size of 128 gives r 64 and a 28.8.
    const double r = size / 2, a = 0.45 * r;
    Graphics& g = tile->graphics();
    g.lineStyle(1, 0x000000);
    const auto& picture = mainRoot::Textures["Surface"].picture(std::to_string(surfaceID));
    if (picture && picture->width() > 0 && picture->height() > 0)
        g.beginBitmapFill(picture, Matrix::scaling(size / picture->width(), size / picture->height()), false, true);
    else
        g.beginFill(0x333333);
    g.drawPolygon({{r, 0}, {2 * r, a}, {2 * r, 2 * r - a}, {r, 2 * r}, {0, 2 * r - a}, {0, a}});
    g.endFill();
    return tile;
}

TFindingGrail::TFindingGrail(std::shared_ptr<Cell> searched) : cell(std::move(searched)) {
    setName("FindingGrail");
    Stage* stage = mainRoot::_stage;
    const double sw = stage ? stage->stageWidth() : 1280, sh = stage ? stage->stageHeight() : 720;
    // 1. A clear layer over the stage takes every click.
    graphics().beginFill(0x000000, 0);
    graphics().drawRect(0, 0, sw, sh);
    graphics().endFill();
    Map* map = mainRoot::map.get();
    // Both drawing methods use the map without a test of their own and drawRings reads the cell's
    // ID, so neither may run without them.
    if (!map || !cell) return;
    // 2. The searched cell in the middle.
    map->setCamera(cell);
    drawRings();
    drawCorner();
    click_ = addEventListener(MouseEvent::CLICK, [this](Event& e) { onClick(e); });
}

TFindingGrail::~TFindingGrail() = default;

void TFindingGrail::drawRings() {
    Map* map = mainRoot::map.get();
    if (!map->field) return;
    const double size = map->field->cellSize;
    // 3. Every cell of the rings around the cells of the searched cell's ring.
    const std::string sql =
        "select n.nCol nCol, n.nRow nRow, coalesce(c.PrevSurfaceMainID, c.SurfaceMainID) Surface from selectNearestCell n "
        "join Cells c on c.ID = n.nID where n.CenterID in (select nID from selectNearestCell where CenterID = @ID)";
    // The inner select yields the cells near the searched one, the outer the cells near each of
    // those. A cell near several of them can come back several times; tiles keeps every copy, so
    // all are removed later. Where PrevSurfaceMainID is set, that surface is drawn instead of the
    // present one.
    for (const Record& row : db().execute(sql, Record{{"ID", cell->ID}}).rows()) {
        auto at = map->field->cellAt(row["nCol"].asInt32(), row["nRow"].asInt32());
        if (!at) continue;
        auto tile = makeTile(row["Surface"].asInt32(), size);
        // A cell may differ in size from the tile, so the tile is centred on it: a cell of 140 and
        // a tile of 128 give a shift of 6.
        tile->setX(at->x() + (at->size - size) / 2);
        tile->setY(at->y() + (at->size - size) / 2);
        // The tile belongs to the field and not to this view, as its position is in the field's
        // coordinates.
        map->field->addChild(tile);
        tiles.push_back(tile);
    }
}

void TFindingGrail::drawCorner() {
    Map* map = mainRoot::map.get();
    Stage* stage = mainRoot::_stage;
    if (!map->field || !stage) return;
    const Value grail = db().scalar("select CellID from Map_Treasures where ObjectID is null");
    if (grail.isNull()) return; // dug up: only the rings
    const double size = map->field->cellSize;
    const std::string sql =
        "select n.nCol nCol, n.nRow nRow, coalesce(c.PrevSurfaceMainID, n.nSurfaceMainID) Surface from selectNearestCell n "
        "join Cells c on c.ID = n.nID where n.CenterID = @ID order by n.nRow, n.nCol";
    struct Placed {
        std::shared_ptr<Sprite> tile;
        double x, y;
    };
    std::vector<Placed> group;
    for (const Record& row : db().execute(sql, Record{{"ID", grail.asInt()}}).rows()) {
        auto at = map->field->cellAt(row["nCol"].asInt32(), row["nRow"].asInt32());
        if (!at) continue;
        group.push_back({makeTile(row["Surface"].asInt32(), size), at->x(), at->y()});
        minX_ = std::min(minX_, at->x());
        minY_ = std::min(minY_, at->y());
    }
    // An empty group would leave w and h at 0, and both are divisors in the scaling below.
    if (group.empty()) return;
    // 5. A black, rimmed ground under the group, all squeezed into a square.
    corner = std::make_shared<Sprite>();
    corner->setName("grailCorner");
    auto tilesLayer = std::make_shared<Sprite>();
    double w = 0, h = 0;
    for (auto& p : group) {
        // Subtracting the smallest x and y moves the group to the origin. Tiles of 128 at x 640,
        // 704 and 768 land on 0, 64 and 128, and w becomes 256.
        p.tile->setX(p.x - minX_);
        p.tile->setY(p.y - minY_);
        w = std::max(w, p.tile->x() + size);
        h = std::max(h, p.tile->y() + size);
        tilesLayer->addChild(p.tile);
        cornerTiles.push_back(p.tile);
    }
    corner->graphics().lineStyle(map->borderWidth, mainRoot::style.thirdColor);
    corner->graphics().beginFill(0x000000);
    corner->graphics().drawRect(0, 0, w, h);
    corner->graphics().endFill();
    corner->addChild(tilesLayer);
    const double side = 0.2 * stage->stageHeight();
    // Width and height are scaled apart, so the group fills a square whatever its shape. On a
    // stage 720 high the side is 144, and a group 384 wide is scaled by 0.375 across.
    corner->setScaleX(side / w);
    corner->setScaleY(side / h);
    corner->setX(stage->stageWidth() - side);
    corner->setY(stage->stageHeight() - side);
    addChild(corner);

    // 6. Its caption strip above it.
    cornerCaption = std::make_shared<TextField>();
    cornerCaption->setName("grailCaption");
    cornerCaption->setSelectable(false);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.align = TextAlign::Center;
    cornerCaption->setDefaultTextFormat(look);
    cornerCaption->setBackground(true);
    cornerCaption->setBackgroundColor(mainRoot::style.thirdColor);
    cornerCaption->setText(lang("SkillCards", "SC4", "Title"));
    cornerCaption->setWidth(side);
    // The text height does not include the field's gutter, so it is added once for the top and
    // once for the bottom.
    cornerCaption->setHeight(cornerCaption->textHeight() + 2 * TextField::kGutter);
    cornerCaption->setX(corner->x());
    cornerCaption->setY(corner->y() - cornerCaption->height());
    addChild(cornerCaption);
}

void TFindingGrail::onClick(Event&) {
    // Taking the view off its parent may drop its last other owner, so this pointer keeps it alive
    // until the handler returns.
    auto keep = shared();
    // The listener goes first, so a further click cannot run the closing twice.
    click_.cancel();
    if (cornerCaption) removeChild(cornerCaption.get());
    if (corner) removeChild(corner.get());
    for (auto& tile : tiles)
        if (tile->parent()) tile->parent()->removeChild(tile.get());
    tiles.clear();
    if (parent()) parent()->removeChild(this);
    if (Map* map = mainRoot::map.get()) {
        // Panel and bubble are made visible whatever their state was before the view opened.
        if (auto panel = std::dynamic_pointer_cast<DisplayObject>(map->mainPanels)) panel->setVisible(true);
        if (auto bubble = displayOf(map->cellinfo)) bubble->setVisible(true);
    }
}

} // namespace vaelgrim
