/*
 * Shows squads with power as markers with route arrows and a legend, and turns the dragging of a
 * marker into an order. show reads the rows and passes each to drawSquad, which records a
 * SquadMarker and gives its sprite a click listener and, for a squad without a goal, drag
 * listeners. A drag sets a flag in the marker's row, keeps the cell under the marker in the map's
 * selectedCell, and on its end may open the order menu for that cell. clear takes everything down
 * again.
 */
#include "mapscreen/SquadOverlay.h"

#include "mapscreen/MainPanel.h"
#include "mapscreen/OrderTools.h"
#include "mapscreen/SquadMarker.h"
#include "mapscreen/TSquadDragMenu.h"
#include "mapscreen/TSquadInfo.h"
#include "platform/core/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/interfaces/ICellInfo.h"
#include "world/Map.h"

#include <cmath>

namespace vaelgrim {

SquadOverlay::SquadOverlay(Map& map) : map_(map) {}

SquadOverlay::~SquadOverlay() = default;

SquadOverlay* SquadOverlay::of(Map& map) {
    auto panel = std::dynamic_pointer_cast<MainPanel>(map.mainPanels);
    return panel ? panel->squadOverlay.get() : nullptr;
}

std::uint32_t SquadOverlay::goalColor(const Value& goal) {
    const auto& c = mainRoot::style.Squads;
    if (goal.isNull()) return c.Wait;
    switch (goal.asInt()) {
    case 0: return c.Scout;
    case 1: return c.Attack;
    case 2: return c.Move;
    case 5: return c.Excavation;
    // A goal without a colour of its own, such as 3, looks the same as no goal.
    default: return c.Wait;
    }
}

void SquadOverlay::show(bool on) {
    // The panels go, but not through hideAllInfoPanels, which switches the overlay off itself.
    if (map_.cellinfo) map_.cellinfo->clear();
    if (map_.squadInfo) map_.squadInfo->hide();
    if (!on) {
        clear();
        return;
    }
    // Earlier markers go first, so showing twice does not double them. clear also resets shown_,
    // which is why the flag is set after it.
    clear();
    shown_ = true;
    auto rows = mainRoot::DBConnection.execute("select * from selectUndeadSquadInfo where Power > 0").rows();
    // Without any squad the overlay still counts as shown, but it gets no legend.
    if (rows.empty()) return;
    for (auto& r : rows) drawSquad(nullptr, r);
    createColorInfo();
}

void SquadOverlay::paint(Sprite& sp, std::uint32_t c) const {
    const double s = map_.field ? map_.field->cellSize : 128, r = s / 2;
    // The corners lie on a square of side s. At s = 128, r is 64 and the slanted edges meet the
    // upright ones at y 28.8 and 99.2.
    const std::vector<Point> hex = {{r, 0}, {2 * r, 0.45 * r}, {2 * r, 1.55 * r}, {r, 2 * r}, {0, 1.55 * r}, {0, 0.45 * r}};
    Graphics& g = sp.graphics();
    // A repaint after an order replaces the old colour instead of covering it.
    g.clear();
    g.beginFill(c, 0.75);
    g.drawPolygon(hex);
    g.endFill();
    // The picture is stretched to the cell's square and laid over the colour. Its width and height
    // are divisors in the scaling, so an empty picture is passed over.
    if (auto skull = mainRoot::Textures["Icons"].picture("Skull"); skull && skull->width() > 0 && skull->height() > 0) {
        g.beginBitmapFill(skull, Matrix::scaling(s / skull->width(), s / skull->height()), false, true);
        g.drawPolygon(hex);
        g.endFill();
    }
}

std::shared_ptr<Sprite> SquadOverlay::DrawArrow(const Point& a, const Point& b, double w, std::uint32_t c) {
    const double L = 3 * w;
    const double vx = std::trunc(b.x - a.x), vy = std::trunc(b.y - a.y);
    const double d = std::trunc(std::sqrt(vx * vx + vy * vy));
    auto arrow = std::make_shared<Sprite>();
    arrow->setName("Arrow");
    arrow->setMouseEnabled(false);
    // Ends less than a pixel apart give no direction to divide by. The caller then gets an empty
    // arrow that is neither on the field nor in arrows.
    if (d <= 0) return arrow;
    // The head is a notched triangle: p lies L behind the tip, side leads from p to the two barbs,
    // and q is the notch. For a line from (0, 0) to (100, 0) with w 4, L is 12, p is (88, 0), the
    // barbs are (88, -6) and (88, 6), and q is (92, 0).
    const Point p{b.x - L * vx / d, b.y - L * vy / d};
    const Point side{(b.y - p.y) / 2, (p.x - b.x) / 2};
    const Point q{(2 * p.x + b.x) / 3, (2 * p.y + b.y) / 3};
    Graphics& g = arrow->graphics();
    g.lineStyle(w, c);
    g.moveTo(a.x, a.y);
    g.lineTo(b.x, b.y);
    g.beginFill(c);
    g.moveTo(b.x, b.y);
    g.lineTo(p.x + side.x, p.y + side.y);
    g.lineTo(q.x, q.y);
    g.lineTo(p.x - side.x, p.y - side.y);
    g.lineTo(b.x, b.y);
    g.endFill();
    arrow->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 20, 20, 3)});
    if (map_.field) map_.field->addChild(arrow);
    // The overlay keeps a list of its arrows because a drag takes them off the field and puts them
    // back, and clear has to find them.
    arrows.push_back(arrow);
    return arrow;
}

