/*
 * Trades one resource for another. The constructor lays out three stock tiles, three goods tiles,
 * the two tiles of the deal, a stepper and a button, and their listeners drive the rest:
 * chooseSell() and chooseBuy() record the two indices, onStep() turns the stepper's value into the
 * figures on the deal tiles, and deal() writes both stocks. The stock figures live in the Current
 * entry of the stock tiles' UserData, read from the heads-up display at the start and kept up by
 * deal(). free() passes a change on to that display, so it has to run while the map still exists.
 */
#include "capital/TMarketplace.h"

#include "capital/GrowText.h"
#include "kit/CardA.h"
#include "kit/Events.h"
#include "kit/TUpDown.h"
#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/TextBlock.h"
#include "shell/mainRoot.h"
#include "world/rules/Calculations.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

} // namespace

// The inner max treats level 0 or less as level 1, the outer one stops the fall: level 3 gives 9 -
// 2 * 2 = 5, level 6 would give -1 and becomes 1. The result can therefore serve as a divisor and
// as the stepper's step.
int TMarketplace::rateForLevel(int level) { return std::max(1, 9 - 2 * (std::max(1, level) - 1)); }

// The division is done in double so that the fraction survives until the rounding: at rate 9, 18
// brings 2, 14 is 1.56 and brings 2, 4 is 0.44 and brings 0. The max keeps a rate of 0 from
// dividing by zero.
int TMarketplace::received(int sold, int rate) {
    return static_cast<int>(Calculations::roundHalfUp(static_cast<double>(sold) / std::max(1, rate)));
}

