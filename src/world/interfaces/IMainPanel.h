#pragma once

#include "world/records/ResourceCardData.h"

#include <memory>

namespace vaelgrim {

class DisplayObject;
class IMapMessages;

// The heads-up display ("mainPanels") as the world model and the turn engine use it.
// The implementation is a display object; the map shows, hides and raises it.
class IMainPanel {
public:
    virtual ~IMainPanel() = default;

    // The current day in memory (SysData row 2 on disk).
    int Day = 0;

    // Every resource card from City_Resources, the day on "CurrentDay", captions refitted.
    virtual void updateTitles() = 0;
    // Switches the squad overlay off; harmless when none is shown.
    virtual void clearSquads() = 0;
    // Stops listening on the stage and removes every child; once, at teardown.
    virtual void clear() = 0;

    // The data record of the card "Res" + ObjectID, or null while that card does not exist.
    virtual ResourceCardData* resourceCard(int ObjectID) = 0;
    // The card "Res" + ObjectID shows its Current again (captions are not refitted).
    virtual void showResource(int ObjectID) = 0;

    // The news column and the left column; null until the panel is on the stage.
    virtual IMapMessages* mapMassages() = 0;
    virtual IMapMessages* attacks() = 0;

    // Redraws the minimap.
    virtual void refreshMap() = 0;
    // The minimap's x on the stage (the ad banner ends there).
    virtual double miniMapX() const = 0;

    // The hero card "Zhulgar" (its looks are the hero's to set); null until the panel
    // is on the stage.
    virtual std::shared_ptr<DisplayObject> heroCard() = 0;
};

} // namespace vaelgrim
