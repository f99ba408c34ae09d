#pragma once

#include "platform/display/DisplayObjectContainer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

// The top of the display tree. It turns raw input (from the frame loop or the test
// driver) into pointer, key and text events through hit testing, runs dragging and
// hover tracking, and advances the frame: clock, tweens, ENTER_FRAME.
class Stage : public DisplayObjectContainer {
public:
    enum class DisplayState { Normal, FullScreen, FullScreenInteractive };

    explicit Stage(double width = 1280, double height = 720);
    ~Stage() override;

    std::string className() const override { return "Stage"; }

    double stageWidth() const { return stageWidth_; }
    double stageHeight() const { return stageHeight_; }
    // Sent by the frame loop when the window size is known or changes; dispatches RESIZE.
    void setStageSize(double width, double height);
    // The screen's resolution in pixels (the window's display, or the stage size headless).
    int fullScreenWidth() const { return screenWidth_; }
    int fullScreenHeight() const { return screenHeight_; }
    void setScreenResolution(int width, int height);

    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);

    DisplayState displayState() const { return displayState_; }
    void setDisplayState(DisplayState s) { displayState_ = s; }

    // Pointer position in stage coordinates.
    Point pointer() const { return pointer_; }
    bool pointerButtonDown() const { return buttonDown_; }

    // Keyboard focus: key and text events go there (to the stage when null).
    DisplayObject* focus() const;
    void setFocus(const std::shared_ptr<DisplayObject>& object);
    void setFocus(DisplayObject* object);

    bool escapeExits() const { return escapeExits_; }
    void setEscapeExits(bool v) { escapeExits_ = v; }

    // Ends the program after the current frame.
    void requestExit(int code = 0);
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

    // Raw input. Coordinates are stage pixels; time for double clicks comes from the frame clock.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerWheel(double x, double y, int delta);
    // The pointer left the window: the hovered objects get their out events.
    void pointerLeave();
    // Returns false when a listener prevented the key's default action. The default
    // action of Escape is to end the program (requestExit(0)) unless escapeExits is off.
    bool keyDown(std::uint32_t keyCode, std::uint32_t charCode = 0, bool shift = false, bool ctrl = false, bool alt = false);
    void keyUp(std::uint32_t keyCode, std::uint32_t charCode = 0, bool shift = false, bool ctrl = false, bool alt = false);
    void textInput(const std::string& utf8);

    // One frame: the frame clock moves on by seconds, main-thread tasks and tweens
    // run, hover is refreshed (objects may have moved under a still pointer) and
    // ENTER_FRAME goes out.
    void advanceFrame(double seconds);

    // The pointer target at a stage point (the stage itself when nothing else is hit).
    std::shared_ptr<DisplayObject> hitTarget(const Point& stagePoint);
    // The deepest visible object whose content lies under the point, ignoring pointer
    // settings and skipping exclude's subtree; null when only the stage is there.
    std::shared_ptr<DisplayObject> objectUnder(const Point& stagePoint, const DisplayObject* exclude = nullptr);

    // The object under the pointer asks for the hand cursor (buttonMode and useHandCursor).
    bool wantsHandCursor();
    // The focused object takes typed text.
    bool wantsTextInput() const;

    // Overlays lie above all children (drawn after them, hit first) and are not
    // children: removing every child leaves them (the free edition's banner).
    void addOverlay(std::shared_ptr<DisplayObject> object);
    void removeOverlay(const DisplayObject* object);
    const std::vector<std::shared_ptr<DisplayObject>>& overlays() const { return overlays_; }

    // The object being dragged, if any.
    DisplayObject* dragged() const { return dragged_.lock().get(); }

private:
    friend class DisplayObject;
    void beginDrag(DisplayObject* object, bool lockCenter, std::optional<Rect> bounds);
    void endDrag(DisplayObject* object);
    void updateDrag();
    void updateHover(bool sendMove);
    bool sendKey(const char* type, std::uint32_t keyCode, std::uint32_t charCode, bool shift, bool ctrl, bool alt);
    void dispatchMouse(DisplayObject* target, const char* type, DisplayObject* related = nullptr, int delta = 0);

    double stageWidth_;
    double stageHeight_;
    int screenWidth_;
    int screenHeight_;
    double frameRate_ = 30;
    DisplayState displayState_ = DisplayState::Normal;
    Point pointer_;
    bool buttonDown_ = false;
    bool pointerInside_ = true;
    std::weak_ptr<DisplayObject> focus_;
    std::weak_ptr<DisplayObject> hover_;
    // The hovered object and its ancestors as they were when the pointer got there,
    // so roll events stay right when that object is later moved or removed.
    std::vector<std::weak_ptr<DisplayObject>> hoverChain_;
    std::weak_ptr<DisplayObject> pressTarget_;
    std::weak_ptr<DisplayObject> lastClick_;
    double lastClickTime_ = -1;
    std::weak_ptr<DisplayObject> dragged_;
    Point dragOffset_;
    std::optional<Rect> dragBounds_;
    std::vector<std::shared_ptr<DisplayObject>> overlays_;
    bool escapeExits_ = true;
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

} // namespace vaelgrim
