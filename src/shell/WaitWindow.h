#pragma once

#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <deque>
#include <memory>
#include <string>

namespace vaelgrim {

class Event;
class TextField;
class Tween;

// The caption ticker shown while a new world is generated: one large line slides in
// from the right; each time a caption has arrived it sends ONCOMLETE on the stage, which
// paces the world generator. Captions asked for while one is still sliding wait their
// turn, so every addEvent is shown and reported exactly once, in order.
class WaitWindow : public Sprite {
public:
    WaitWindow();
    ~WaitWindow() override;
    std::string className() const override { return "WaitWindow"; }

    void addEvent(const std::string& value);
    void free();

    const std::shared_ptr<TextField>& line() const { return line_; }
    double startPosition() const { return startX_; }

private:
    void next();
    void slideIn();
    void onDelFinish(Event&);
    void onAddFinish(Event&);
    std::shared_ptr<Sprite> viewport_;
    std::shared_ptr<TextField> line_;
    std::shared_ptr<Tween> tween_;
    ListenerHandle finish_;
    std::deque<std::string> waiting_;
    bool busy_ = false;
    double startX_ = 0;
    double viewportWidth_ = 0;
    // Kept so slides that end after free() still reach the stage.
    std::weak_ptr<DisplayObject> stage_;
    std::shared_ptr<DisplayObject> keepAlive_;
};

} // namespace vaelgrim
