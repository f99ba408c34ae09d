#pragma once

#include "platform/display/Sprite.h"
#include "world/interfaces/IMainPanel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class CardA;
class Event;
class Map;
class MapMessages;
class MiniMap;
class SquadOverlay;
class asButton;

// The heads-up display ("mainPanels"): the day and the four resource cards with the
// stock cache, the capital, hero and squad cards, the menu and next-turn buttons, the
// two message columns and the minimap. The constructor makes the minimap and the menu
// button; the rest is built the first time the panel reaches the stage.
class MainPanel : public Sprite, public IMainPanel {
public:
    explicit MainPanel(Map& map);
    ~MainPanel() override;
    std::string className() const override { return "MainPanel"; }

    // The eight cards from left to right.
    static const std::vector<std::string>& cardNames();

    std::shared_ptr<MiniMap> miniMap;
    std::shared_ptr<MapMessages> mapMassagesColumn; // the news column (right)
    std::shared_ptr<MapMessages> attacksColumn;     // warnings and quests (left)
    std::shared_ptr<asButton> menuButton;
    std::shared_ptr<asButton> nextTurnButton;
    // The squad markers, routes and legend of the card "ShowSquads".
    std::shared_ptr<SquadOverlay> squadOverlay;

    // --- IMainPanel ---
    void updateTitles() override;
    void clearSquads() override;
    void clear() override;
    ResourceCardData* resourceCard(int ObjectID) override;
    void showResource(int ObjectID) override;
    IMapMessages* mapMassages() override;
    IMapMessages* attacks() override;
    void refreshMap() override;
    double miniMapX() const override;
    std::shared_ptr<DisplayObject> heroCard() override;

    // Every resource card from City_Resources (captions not refitted).
    void updateResources();
    // The day and resource cards black again and their captions refitted.
    void resetMenu();
    // Shrinks a card's caption by whole points until it fits (never below the least
    // size); centres it when it fitted at once.
    static void setTextScale(CardA& card);
    static double minCaptionSize();
    // Sets the largest font, from `font` up in steps of 2 (or down by points when even
    // `font` is too large, never below the least size), at which the button's
    // autosized caption fits roomW by roomH; the button is left not autosized.
    static int fitCaption(asButton& button, int font, double roomW, double roomH);
    // What the next-turn caption keeps clear of the button's sides (and, together,
    // of its top and bottom).
    static double captionRim();

    void onNextTurn();
    void onMenu();
    void onShowResourceInfo(const std::string& cardName);

    std::shared_ptr<CardA> card(const std::string& name) const;
    bool built() const { return built_; }

private:
    void build();
    void createButtons(double H);
    void onCardClick(const std::string& name);

    Map& map_;
    std::map<int, ResourceCardData> resources_;
    bool built_ = false;
    bool cleared_ = false;
};

} // namespace vaelgrim
