#pragma once

#include "platform/core/Record.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vaelgrim {

class Bitmap;
class Card;
class TextField;
class Tween;

// The reveal of a newly ordered item over the whole stage: a splash grows out of the
// centre and shrinks away over the item's picture on a plate of its quality's colour,
// then its stats (or, without stats, its description) appear; a click closes it. It
// only shows: the caller has already written the item.
class TNewStuff : public Sprite {
public:
    enum class State { Growing, Shrinking, Shown };
    // The plate's size in cells of 24 x gScale: width, height.
    struct Footprint {
        int w = 3;
        int h = 3;
        bool operator==(const Footprint&) const = default;
    };

    // The caller adds the reveal to the stage, above everything else.
    TNewStuff(std::int64_t ID, int ObjectID, int QualityID);
    ~TNewStuff() override;
    std::string className() const override { return "TNewStuff"; }

    // The footprint of an item with or without stat rows and of that equipment type.
    static Footprint plateCells(bool hasStats, std::optional<int> EquipmentTypeID);
    // The description under the plate of an item without stats ("%HP" of the healing potion filled).
    static std::string descriptionOf(int ObjectID, int QualityID);

    // Removes the reveal once the splash has gone; before that a click does nothing.
    void onClose();
    State state() const { return state_; }

    std::int64_t ID = 0;
    int ObjectID = 0;
    int QualityID = 1;
    std::vector<Record> objectData; // selectObjectPower rows of the item, one per stat
    std::shared_ptr<Bitmap> splash;
    std::shared_ptr<Tween> tween;
    std::shared_ptr<Sprite> plate; // "objectIcon"
    std::vector<std::shared_ptr<Card>> statCards;
    std::shared_ptr<TextField> description;

private:
    void setSplashWidth(double w);
    void onGrown();
    void onShrunk();
    void fillStats();
    void showDescription();

    State state_ = State::Growing;
    double splashSize_ = 0;
    std::vector<std::shared_ptr<Tween>> fades_;
    ListenerHandle tweenDone_;
    ListenerHandle click_;
};

} // namespace vaelgrim