void SquadOverlay::addArrow(const SquadMarker& m, std::uint32_t c) {
    const Record& d = m.data;
    if (d["InWay"].isNull() || d["tCol"].isNull()) return;
    // A squad whose target is the cell it stands on has no route to show.
    if (d["tCol"].asInt() == d["Col"].asInt() && d["tRow"].asInt() == d["Row"].asInt()) return;
    auto from = OrderTools::cellAt(map_, int(d["Col"].asInt()), int(d["Row"].asInt()));
    auto to = OrderTools::cellAt(map_, int(d["tCol"].asInt()), int(d["tRow"].asInt()));
    if (!from || !to) return;
    // Cells were found through the map's field, so the field exists at this point and needs no
    // test of its own.
    const double s = map_.field->cellSize;
    // A cell's x and y are its upper left corner, so half a cell is added to reach the middle. At
    // s = 128 both ends move by 64 and the line is 12.8 wide.
    DrawArrow({from->x() + s / 2, from->y() + s / 2}, {to->x() + s / 2, to->y() + s / 2}, 0.1 * s, c);
}

void SquadOverlay::drawSquad(const std::shared_ptr<Sprite>& sp, const Record& data) {
    if (!map_.field) return;
    const std::uint32_t c = goalColor(data["Goal"]);
    if (sp) {
        // The marker takes over the new row before the arrow is drawn, since addArrow reads the
        // route from it. Drag listeners stay on the sprite in this branch; removeSquadEvents is
        // what takes them off.
        auto m = markerOf(sp.get());
        if (m) m->data = data;
        if (m) addArrow(*m, c);
        paint(*sp, c);
        // The last child index is the topmost, which puts the marker back over the arrow just
        // added.
        if (sp->parent()) map_.field->setChildIndex(sp.get(), map_.field->numChildren() - 1);
        return;
    }
    auto m = std::make_shared<SquadMarker>();
    m->data = data;
    // The drag state lives in the marker's own row. It starts as false, so moving over an idle
    // marker or releasing there does nothing.
    m->data.set("drag", Value(false));
    m->cell = OrderTools::cellAt(map_, int(data["Col"].asInt()), int(data["Row"].asInt()));
    m->sp = std::make_shared<Sprite>();
    m->sp->setName("DragSquad" + std::to_string(squads.size()));
    paint(*m->sp, c);
    if (m->cell) OrderTools::place(*m->sp, m->cell->x(), m->cell->y());
    m->sp->setFilters({std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3)});
    // The marker owns the sprite and the sprite owns its listeners, so a strong pointer in a
    // listener would form a cycle and keep both alive after clear.
    std::weak_ptr<SquadMarker> weak = m;
    m->sp->on(MouseEvent::CLICK, [this, weak](Event&) {
        if (auto mm = weak.lock()) onSquadClick(*mm);
    });
    if (data["Goal"].isNull()) addDragEvents(m);
    // The arrow is added to the field before the marker, so the marker covers the arrow's start.
    addArrow(*m, c);
    map_.field->addChild(m->sp);
    squads.push_back(m);
}

