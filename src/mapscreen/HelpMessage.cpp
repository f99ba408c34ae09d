/*
 * Builds and runs the tutorial hints, either a modal text window or a bobbing arrow that leaves
 * one control clickable. make() looks the step up in Map::help and returns a hint for the caller
 * to put on the stage, or null while it cannot be shown. Window hints that come too early go into
 * one shared queue, which openWaitingHint tries again when something is added to the stage and
 * when a hint closes. onClose takes the hint down, deletes its step and opens the follower before
 * the queue gets its turn.
 */
#include "mapscreen/HelpMessage.h"

#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayPath.h"
#include "platform/display/GradientBevelFilter.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

constexpr std::uint32_t kCloseRed = 0x990000;
// Added once per frame and not scaled, so the speed of the arrow depends on the frame rate.
constexpr double kBobStep = 8;
constexpr double kTextMargin = 10; // x gScale, between the text and the rim or caption

Stage* stageOf() { return mainRoot::_stage; }

// Window hints asked for while the window they speak of was not on the stage. They
// belong to one game on one stage; a new game or stage drops them.
struct Waiting {
    // Compared with the current map and not dereferenced, so it may outlive the game it came from.
    Map* map = nullptr;
    Stage* stage = nullptr;
    std::vector<int> ids;
    // Active while ids wait on a stage; it is cancelled once the queue is empty or belongs to
    // another game or stage.
    ListenerHandle added;
};

Waiting& waitingHints() {
    static Waiting w;
    return w;
}

// A window hint's Object names the window it speaks of; no name: the map itself.
bool windowThere(const HintRecord& r) {
    // Arrow hints do not wait here. A missing control shows up later, when buildArrow fails and
    // make() returns null.
    if (r.Arrow || r.Object.empty()) return true;
    Stage* stage = stageOf();
    if (!stage) return false;
    auto window = DisplayPath::find(*stage, r.Object);
    return window && window->visible();
}

// Declared ahead because the listener set in waitFor calls it.
void openWaitingHint();

void waitFor(Map& map, int ID) {
    Waiting& w = waitingHints();
    if (w.map != &map || w.stage != stageOf()) {
        w.ids.clear();
        w.added.cancel();
    }
    w.map = &map;
    w.stage = stageOf();
    // An id is queued once, however often it is asked for: 12, 20, 12 leaves 12 and 20, in that
    // order.
    if (std::find(w.ids.begin(), w.ids.end(), ID) == w.ids.end()) w.ids.push_back(ID);
    // ADDED bubbles, so one listener on the stage also hears of windows added deeper in the tree.
    if (!w.added.active() && w.stage)
        w.added = w.stage->addEventListener(Event::ADDED, [](Event&) { openWaitingHint(); });
}

// Opens the first waiting hint whose window has come, while no other hint is open.
void openWaitingHint() {
    Waiting& w = waitingHints();
    Stage* stage = stageOf();
    Map* m = mainRoot::map.get();
    if (!stage || stage != w.stage || !m || m != w.map) {
        w.ids.clear();
        w.added.cancel();
        return;
    }
    if (stage->getChildByName("HelpMessage")) return; // retried when that one closes
    // Steps closed or switched off in the meantime are dropped first. Without this, at() in the
    // next line would throw for an id no longer in the map.
    std::erase_if(w.ids, [m](int id) { return !m->help.count(id); });
    const auto ready = std::find_if(w.ids.begin(), w.ids.end(), [m](int id) { return windowThere(m->help.at(id)); });
    if (ready != w.ids.end()) {
        // The id is copied and taken off the queue before the hint is made and added. Adding it
        // raises ADDED, which can lead back into this function, and make() may change the queue,
        // so the iterator must not be used after this point.
        const int id = *ready;
        w.ids.erase(ready);
        if (auto hint = std::dynamic_pointer_cast<DisplayObject>(HelpMessage::make(*m, id))) stage->addChild(hint);
    }
    if (w.ids.empty()) w.added.cancel();
}

} // namespace

std::vector<int> HelpMessage::waiting() {
    const Waiting& w = waitingHints();
    // The queue may still hold ids of an earlier game or stage until it is next used, so those are
    // reported as none.
    return w.stage == stageOf() && w.map == mainRoot::map.get() ? w.ids : std::vector<int>{};
}