TMarketplace::TMarketplace(double _tab, Point _backButton) {
    tab = _tab;
    backButton = _backButton;
    setName("Marketplace");
    const double g = mainRoot::gScale;
    const double sw = stageW(), sh = stageH();
    Map* map = mainRoot::map.get();
    if (map) {
        // A level missing from built counts as level 1, rate 9; without a map the member's initial
        // 9 stands.
        auto it = map->built.find(7);
        rate = rateForLevel(it == map->built.end() ? 1 : it->second);
    }

    // The heads-up display's day card gives the size of every tile.
    const double cardH = std::floor(0.1 * sh * g);
    const double cardW = std::floor(0.8 * cardH);
    const double rowsTop = backButton.y + tab;
    // Three equal rows fill the space below rowsTop, and a tile sits in the middle of its row.
    // With sh 1000, rowsTop 310 and cardH 100, rowH is 230 and the tiles start at 375, 605 and
    // 835.
    const double rowH = (sh - rowsTop) / 3;
    const double stockX = backButton.x;
    const double goodsX = sw - backButton.x - cardW;

    // Tag is 0 to 2 for stock tiles, 3 to 5 for goods tiles and -1 for the two deal tiles.
    auto tile = [&](const std::string& name, int tag) {
        auto c = std::make_shared<CardA>();
        c->setName(name);
        c->setWidth(cardW);
        c->setHeight(cardH);
        c->setColor(mainRoot::style.mainColor);
        TextFormat look = mainRoot::GlobalTextFormat;
        look.align = TextAlign::Center;
        c->caption->setDefaultTextFormat(look);
        Record data;
        data.set("Tag", tag);
        c->UserData = data;
        addChild(c);
        return c;
    };
    for (int i = 0; i < 3; ++i) {
        const int res = goods[i];
        const auto& picture = mainRoot::Textures.find("Objects", std::to_string(res));
        auto stock = tile("Res" + std::to_string(res), i);
        stock->setBitmap(picture);
        stock->setX(stockX);
        stock->setY(rowsTop + i * rowH + (rowH - cardH) / 2);
        stock->UserData->set("ResID", res);
        const ResourceCardData* hud = map && map->mainPanels ? map->mainPanels->resourceCard(res) : nullptr;
        stock->UserData->set("Current", hud ? hud->Current : 0);
        setCaption(*stock, std::to_string(hud ? hud->Current : 0));
        stock->addEventListener(MouseEvent::CLICK, [this, i](Event&) { chooseSell(i); }).detach();
        stockCards.push_back(stock);

        auto buy = tile("_Res" + std::to_string(res), 3 + i);
        buy->setBitmap(picture);
        buy->setX(goodsX);
        buy->setY(stock->y());
        buy->UserData->set("ResID", res);
        setCaption(*buy, "\u221E");
        buy->addEventListener(MouseEvent::CLICK, [this, i](Event&) { chooseBuy(i); }).detach();
        goodsCards.push_back(buy);
    }

    // The two sides of the deal, level with the lower part of the hub card.
    const double tradeY = std::max(tab, backButton.y - cardH);
    Trade0 = tile("Trade0", -1);
    Trade0->setX(stockX + cardW + tab);
    Trade0->setY(tradeY);
    Trade1 = tile("Trade1", -1);
    Trade1->setX(goodsX - tab - cardW);
    Trade1->setY(tradeY);
    auto arrow = std::make_shared<Shape>();
    arrow->setName("tradeArrow");
    {
        Graphics& gr = arrow->graphics();
        const double x0 = Trade0->x() + cardW + tab, x1 = Trade1->x() - tab, y = tradeY + cardH / 2;
        // The head takes at most half the arrow's length: a length of 40 with cardH 100 gives 20,
        // not 33. The shaft stops half a head short so that its thickness doesn't show past the
        // tip.
        const double head = std::min(cardH / 3, std::max(0.0, x1 - x0) / 2);
        gr.lineStyle(6 * g, mainRoot::style.thirdColor);
        gr.moveTo(x0, y);
        gr.lineTo(x1 - head / 2, y);
        gr.noLine();
        gr.beginFill(mainRoot::style.thirdColor, 1);
        gr.moveTo(x1, y);
        gr.lineTo(x1 - head, y - head / 2);
        gr.lineTo(x1 - head, y + head / 2);
        gr.lineTo(x1, y);
        gr.endFill();
    }
    addChild(arrow);

    description = makeTextBlock("description");
    description->setWidth(backButton.x - tab);
    description->setAutoSize(TextFieldAutoSize::Left);
    description->setText(
        replaceFirst(replaceFirst(lang("Messages", "Message21"), "%Rate", std::to_string(rate)), "%n", "\n"));
    description->setX(tab);
    description->setY(backButton.y + tab);
    addChild(description);

    // The stepper between the columns in the second row.
    const double midX = Trade0->x();
    const double midW = Trade1->x() + cardW - midX;
    stepper = std::make_shared<TUpDown>();
    stepper->setName("stepper");
    // One step sells one full lot: at rate 9 the values 0, 9, 18 bring 0, 1, 2. The range stays 0
    // to 0 until chooseSell() sets the maximum to the stock.
    stepper->step = rate;
    stepper->setMinValue(0);
    stepper->setMaxValue(0);
    stepper->setValue(0);
    stepper->setCaptionVisible(false);
    {
        // The font grows until one line of it is as high as a tile.
        TextField probe;
        const double size = GrowText::fit(probe, "0", mainRoot::GlobalTextFormat, 1e6, cardH);
        auto look = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
        look->size = size;
        stepper->setTextFormat(look);
    }
    stepper->setWidth(midW);
    stepper->setHeight(cardH);
    stepper->setX(midX);
    stepper->setY(rowsTop + rowH + (rowH - cardH) / 2);
    stepper->repaint();
    stepper->addEventListener(Events::ONCHANGE, [this](Event&) { onStep(); }).detach();
    addChild(stepper);

    dealButton = std::make_shared<asButton>();
    dealButton->setName("dealButton");
    dealButton->setFontSize(26 * g);
    mainRoot::ButtonSkin(*dealButton);
    dealButton->setBackgroundColor(mainRoot::style.green);
    dealButton->setFocusedBackgroundColor(mainRoot::style.green);
    dealButton->setCaption(lang("Buttons", "Button25"));
    dealButton->setWidth(midW);
    dealButton->setHeight(cardH);
    dealButton->setX(midX);
    dealButton->setY(rowsTop + 2 * rowH + (rowH - cardH) / 2);
    dealButton->addEventListener(MouseEvent::CLICK, [this](Event&) { deal(); }).detach();
    addChild(dealButton);
}

TMarketplace::~TMarketplace() = default;

// deal() sets needUpdate after a stored deal; a visit without one leaves the display untouched.
void TMarketplace::free() {
    Map* map = mainRoot::map.get();
    if (needUpdate && map && map->mainPanels) map->mainPanels->updateTitles();
}

int TMarketplace::current(int index) const {
    return stockCards[index]->UserData->get("Current").asInt32();
}

void TMarketplace::setCaption(CardA& card, const std::string& text) {
    // Written at the global size each time: the tile shrinks it again until it fits.
    TextFormat look = mainRoot::GlobalTextFormat;
    look.align = TextAlign::Center;
    card.caption->setDefaultTextFormat(look);
    card.caption->setText(text);
    card.repaint();
}

