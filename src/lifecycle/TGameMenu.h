#pragma once

#include "platform/display/Sprite.h"
#include "world/interfaces/IGameMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class CardA;
class Event;
class Map;
class SaveLoad;

// The in-game menu over the map: six picture tiles (Save, Load, Help, Home, Exit,
// Return) in a ring around the stage's centre. One per game, built once; show and
// hide only add it to and remove it from the stage.
class TGameMenu : public Sprite, public IGameMenu {
public:
    explicit TGameMenu(std::shared_ptr<Map> map);
    ~TGameMenu() override;
    std::string className() const override { return "TGameMenu"; }

    // The help screen belongs to the map screen; until it is set Help only closes the menu.
    static std::function<std::shared_ptr<DisplayObject>()> helpScreenFactory;

    std::weak_ptr<Map> map;
    std::shared_ptr<SaveLoad> SL; // the save/load window opened from here, while open

    void show() override;
    void hide();

    void onSave(Event& e);
    void onGameLoad(Event& e);
    void onHelp(Event& e);
    void onHome(Event& e);
    void onExit(Event& e);
    void onReturn(Event& e);

    const std::vector<std::shared_ptr<CardA>>& tiles() const { return tiles_; }

private:
    void openSaveLoad(bool saveMode);
    std::vector<std::shared_ptr<CardA>> tiles_;
};

} // namespace vaelgrim
