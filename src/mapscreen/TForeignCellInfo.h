#pragma once

#include "platform/core/Record.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Bitmap;
class Card;
class Map;
class TScrollPanelEx;
class TextField;
class Tween;
class asButton;
struct SquadMarker;

// The foreign-cell window ("ForeignCellInfo") over the map's selected cell: how far it
// is explored and who works on it, the found guarded objects with a power estimate,
// the curse and watch spells on their guards, the relocate, teleport and attack orders
// and the annexation of an unguarded cell. Opened from the cell bubble (orders go
// through the squad chooser) or from the drag-order menu with a squad (orders go to
// that squad at once). Built when it reaches the stage.
class TForeignCellInfo : public Sprite {
public:
    explicit TForeignCellInfo(Map& map, std::shared_ptr<SquadMarker> selectedSquad = nullptr);
    ~TForeignCellInfo() override;
    std::string className() const override { return "TForeignCellInfo"; }

    struct Spell {
        std::shared_ptr<asButton> button;
        int Type = 0; // 0 curse, 1 watch
        std::shared_ptr<Card> Parent;
        bool Cursed = false;
        bool pending = false; // the curse's fade is running
        std::shared_ptr<Bitmap> overlay;
        std::shared_ptr<Tween> fadeIn, fadeOut;
    };

    std::shared_ptr<SquadMarker> selectedSquad;
    int maxPlayerPower = 0;
    std::vector<std::shared_ptr<Card>> cards;
    std::vector<std::shared_ptr<Spell>> spells;
    std::shared_ptr<Card> annexCard;
    std::shared_ptr<TextField> explorationText;
    std::shared_ptr<TextField> noObjectsText;
    std::shared_ptr<TScrollPanelEx> list;

    // The power word of an enemy against the player's strongest squad.
    static std::string getPowerAsString(int maxPower, int value);
    // The explored share as shown, a whole number.
    static int exploredPercent(int Explored, int Exploration);

    void onClose();
    void onExpand();
    void onSelectAction(Spell& spell);
    void onSelectSquad(Card& card);

private:
    void build();
    std::string getExplorationInfo() const;
    void getExploredMiniMapObjects(double cardW, double cardH);
    std::shared_ptr<Card> addCard(const std::string& caption, double x, double y, double w, double h, std::uint32_t color);
    void addButton(const std::shared_ptr<Card>& card, bool cursed);
    void onCorsed(Spell& spell);
    int ownGuardSquad() const;
    int cardPower(int squadID) const;
    // After a payment: what the stock no longer covers goes.
    void dropUnaffordable();
    bool closed_ = false;
    bool built_ = false;
    Map& map_;
    std::shared_ptr<asButton> close_;
    std::shared_ptr<Card> teleportCard_, relocationCard_;
    int pendingCurses_ = 0;
};

} // namespace vaelgrim
