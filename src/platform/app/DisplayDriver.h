#pragma once

#include "platform/display/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class DisplayObject;
class Stage;

// Test harness: finds objects, plays pointer and keyboard input through the stage's
// real hit testing, advances frames and dumps the tree. Used by tests and by the
// script runner.
class DisplayDriver {
public:
    struct Hooks {
        std::function<void()> frame;                          // one whole frame of the loop
        std::function<bool(const std::string&)> screenshot;   // PNG of the current frame
        // The program was asked to end (a closed window, SIGTERM): runs of frames stop.
        std::function<bool()> stopped;
    };

    // Without hooks a frame is stage->advanceFrame(1 / frameRate) and screenshots fail.
    explicit DisplayDriver(std::shared_ptr<Stage> stage, Hooks hooks = {});

    Stage& stage() const { return *stage_; }

    // "stage" or "stage.a.b" walks child names from the stage (overlays count as
    // stage children); any other text is a display name searched depth-first from
    // the stage (children in index order, parents before children, overlays last).
    std::shared_ptr<DisplayObject> find(const std::string& target) const;
    std::shared_ptr<DisplayObject> findByPath(const std::string& path) const;
    std::shared_ptr<DisplayObject> findByName(const std::string& name) const;
    // The object's bounds on the stage, cut by the clips of it and its ancestors;
    // empty when it or an ancestor is hidden.
    Rect visibleBounds(const DisplayObject& object) const;
    std::optional<Point> centreOf(const DisplayObject& object) const;
    // A target: "X,Y" as a stage point, otherwise an object's visible centre.
    // Null when the text names no object (or an object with nothing visible).
    std::optional<Point> resolve(const std::string& target) const;
    // The object's own text, else the text of the first object inside it that has one.
    std::optional<std::string> textOf(const DisplayObject& object) const;

    // Input; each action is followed by one frame, as real input arrives between frames.
    void move(const Point& p);
    void press(const Point& p);
    void release(const Point& p);
    void click(const Point& p);
    // Press at from, move through each point (one frame each), release at the last.
    void drag(const Point& from, const std::vector<Point>& path);
    void key(std::uint32_t keyCode, std::uint32_t charCode = 0);
    // Key by name ("Escape", "Enter", "A"); false when the name is unknown.
    bool key(const std::string& name);
    void type(const std::string& utf8);

    void frames(int n);
    // Whole frames covering the seconds at the stage's frame rate.
    void wait(double seconds);
    bool screenshot(const std::string& path);

    // One line per object: indentation by depth, class, name, stage bounds, visible, alpha, text.
    std::string dump() const;
    bool dump(const std::string& path) const;

private:
    void frame();
    std::shared_ptr<Stage> stage_;
    Hooks hooks_;
};

} // namespace vaelgrim
