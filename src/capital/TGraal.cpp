/*
 * Shows the grail map in one of two states. The constructor picks between the finished map, drawn
 * as hexagons from the cells around the grail, and the fragment tiles, grey where the city lacks
 * one. With the fragments complete and enough of resource 7, a button leads to onCreate, which
 * pays inside a transaction and then lets tweens turn tiles into hexagons. The tweens address
 * tiles by their index in mapParts, so that vector must keep its size and order while they run.
 */
#include "capital/TGraal.h"

#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/core/Text.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/MessageBox.h"
#include "shell/TAd_1.h"
#include "shell/TextBlock.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/THero.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

constexpr double kAngle = 0.45; // where the map cell's slanted edges meet its sides

void replaceFirst(std::string& text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

// Keeps a drawn object of box size `box` at `width` wide (height = width x aspect),
// centred on `centre`.
void sizeAbout(DisplayObject& o, const Point& centre, double width, double box, double aspect) {
    // The back easing overshoots, so a shrink to 0 passes through negative widths, which would
    // turn the object over.
    width = std::max(0.0, width);
    // With box 64, width 32 and aspect 1.5 the scale is 0.5 and the corner lies 16 left of and 24
    // above the centre, so the object resizes about its middle.
    const double s = box > 0 ? width / box : 0;
    o.setScaleX(s);
    o.setScaleY(s);
    o.setX(centre.x - width / 2);
    o.setY(centre.y - width * aspect / 2);
}

EasingFunction backOut() {
    return Easing::Back::easeOut(Easing::Back::defaultOvershoot);
}

} // namespace

TGraal::TGraal(double _tab, Point _backButton) {
    tab = _tab;
    backButton = _backButton;
    setName("Graal");
    if (mainRoot::ad) mainRoot::ad->setVisibility(false);

    mainMap = std::make_shared<Sprite>();
    mainMap->setName("mainMap");
    mainMap->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 20, 20, 3)});
    addChild(mainMap);

    const bool hasMap = mainRoot::map && mainRoot::map->hero && mainRoot::map->hero->hasGrailMap;
    if (hasMap) {
        // Must run before the text is chosen, which depends on whether any hexagon was added.
        drawFullMap();
        // Once dug up the grail has no row and no ring left: the map shows nothing.
        layoutDescription(lang("CapitalCraft", mainMap->numChildren() > 0 ? "grailMapMade" : "grailDugUp"));
    } else {
        std::string text = lang("Messages", "Message41");
        found = getMapParts();
        replaceFirst(text, "%Found", std::to_string(found) + "/" + std::to_string(kFragments));
        replaceFirst(text, "%Cost", std::to_string(Calculations::Map_Creattion_Cost));
        layoutDescription(text);
        const ResourceCardData* res7 =
            mainRoot::map && mainRoot::map->mainPanels ? mainRoot::map->mainPanels->resourceCard(7) : nullptr;
        if (found == kFragments && res7 && res7->Current >= Calculations::Map_Creattion_Cost)
            addCreateButton();
    }
    // Comes last because the position depends on the width of what was added to mainMap.
    centreMap();
}

TGraal::~TGraal() {
    // Running tweens call back into this object, so they must be stopped before its members go.
    for (auto& t : tweens_)
        t->stop();
}

void TGraal::free() {
    if (mainRoot::ad) mainRoot::ad->setVisibility(true);
}

double TGraal::cellSize() const {
    if (mainRoot::map && mainRoot::map->field) return mainRoot::map->field->cellSize;
    return std::round(128 * mainRoot::gScale);
}

void TGraal::layoutDescription(const std::string& text) {
    std::string shown = text;
    replaceAll(shown, "%n", "\n");
    if (!description) {
        description = makeTextBlock("description");
        description->setX(backButton.x + tab);
        description->setY(tab);
        description->setWidth(std::max(0.0, stageW() - tab - description->x()));
        description->setHeight(std::max(0.0, backButton.y - tab));
        addChild(description);
    }
    description->setText(shown);
}

void TGraal::centreMap() {
    // Subtracting the left bound allows for content that does not start at x = 0: 300 wide from
    // -10 on a stage of 500 gives 100 + 10 = 110.
    mainMap->setX((stageW() - mainMap->width()) / 2 - mainMap->getBounds(mainMap.get()).x);
    mainMap->setY(backButton.y + 2 * tab);
}

// ------------------------------------------------------------------ fragments

