#pragma once

#include "battle/BattleDraws.h"
#include "battle/BattleLoot.h"
#include "battle/BattleLostBones.h"
#include "battle/BattleObserver.h"
#include "battle/BattleSetup.h"
#include "battle/BattleSimulation.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaelgrim {

struct BattleRecord;
class Card;
class Cell;
class Grid;
class ScrollPane;
class TScrollPanelEx;
class TextField;
class Tween;
class asButton;
class b_FieldView;

// The battle screen: one fight of the player's squad against a mini object's guards,
// a cell's own site or city, or the demon in the final battle. The constructor reads
// both sides from the game database and lays the screen out (or, when there is
// nothing to fight, shows an info window and sets `close`); on the stage the fight
// runs frame by frame in its headless simulation and is drawn by the field view.
// When one side is wiped out the end runs once: lost bones, drunk potions, loot,
// respawn, conquest, the quest event, and the results view with its close button.
class b_Battle : public Sprite, public BattleObserver {
public:
    // What is fought for.
    struct Target {
        int UnitSquadID = 0;
        int MiniObjectID = 0; // -2: the cell's own site or city, and the final battle
        int CellID = 0;       // read when MiniObjectID is -2
        bool Final = false;
    };

    explicit b_Battle(const Target& target, BattleDraws& draws = BattleDraws::seeded());
    // The battle of a record from the action catalogue; its tCityID and MapObjectID are
    // filled in once the target is read.
    explicit b_Battle(const std::shared_ptr<BattleRecord>& record, BattleDraws& draws = BattleDraws::seeded());
    ~b_Battle() override;
    std::string className() const override { return "b_Battle"; }

    Target battleData;
    std::shared_ptr<BattleRecord> record; // the action catalogue's record, when made from one
    // Added to the record once the target is read.
    std::optional<int> tCityID;
    int MapObjectID = 0;

    std::shared_ptr<Cell> cell; // the map's cell of the battle, when the map has one
    int mmQualityID = 0;
    std::string enemies; // comma list of the enemy fighters' City_Units.ID
    int enemySquadID = 0;
    int totalEnemyPower = 0;

    BattleSimulation& simulation() { return *sim_; }
    std::array<std::vector<std::unique_ptr<b_Unit>>, 2>& units() { return sim_->units; }
    static constexpr int _cellSize = BattleSimulation::_cellSize;
    static constexpr double skullWidth = 100; // a button's default width
    // The field's columns and rows on a stage of W x H at interface scale g: half the
    // stage in cells of 30 x g, counted with the cell size before it is cut to pixels.
    static std::pair<int, int> fieldCells(double W, double H, double g);

    std::shared_ptr<asButton> pauseButton;
    std::vector<std::shared_ptr<asButton>> forSelection; // the skulls, in strip order
    std::shared_ptr<Grid> UndeadView, EnemyView;
    std::shared_ptr<TextField> aiUnitQty, pUnitQty;
    std::shared_ptr<ScrollPane> potionStrip; // "scroll"
    std::shared_ptr<Sprite> battlefieldWindow;
    std::shared_ptr<b_FieldView> fieldView;

    bool victory = false;
    bool close = false;
    // Why the battle did not open (empty when it did): "target", "enemy", "undead" or
    // "placement" (every undead waits for a hand placement the field cannot take).
    std::string closeReason;

    bool isOver() const { return isOver_; }
    // Setting true runs the end of the battle, once.
    void setIsOver(bool value);
    void checkEndOfBattle(int side) { sim_->checkEndOfBattle(side); }
    void removeUnit(b_Unit& unit) { sim_->removeUnit(unit); }
    // A loot card of the given width in the common card style.
    std::shared_ptr<Card> addCard(double width);
    void onClose();

    // --- the end, for the results view ---
    std::optional<BattleLostBones> lostBones;
    std::optional<BattleLoot> loot;
    std::shared_ptr<Grid> lostBonesGrid;
    std::shared_ptr<TScrollPanelEx> lootList;
    std::shared_ptr<TextField> statusTitle;
    std::shared_ptr<asButton> closeButton;

    // The held-back undead, in load order.
    const std::vector<b_Unit*>& heldBack() const { return heldBack_; }
    // The field cell a placed skull stands on.
    b_Cell* skullCell(const asButton& skull) const;

    // --- BattleObserver ---
    void healthShown(b_Unit& unit) override;
    void fighterFell(b_Unit& unit) override;
    void battleOver(bool victory) override;

private:
    void refuse(const std::string& reason, const std::string& text);
    void createTables(double fieldWidth, double fieldHeight);
    std::shared_ptr<Grid> makeTable(double height, std::uint32_t cellColor,
                                    const std::vector<std::pair<std::string, double>>& columns, double width);
    void fillUnits(int side, const std::vector<FighterStatRow>& rows, int holdBack);
    void createCounters(double fieldWidth, double fieldHeight);
    void setText(TextField& field, const std::string& text, double x);
    void createSkulls();
    void createPauseButton(double fieldWidth, double fieldHeight);
    void showPotions();
    void createBackground();
    void layout();
    void onAddedToStage();
    void onFrame();
    void onBattle();
    void onPauseClick();
    void startFight();

    // hand placement
    void onSkullPress(const std::shared_ptr<asButton>& skull);
    void onSkullMove(const std::shared_ptr<asButton>& skull);
    void onSkullDrop(const std::shared_ptr<asButton>& skull);
    void onSkullClick(const std::shared_ptr<asButton>& skull);
    void returnSkull(const std::shared_ptr<asButton>& skull);
    bool overField(const std::shared_ptr<asButton>& skull) const;
    std::optional<std::pair<int, int>> dropCell(const asButton& skull) const;
    bool stripHoldsSkulls() const;
    bool placementPossible() const;

    // the end
    void end();
    void createLostBonesGrid();
    void fillVictoryTotalGrid();
    void createTotalGrid();
    void onStatus();
    void placeStatusTitle();
    void removeRow(Grid& table, int ID);
    Grid& tableOf(const b_Unit& unit);

    BattleDraws& draws_;
    CosmeticDraws looks_;
    std::unique_ptr<BattleSimulation> sim_;
    std::optional<BattleSetup> setup_;
    std::vector<b_Unit*> heldBack_;
    std::vector<std::shared_ptr<DisplayObject>> potionIcons_;
    std::vector<std::shared_ptr<DisplayObject>> counterBoxes_;
    std::shared_ptr<Sprite> stripContent_; // "ss"
    std::shared_ptr<Sprite> placementLayer_;
    std::shared_ptr<Sprite> dropMarker_;
    std::shared_ptr<asButton> dragged_;
    std::optional<std::pair<int, int>> target_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<ListenerHandle> listeners_;
    ListenerHandle frame_;
    ListenerHandle status_;
    std::shared_ptr<TextField> resultsHeader_;
    int drawnCell_ = 30;
    double fieldWidth_ = 0, fieldHeight_ = 0;
    double w2_ = 0;
    bool isOver_ = false;
    bool started_ = false;
    bool fightStarted_ = false;
};

} // namespace vaelgrim