// Null has three causes: the step is not pending, its window is not there yet and it was queued,
// or its arrow found no control. In none of them is the step removed from Map::help. Only the
// second case is tried again through the queue.
std::shared_ptr<IHelpMessage> HelpMessage::make(Map& map, int ID) {
    auto pending = map.help.find(ID);
    if (pending == map.help.end()) return nullptr;
    if (!windowThere(pending->second)) {
        Log::trace("HelpMessage: step {} waits for \"{}\"", ID, pending->second.Object);
        waitFor(map, ID);
        return nullptr;
    }
    auto hint = std::make_shared<HelpMessage>(ID, &map);
    if (!hint->ready()) {
        Log::warning("HelpMessage: step {} points at \"{}\", which names nothing on the stage; it stays pending", ID,
                   hint->record.Object);
        return nullptr;
    }
    return hint;
}

HelpMessage::HelpMessage(int id, Map* m) : ID(id), map_(m) {
    setName("HelpMessage");
    Map* owner = map();
    if (!owner) return;
    auto it = owner->help.find(ID);
    if (it == owner->help.end()) return;
    // A copy, because onClose erases the entry from Map::help and still reads the id of the
    // follower afterwards.
    record = it->second;
    if (!record.Arrow) {
        buildWindow();
        ready_ = true;
        if (Stage* stage = stageOf())
            onTop_ = stage->addEventListener(Event::ADDED, [this](Event& e) { keepOnTop(e); });
    } else {
        ready_ = buildArrow();
        // The map learns of the arrow's step only once the arrow really stands at its control.
        if (ready_) owner->targetHelpID = ID;
    }
}

HelpMessage::~HelpMessage() {
    // The arrow is a child of the stage, not of the hint, so it would stay behind if the hint were
    // dropped without onClose.
    if (arrow && arrow->parent()) arrow->parent()->removeChild(arrow.get());
}

Map* HelpMessage::map() const { return map_ ? map_ : mainRoot::map.get(); }

void HelpMessage::buildWindow() {
    Stage* stage = stageOf();
    const double sw = stage ? stage->stageWidth() : 1280, sh = stage ? stage->stageHeight() : 720;
    const double g = mainRoot::gScale;
    const Map* m = map();
    const double border = m ? m->borderWidth : 4 * g;
    const Style& style = mainRoot::style;

    // 1. Nothing under the hint reacts until it is closed.
    graphics().beginFill(0x000000, 0);
    graphics().drawRect(0, 0, sw, sh);
    graphics().endFill();

    // 2. The window: caption strip and the text.
    const double w = 0.4 * sw;
    window = std::make_shared<Sprite>();
    window->setName("window");
    auto caption = std::make_shared<TextField>();
    caption->setName("caption");
    caption->setSelectable(false);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.align = TextAlign::Center;
    caption->setDefaultTextFormat(look);
    caption->setBackground(true);
    caption->setBackgroundColor(style.secondColor);
    caption->setText(lang("Titles", "Title99"));
    caption->setWidth(w);
    // The height is measured from the text, so the text has to be set first. The drawn frame, the
    // panel and the adviser below all build on this value.
    caption->setHeight(caption->textHeight() + 2 * TextField::kGutter + border);
    const double capH = caption->height();
    const double panelH = 0.5 * sh;
    window->graphics().lineStyle(border, style.mainColor);
    window->graphics().beginFill(0x000000, 0.9);
    window->graphics().drawRect(0, 0, w, capH + panelH);
    window->graphics().endFill();
    window->addChild(caption);

    // The text keeps a margin from the rim and from the caption strip.
    const double pad = kTextMargin * g;
    // Border and margin are taken off on both sides: a width of 512 with a border of 4 and a
    // margin of 10 leaves 484.
    const double textW = std::max(0.0, w - 2 * border - 2 * pad);
    textPanel = std::make_shared<TScrollPanelEx>();
    textPanel->setName("textPanel");
    textPanel->setWidth(textW);
    textPanel->setHeight(std::max(0.0, panelH - border - 2 * pad));
    textPanel->setX(border + pad);
    textPanel->setY(capH + pad);
    text = std::make_shared<TextField>();
    text->setName("text");
    text->setSelectable(false);
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setAutoSize(TextFieldAutoSize::Left);
    text->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    text->setWidth(textW);
    text->setText(mainRoot::LanguageSettings.line("Help", "ID" + std::to_string(ID)));
    textPanel->addObject(text);
    window->addChild(textPanel);

    // 3. The adviser on the window's left edge, its bottom on the caption's bottom.
    const double r = 0.075 * sh;
    auto adviser = std::make_shared<Sprite>();
    adviser->setName("adviser");
    adviser->setMouseEnabled(false);
    if (const auto& face = mainRoot::Textures["Icons"].picture("Adviser"); face && face->width() > 0) {
        // Maps the picture onto the square from -r to r around the sprite's origin, where the
        // circle is drawn. The width check above keeps a picture without width out of the divisor.
        Matrix fit = Matrix::translation(-r, -r) * Matrix::scaling(2 * r / face->width(), 2 * r / face->height());
        adviser->graphics().beginBitmapFill(face, fit, false, true);
    } else {
        adviser->graphics().beginFill(style.secondColor);
    }
    adviser->graphics().lineStyle(border, style.thirdColor);
    adviser->graphics().drawCircle(0, 0, r);
    adviser->graphics().endFill();
    adviser->setX(0);
    adviser->setY(capH - r);
    window->addChild(adviser);

    // The window itself is centred; the buttons under it and the adviser over its
    // caption still stay on the stage when the stage is very low.
    const double buttonH = 80 * g;
    const double windowH = capH + panelH;
    double y = (sh - windowH) / 2;
    // First pulled up so the buttons fit, then held low enough for the adviser. At a stage height
    // of 300, with a scale of 1, a caption of 30 and a border of 4, the centred y is 60; the
    // buttons need 36 and the adviser 15, so y becomes 36.
    y = std::min(y, sh - (windowH + border + buttonH));
    y = std::max(y, 2 * r - capH);
    window->setX((sw - w) / 2);
    window->setY(y);
    addChild(window);

    // 4. The two buttons side by side under the window.
    auto makeButton = [&](const char* name, const char* key, std::uint32_t colour, double x) {
        auto b = std::make_shared<asButton>();
        b->setName(name);
        b->setFontSize(26 * g);
        mainRoot::ButtonSkin(*b);
        b->setBackgroundColor(colour);
        b->setCaption(lang("Buttons", key));
        b->setWidth(w / 2 - border / 2);
        b->setHeight(buttonH);
        // The buttons are children of the hint, not of the window, so the window's position has to
        // be final before it is added here.
        b->setX(window->x() + x);
        b->setY(window->y() + capH + panelH + border);
        addChild(b);
        return b;
    };
    dontShowButton = makeButton("dontShowButton", "Button32", style.blue, 0);
    // Both buttons give up half a border, which leaves a gap of one border: at a width of 512 and
    // a border of 4 they are 254 wide and start at 0 and 258.
    closeButton = makeButton("closeButton", "Button3", kCloseRed, w / 2 + border / 2);
    dontShowButton->on(MouseEvent::CLICK, [this](Event& e) { onDontShow(e); });
    closeButton->on(MouseEvent::CLICK, [this](Event& e) { onClose(&e); });
}

