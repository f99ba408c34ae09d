#pragma once

#include "capital/CapitalScreen.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class CardA;
class Event;
class TUpDown;
class TextField;
class asButton;

// The market under the hub's card 0: one of the goods 1, 2 and 8 is sold for another
// at a rate that improves with the marketplace's level. A deal is stored at once; the
// heads-up display learns of it when the market closes.
class TMarketplace : public CapitalScreen {
public:
    TMarketplace(double _tab, Point _backButton);
    ~TMarketplace() override;
    std::string className() const override { return "TMarketplace"; }
    void free() override;

    // The amount sold (the stepper's step and the divisor) at a marketplace level:
    // 9, 7, 5, 3, 1 for levels 1 to 5, never below 1 whatever the level.
    static int rateForLevel(int level);
    // What selling `sold` brings at `rate`: the nearest whole number, halves upward.
    static int received(int sold, int rate);

    void chooseSell(int index); // 0..2: goods 1, 2, 8
    void chooseBuy(int index);
    void onStep();
    void deal();

    int rate = 9;
    bool needUpdate = false;
    std::vector<std::shared_ptr<CardA>> stockCards; // "Res1", "Res2", "Res8"
    std::vector<std::shared_ptr<CardA>> goodsCards; // "_Res1", "_Res2", "_Res8"
    std::shared_ptr<CardA> Trade0, Trade1;
    std::shared_ptr<TUpDown> stepper;
    std::shared_ptr<asButton> dealButton;
    std::shared_ptr<TextField> description;
    int sellIndex = -1;
    int buyIndex = -1;

    static constexpr int goods[3] = {1, 2, 8};

private:
    void setCaption(CardA& card, const std::string& text);
    void paint(CardA& card, bool chosen);
    void clearTrade(CardA& card);
    int current(int index) const;
};

} // namespace vaelgrim
