#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"
#include "world/records/HintRecord.h"
#include "world/interfaces/IHelpMessage.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Event;
class Map;
class Shape;
class TScrollPanelEx;
class TextField;
class asButton;

// One tutorial step on the stage ("HelpMessage"): a modal window of text with a
// switch-off and a close button, or a bobbing red arrow at one control that leaves only
// that control clickable. Closing it normally deletes its Help row and opens the step
// that follows it. A window hint whose Object names the window it speaks of waits,
// pending, while that window is not on the stage and opens once it is there; an open
// window hint stays above everything put on the stage after it.
class HelpMessage : public Sprite, public IHelpMessage {
public:
    // The hint for the pending step Map::help[ID]; the caller adds it to the stage. An
    // arrow step whose control is not on the stage builds nothing (see ready()).
    explicit HelpMessage(int ID, Map* map = nullptr);
    ~HelpMessage() override;
    std::string className() const override { return "HelpMessage"; }

    // The maker the map uses: the hint, or null (with a log line) when the step is not
    // pending or its arrow's path names nothing; the step then stays pending.
    static std::shared_ptr<IHelpMessage> make(Map& map, int ID);

    // Steps that wait for their window, in the order they were asked for.
    static std::vector<int> waiting();

    // The window was built, or the arrow found its control.
    bool ready() const { return ready_; }

    void onClose() override { onClose(nullptr); }
    void onClose(Event* e);
    void onDontShow(Event& e);

    int ID = 0;
    HintRecord record;
    // Window hints.
    std::shared_ptr<Sprite> window;
    std::shared_ptr<TScrollPanelEx> textPanel;
    std::shared_ptr<TextField> text;
    std::shared_ptr<asButton> dontShowButton;
    std::shared_ptr<asButton> closeButton;
    // Arrow hints: the arrow (on the stage), the control it points at and its bounds.
    std::shared_ptr<Sprite> arrow;
    std::weak_ptr<DisplayObject> control;
    Rect controlBounds;
    // The arrow's distance from its place on the control's side.
    double arrowOffset() const { return offset_; }

private:
    void buildWindow();
    bool buildArrow();
    void bob();
    void placeArrow();
    void keepOnTop(Event& e);
    Map* map() const;

    Map* map_ = nullptr;
    bool ready_ = false;
    bool closed_ = false;
    ListenerHandle frame_;
    ListenerHandle onTop_;
    double offset_ = 0;
    bool outwards_ = true;
    double homeX_ = 0, homeY_ = 0;
};

} // namespace vaelgrim
