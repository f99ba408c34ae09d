/*
 * Draws the battlefield once at construction, then keeps sprites and blood in step with the fight.
 * show() makes the sprites and puts the view in front of the battle's current observer; from then
 * on each call from the fight changes the picture here first and is then handed to `next`. sync()
 * has to run every frame to move the sprites and trim old blood.
 */
#include "battle/b_FieldView.h"

#include "battle/BattleSimulation.h"
#include "battle/b_BloodSplash.h"
#include "battle/b_Field.h"
#include "battle/b_UnitSprite.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Shape.h"
#include "shell/mainRoot.h"

#include <string>

namespace vaelgrim {

b_FieldView::b_FieldView(const b_Field& field, BattleDraws& looks)
    : field_(field), looks_(looks), ground_(std::make_shared<Shape>()) {
    // The ground and its glow lie on a layer of their own that never changes, so the
    // glow is drawn once; the fighters and the blood move above it, outside the filter.
    ground_->setName("ground");
    addChild(ground_);
    draw();
    ground_->setFilters({std::make_shared<GlowFilter>(mainRoot::style.mainColor, 1, 20, 20, 3)});
}

void b_FieldView::draw() {
    const double size = field_.cellSize;
    const std::string surface = std::to_string(field_.surfaceID);
    const auto& ground = mainRoot::Textures["Surface"].picture(surface);
    const auto& mountain = mainRoot::Textures.find("MapObjects/MiniMap", "Mountains");
    // Trees are drawn with the mountain's factors: pictures of its size fill the cell.
    Matrix factors;
    // A picture 60 pixels wide on 30 pixel cells gets the factor 0.5. With no mountain picture the
    // factors stay at identity and a tree is drawn at its own scale.
    if (mountain && mountain->width() > 0 && mountain->height() > 0)
        factors = Matrix::scaling(size / mountain->width(), size / mountain->height());
    auto& g = ground_->graphics();
    for (int col = 0; col < field_.numCols; ++col) {
        for (int row = 0; row < field_.numRows; ++row) {
            const double x = col * size, y = row * size;
            if (ground)
                g.beginBitmapFill(ground);
            else
                g.beginFill(0x333333);
            g.drawRect(x, y, size, size);
            g.endFill();
            // Leaves before the rolls, so this surface takes nothing from the looks' stream.
            if (field_.surfaceID == 3) continue;

            std::shared_ptr<BitmapData> decoration;
            // The second roll is made only when the first fails: about 15% of the cells get a
            // mountain, and about 20% of the other 85%, some 17% in all, get a tree.
            if (looks_.randomRange(1, 100) <= 15) {
                decoration = mountain;
            } else if (looks_.randomRange(1, 100) <= 20) {
                int object = static_cast<int>(looks_.randomRange(6, 7, true));
                decoration = mainRoot::Textures.find("MapObjects/Cities/" + surface, std::to_string(object));
            } else {
                continue;
            }
            // Counted before the picture is checked, so decorations() follows the rolls and not
            // which pictures were found.
            ++decorations_;
            if (!decoration) continue;
            g.beginBitmapFill(decoration, Matrix::translation(x, y) * factors, false, true);
            g.drawRect(x, y, size, size);
            g.endFill();
        }
    }
}

void b_FieldView::show(BattleSimulation& battle) {
    for (auto& side : battle.units)
        for (auto& unit : side) {
            auto sprite = addChild(std::make_shared<b_UnitSprite>(*unit, field_.cellSize));
            sprites_[unit.get()] = sprite;
        }
    // If the view is already the observer, `next` is kept; taking battle.observer then would make
    // the view pass calls to itself without end.
    next = battle.observer != this ? battle.observer : next;
    battle.observer = this;
}

std::shared_ptr<b_UnitSprite> b_FieldView::spriteOf(const b_Unit& unit) const {
    auto it = sprites_.find(&unit);
    return it == sprites_.end() ? nullptr : it->second;
}

void b_FieldView::sync() {
    for (auto& [unit, sprite] : sprites_) sprite->update();
    while (blood_.size() > maxBlood) {
        removeChild(blood_.front().get());
        blood_.pop_front();
    }
}

void b_FieldView::healthAssigned(b_Unit& unit) {
    // Fighters' coordinates are in lattice units, the field's in pixels; this factor converts
    // between them.
    const double scale = static_cast<double>(field_.cellSize) / b_Unit::latticeUnit;
    auto splash = addChild(b_BloodSplash::create(unit, scale, looks_));
    splash->start();
    blood_.push_back(splash);
    // The struck fighter stays above its blood.
    if (auto sprite = spriteOf(unit)) setChildIndex(sprite.get(), numChildren() - 1);
    if (next) next->healthAssigned(unit);
}

void b_FieldView::healthShown(b_Unit& unit) {
    if (next) next->healthShown(unit);
}

void b_FieldView::fighterFell(b_Unit& unit) {
    // The sprite is only hidden. It stays in sprites_, so sync() goes on updating it and
    // spriteOf() still finds it.
    if (auto sprite = spriteOf(unit)) sprite->setVisible(false);
    if (next) next->fighterFell(unit);
}

void b_FieldView::potionDrunk(b_Unit& unit, BattlePotionRecord& potion) {
    if (next) next->potionDrunk(unit, potion);
}

void b_FieldView::battleOver(bool victory) {
    if (next) next->battleOver(victory);
}

} // namespace vaelgrim