bool HelpMessage::buildArrow() {
    Stage* stage = stageOf();
    if (!stage) return false;
    auto target = DisplayPath::find(*stage, record.Object);
    // Nothing has been drawn up to here, so a failed search leaves no bands or arrow. A path that
    // leads to the stage itself counts as not found.
    if (!target || target.get() == stage) return false;
    control = target;
    // Measured once. The bands and the arrow keep this place even if the control moves later.
    controlBounds = target->getBounds(stage);
    const double sw = stage->stageWidth(), sh = stage->stageHeight();
    const double X = controlBounds.x, Y = controlBounds.y, w = controlBounds.width, h = controlBounds.height;

    // Four transparent bands around the control take the clicks meant for the rest.
    Graphics& g = graphics();
    g.beginFill(0x000000, 0);
    // For a control at (100, 200) of 50 by 40 on a 1280 by 720 stage, the bands are the top 200
    // rows, the rows from 240 down, and between them the parts left of 100 and right of 150. A
    // side where the control touches the stage's edge gets no band.
    if (Y > 0) g.drawRect(0, 0, sw, Y);
    if (Y + h < sh) g.drawRect(0, Y + h, sw, sh - Y - h);
    if (X > 0) g.drawRect(0, Y, X, h);
    if (X + w < sw) g.drawRect(X + w, Y, sw - X - w, h);
    g.endFill();

    // The arrow, drawn pointing up with its tip at (0, 0), turned to its side.
    const double s = 0.2 * sh, lw = s * 0.1, head = 3 * lw, half = 1.5 * lw, notch = head - head / 3;
    arrow = std::make_shared<Sprite>();
    arrow->setName("HelpArrow");
    arrow->setMouseEnabled(false);
    Graphics& a = arrow->graphics();
    a.beginFill(mainRoot::style.red);
    a.drawPolygon({{0, 0},
                   {half, head},
                   {lw / 2, notch},
                   {lw / 2, s},
                   {-lw / 2, s},
                   {-lw / 2, notch},
                   {-half, head}});
    a.endFill();
    const std::uint32_t yellow = mainRoot::style.yellow, red = mainRoot::style.red;
    arrow->setFilters({std::make_shared<GradientBevelFilter>(
        5, 225, std::vector<GradientStop>{{yellow, 1, 0}, {red, 1, 128}, {yellow, 1, 255}}, 8, 8, 2, 1,
        BevelType::Inner, true)});
    const int side = *record.Arrow;
    static const double turn[] = {0, 90, 180, 270}; // below, left, above, right of the control
    arrow->setRotation(turn[std::clamp(side, 0, 3)]);
    // The home point is the middle of the control's edge on the chosen side, where the tip rests
    // at offset 0. For the control above, side 1 gives (100, 220).
    switch (side) {
    case 1: homeX_ = X, homeY_ = Y + h / 2; break;
    case 2: homeX_ = X + w / 2, homeY_ = Y; break;
    case 3: homeX_ = X + w, homeY_ = Y + h / 2; break;
    default: homeX_ = X + w / 2, homeY_ = Y + h; break;
    }
    placeArrow();
    stage->addChild(arrow);
    frame_ = arrow->addEventListener(Event::ENTER_FRAME, [this](Event&) { bob(); });
    return true;
}