int TGraal::getMapParts() {
    // The city test sits in the join, not in the where clause, so a fragment the city lacks still
    // yields a row, with Held 0, and gets its grey tile.
    const SQLResult rows =
        mainRoot::DBConnection.execute("select r.ID ID, count(o.ID) Held from Ref_Objects r "
                                       "left join City_Objects o on o.ObjectID = r.ID and o.CityID = @City "
                                       "where r.ID between @First and @Last group by r.ID order by r.ID",
                                       Record()
                                           .set("@City", userCityID())
                                           .set("@First", kFirstFragment)
                                           .set("@Last", kFirstFragment + kFragments - 1));
    const double w = stageW() * 0.33 * 0.33;
    const auto& first = mainRoot::Textures.find("Objects", std::to_string(kFirstFragment));
    scale = first && first->width() > 0 ? double(first->height()) / first->width() : 1;
    const double h = w * scale;
    const double bw = borderWidth();

    int count = 0;
    mapParts.clear();
    int i = 0;
    for (const Record& r : rows.rows()) {
        // Several copies of one fragment count once, so count can reach kFragments only with one
        // of each kind.
        const bool have = r["Held"].asInt() > 0;
        if (have) ++count;
        const auto& picture = mainRoot::Textures.find("Objects", r["ID"].asString());
        auto tile = std::make_shared<Bitmap>(
            picture ? picture : BitmapData::create(64, int(64 * scale), 0xFF404040), true);
        tile->setName(std::to_string(i));
        if (!have) setGrayScale(*tile);
        MapPart part;
        part.cell = tile;
        // Three tiles to a row, numbered from the left: i = 4 is column 1, row 1, centred at 1.5 w
        // and 1.5 h, the latter less three border widths.
        part.center = {w * (i % 3) + w / 2, h * (i / 3) - 3 * bw + h / 2};
        sizeAbout(*tile, part.center, w, tile->bitmapData()->width(), scale);
        mainMap->addChild(tile);
        mapParts.push_back(part);
        ++i;
    }
    return count;
}

void TGraal::setGrayScale(DisplayObject& tile) {
    tile.setFilters({std::make_shared<ColorMatrixFilter>(ColorMatrixFilter::grey(0.2225, 0.7169, 0.0606))});
}

void TGraal::addCreateButton() {
    const double g = mainRoot::gScale;
    createButton = std::make_shared<asButton>();
    createButton->setName("createButton");
    mainRoot::ButtonSkin(*createButton);
    createButton->setFontName(mainRoot::GlobalTextFormat.font.value_or("Moyenage"));
    createButton->setFontSize(26 * g);
    createButton->setWidth(0.6 * stageW());
    createButton->setHeight(80 * g);
    createButton->setCaption(lang("Titles", "Title13"));
    createButton->setFontColor(0x000000);
    createButton->setBackgroundColor(mainRoot::style.green);
    createButton->setFocusedBackgroundColor(mainRoot::style.green);
    createButton->setFocusedFontColor(0x000000);
    createButton->setX(0.165 * stageW());
    createButton->setY(stageH() - 80 * g);
    click_ = createButton->addEventListener(MouseEvent::CLICK, [this](Event&) { onCreate(); });
    addChild(createButton);
}

// ------------------------------------------------------------------ the ring

std::vector<TGraal::RingCell> TGraal::readRing() {
    std::vector<RingCell> out;
    Map* map = mainRoot::map.get();
    // The grail is the treasure row with a cell but no ObjectID; without one the ring is empty,
    // which both callers check.
    const Value grail = mainRoot::DBConnection.scalar(
        "select CellID from Map_Treasures where ObjectID is null and CellID is not null order by ID limit 1");
    if (grail.isNull()) return out;
    const std::int64_t grailID = grail.asInt();
    const SQLResult rows = mainRoot::DBConnection.execute(
        "select n.nID nID, n.nCol nCol, n.nRow nRow, coalesce(c.PrevSurfaceMainID, c.SurfaceMainID) Surface "
        "from selectNearestCell n join Cells c on c.ID = n.nID where n.CenterID = @Cell",
        Record().set("@Cell", grailID));
    for (const Record& r : rows.rows()) {
        RingCell rc;
        rc.centre = r["nID"].asInt() == grailID;
        rc.SurfaceMainID = r["Surface"].asInt32();
        if (map && map->field) rc.cell = map->field->cellAt(int(r["nCol"].asInt()), int(r["nRow"].asInt()));
        if (!rc.cell) continue; // a ring cell beyond the drawn field
        // Putting the grail's cell first lets callers use front() as the centre and take the rest
        // as its neighbours. What is returned is either empty or begins with the centre, and its
        // cell pointers are not null.
        if (rc.centre)
            out.insert(out.begin(), rc);
        else
            out.push_back(rc);
    }
    if (!out.empty() && !out.front().centre) out.clear(); // the grail's own cell is not on the field
    return out;
}