void SquadOverlay::addDragEvents(const std::shared_ptr<SquadMarker>& m) {
    auto sp = m->sp;
    std::weak_ptr<SquadMarker> weak = m;
    // wrap makes a listener out of a handler method; the listener does nothing once its marker is
    // gone.
    auto wrap = [this, weak](void (SquadOverlay::*f)(SquadMarker&)) {
        return [this, weak, f](Event&) {
            if (auto mm = weak.lock()) (this->*f)(*mm);
        };
    };
    sp->on(MouseEvent::MOUSE_DOWN, wrap(&SquadOverlay::onSquadStartDrag));
    sp->on(MouseEvent::MOUSE_UP, wrap(&SquadOverlay::onSquadEndDrag));
    // The pointer leaving the marker ends a drag just as a release does.
    sp->on(MouseEvent::MOUSE_OUT, wrap(&SquadOverlay::onSquadEndDrag));
    sp->on(MouseEvent::MOUSE_MOVE, wrap(&SquadOverlay::onSquadDragMove));
}

void SquadOverlay::removeSquadEvents(const std::shared_ptr<Sprite>& sp) {
    if (!sp) return;
    // CLICK is left out on purpose of this list, so a marker that can no longer be dragged still
    // opens its squad panel.
    for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_MOVE})
        sp->removeEventListeners(type);
}

std::shared_ptr<SquadMarker> SquadOverlay::markerOf(const Sprite* sp) const {
    for (auto& m : squads)
        if (m->sp.get() == sp) return m;
    return nullptr;
}

void SquadOverlay::clear() {
    shown_ = false;
    for (auto& m : squads) {
        removeSquadEvents(m->sp);
        m->sp->stopDrag();
        // During a drag the other markers and the arrows are already off the field, so a missing
        // parent is an ordinary case here and below.
        if (m->sp->parent()) m->sp->parent()->removeChild(m->sp);
    }
    for (auto& a : arrows)
        if (a->parent()) a->parent()->removeChild(a);
    if (legend && legend->parent()) legend->parent()->removeChild(legend);
    squads.clear();
    arrows.clear();
    legend.reset();
    // A drag cut short by clearing does not get to onSquadEndDrag, so the map's flag is lowered
    // here.
    map_.otherDrag = false;
}

void SquadOverlay::createColorInfo() {
    Stage* stage = map_.stage();
    if (!stage) return;
    const double b = map_.borderWidth;
    legend = std::make_shared<Sprite>();
    legend->setName("SquadLegend");
    legend->setMouseEnabled(false);
    auto title = std::make_shared<TextField>();
    title->setSelectable(false);
    TextFormat f = mainRoot::GlobalTextFormat;
    f.align = TextAlign::Center;
    title->setDefaultTextFormat(f);
    title->setAutoSize(TextFieldAutoSize::Left);
    title->setText(lang("Titles", "Title96"));
    const double lh = title->height();
    struct Row {
        std::uint32_t color;
        std::string text;
    } rows[] = {{mainRoot::style.Squads.Wait, lang("Titles", "Title95")},
                {mainRoot::style.Squads.Scout, lang("Titles", "Title94")},
                {mainRoot::style.Squads.Attack, lang("Titles", "Title93")},
                {mainRoot::style.Squads.Move, lang("Titles", "Title8")},
                {mainRoot::style.Squads.Excavation, lang("Titles", "Title111")}};
    // The box is as wide as its widest line. A row needs its colour square, its text and three
    // borders: with lh 20, b 2 and a text of 100 that is 126.
    double w = title->width() + 2 * b;
    std::vector<std::shared_ptr<TextField>> texts;
    for (const auto& r : rows) {
        auto t = std::make_shared<TextField>();
        t->setSelectable(false);
        t->setDefaultTextFormat(mainRoot::GlobalTextFormat);
        t->setAutoSize(TextFieldAutoSize::Left);
        t->setText(r.text);
        w = std::max(w, lh + 3 * b + t->width());
        texts.push_back(t);
    }
    // The title bar, the rows and two spare borders add up to the height: with lh 20 and b 2 it is
    // 20 + 110 + 4 = 134. The 5 is the number of entries in rows, so another colour has to change
    // it too.
    const double h = lh + 5 * (lh + b) + 2 * b;
    Graphics& g = legend->graphics();
    g.lineStyle(b, 0x000000);
    g.beginFill(mainRoot::style.secondColor, 0.75);
    g.drawRect(0, 0, w, h);
    g.endFill();
    g.noLine();
    g.beginFill(0x000000);
    g.drawRect(0, 0, w, lh);
    g.endFill();
    // The title can be widened now that the widest row is known; its centred text then stands in
    // the middle of the whole bar.
    title->setWidth(w);
    legend->addChild(title);
    double y = lh + b;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        g.lineStyle(1, 0x000000);
        g.beginFill(rows[i].color);
        g.drawRect(b, y, lh, lh);
        g.endFill();
        OrderTools::place(*texts[i], lh + 2 * b, y);
        legend->addChild(texts[i]);
        y += lh + b;
    }
    OrderTools::place(*legend, 0, stage->stageHeight() - h);
    stage->addChild(legend);
}