void HelpMessage::keepOnTop(Event& e) {
    Stage* stage = stageOf();
    auto* added = e.targetAs<DisplayObject>();
    // Moving the hint to the top adds it again and can raise ADDED for the hint itself; the test
    // against this stops that from repeating. Objects added deeper in the tree do not change the
    // order of the stage's own children and are ignored.
    if (!stage || !added || added == this || parent() != stage || added->parent() != stage) return;
    stage->addChild(shared());
}

void HelpMessage::placeArrow() {
    const int side = std::clamp(record.Arrow.value_or(0), 0, 3);
    // Unit steps pointing away from the control, so a growing offset moves the arrow outwards: on
    // side 1 an offset of 8 puts it 8 further left.
    static const double dx[] = {0, -1, 0, 1}, dy[] = {1, 0, -1, 0};
    arrow->setX(homeX_ + dx[side] * offset_);
    arrow->setY(homeY_ + dy[side] * offset_);
}

void HelpMessage::bob() {
    const double s = 0.2 * (stageOf() ? stageOf()->stageHeight() : 720);
    if (outwards_) {
        offset_ += kBobStep;
        // The turn comes after the limit is passed, not at it. At a height of 720 the limit is
        // 14.4, so the offset runs 8, 16, 8, 0, -8 and then outwards again.
        if (offset_ > s * 0.1) outwards_ = false;
    } else {
        offset_ -= kBobStep;
        if (offset_ < 0) outwards_ = true;
    }
    placeArrow();
}

void HelpMessage::onClose(Event* e) {
    // A second call would otherwise open the follower again.
    if (closed_) return;
    closed_ = true;
    // The stage may hold the last reference, so this one keeps the object alive until the function
    // ends, after removeChild has let go.
    auto keep = shared();
    frame_.cancel();
    onTop_.cancel();
    if (dontShowButton) dontShowButton->removeEventListeners(MouseEvent::CLICK);
    if (closeButton) closeButton->removeEventListeners(MouseEvent::CLICK);
    if (arrow && arrow->parent()) arrow->parent()->removeChild(arrow.get());
    // The hint must leave the stage before the queue is tried below, because openWaitingHint stops
    // as long as it finds a child named HelpMessage.
    if (parent()) parent()->removeChild(this);
    // Switched off: the row stays and nothing follows.
    if (e && e->type() == "dontShow") return;
    Map* m = map();
    if (!m) return;
    // The step goes from both the database and the loaded map, so it is pending in neither.
    mainRoot::DBConnection.execute("delete from Help where ID = " + std::to_string(ID));
    m->help.erase(ID);
    const int next = record.AfterCloseOpenHelpID;
    // A follower id of 0 means none, and a follower that is no longer pending is skipped.
    if (next && m->help.count(next) && MapScreens::helpMessage && stageOf())
        if (auto hint = std::dynamic_pointer_cast<DisplayObject>(MapScreens::helpMessage(*m, next)))
            stageOf()->addChild(hint);
    // If the follower has just opened, this returns without opening another, so the chain goes
    // ahead of the waiting hints.
    openWaitingHint();
}

void HelpMessage::onDontShow(Event&) {
    mainRoot::DBConnection.execute("update SysData set Value = '0' where ID = 9");
    // Only the loaded steps are emptied; the Help rows stay in the database. Queued ids drop out
    // the next time openWaitingHint runs, since none of them is found here.
    if (Map* m = map()) m->help.clear();
    // The event type tells onClose to take the hint down and stop before it deletes the row or
    // opens another step.
    Event off("dontShow");
    onClose(&off);
}

} // namespace vaelgrim
