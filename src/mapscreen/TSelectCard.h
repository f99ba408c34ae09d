#pragma once

#include "platform/core/Record.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class CardA;
class Event;
class Map;
class TextField;
class Tween;
class asButton;

// The squad chooser ("SelectCard"): lists the squads able to carry out an order on the
// map's selected cell, one card at a time with the days it takes, and gives the order
// on a two-click confirmation. Modes: 0 scout, 1 attack, 2 relocate, 4 teleport,
// 5 excavate. Built when it reaches the stage; closes itself after an order.
class TSelectCard : public Sprite {
public:
    // data: extra lines of an attack's description; addData: the attacked object's
    // card record (its ID: the mini object, -2 the cell's own site or settlement).
    TSelectCard(Map& map, int mode, std::vector<std::string> data = {}, std::optional<Record> addData = std::nullopt);
    ~TSelectCard() override;
    std::string className() const override { return "SelectCard"; }

    struct Entry {
        Record row;
        int InWay = 0;
        int ExplRest = 0;
        int Excavation = 0;
        int ReadyAfter = 0;
        std::string Description;
        bool Selected = false;
        std::shared_ptr<CardA> card;
    };

    const int mode;
    std::vector<Entry> entries;
    int index = 0;

    // Digging days: 10 / digging rounded halves up, at least 1.
    static int digDays(int s6);
    // Exploration days of what remains at a scouting sum (0 when nothing remains).
    static int exploreDays(int remaining, int s8);

    void next();
    void previous();
    // A click on the card on display, at a height within it.
    void clickCard(double localY);
    void onClose();

    std::shared_ptr<TextField> description() const { return descr_; }
    std::shared_ptr<CardA> shownCard() const;

private:
    void build();
    void list();
    void makeCard(Entry& e, int i);
    void show(int i, bool fade);
    void arm(Entry& e);
    void disarm(Entry& e);
    void confirm(Entry& e);
    bool inCaption(const Entry& e, double localY) const;
    std::string squadTitle(const Entry& e) const;

    Map& map_;
    std::vector<std::string> data_;
    std::optional<Record> addData_;
    bool built_ = false;
    bool closed_ = false;
    std::shared_ptr<Sprite> window_;
    std::shared_ptr<TextField> caption_;
    std::shared_ptr<TextField> descr_;
    std::shared_ptr<Sprite> left_, right_;
    std::shared_ptr<asButton> close_;
    std::shared_ptr<Tween> fade_;
    double cardX_ = 0, cardY_ = 0, cardW_ = 0, cardH_ = 0;
};

} // namespace vaelgrim
