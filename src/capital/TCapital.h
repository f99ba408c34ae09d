#pragma once

#include "capital/CapitalScreen.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vaelgrim {

class Card;
class Event;
class TextField;
class Tween;

// The capital hub ("Capital"): eight picture cards, one per sub-screen. Choosing an
// enabled card stacks the cards in the top-left corner and opens its sub-screen under
// them; choosing it again closes the sub-screen. While the hub is open the map and the
// heads-up display are hidden.
class TCapital : public Sprite {
public:
    // Makes the sub-screen of a card. Sub-screens register their maker by card ID.
    using ScreenMaker =
        std::function<std::shared_ptr<CapitalScreen>(TCapital& hub, const CapitalScreenPlace& place)>;
    static std::map<int, ScreenMaker>& screens();
    static void setScreen(int ID, ScreenMaker maker);

    // A new hub, built for the game as it stands; the caller adds it to the stage.
    static std::shared_ptr<TCapital> create();
    // Puts a new hub on the stage; returns it, or null without a stage.
    static std::shared_ptr<TCapital> open();

    TCapital();
    ~TCapital() override;
    std::string className() const override { return "TCapital"; }

    // Recounts the wounded undead at home and redraws the infirmary card's badge.
    void getWoundedUndead();
    // The wounded undead in squads standing idle on the capital's cell.
    static int woundedCount();
    // Whether card ID can be chosen in the game as it stands.
    static bool cardEnabled(int ID);

    void onSelectMenu(int ID);
    void onClose();

    std::vector<std::shared_ptr<Card>> menu;
    std::shared_ptr<CapitalScreen> cData;
    std::shared_ptr<Sprite> CloseButton;
    double buttonHeight = 0;
    double buttonWidth = 0;
    double distBetweenButX = 0;
    double distBetweenButY = 0;
    double tab = 0;

private:
    struct Motion {
        std::shared_ptr<Tween> TweenX, TweenY;
    };
    void build();
    void createMenu();
    void moveCard(int ID, double x, double y);
    CapitalScreenPlace place() const;

    std::vector<Motion> motions_;
    std::shared_ptr<TextField> wounded_;
    bool closed_ = false;
};

} // namespace vaelgrim
