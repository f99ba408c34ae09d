/*
 * Plays a reveal in three phases, held in state_. The constructor reads the item's stat rows and
 * starts a tween that widens the splash. When it ends, onGrown() puts the plate under the splash
 * and restarts the same tween downward; when that ends, onShrunk() drops tween and splash and lets
 * a click close the reveal. Whether objectData has rows decides the rest: with rows the plate
 * takes the equipment's size and fillStats() lists them, without rows showDescription() writes a
 * text.
 */
#include "capital/TNewStuff.h"

#include "capital/CapitalScreen.h"
#include "capital/TCapitalStorage.h"

#include "kit/Card.h"
#include "kit/Contrast.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Easing.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/TextBlock.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/Map.h"

#include <algorithm>

namespace vaelgrim {

namespace {

constexpr double kGrowSeconds = 1.2;
constexpr double kShrinkSeconds = 0.3;
constexpr int kHealingPotion = 73;

std::uint32_t qualityColor(int QualityID) { return Map::qualityColor(QualityID).value_or(0x808080); }

} // namespace

TNewStuff::TNewStuff(std::int64_t _ID, int _ObjectID, int _QualityID)
    : ID(_ID), ObjectID(_ObjectID), QualityID(_QualityID) {
    setName("NewStuff");
    // Cards and texts take no clicks of their own: every click is the reveal's.
    setMouseChildren(false);
    objectData =
        mainRoot::DBConnection
            .execute("select ID, StatsID, Quantity, EquipmentTypeID from selectObjectPower where ID = @ID",
                     Record().set("@ID", ID))
            .rows();

    const double SW = CapitalScreen::stageW(), SH = CapitalScreen::stageH();
    Graphics& g = graphics();
    g.beginFill(0x000000, 0.85);
    g.drawRect(0, 0, SW, SH);
    g.endFill();

    const auto& picture = mainRoot::Textures.find("Other", "Splash");
    // Without the picture a 1 x 1 bitmap takes its place, grown to 0.6 of the stage's height: the
    // later phases hang on the tween's end, so there has to be something to animate.
    splash = std::make_shared<Bitmap>(picture ? picture->clone() : BitmapData::create(1, 1), true);
    splashSize_ = picture ? picture->width() : 0.6 * SH;
    addChild(splash);
    setSplashWidth(1);

    std::weak_ptr<Bitmap> weakSplash = splash;
    tween = Tween::create(
        splash,
        [weakSplash] {
            auto s = weakSplash.lock();
            return s ? s->width() : 0.0;
        },
        [this](double w) { setSplashWidth(w); }, Easing::Strong::easeInOut, 1, splashSize_, kGrowSeconds);
    // One listener serves both runs of the tween; state_ tells which one has ended, so it has to
    // change before the restart.
    tweenDone_ = tween->addEventListener(TweenEvent::MOTION_FINISH, [this](Event&) {
        if (state_ == State::Growing)
            onGrown();
        else if (state_ == State::Shrinking)
            onShrunk();
    });
    tween->start();
}

// The tween's setter and its listener hold a bare this, so both are ended here before the members
// go.
TNewStuff::~TNewStuff() {
    tweenDone_.cancel();
    if (tween) tween->stop();
    for (auto& f : fades_)
        f->stop();
}

TNewStuff::Footprint TNewStuff::plateCells(bool hasStats, std::optional<int> EquipmentTypeID) {
    if (!hasStats) return {3, 3};
    const auto [w, h] = TCapitalStorage::equipmentFootprint(EquipmentTypeID);
    return {w, h};
}

std::string TNewStuff::descriptionOf(int ObjectID, int QualityID) {
    std::string text = lang("Objects", "ID" + std::to_string(ObjectID), "Description");
    if (ObjectID == kHealingPotion) {
        const auto at = text.find("%HP");
        if (at != std::string::npos) text.replace(at, 3, std::to_string(Calculations::potionHeal(QualityID)));
    }
    return text;
}

// Keeps the splash square and centred: on a stage 1000 wide, a width of 200 puts x at 400. Nothing
// happens once onShrunk() has let the splash go.
void TNewStuff::setSplashWidth(double w) {
    if (!splash) return;
    splash->setWidth(w);
    splash->setHeight(w);
    splash->setX(CapitalScreen::stageW() / 2 - w / 2);
    splash->setY(CapitalScreen::stageH() / 2 - w / 2);
}

void TNewStuff::onGrown() {
    const double cell = 24 * mainRoot::gScale;
    std::optional<int> type;
    if (!objectData.empty() && !objectData.front()["EquipmentTypeID"].isNull())
        type = objectData.front()["EquipmentTypeID"].asInt32();
    const Footprint f = plateCells(!objectData.empty(), type);
    // At gScale 1 a footprint of 2 by 3 makes a plate of 48 x 72.
    const double w = f.w * cell, h = f.h * cell;

    plate = std::make_shared<Sprite>();
    plate->setName("objectIcon");
    Graphics& g = plate->graphics();
    g.beginFill(qualityColor(QualityID));
    g.drawRoundRect(0, 0, w, h, 15);
    g.endFill();
    // The quality colour is filled first, so it shows through clear parts of the picture and
    // stands alone when there is no picture. The matrix stretches the picture to the plate: one
    // 144 wide on a plate of 72 is scaled by 0.5.
    if (const auto& picture = mainRoot::Textures.find("Objects", std::to_string(ObjectID))) {
        g.beginBitmapFill(picture, Matrix::scaling(w / picture->width(), h / picture->height()), false, true);
        g.drawRoundRect(0, 0, w, h, 15);
        g.endFill();
    }
    plate->setX(CapitalScreen::stageW() / 2 - w / 2);
    // The plate's lower edge lies on the stage's middle, where the stat cards or the description
    // begin.
    plate->setY(CapitalScreen::stageH() / 2 - h);
    // Taking the splash's index puts the plate beneath it, so the shrinking splash uncovers it.
    addChildAt(plate, getChildIndex(splash.get()));

    state_ = State::Shrinking;
    tween->restart(splash->width(), 0, kShrinkSeconds);
}

void TNewStuff::onShrunk() {
    state_ = State::Shown;
    tweenDone_.cancel();
    tween.reset();
    removeChild(splash.get());
    splash.reset();
    click_ = addEventListener(MouseEvent::CLICK, [this](Event&) { onClose(); });
    if (objectData.empty())
        showDescription();
    else
        fillStats();
}

void TNewStuff::fillStats() {
    const double SW = CapitalScreen::stageW(), SH = CapitalScreen::stageH(), bw = CapitalScreen::borderWidth();
    for (std::size_t i = 0; i < objectData.size(); ++i) {
        const Record& row = objectData[i];
        auto card = std::make_shared<Card>();
        mainRoot::setCardStyle(*card);
        card->setMainIconRadius(0);
        card->setWidth(SW / 4);
        card->setColor(qualityColor(1));
        card->caption->setText(lang("Stats", "ID" + std::to_string(row["StatsID"].asInt()), "Title"));
        card->setHeight(card->caption->height() + 2 * card->caption->y());
        auto qty = std::make_shared<TextField>();
        qty->setName("quantity");
        qty->setSelectable(false);
        qty->setDefaultTextFormat(mainRoot::GlobalTextFormat);
        qty->setAutoSize(TextFieldAutoSize::Left);
        qty->setText(row["Quantity"].asString());
        Contrast::fit(*qty, card->color());
        qty->setX(card->width() - bw - qty->width());
        qty->setY(card->caption->y());
        card->addChild(qty);
        card->setX(SW / 2 - card->width() / 2);
        card->setY(SH / 2 + static_cast<double>(i) * (card->height() + bw));
        card->setAlpha(0);
        addChild(card);
        statCards.push_back(card);
        // The fades start together and take 1.2, 1.9, 2.6 seconds and so on, so the upper cards
        // are fully visible first.
        auto fade =
            Tween::create(card, "alpha", Easing::Strong::easeInOut, 0, 1, 1.2 + 0.7 * static_cast<double>(i));
        fade->start();
        fades_.push_back(fade);
    }
}

void TNewStuff::showDescription() {
    const double SW = CapitalScreen::stageW(), SH = CapitalScreen::stageH();
    description = makeTextBlock("description");
    description->setWidth(SW / 2);
    description->setAutoSize(TextFieldAutoSize::Left);
    description->setText(descriptionOf(ObjectID, QualityID));
    description->setX(SW / 4);
    description->setY(SH / 2);
    addChild(description);
}

void TNewStuff::onClose() {
    if (state_ != State::Shown) return;
    // The listener goes first and the removal last: removeChild() may drop the last reference to
    // this object, so no member may be touched after it.
    click_.cancel();
    if (auto* p = parent()) p->removeChild(this);
}

} // namespace vaelgrim
