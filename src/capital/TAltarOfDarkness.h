#pragma once

#include "capital/CapitalScreen.h"
#include "platform/core/Record.h"
#include "world/records/BoneRequest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Grid;
class TScrollPanelEx;
class TextField;
class Tween;
class asButton;

// The altar of darkness ("AltarOfDarkness"): undead are raised from a full skeleton
// and a vitae, upgraded by up to one bone of each kind, or healed of lost bones (the
// hub's infirmary card). Bones are picked from the storage through four tables; one
// operation per opening, written when the action caption is clicked.
class TAltarOfDarkness : public CapitalScreen {
public:
    enum Mode { Upgrade = 0, Create = 1, Heal = 2 };

    // A stored bone kind of one quality and how many the storage holds.
    struct BoneStock {
        int ObjectID = 0;
        int qty = 0;
        std::uint32_t Color = 0;
    };
    // One stat entry of a bone; no StatsID: the random points of a bone without stats.
    struct StatEntry {
        std::optional<int> StatsID;
        int Quantity = 0;
    };
    // A requirement row: one per bone kind.
    struct Need {
        int kind = 0;
        int need = 0;
        int chosen = 0;
        int present = 0;
        int max = 0;
    };
    struct Queued {
        int ObjectID = 0;
        int QualityID = 1;
        int count = 0;
    };
    struct Available {
        int ObjectID = 0;
        int QualityID = 1;
        int count = 0;
    };
    struct StatRow {
        std::optional<int> StatsID;
        int value = 0;
    };

    // mode 0: the choice between upgrading and creating; 1: healing at once.
    TAltarOfDarkness(double _tab, Point _backButton, int _mode = 0);
    ~TAltarOfDarkness() override;
    std::string className() const override { return "TAltarOfDarkness"; }
    // Ends the screen; an action still under way is written at once.
    void free() override;

    // The six bone kinds in their order and how many a full skeleton holds.
    static const std::vector<std::pair<int, int>>& skeleton();

    // --- the flow ---
    void selectMenu(int workingMode);
    void onSelectUnit(int index);
    void onSelectFilter(int QualityID);
    // Picks one bone of the available list's row; puts one bone of the queue's row back.
    void pick(int row);
    void putBack(int row);
    bool actionEnabled() const;
    // Starts the action when it is enabled (a click on the caption).
    void OnCreate();
    bool running() const { return running_; }
    bool done() const { return done_; }
    // Run when the infirmary closes: the hub recounts its wounded badge.
    std::function<void()> woundedChanged;
    // The undead the action wrote, once written (the new one in create mode).
    std::optional<int> resultUnit;

    int mode = 0;
    int selectedMode = -1;
    int selectedFilter = 1;
    int AvailableBonesQty = 15;
    std::map<int, std::vector<BoneStock>> aBones;                     // by QualityID
    std::map<int, std::map<int, std::vector<StatEntry>>> ObjectStats; // QualityID, ObjectID
    std::vector<Need> needs;
    std::vector<Queued> queue;
    std::vector<Available> available;
    std::vector<StatRow> preview;
    std::map<int, int> prevStats; // by StatsID, 0 for the random points
    std::vector<Record> units;    // the unit list's rows
    int selectedUnit = -1;
    bool vitaeMissing = false;

    std::vector<std::shared_ptr<Card>> menuCards;
    std::vector<std::shared_ptr<asButton>> filters;
    std::shared_ptr<Grid> AvailableBonesView, selectedBonesView, selectedToProcView, StatsView;
    std::shared_ptr<TextField> caption, counter, statsTitle, warning;
    std::shared_ptr<TScrollPanelEx> unitsScroll;
    std::vector<std::shared_ptr<Card>> unitCards; // by unit row

private:
    void createMenu();
    bool checkVitae();
    void createFilter();
    void createGrids();
    void fillBones();
    void createPanel();
    void fillUnits();
    void createCaption();
    void placeTables();
    void fillRequiredBonesForUpgrade(int Upgrades);
    void fillRequiredBonesForHeal(int lostBones);
    void fillBoneGrid();
    void getUnitStat(int ID);
    void addStats(int QualityID, int ObjectID, int sign);
    void setAvailableBonesQty(int value);
    void showNeed(int row, bool counted = false);
    void showQueueRow(int row);
    void showStatRow(int row);
    void refreshCaption();
    void onStartGenerate();
    // Writes the operation; false when nothing was stored.
    bool saveUnit();
    void showResult();
    int unitID() const;
    int altarLevel() const;
    int cityID() const;

    double cardW_ = 0, cardH_ = 0, sw_ = 0, sh_ = 0;
    double listX_ = 0, listW_ = 0;
    bool running_ = false;
    bool done_ = false;
    bool closed_ = false;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

} // namespace vaelgrim
