#pragma once

#include "platform/core/Record.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Event;
class TScrollPanelEx;
class asButton;

// The new-game window: the fixed civilization, a map size and a difficulty; Start hands
// the choices (the start record) to a new Map and starts the world generator.
class NewGame : public Sprite {
public:
    // One choice of the start record.
    struct Choice {
        std::string Caption;
        std::int64_t Value = 0;
        std::string Description;
    };
    // The start record: a key is absent until its choice is made.
    struct StartRecord {
        std::optional<Choice> MapSize;
        std::optional<Choice> Difficult;
    };

    NewGame();
    ~NewGame() override;
    std::string className() const override { return "NewGame"; }

    StartRecord GameSettings;
    // Civilizations, MapSize, Difficult.
    std::vector<std::shared_ptr<Card>> Buttons;
    std::shared_ptr<Card> selectedCard;
    std::shared_ptr<asButton> startButton;
    std::shared_ptr<asButton> closeButton;
    std::shared_ptr<TScrollPanelEx> detail;
    double border = 4;

    void onShowMapSize(Event& e);
    void onShowDifficult(Event& e);
    void onSelectMapSize(Event& e);
    void onSelectDifficult(Event& e);
    void onClose(Event& e);
    void onStartGame(Event& e);

private:
    void onAdded(Event&);
    void createWindow();
    void showChoices(const std::shared_ptr<Card>& target, const std::string& group, int n, bool mapSize);
    void select(Event& e, bool mapSize);
    void startGeneration();
    // The start record as the map keeps it: MapSize and Difficult by value, with the
    // chosen captions and descriptions beside them.
    Record startRecord() const;
    void backToMenu(const std::string& message);
    std::shared_ptr<Card> makeCard(const std::string& name, double w, double h);

    std::shared_ptr<Sprite> window_;
    std::shared_ptr<Sprite> backing_;
    double windowW_ = 0, windowH_ = 0;
    bool built_ = false;
};

} // namespace vaelgrim