void SquadOverlay::onSquadClick(SquadMarker& m) {
    Log::line("squad marker " + m.sp->name());
    auto info = std::dynamic_pointer_cast<TSquadInfo>(map_.squadInfo);
    // The panel is asked for by the cell's ID, so a marker whose row named no cell of the field
    // has nothing to show.
    if (!info || !m.cell) return;
    info->hide();
    info->showData(m.cell->ID, *m.sp);
}

void SquadOverlay::onSquadStartDrag(SquadMarker& m) {
    // Other markers and the arrows leave the field for the time of the drag, so that they cannot
    // be the drop target in place of a cell. They stay in their lists, from which onSquadEndDrag
    // puts them back.
    for (auto& other : squads)
        if (other->sp != m.sp && other->sp->parent()) other->sp->parent()->removeChild(other->sp);
    for (auto& a : arrows)
        if (a->parent()) a->parent()->removeChild(a);
    m.data.set("drag", Value(true));
    map_.deSelectAllCells();
    map_.otherDrag = true;
    dragStart_ = {m.sp->x(), m.sp->y()};
    if (map_.field) map_.field->setChildIndex(m.sp.get(), map_.field->numChildren() - 1);
    m.sp->setAlpha(0.8);
    m.sp->startDrag();
}

void SquadOverlay::onSquadDragMove(SquadMarker& m) {
    if (!m.data["drag"].asBool()) return;
    auto info = std::dynamic_pointer_cast<TSquadInfo>(map_.squadInfo);
    const double dx = m.sp->x() - dragStart_.x, dy = m.sp->y() - dragStart_.y;
    // A small move leaves the squad panel open, so a slightly unsteady click does not close it. A
    // shift of 18 across and 24 down is exactly 30 and still keeps it.
    if (info && info->parent() && std::sqrt(dx * dx + dy * dy) > 30) info->hide();
    map_.deSelectAllCells();
    // The cast gives null when the marker is over nothing or over something other than a cell, and
    // then no cell is selected by this move.
    auto cell = std::dynamic_pointer_cast<Cell>(m.sp->dropTarget());
    if (cell && !cell->decor) {
        map_.selectedCell = cell;
        cell->setSelected(map_.cellStyle.Selected);
    }
}

void SquadOverlay::onSquadEndDrag(SquadMarker& m) {
    // Release and leaving both come here, and a pointer may leave a marker that is not being
    // dragged; the flag lets just the first end of a real drag through.
    if (!m.data["drag"].asBool()) return;
    map_.otherDrag = false;
    m.sp->setAlpha(1);
    m.sp->stopDrag();
    if (map_.field) {
        // The order of adding is the order of layers: arrows lowest, then the other markers, with
        // the dragged one on top.
        for (auto& a : arrows) map_.field->addChild(a);
        for (auto& other : squads)
            if (other->sp != m.sp) map_.field->addChild(other->sp);
        map_.field->setChildIndex(m.sp.get(), map_.field->numChildren() - 1);
    }
    m.data.set("drag", Value(false));
    // The marker returns to its own cell whatever follows, since the drag merely picks a target.
    if (m.cell) OrderTools::place(*m.sp, m.cell->x(), m.cell->y());
    Stage* stage = map_.stage();
    auto cell = map_.selectedCell;
    if (!stage || !cell || stage->getChildByName("SquadDragMenu")) return;
    if (cell->fog() && m.data["s8"].asInt() == 0) return;
    // The same readiness as the squad chooser asks: every undead ready, no order under way.
    const auto ready = mainRoot::DBConnection
                           .scalar("select count(*) from selectUndeadSquadInfo where UnitSquadID = @ID and "
                                   "ReadyAfter = 0 and Power is not null and Goal is null",
                                   Record{{"ID", Value(m.data["UnitSquadID"].asInt())}})
                           .asInt();
    // The count comes from the database and not from the marker's row, which may be older than the
    // squad's present state.
    if (ready == 0) return;
    stage->addChild(std::make_shared<TSquadDragMenu>(map_, markerOf(m.sp.get())));
}

} // namespace vaelgrim
