/*
 * Builds the in-game menu's tiles and carries out what each one does. The constructor lays the
 * tiles out from a table that pairs each with a handler, and a click calls that handler on the
 * menu. The map is held weakly, so handlers that need it lock it first and do without it when it
 * is gone. Save and Load share openSaveLoad(), which keeps one save window at a time in SL.
 * Handlers that may take the menu off the stage hold a reference to it until they return.
 */
#include "lifecycle/TGameMenu.h"

#include "kit/CardA.h"
#include "kit/asButton.h"
#include "lifecycle/ModalStyle.h"
#include "lifecycle/SaveLoad.h"
#include "platform/core/Log.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Map.h"

namespace vaelgrim {

std::function<std::shared_ptr<DisplayObject>()> TGameMenu::helpScreenFactory;

TGameMenu::TGameMenu(std::shared_ptr<Map> running) : map(running) {
    setName("GameMenu");
    const auto [sw, sh] = ModalStyle::stageSize();
    const double g = mainRoot::gScale;
    ModalStyle::drawBackdrop(graphics(), 0.7);

    const double side = 0.2 * sh, gap = 0.03 * sh;
    const double cx = sw / 2, cy = sh / 2;
    struct Tile {
        const char* name;
        const char* picture;
        const char* caption;
        double x, y; // the tile's centre
        void (TGameMenu::*action)(Event&);
    };
    // Two above, two level with the centre far out, two below.
    const double near = side / 2 + gap / 2, far = 1.5 * side + gap, row = side * 0.95 + gap;
    // Offsets are from the centre to tile centres. On a stage 1000 high, side is 200 and gap 30,
    // so near is 115, far 330 and row 220: the two upper tiles stand 30 apart and the outer ones
    // clear them sideways.
    const Tile tiles[] = {
        {"Save", "Save", "Button10", cx - near, cy - row, &TGameMenu::onSave},
        {"Load", "Load", "Button8", cx + near, cy - row, &TGameMenu::onGameLoad},
        {"Help", "Help", "Button33", cx - far, cy, &TGameMenu::onHelp},
        {"Home", "Home", "Button27", cx + far, cy, &TGameMenu::onHome},
        {"Exit", "Exit", "Button26", cx + near, cy + row, &TGameMenu::onExit},
        {"Return", "Return", "Button7", cx - near, cy + row, &TGameMenu::onReturn},
    };
    for (const Tile& t : tiles) {
        auto tile = std::make_shared<CardA>();
        tile->setName(t.name);
        tile->setWidth(side);
        tile->setHeight(side);
        tile->setColor(mainRoot::style.secondColor);
        TextFormat f = mainRoot::GlobalTextFormat;
        f.size = 20 * g;
        f.align = TextAlign::Center;
        tile->caption->setDefaultTextFormat(f);
        tile->caption->setText(lang("Buttons", t.caption));
        tile->setBitmap(mainRoot::Textures["Icons"].picture(t.picture));
        tile->repaint();
        // The table holds centres, while x and y place the tile's top left corner.
        tile->setX(t.x - side / 2);
        tile->setY(t.y - side / 2);
        tile->setButtonMode(true);
        // Copied out because t refers to the local table, which is gone by the time a click
        // arrives.
        auto action = t.action;
        tile->on(MouseEvent::CLICK, [this, action](Event& e) { (this->*action)(e); });
        addChild(tile);
        tiles_.push_back(tile);
    }
}

TGameMenu::~TGameMenu() = default;

void TGameMenu::show() {
    if (auto running = map.lock()) running->hideAllInfoPanels();
    // Added again it moves to the top: one menu, above everything.
    if (Stage* stage = mainRoot::_stage) stage->addChild(shared());
}

void TGameMenu::hide() {
    if (parent()) parent()->removeChild(this);
}

// Does nothing once the map has gone or without a stage. A window still showing from an earlier
// call is taken down before SL is replaced, so two never stand on the stage together.
void TGameMenu::openSaveLoad(bool saveMode) {
    auto running = map.lock();
    Stage* stage = mainRoot::_stage;
    if (!running || !stage) return;
    running->hideAllInfoPanels();
    if (saveMode) running->hidePanels(true);
    if (SL && SL->parent()) SL->parent()->removeChild(SL.get());
    SL = std::make_shared<SaveLoad>(running, saveMode);
    SL->setName("MenuSaveLoad");
    // Weak, because the menu owns the window, the window its button and the button this listener;
    // a shared pointer here would close the circle and keep them all alive.
    std::weak_ptr<TGameMenu> self = std::static_pointer_cast<TGameMenu>(shared());
    SL->backToMainMenuButton->on(MouseEvent::CLICK, [self](Event&) {
        auto me = self.lock();
        if (!me || !me->SL) return;
        // Moving the window out empties SL at once, and the local pointer keeps the window alive
        // while its own button's listener is still running.
        auto window = std::move(me->SL);
        if (window->parent()) window->parent()->removeChild(window.get());
    });
    stage->addChild(SL);
}

void TGameMenu::onSave(Event&) { openSaveLoad(true); }

void TGameMenu::onGameLoad(Event&) { openSaveLoad(false); }

// The menu closes whether or not a help screen could be made.
void TGameMenu::onHelp(Event&) {
    auto keep = shared();
    if (helpScreenFactory) {
        if (Stage* stage = mainRoot::_stage) stage->addChild(helpScreenFactory());
    } else {
        Log::line("onHelp: the help screen is not available yet");
    }
    hide();
}

void TGameMenu::onHome(Event&) {
    auto keep = shared(); // free drops the map's hold on this menu
    if (auto running = map.lock()) {
        running->free();
        // The global pointer is cleared only if it still names the map just freed, so a different
        // running map would be left alone.
        if (mainRoot::map == running) mainRoot::map.reset();
    }
    if (Stage* stage = mainRoot::_stage)
        if (auto root = stage->getChildByName<mainRoot>("root1")) root->createMainWindow();
}

// The database is closed before the exit is requested.
void TGameMenu::onExit(Event&) {
    if (mainRoot::DBConnection.isOpen()) mainRoot::DBConnection.close();
    if (Stage* stage = mainRoot::_stage) stage->requestExit(0);
}

void TGameMenu::onReturn(Event&) { hide(); }

} // namespace vaelgrim
