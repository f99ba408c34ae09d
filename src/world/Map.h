#pragma once

#include "platform/core/Record.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"
#include "world/records/BoneQualityGroup.h"
#include "world/records/HintRecord.h"
#include "world/records/QualityRecord.h"
#include "world/records/ResourceDelta.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Calculations;
class Cell;
class City;
class Event;
class Field;
class ICellInfo;
class IGameMenu;
class IMainPanel;
class ISquadInfo;
class ITurnEngine;
class TActions;
class THero;
class TProcQuestEvents;
class Tween;
class WaitWindow;

// The running game's root ("map", held in mainRoot::map): it loads a game from its
// database, owns the field of cells, the map screen's panels and the per-game
// services, selects cells, moves the camera and changes the player's stock. One per
// game; a freed map is not used again.
class Map : public Sprite {
public:
    // Highlight colours of cells.
    struct CellStyle {
        int Enemy = 0xFF0000;
        int Selected = 0xFF6600;
        int Own = 0x00CC99;
    };

    // startData: the new-game record, or none when a saved game is loaded.
    explicit Map(std::optional<Record> startData = std::nullopt);
    ~Map() override;
    std::string className() const override { return "Map"; }

    // --- public fields ---
    // The new-game record until loadGame, then one text value per SysData row by Param.
    Record startData;
    std::string filename; // the open working copy
    int minCols = 7;
    int minRows = 7;
    std::shared_ptr<Field> field;
    std::map<int, std::shared_ptr<City>> Cities; // by city ID
    std::shared_ptr<City> userCity;              // city 1
    std::shared_ptr<Cell> selectedCell;
    // Every highlighted cell; a cleared cell leaves a null entry until deSelectAllCells.
    std::vector<std::shared_ptr<Cell>> selectedCells;
    std::shared_ptr<IMainPanel> mainPanels;
    std::shared_ptr<ICellInfo> cellinfo;
    std::shared_ptr<ISquadInfo> squadInfo;
    std::shared_ptr<THero> hero;
    std::shared_ptr<IGameMenu> gameMenu;
    std::shared_ptr<ITurnEngine> NextTurn;
    std::shared_ptr<TActions> actions;
    std::shared_ptr<Calculations> calc;
    CellStyle cellStyle;
    std::map<int, QualityRecord> qualities; // Ref_Qualities by ID; size() is the number of qualities
    std::map<int, int> built;               // capital building ID -> level; no entry while not built
    std::map<int, BoneQualityGroup> bones;  // by quality ID
    std::map<int, Record> unitData;         // Ref_Units rows by ID
    std::map<int, HintRecord> help;         // pending hints by ID
    int targetHelpID = 0;
    bool otherDrag = false; // a squad marker is dragged: the field does not follow the pointer
    std::shared_ptr<WaitWindow> waitWindow; // the caption ticker of a new game
    double borderWidth = 4;
    // The border width of the map in play; before there is one, what a new map takes.
    static double currentBorderWidth();
    // A quality's colour as the map in play knows it; nothing with no map or an unknown quality.
    static std::optional<std::uint32_t> qualityColor(int QualityID);

    // --- loading and teardown ---
    // Starts the world generator, which ends by calling loadGame.
    void Create();
    // Opens `filename` on the shared connection and builds the world from it. A file
    // that cannot be opened or is not a complete game is refused with a message box:
    // nothing is built, the connection is closed and the main menu comes back.
    // Returns whether the game was loaded.
    bool loadGame();
    void free();
    // loadGame has built the world and free has not run.
    bool loaded() const { return loaded_; }

    // --- selection, camera, panels, hints, resources ---
    void cellClick(const std::shared_ptr<Cell>& cell);
    void deSelectAllCells();
    // The cells around `cell` from the view selectNearestCell (mode 0 is the only mode).
    std::vector<std::shared_ptr<Cell>> getNearestCells(const std::shared_ptr<Cell>& cell, int mode = 0);
    void setCamera(const std::shared_ptr<Cell>& cell);
    void hideAllInfoPanels();
    void hidePanels(bool value);
    void checkHelp(int ID, bool OpenIfNotExists = true);
    void showHelp(int ID);
    // Changes City_Resources and the heads-up display's cards together; entries of loot
    // groups other than 4 are ignored and a list without resources sends no statement.
    void incResources(const std::vector<ResourceDelta>& list);
    // The hero skill's temporary attack and defence on a squad, paid in resource 7.
    void setSpellOnSquad(int SkillID, int SquadID);

    // --- cards, main quests and the final battle ---
    void addQuestOnMap(const Record& data);
    void openMainQuest(int ID);
    void prepareForFinalBattle();
    void loadFights();
    void loadEnemyAttacks();
    void loadQuests();

    // --- animations owned by the map: stopped and dropped in free ---
    void ownTween(const std::shared_ptr<Tween>& tween);
    void ownListener(ListenerHandle handle);

    // The drag bounds of the field's origin (stage coordinates), from the decor cell at
    // (0, 0); `margin` cells of the field may leave the screen.
    Rect fieldBounds(double margin) const;

private:
    void fillConsts();
    bool checkGame(std::string& problem);
    void refuse(const std::string& problem);
    void loadCities();
    void loadCells();
    void loadCellBuildings();
    void loadBones();
    void loadUnitTypes();
    void loadHelps();
    void onAddedToStage(Event& e);
    void firstAddition();
    void onPress(Event& e);
    void onRelease(Event& e);
    void stopDragging();
    // incResources in its parts: the resources of a list, their update, the cards.
    static std::map<int, int> stockChange(const std::vector<ResourceDelta>& list);
    bool storeStock(const std::map<int, int>& change);
    void showStock(const std::map<int, int>& change);

    bool loaded_ = false;
    bool addedOnce_ = false;
    bool freed_ = false;
    bool dragging_ = false;
    std::shared_ptr<TProcQuestEvents> questEvents_;
    std::vector<ListenerHandle> listeners_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    ListenerHandle finalBattleWait_; // the wait for the story window of main quest 10
};

} // namespace vaelgrim