std::shared_ptr<Sprite> TGraal::hexagon(int SurfaceMainID, double cell, bool cross) {
    auto hex = std::make_shared<Sprite>();
    const double r = cell / 2;
    // For a cell of 100, r is 50 and the slanted edges meet the sides at y = 22.5 and 77.5.
    const std::vector<Point> outline = {{r, 0},     {2 * r, kAngle * r},     {2 * r, 2 * r - kAngle * r},
                                        {r, 2 * r}, {0, 2 * r - kAngle * r}, {0, kAngle * r}};
    Graphics& g = hex->graphics();
    g.lineStyle(1, 0x000000);
    if (const auto& picture = mainRoot::Textures.find("Surface", std::to_string(SurfaceMainID)))
        g.beginBitmapFill(picture, Matrix::scaling(cell / picture->width(), cell / picture->height()), false,
                          true);
    else
        g.beginFill(0x404040);
    g.drawPolygon(outline);
    g.endFill();
    if (cross) {
        // The strokes stop 2 * lw short of the sides: with cell 100 and lw 4 they run between x =
        // 8 and x = 92.
        const double lw = 2 * borderWidth();
        g.lineStyle(lw, mainRoot::style.red);
        g.moveTo(2 * r - 2 * lw, kAngle * r);
        g.lineTo(2 * lw, 2 * r - kAngle * r);
        g.moveTo(2 * lw, kAngle * r);
        g.lineTo(2 * r - 2 * lw, 2 * r - kAngle * r);
    }
    return hex;
}

void TGraal::drawFullMap() {
    mainMap->removeChildren();
    mapParts.clear();
    const auto ring = readRing();
    if (ring.empty()) return;
    const double cs = cellSize();
    // Field positions become positions in mainMap by subtracting the smallest x and y, so the
    // leftmost cell lands at x = 0 and the topmost at y = 0 wherever the grail lies.
    double mx = ring.front().cell->x(), my = ring.front().cell->y();
    for (const RingCell& rc : ring) {
        mx = std::min(mx, rc.cell->x());
        my = std::min(my, rc.cell->y());
    }
    min = {mx, my};
    for (const RingCell& rc : ring) {
        auto hex = hexagon(rc.SurfaceMainID, cs, false);
        hex->setName(rc.centre ? "center" : "hex" + std::to_string(mapParts.size()));
        hex->setX(rc.cell->x() - mx);
        hex->setY(rc.cell->y() - my);
        mainMap->addChild(hex);
        if (rc.centre) {
            center = rc.cell;
            centerSurface = rc.SurfaceMainID;
            centerHex = hex;
        } else {
            MapPart part;
            part.cell = hex;
            part.cl = rc.cell;
            part.SurfaceMainID = rc.SurfaceMainID;
            part.center = {hex->x() + cs / 2, hex->y() + cs / 2};
            part.mode = 3;
            mapParts.push_back(part);
        }
    }
}

// ------------------------------------------------------------------ making the map

void TGraal::onCreate() {
    Map* map = mainRoot::map.get();
    if (!map) return;
    const auto ring = readRing();
    if (ring.empty()) {
        // Without a grail there is nothing to map: keep the fragments and the price.
        Log::warning("grail map: the world has no grail");
        if (mainRoot::_stage) {
            auto box =
                std::make_shared<MessageBox>(0, lang("CapitalCraft", "noGrail"), lang("Titles", "Title6"));
            box->setName("Alert");
            mainRoot::_stage->addChild(box);
        }
        return;
    }

    SQLConnection& db = mainRoot::DBConnection;
    {
        // The payment, the fragments and the map are one change of the game.
        SQLTransaction tx(db);
        if (!tx.ok()) return;
        if (!db.execute("delete from City_Objects where ObjectID between @First and @Last",
                        Record().set("@First", kFirstFragment).set("@Last", kFirstFragment + kFragments - 1))
                 .ok)
            return;
        if (!db.execute("insert into City_Objects (ObjectID) values (@Map)", Record().set("@Map", kGrailMap))
                 .ok)
            return;
        // Resources are touched after both statements have succeeded, so a failure there leaves
        // them alone.
        map->incResources({{4, 7, -Calculations::Map_Creattion_Cost}});
        if (!tx.commit().ok) {
            if (map->mainPanels) map->mainPanels->updateTitles();
            return;
        }
    }
    // From here the map exists, so the button must not start a second payment.
    click_.cancel();
    if (createButton) removeChild(createButton.get());
    createButton.reset();

    center = ring.front().cell;
    centerSurface = ring.front().SurfaceMainID;
    double mx = center->x(), my = center->y();
    // ring[0] is the centre, so ring[i] belongs to tile i - 1. If the ring is shorter than the
    // tiles, as with 7 cells and 9 tiles, tiles 6 to 8 keep an empty cl and vanish later.
    for (std::size_t i = 1; i < ring.size() && i - 1 < mapParts.size(); ++i) {
        mapParts[i - 1].cl = ring[i].cell;
        mapParts[i - 1].SurfaceMainID = ring[i].SurfaceMainID;
        mx = std::min(mx, ring[i].cell->x());
        my = std::min(my, ring[i].cell->y());
    }
    // OnMapFinish and showCentre subtract min to place hexagons, so it has to be ready before the
    // tweens start.
    min = {mx, my};
    // The next time the screen opens, this flag makes the constructor draw the finished map.
    if (map->hero) map->hero->hasGrailMap = true;
    layoutDescription(lang("CapitalCraft", "grailMapMade"));

    // Each tile shrinks away, later ones longer, and comes back as its cell.
    finished_ = 0;
    for (std::size_t i = 0; i < mapParts.size(); ++i) {
        // mode drives the two callbacks: 1 is a tile shrinking, 2 a hexagon growing, 3 done.
        // Durations step by 0.8, so tiles 0, 1 and 2 take 0.2, 1.0 and 1.8 seconds.
        mapParts[i].mode = 1;
        const double w = mapParts[i].cell->width();
        // The callbacks get the index, not the sprite, because part.cell changes from tile to
        // hexagon midway.
        run([this, i](double v) { OnMapChange(i, v); }, backOut(), w, 0, 0.2 + 0.8 * double(i),
            [this, i] { OnMapFinish(i); });
    }
}

