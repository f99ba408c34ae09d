/*
 * Turns a cell and its neighbours into surface 3, first in the database and then on screen. The
 * constructor collects the ids, stores the change in one transaction and starts a hexagon over the
 * start cell. When a hexagon has grown, finish updates the cell in memory and fades the hexagon
 * out; for the start cell it also starts the ring. Tween handlers hold the shared State, so the
 * animation does not need the TSummon object.
 */
#include "world/animations/TSummon.h"

#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Easing.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/rules/THero.h"

namespace vaelgrim {

struct TSummon::State : std::enable_shared_from_this<State> {
    std::weak_ptr<Map> map;
    std::shared_ptr<Cell> start;
    // Colours the finished cells, and fills the hexagon when there is no Summon picture.
    int sfColor = 0;
    // 0 until the start cell has finished, 1 while the ring runs.
    int phase = 0;
    std::vector<int> ids;
    // Only the neighbours that the field really has, so it can be shorter than the list of ids.
    std::vector<std::shared_ptr<Cell>> ring;

    // The pointer is borrowed for the current call. Each later step asks again, since the map may
    // have gone between two tween events.
    Map* liveMap() const {
        // A freed map has dropped its field: nothing more is drawn on it.
        auto m = map.lock();
        return m && m->field ? m.get() : nullptr;
    }
    void createCell(const std::shared_ptr<Cell>& cell);
    void finish(const std::shared_ptr<Cell>& cell, const std::shared_ptr<Sprite>& hex);
};

namespace {

SQLConnection& db() {
    return mainRoot::DBConnection;
}

} // namespace

TSummon::TSummon(const std::shared_ptr<Cell>& cell) : state_(std::make_shared<State>()) {
    if (!cell) return;
    State& s = *state_;
    s.start = cell;
    if (mainRoot::map) s.map = mainRoot::map;
    s.sfColor = db().scalar("select Color from Ref_Surfaces where ID = 3").asInt32();
    s.ids.push_back(cell->ID);
    std::vector<std::pair<int, int>> ringPositions;
    const SQLResult found = db().execute("select nID, nCol, nRow from selectNearestCell where CenterID = " +
                                         std::to_string(cell->ID) + " order by nRow, nCol");
    for (const Record& r : found.rows()) {
        const int id = r["nID"].asInt32();
        // The start cell is already first in ids; skipping it keeps it from being listed and
        // animated twice.
        if (id == cell->ID) continue;
        s.ids.push_back(id);
        ringPositions.push_back({r["nCol"].asInt32(), r["nRow"].asInt32()});
    }
    // The whole step is stored at once.
    {
        const IdList list(std::vector<std::int64_t>(s.ids.begin(), s.ids.end()));
        SQLTransaction tx(db());
        // The first statement that fails ends the chain, and the commit is not reached. Treasures
        // are deleted for the start cell only, the other changes cover all the ids.
        if (tx.ok() &&
            db().execute("delete from Map_Treasures where CellID = " + std::to_string(cell->ID)).ok &&
            list.execute(db(), "update Cells set SurfaceMainID = 3, MapObjectID = null where ID in ").ok &&
            list.execute(db(), "delete from Map_Buildings where CellID in ").ok)
            tx.commit();
    }
    Map* m = s.liveMap();
    if (!m) return;
    for (const auto& [col, row] : ringPositions)
        if (auto c = m->field->cellAt(col, row)) s.ring.push_back(c);
    m->setCamera(cell);
    s.createCell(cell);
}

const std::vector<int>& TSummon::cellIDs() const {
    return state_->ids;
}

void TSummon::State::createCell(const std::shared_ptr<Cell>& cell) {
    Map* m = liveMap();
    if (!m) return;
    const double S = m->field->cellSize;
    auto hex = std::make_shared<Sprite>();
    Graphics& g = hex->graphics();
    g.lineStyle(1, 0x000000);
    if (auto picture = mainRoot::Textures["Other"].picture("Summon"))
        g.beginBitmapFill(picture, Matrix::scaling(S / picture->width(), S / picture->height()), false, true);
    else
        g.beginFill(static_cast<uint32_t>(sfColor));
    // A hexagon with its points at top and bottom, inside an S by S square. For S = 80 the side
    // corners lie at y = 18 and y = 62.
    g.drawPolygon({{S / 2, 0}, {S, 0.225 * S}, {S, 0.775 * S}, {S / 2, S}, {0, 0.775 * S}, {0, 0.225 * S}});
    g.endFill();
    hex->setScaleX(0);
    hex->setScaleY(0);
    m->field->addChild(hex);
    const double cx = cell->x() + S / 2, cy = cell->y() + S / 2;
    // The tween drives scaleX alone, so this copies it to scaleY and keeps the hexagon centred.
    // With S = 80 and scale 0.5 the left edge is 20 left of the centre.
    auto place = [hex, S, cx, cy]() {
        hex->setScaleY(hex->scaleX());
        hex->setX(cx - S * hex->scaleX() / 2);
        hex->setY(cy - S * hex->scaleY() / 2);
    };
    place();
    auto grow = Tween::create(hex, "scaleX", Easing::Strong::easeInOut, 0, 1, 1);
    // Works because the constructor already holds the State in a shared pointer when it calls
    // createCell.
    auto self = shared_from_this();
    grow->on(TweenEvent::MOTION_CHANGE, [place](Event&) { place(); });
    grow->on(TweenEvent::MOTION_FINISH, [self, cell, hex, place](Event&) {
        place();
        self->finish(cell, hex);
    });
    m->ownTween(grow);
    grow->start();
}

void TSummon::State::finish(const std::shared_ptr<Cell>& cell, const std::shared_ptr<Sprite>& hex) {
    Map* m = liveMap();
    if (!m) return;
    cell->SurfaceMainID = 3;
    cell->MapObjectID = 1;
    cell->color = sfColor;
    cell->setBitmap(mainRoot::Textures["Surface"].picture("3"), 0);
    if (m->mainPanels) m->mainPanels->refreshMap();

    auto fade = Tween::create(hex, "alpha", Easing::Strong::easeInOut, 1, 0, 1);
    std::weak_ptr<Sprite> weakHex = hex;
    fade->on(TweenEvent::MOTION_FINISH, [weakHex](Event&) {
        if (auto h = weakHex.lock())
            if (auto* parent = h->parent()) parent->removeChild(h.get());
    });
    m->ownTween(fade);
    fade->start();

    if (phase == 0) {
        // Set before the ring starts, so that ring cells do not start another ring when they
        // finish.
        phase = 1;
        for (const auto& c : ring)
            createCell(c);
        return;
    }
    // The flag is set before the window opens, so the remaining ring hexagons do not open quest 9
    // again. An empty ring never gets here.
    if (m->hero && !m->hero->hasFoundGrail) {
        m->hero->hasFoundGrail = true;
        m->openMainQuest(9);
    }
}

} // namespace vaelgrim
