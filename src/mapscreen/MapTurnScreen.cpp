/*
 * Carries out a turn's visible effects on the map: it clears selections, panels, messages and
 * squads, highlights a resource card, shows the defeat screen and raises an alert box. Steps whose
 * panel, stage or screen factory is absent are skipped, so a turn can run without a display.
 */
#include "mapscreen/MapTurnScreen.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "shell/MessageBox.h"
#include "shell/TSelectObject.h"
#include "shell/mainRoot.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <memory>

namespace vaelgrim {

void MapTurnScreen::clearDay() {
    map_.deSelectAllCells();
    map_.hideAllInfoPanels();
    if (!map_.mainPanels) return;
    if (IMapMessages* news = map_.mainPanels->mapMassages()) news->clear();
    map_.mainPanels->clearSquads();
}

void MapTurnScreen::markAttackCost() {
    if (auto panel = std::dynamic_pointer_cast<DisplayObjectContainer>(map_.mainPanels))
        if (auto card = panel->getChildByName("Res7")) TSelectObject::show(card, mainRoot::style.red, mainRoot::style.orange);
}

void MapTurnScreen::showDefeat() {
    if (MapScreens::gameStatus && mainRoot::_stage)
        if (auto screen = MapScreens::gameStatus(false)) mainRoot::_stage->addChild(screen);
}

void MapTurnScreen::tellPlayer(const std::string& caption, const std::string& text) {
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    // The box of an earlier failure is found by its name and taken off first, so repeated failures
    // leave one alert on the stage instead of a stack.
    if (auto old = stage->getChildByName(kAlertName)) stage->removeChild(old);
    auto box = std::make_shared<MessageBox>(0, text, caption, 640, 330); // room for cause and advice
    box->setName(kAlertName);
    stage->addChild(box);
}

} // namespace vaelgrim
