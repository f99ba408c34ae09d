/*
 * Plays a two-part slide of a fog square over a cell and changes the cell's surface between the
 * parts. Being added to a parent starts the first slide, and the end of each slide calls
 * onAnimate. There isDone tells the halves apart: the first end changes the cell and starts the
 * slide out, the second sets ended_ and removes the square. finish goes through the same steps
 * without waiting.
 */
#include "mapscreen/TCellTransformation.h"

#include "mapscreen/OrderTools.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Easing.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"

namespace vaelgrim {

TCellTransformation::TCellTransformation(Map& map, std::shared_ptr<Cell> c) : cell(std::move(c)), map_(map) {
    setName("CellTransformation");
    setMouseEnabled(false);
    const double s = map.field ? map.field->cellSize : (cell ? cell->size : 128);
    Graphics& g = graphics();
    if (auto fog = mainRoot::Textures["Background"].picture("Fog"); fog && fog->width() > 0 && fog->height() > 0)
        g.beginBitmapFill(fog, Matrix::scaling(2 * s / fog->width(), 2 * s / fog->height()), false, true);
    else
        g.beginFill(0x808080);
    g.drawRect(0, 0, 2 * s, 2 * s);
    g.endFill();
    setFilters({std::make_shared<GlowFilter>(mainRoot::style.green, 1, 10, 10, 3, 1, true),
                std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 10, 10, 3)});
    if (!cell) return;
    OrderTools::place(*this, cell->x() - cell->width(), cell->y() - s / 2);
    setAlpha(0);
    // Started once it is on the field, so a square never added never plays.
    on(Event::ADDED, [this, s](Event& e) {
        // The target test ignores events that concern another object, and started_ keeps a second
        // adding from playing the slide again.
        if (e.target() != this || started_) return;
        started_ = true;
        // The square is two cells wide and rests half a cell left of and above the cell. At s =
        // 128 it spans from 64 before the cell to 64 past it.
        start(cell->x() - s / 2, 1);
    });
}

TCellTransformation::~TCellTransformation() {
    if (tweenMove) tweenMove->stop();
    if (tweenAlpha) tweenAlpha->stop();
}

void TCellTransformation::start(double toX, double toAlpha) {
    auto self = std::static_pointer_cast<DisplayObject>(shared());
    tweenMove = Tween::create(self, "x", Easing::none, x(), toX, 0.7);
    tweenAlpha = Tween::create(self, "alpha", Easing::none, alpha(), toAlpha, 0.7);
    std::weak_ptr<DisplayObject> weak = self;
    // The weak pointer is checked before the member call, so a finish that arrives after the
    // square is gone does nothing.
    tweenMove->addEventListener(TweenEvent::MOTION_FINISH, [this, weak](Event&) {
        if (weak.lock()) onAnimate();
    }).detach();
}

void TCellTransformation::onAnimate() {
    if (ended_ || !cell) return;
    // Removal from the parent may drop the last other owner, so this pointer keeps the square
    // alive until the method returns.
    auto self = shared();
    const double s = map_.field ? map_.field->cellSize : cell->size;
    if (!isDone) {
        isDone = true;
        // The fade is brought to its end first, so the fog is fully opaque while the cell changes
        // beneath it.
        if (tweenAlpha) tweenAlpha->fforward();
        const int own = map_.userCity ? map_.userCity->SurfaceID : 4;
        if (map_.userCity && map_.userCity->capital) cell->color = map_.userCity->capital->color;
        cell->SurfaceMainID = own;
        cell->setBitmap(mainRoot::Textures["Surface"].picture(std::to_string(own)), 0);
        if (map_.mainPanels) map_.mainPanels->refreshMap();
        start(cell->x() + s / 2, 0);
        return;
    }
    ended_ = true;
    if (tweenAlpha) tweenAlpha->fforward();
    cell->repaintIcons();
    if (parent()) parent()->removeChild(this);
}

void TCellTransformation::finish() {
    // The first pass may start a new tween, so each pass stops the current one. onAnimate sets
    // isDone and then ended_, which ends the loop after two passes at most.
    while (!ended_ && cell) {
        if (tweenMove) tweenMove->stop();
        onAnimate();
    }
}

} // namespace vaelgrim