void TMarketplace::paint(CardA& card, bool chosen) {
    card.setColor(chosen ? mainRoot::style.green : 0x000000);
    card.repaint();
}

void TMarketplace::clearTrade(CardA& card) {
    card.setBackgroundBitmap(nullptr);
    card.setBitmap(nullptr);
    card.UserData->set("ResID", Value());
    setCaption(card, "");
}

// Starts the deal afresh: the amount returns to 0 and both captions are emptied, which deal()
// reads as no amount chosen yet. The former choice is undone before sellIndex changes, because
// that index is what finds its tiles. The same good is hidden in the goods column.
void TMarketplace::chooseSell(int index) {
    if (index < 0 || index > 2) return;
    stepper->setValue(0);
    setCaption(*Trade0, "");
    setCaption(*Trade1, "");
    if (sellIndex >= 0) {
        paint(*stockCards[sellIndex], false);
        goodsCards[sellIndex]->setVisible(true);
    }
    sellIndex = index;
    paint(*stockCards[index], true);
    goodsCards[index]->setVisible(false);
    stepper->setMaxValue(current(index));
    Trade0->setBitmap(mainRoot::Textures.find("Objects", std::to_string(goods[index])));
    Trade0->UserData->set("ResID", goods[index]);
    Trade0->repaint();
    // A good is never bought for itself.
    if (buyIndex == index) {
        paint(*goodsCards[buyIndex], false);
        buyIndex = -1;
        clearTrade(*Trade1);
        stepper->setMaxValue(0);
    }
    stepper->repaint();
}

// The good being sold is refused here as well as hidden by chooseSell(), so the two indices stay
// different. The captions are left alone: the rate is the same for all three goods, so figures
// already stepped remain right.
void TMarketplace::chooseBuy(int index) {
    if (index < 0 || index > 2 || index == sellIndex) return;
    if (buyIndex >= 0) paint(*goodsCards[buyIndex], false);
    buyIndex = index;
    paint(*goodsCards[index], true);
    Trade1->setBitmap(mainRoot::Textures.find("Objects", std::to_string(goods[index])));
    Trade1->UserData->set("ResID", goods[index]);
    Trade1->repaint();
}

void TMarketplace::onStep() {
    if (sellIndex < 0) return;
    const int sold = stepper->value();
    setCaption(*Trade0, std::to_string(sold));
    setCaption(*Trade1, std::to_string(received(sold, rate)));
}

void TMarketplace::deal() {
    // onStep() is what fills the captions, so picking two goods without stepping an amount stores
    // nothing.
    if (sellIndex < 0 || buyIndex < 0 || Trade0->caption->text().empty() || Trade1->caption->text().empty()) return;
    const int sold = stepper->value();
    const int got = received(sold, rate);
    // The two ids must differ: the case takes its first match, so one good on both sides would
    // lose the amount sold and gain nothing. Selling 18 of good 1 for good 8 at rate 9 changes the
    // rows by -18 and +2.
    const int sellRes = goods[sellIndex], buyRes = goods[buyIndex];
    // One statement over both rows: the stock never shows half a deal.
    const SQLResult r = mainRoot::DBConnection.execute(
        "update City_Resources set Quantity = Quantity + case ObjectID when @Sold then -@SoldQty "
        "when @Bought then @BoughtQty else 0 end where ObjectID in (@Sold, @Bought)",
        Record().set("@Sold", sellRes).set("@SoldQty", sold).set("@Bought", buyRes).set("@BoughtQty", got));
    // A failed write leaves the tiles, the choice and needUpdate as they were, so the player can
    // press the button again.
    if (!r.ok) {
        Log::error("market: the deal was not stored");
        return;
    }
    auto& from = *stockCards[sellIndex];
    auto& to = *stockCards[buyIndex];
    from.UserData->set("Current", current(sellIndex) - sold);
    to.UserData->set("Current", current(buyIndex) + got);
    setCaption(from, std::to_string(current(sellIndex)));
    setCaption(to, std::to_string(current(buyIndex)));

    clearTrade(*Trade0);
    clearTrade(*Trade1);
    stepper->setValue(0);
    stepper->setMaxValue(0);
    stepper->repaint();
    for (auto& c : goodsCards) {
        c->setVisible(true);
        paint(*c, false);
    }
    for (auto& c : stockCards)
        paint(*c, false);
    sellIndex = buyIndex = -1;
    needUpdate = true;
}

} // namespace vaelgrim