std::shared_ptr<Tween> TGraal::run(std::function<void(double)> setter, EasingFunction easing, double from,
                                   double to, double seconds, std::function<void()> done) {
    // The getter and the setter share this value, so the tween reads back what it last wrote,
    // whichever property the setter really changes.
    auto value = std::make_shared<double>(from);
    auto tween = Tween::create(
        mainMap, [value] { return *value; },
        [value, setter = std::move(setter)](double v) {
            *value = v;
            setter(v);
        },
        std::move(easing), from, to, seconds);
    if (done)
        listeners_.push_back(tween->addEventListener(TweenEvent::MOTION_FINISH, [done](Event&) { done(); }));
    tweens_.push_back(tween);
    tween->start();
    return tween;
}

void TGraal::OnMapChange(std::size_t i, double width) {
    MapPart& part = mapParts[i];
    if (!part.cell) return;
    // A tile's unscaled width is that of its picture and its height follows scale; a hexagon is a
    // square box of cellSize.
    if (part.mode == 1) {
        const auto* tile = dynamic_cast<Bitmap*>(part.cell.get());
        const double box = tile && tile->bitmapData() ? tile->bitmapData()->width() : 1;
        sizeAbout(*part.cell, part.center, width, box, scale);
    } else {
        sizeAbout(*part.cell, part.center, width, cellSize(), 1);
    }
}

// Ends one phase of one tile. After mode 1 the tile is swapped for a hexagon of width 0, and a
// second tween brings this method back in mode 2, which goes straight to the count. A tile without
// a cell is counted right after its first phase, so each tile adds one to finished_.
void TGraal::OnMapFinish(std::size_t i) {
    MapPart& part = mapParts[i];
    if (part.mode == 1) {
        mainMap->removeChild(part.cell.get());
        part.cell.reset();
        if (part.cl) {
            const double cs = cellSize(), r = cs / 2;
            auto hex = hexagon(part.SurfaceMainID, cs, false);
            hex->setName("hex" + std::to_string(i));
            part.cell = hex;
            // The hexagon grows at its place in the ring, not where the tile was: with cells of
            // 128, x = 640 and min.x = 512 give a centre at 192.
            part.center = {part.cl->x() - min.x + r, part.cl->y() - min.y + r};
            part.mode = 2;
            sizeAbout(*hex, part.center, 0, cs, 1);
            mainMap->addChild(hex);
            run([this, i](double v) { OnMapChange(i, v); }, backOut(), 0, cs, 0.2,
                [this, i] { OnMapFinish(i); });
            return;
        }
        // A tile without a cell (the grail lies at the map's edge) stays gone.
    }
    part.mode = 3;
    // Once the last tile is done, an empty tween serves as a pause of 0.2 seconds before the
    // centre appears.
    if (++finished_ == static_cast<int>(mapParts.size()))
        run([](double) {}, Easing::none, 0, 1, 0.2, [this] { showCentre(); });
}

void TGraal::showCentre() {
    if (!center || centerHex) return;
    const double cs = cellSize(), r = cs / 2;
    centerHex = hexagon(centerSurface, cs, true);
    centerHex->setName("center");
    const Point c{center->x() - min.x + r, center->y() - min.y + r};
    sizeAbout(*centerHex, c, 0, cs, 1);
    mainMap->addChild(centerHex);
    // The lambda holds its own pointer to the hexagon, so it needs neither this nor mapParts.
    auto hex = centerHex;
    run([hex, c, cs](double v) { sizeAbout(*hex, c, v, cs, 1); }, backOut(), 0, cs, 1.2, nullptr);
}

} // namespace vaelgrim
