/*
 * Shows a bubble beside a map marker with either the figures of one squad or a scrolling list of
 * several. showData() loads the cell's squads into rows, picks showInfo() or showAllSquads() by
 * their number, and then attaches and places the bubble. A click in the list reaches
 * onSelectSquad(), which replaces the list with the details of that row. The click handlers hold
 * indexes into rows, so rows must keep its order while a list is shown.
 */
#include "mapscreen/TSquadInfo.h"

#include "kit/TScrollPanelEx.h"
#include "mapscreen/OrderTools.h"
#include "mapscreen/SquadMarker.h"
#include "mapscreen/SquadOverlay.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Field.h"
#include "world/Map.h"

#include <algorithm>

namespace vaelgrim {

namespace {

// Auto-sizing makes width() and height() follow the text, and the layouts below are computed from
// those measurements.
std::shared_ptr<TextField> textField(const std::string& name, TextAlign align = TextAlign::Left) {
    auto t = std::make_shared<TextField>();
    t->setName(name);
    t->setSelectable(false);
    t->setMultiline(true);
    TextFormat f = mainRoot::GlobalTextFormat;
    f.align = align;
    t->setDefaultTextFormat(f);
    t->setAutoSize(TextFieldAutoSize::Left);
    return t;
}

// A null column is shown as 0.
std::string value(const Record& r, const char* name) { return std::to_string(r[name].isNull() ? 0 : r[name].asInt()); }

} // namespace

TSquadInfo::TSquadInfo(Map& map) : map_(map) {
    setName("SquadInfo");
    caption = textField("Caption", TextAlign::Center);
    labels = textField("Labels");
    values = textField("Values");
}

TSquadInfo::~TSquadInfo() = default;

// The marker's position is stored, not the marker itself, so place() can run again when the bubble
// changes height.
void TSquadInfo::showData(int cellID, const DisplayObject& marker) {
    markerX_ = marker.x();
    markerY_ = marker.y();
    // coalesce ranks a squad with null Power as 0, the same figure value() prints for it.
    rows = mainRoot::DBConnection
               .execute("select UnitSquadID, Title, Power, s1, s3, s4, s6, s8 from selectUndeadSquadInfo where CellID = "
                        "@Cell order by coalesce(Power, 0)",
                        Record{{"Cell", Value(cellID)}})
               .rows();
    if (rows.empty()) return;
    if (rows.size() > 1) showAllSquads();
    else showInfo(rows[0]);
    if (map_.field) map_.field->addChild(shared());
    // Comes after the content is drawn, because place() centres the bubble by its height.
    place();
}

void TSquadInfo::place() {
    const double b = map_.borderWidth;
    const double cell = map_.field ? map_.field->cellSize : 128;
    // One cell and five borders right of the marker's x, centred on the cell's height: a 128 pixel
    // cell and a bubble 100 high give an offset of 14 down. A bubble taller than the cell starts
    // above it.
    OrderTools::place(*this, markerX_ + cell + 5 * b, markerY_ + (cell - height()) / 2);
}

// Draws the details of one squad, taking down the list first if one is open. The box is sized from
// the texts, so they are set before anything is measured.
void TSquadInfo::showInfo(const Record& row) {
    if (scroll) {
        removeChild(scroll);
        scroll.reset();
    }
    const double b = map_.borderWidth;
    caption->setText(row["Title"].asString());
    labels->setText(lang("Titles", "Title29") + "\n" + mainRoot::LanguageSettings.get("Stats.ID3.Title") + "\n" +
                    mainRoot::LanguageSettings.get("Stats.ID4.Title") + "\n" +
                    mainRoot::LanguageSettings.get("Stats.ID6.Title") + "\n" +
                    mainRoot::LanguageSettings.get("Stats.ID8.Title"));
    // Labels and values are two separate fields paired line by line, so both must keep the same
    // order and number of lines.
    values->setText(value(row, "Power") + "\n" + value(row, "s3") + "\n" + value(row, "s4") + "\n" + value(row, "s6") +
                    "\n" + value(row, "s8"));
    const double capH = caption->height();
    OrderTools::place(*labels, b, capH + b);
    OrderTools::place(*values, labels->width() + 3 * b, capH + b);
    // With b = 4, labels 100 wide and values 40 wide, the values start at 112 and the box is 156
    // wide.
    const double w = values->x() + values->width() + b;
    caption->setAutoSize(TextFieldAutoSize::None);
    // The caption gives up its own size and takes the full width, so its centred text sits in the
    // middle of the title bar.
    caption->setWidth(w);
    const double h = capH + b + std::max(labels->height(), values->height()) + b;
    Graphics& g = graphics();
    g.clear();
    g.lineStyle(b, mainRoot::style.thirdColor);
    g.beginFill(mainRoot::style.secondColor, 0.75);
    g.drawRect(0, 0, w, h);
    g.endFill();
    g.noLine();
    g.beginFill(mainRoot::style.thirdColor);
    g.drawRect(0, 0, w, capH);
    // A small triangle three borders long points from the left edge, at half height, towards the
    // marker.
    g.moveTo(0, h / 2 - 2 * b);
    g.lineTo(-3 * b, h / 2);
    g.lineTo(0, h / 2 + 2 * b);
    g.lineTo(0, h / 2 - 2 * b);
    g.endFill();
    g.lineStyle(1, mainRoot::style.thirdColor);
    g.moveTo(values->x() - 1.5 * b, capH);
    g.lineTo(values->x() - 1.5 * b, h);
    addChild(caption);
    addChild(labels);
    addChild(values);
}

// Works in two passes: the first creates the fields and finds the widest title and power, the
// second gives all rows those common widths.
void TSquadInfo::showAllSquads() {
    const double b = map_.borderWidth;
    const double cell = map_.field ? map_.field->cellSize : 128;
    scroll = std::make_shared<TScrollPanelEx>();
    scroll->setName("Squads");
    std::vector<std::shared_ptr<TextField>> titles, powers;
    double titleW = 0, powerW = 0, lineH = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto t = textField("Squad" + std::to_string(i));
        t->setText(rows[i]["Title"].asString());
        auto p = textField("Power" + std::to_string(i), TextAlign::Right);
        p->setText(value(rows[i], "Power"));
        for (auto& f : {t, p}) {
            f->setBackground(true);
            f->setBackgroundColor(mainRoot::style.thirdColor);
            f->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 6, 6, 2)});
            // Title and power of a row share the same index, so a click on either selects the
            // squad.
            f->on(MouseEvent::CLICK, [this, i](Event&) {
                if (scroll && scroll->clickEnabled()) onSelectSquad(i);
            });
        }
        titleW = std::max(titleW, t->width());
        powerW = std::max(powerW, p->width());
        lineH = std::max(lineH, t->height());
        titles.push_back(t);
        powers.push_back(p);
    }
    // With a 128 pixel cell a title column 90 wide becomes 128 and one 400 wide becomes 320.
    titleW = std::clamp(titleW, cell, 2.5 * cell);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = double(i) * (lineH + 2 * b);
        titles[i]->setAutoSize(TextFieldAutoSize::None);
        titles[i]->setWidth(titleW);
        powers[i]->setAutoSize(TextFieldAutoSize::None);
        powers[i]->setWidth(powerW);
        OrderTools::place(*titles[i], b, y);
        OrderTools::place(*powers[i], titleW + 2 * b, y);
        scroll->addObject(titles[i]);
        scroll->addObject(powers[i]);
    }
    const double w = titleW + powerW + 3 * b;
    const double h = std::min(double(rows.size()) * (lineH + 2 * b), 1.5 * cell);
    scroll->setSize(w, h);
    graphics().clear();
    graphics().beginFill(mainRoot::style.secondColor, 0.75);
    graphics().drawRect(0, 0, w, h);
    graphics().endFill();
    addChild(scroll);
}

void TSquadInfo::onSelectSquad(std::size_t index) {
    if (index >= rows.size()) return;
    const Record row = rows[index];
    if (scroll) {
        removeChild(scroll);
        scroll.reset();
    }
    showInfo(row);
    // The details differ in height from the list, so the bubble is centred again.
    place();
    if (auto* overlay = SquadOverlay::of(map_))
        for (auto& m : overlay->squads)
            if (m->data["UnitSquadID"].asInt() == row["UnitSquadID"].asInt()) {
                // Moves the chosen squad's marker to the end of its parent's children, which draws
                // it above the others on the cell.
                if (m->sp->parent()) m->sp->parent()->setChildIndex(m->sp.get(), m->sp->parent()->numChildren() - 1);
                break;
            }
}

void TSquadInfo::hide() {
    if (scroll) {
        removeChild(scroll);
        scroll.reset();
    }
    caption->setText("");
    labels->setText("");
    values->setText("");
    rows.clear();
    graphics().clear();
    removeChildren();
    // Comes last, so no member is touched after a removal that may drop the last reference.
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
