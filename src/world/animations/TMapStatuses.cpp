/*
 * Grows a picture over a map cell for 0.6 s, fades it for another 0.6 s and takes it off the
 * field. The constructor places the picture and gives the growing tween to the map; the end of
 * that tween creates the fade, and the end of the fade removes the picture. The steps share one
 * State, which holds the picture and a copy of the cell's position and size.
 */
#include "world/animations/TMapStatuses.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/Map.h"

namespace vaelgrim {

namespace {
constexpr double kPhase = 0.6; // seconds of growing, then of fading
}

// What the running animation needs; held by its tweens' handlers, so it lasts exactly
// as long as the animation and needs nothing of the caller.
struct TMapStatuses::State {
    std::shared_ptr<Bitmap> picture;
    int mode = 0;
    double cellX = 0, cellY = 0, cellW = 0, cellH = 0;

    // Position is measured from the top left corner, so this must follow each change of size. Mode
    // 0 keeps its y, as its height stays fixed.
    void centre() {
        picture->setX(cellX + cellW / 2 - picture->width() / 2);
        if (mode == 1) picture->setY(cellY + cellH / 2 - picture->height() / 2);
    }
    void remove() {
        if (picture->parent()) picture->parent()->removeChild(picture.get());
    }
};

TMapStatuses::TMapStatuses(std::shared_ptr<BitmapData> pixels, int m, std::shared_ptr<Cell> c)
    : mode(m), cell(std::move(c)) {
    Map* map = cell && cell->map ? cell->map : mainRoot::map.get();
    // A picture without width or height, or a map without a field, ends the constructor here:
    // texture stays null and nothing is animated.
    if (!pixels || pixels->width() <= 0 || pixels->height() <= 0 || !map || !map->field) return;
    texture = std::make_shared<Bitmap>(std::move(pixels), true);
    auto state = std::make_shared<State>();
    state->picture = texture;
    state->mode = mode;
    state->cellX = cell->x();
    state->cellY = cell->y();
    state->cellW = cell->width();
    state->cellH = cell->height();

    // Mode 0 opens from a strip 1 wide at full cell height. Mode 1 starts at 0.7 of the cell, so
    // 70 for a width of 100.
    const double startW = mode == 0 ? 1 : 0.7 * state->cellW;
    texture->setWidth(startW);
    texture->setHeight(mode == 0 ? state->cellH : 0.7 * state->cellH);
    if (mode == 0) texture->setY(state->cellY);
    if (mode == 1) texture->setAlpha(0.6);
    state->centre();
    map->field->addChild(texture);

    std::weak_ptr<const void> guard = texture;
    State* s = state.get();
    auto grow = Tween::create(
        guard, [s] { return s->picture->width(); },
        [state](double w) {
            state->picture->setWidth(w);
            // The height follows the width, so the marker grows as a square.
            if (state->mode == 1) state->picture->setHeight(w);
            state->centre();
        },
        Easing::none, startW, state->cellW, kPhase);
    map->ownTween(grow);
    if (mode == 1) {
        auto appear = Tween::create(
            guard, [s] { return s->picture->alpha(); }, [s](double a) { s->picture->setAlpha(a); }, Easing::none, 0.6, 1,
            kPhase);
        map->ownTween(appear);
    }
    // The map (raw) outlives its tweens: free stops them before the map goes.
    grow->on(TweenEvent::MOTION_FINISH, [state, map](Event&) {
        auto fade = Tween::create(
            state->picture, [p = state->picture.get()] { return p->alpha(); },
            [state](double a) {
                state->picture->setAlpha(a);
                state->centre();
            },
            Easing::none, 1, 0, kPhase);
        // A weak pointer is enough, because the fade's own setter already holds the state.
        std::weak_ptr<State> weak = state;
        fade->on(TweenEvent::MOTION_FINISH, [weak](Event&) {
            if (auto st = weak.lock()) st->remove();
        });
        map->ownTween(fade);
    });
}

TMapStatuses::~TMapStatuses() = default;

} // namespace vaelgrim
