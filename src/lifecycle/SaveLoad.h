#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Event;
class Grid;
class Map;
class TextField;
class asButton;

// The save/load window: the list of saves in Saves/ (newest first), the information
// cards of the clicked save, and Save or Load, Back and Delete. Opened from the main
// menu (load mode, no map) or from the in-game menu (the running map, either mode).
class SaveLoad : public Sprite {
public:
    SaveLoad(std::shared_ptr<Map> map, bool saveMode);
    ~SaveLoad() override;
    std::string className() const override { return "SaveLoad"; }

    // The main menu's Load button, the in-game menu and the end-of-game screen: the
    // makers the application and the map use for this part of the program.
    static void install();

    std::weak_ptr<Map> map; // none when opened from the main menu
    bool SaveMode;
    std::shared_ptr<Grid> SavesView;
    std::shared_ptr<TextField> Filename; // save mode only
    std::shared_ptr<asButton> backToMainMenuButton;
    std::shared_ptr<asButton> loadGameButton;
    std::shared_ptr<asButton> delGameButton;
    std::shared_ptr<Card> CivilizationData, DayData, DifficultData, MapSizeData;

    // Sends CLOSEWINDOW for this window; with inGame false the main menu is rebuilt.
    void CloseWindow(bool inGame = true);
    void fillGrid();
    void onDataGridViewClick(Event& e);
    void OnSaveGame(Event& e);
    void OnLoadGame(Event& e);
    void OnDelGame(Event& e);
    void OnConfirmDelGame(Event& e);
    void onStageKeyDown(Event& e);

    // The path of a list row (its hidden column).
    std::filesystem::path pathOf(int row) const;
    std::string fileNameOf(int row) const;

private:
    void createInfoPanel(double x, double y, double w, double h);
    void showSavePanel(double x, double y, double w);
    void clearCards();
    void save(const std::string& name, int day);
    // Opens a working copy as the running game; the error when the file cannot be opened.
    static std::string startGame(const std::filesystem::path& workingCopy);
    void alert(const std::string& name, const std::string& text);
    void closeInGame();
    void onAdded(Event& e);
    void onRemoved(Event& e);

    ListenerHandle keys_;
    std::string recoveredNotice_; // the unsaved games fillGrid() kept, told when the window is shown
    double windowW_ = 0, windowH_ = 0;
};

} // namespace vaelgrim
