/*
 * Operates a stage the way a user would, and reads back what is on it. A target is either a point
 * or an object's name or path; resolve() turns it into a stage position, using the middle of the
 * part that can be seen. The input methods feed the stage directly and then run a frame, so the
 * effect can be inspected when they return. Frames go through the owner's hook if there is one,
 * otherwise straight to the stage.
 */
#include "platform/app/DisplayDriver.h"

#include "platform/core/Log.h"
#include "platform/display/DisplayPath.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace vaelgrim {

namespace {

// Empty pieces are kept: "1,,2" gives three, and an empty string gives one empty piece.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

std::optional<double> number(const std::string& s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be a finite number, so "12px", an empty string and "inf" are refused.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<Point> parsePoint(const std::string& s) {
    // Spaces are not skipped: "10,20" is a point, "10, 20" is not.
    auto parts = split(s, ',');
    if (parts.size() != 2) return std::nullopt;
    auto x = number(parts[0]), y = number(parts[1]);
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Quotes, backslashes and line breaks are escaped so that an object stays on one line of
        // the dump.
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Rounds to two decimals and drops trailing zeros: 12.3456 becomes 12.35 and 3.0 becomes 3.
std::string num(double v) { return fmt::format("{:g}", std::round(v * 100) / 100); }

} // namespace

DisplayDriver::DisplayDriver(std::shared_ptr<Stage> stage, Hooks hooks)
    : stage_(std::move(stage)), hooks_(std::move(hooks)) {}

std::shared_ptr<DisplayObject> DisplayDriver::findByPath(const std::string& path) const {
    return DisplayPath::find(*stage_, path);
}

std::shared_ptr<DisplayObject> DisplayDriver::findByName(const std::string& name) const {
    // Searches depth first, a parent before its children, and returns the first match. With
    // duplicate names, the stage's tree wins over the overlays.
    std::function<std::shared_ptr<DisplayObject>(const std::shared_ptr<DisplayObject>&)> walk =
        [&](const std::shared_ptr<DisplayObject>& o) -> std::shared_ptr<DisplayObject> {
        if (o->name() == name) return o;
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get()))
            for (const auto& child : c->children())
                if (auto f = walk(child)) return f;
        return nullptr;
    };
    for (const auto& child : stage_->children())
        if (auto f = walk(child)) return f;
    for (const auto& o : stage_->overlays())
        if (auto f = walk(o)) return f;
    return nullptr;
}

std::shared_ptr<DisplayObject> DisplayDriver::find(const std::string& target) const {
    // The rfind at position 0 tests for a prefix; a name such as "stageDoor" is still looked up by
    // name.
    if (target == "stage" || target.rfind("stage.", 0) == 0) return findByPath(target);
    return findByName(target);
}

// The part of the object that lies in view, in stage coordinates. An object that is not on this
// stage gives an empty rectangle.
Rect DisplayDriver::visibleBounds(const DisplayObject& object) const {
    // Hidden itself or inside a hidden parent: nothing of it can be seen or pointed at.
    if (object.stage() != stage_.get()) return {};
    for (const DisplayObject* p = &object; p; p = p->parent())
        if (!p->visible()) return {};
    Rect r = object.getBounds(nullptr);
    // Each scrollRect, on the object or a parent, cuts the bounds further: a list 400 high behind
    // a 100 high scrollRect keeps at most 100.
    for (const DisplayObject* p = &object; p; p = p->parent()) {
        if (!p->scrollRect()) continue;
        Rect clip = p->concatenatedMatrix().apply(*p->scrollRect());
        r = r.intersected(clip);
    }
    return r.intersected({0, 0, stage_->stageWidth(), stage_->stageHeight()});
}

// The middle of the visible part, not of the whole: an object from x = -50 to 100 gives x = 50.
// Whether something else covers that point is not checked.
std::optional<Point> DisplayDriver::centreOf(const DisplayObject& object) const {
    Rect r = visibleBounds(object);
    if (r.empty()) return std::nullopt;
    return Point{r.x + r.width / 2, r.y + r.height / 2};
}

std::optional<Point> DisplayDriver::resolve(const std::string& target) const {
    // Coordinates are tried first and are not checked against the stage, so an object named
    // "10,20" cannot be reached this way.
    if (auto p = parsePoint(target)) return p;
    auto o = find(target);
    if (!o) return std::nullopt;
    return centreOf(*o);
}

// The object's own text comes first, then the first text found depth first among its children.
std::optional<std::string> DisplayDriver::textOf(const DisplayObject& object) const {
    if (auto t = object.textContent()) return t;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&object))
        for (const auto& child : c->children())
            if (auto t = textOf(*child)) return t;
    return std::nullopt;
}

void DisplayDriver::frame() {
    if (hooks_.frame)
        hooks_.frame();
    else
        stage_->advanceFrame(1.0 / stage_->frameRate());
}

void DisplayDriver::frames(int n) {
    // The tests run before each frame, so nothing runs once an exit has been requested.
    for (int i = 0; i < n && !stage_->exitRequested() && !(hooks_.stopped && hooks_.stopped()); ++i) frame();
}

void DisplayDriver::wait(double seconds) {
    if (seconds <= 0) return;
    // Rounds up to whole frames: at 30 a second, 0.11 s is 3.3 and takes 4. The small subtraction
    // keeps a product like 7.000000000000001 from costing an eighth frame.
    double n = std::ceil(seconds * stage_->frameRate() - 1e-9);
    // Capped before the cast, since converting a double beyond the int range is undefined.
    frames(static_cast<int>(std::min(n, static_cast<double>(std::numeric_limits<int>::max()))));
}

void DisplayDriver::move(const Point& p) {
    stage_->pointerMove(p.x, p.y);
    frame();
}

void DisplayDriver::press(const Point& p) {
    stage_->pointerDown(p.x, p.y);
    frame();
}

void DisplayDriver::release(const Point& p) {
    stage_->pointerUp(p.x, p.y);
    frame();
}

void DisplayDriver::click(const Point& p) {
    // Move, press and release share one frame. The move comes first so that the stage knows the
    // pointer's place before the press.
    stage_->pointerMove(p.x, p.y);
    stage_->pointerDown(p.x, p.y);
    stage_->pointerUp(p.x, p.y);
    frame();
}

// Takes one frame for the press, one for each point and one for the release. With an empty path
// the release happens at the start point.
void DisplayDriver::drag(const Point& from, const std::vector<Point>& path) {
    stage_->pointerMove(from.x, from.y);
    press(from);
    Point last = from;
    for (const Point& p : path) {
        move(p);
        last = p;
    }
    release(last);
}

void DisplayDriver::key(std::uint32_t keyCode, std::uint32_t charCode) {
    stage_->keyDown(keyCode, charCode);
    stage_->keyUp(keyCode, charCode);
    frame();
}

bool DisplayDriver::key(const std::string& name) {
    std::uint32_t code = KeyboardEvent::keyCodeFromName(name);
    // An unknown name sends nothing and runs no frame.
    if (code == 0) return false;
    std::uint32_t ch = 0;
    if (code == KeyboardEvent::ENTER || code == KeyboardEvent::ESCAPE || code == KeyboardEvent::BACKSPACE ||
        code == KeyboardEvent::TAB || code == KeyboardEvent::SPACE)
        ch = code;
    else if (name.size() == 1)
        ch = static_cast<unsigned char>(name[0]);
    key(code, ch);
    return true;
}

void DisplayDriver::type(const std::string& utf8) {
    // The text goes in whole, without key events.
    stage_->textInput(utf8);
    frame();
}

bool DisplayDriver::screenshot(const std::string& path) {
    if (!hooks_.screenshot) {
        Log::trace("screenshot {}: no renderer in this harness", path);
        return false;
    }
    return hooks_.screenshot(path);
}

std::string DisplayDriver::dump() const {
    std::string out;
    // Writes one object per line, indented by two spaces per level, then its children.
    std::function<void(const DisplayObject&, int, bool)> line = [&](const DisplayObject& o, int depth, bool overlay) {
        Rect b = o.getBounds(nullptr);
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        out += fmt::format("{}{} \"{}\" ({}, {}, {}x{}) visible={} alpha={}", overlay ? "@overlay " : "",
                           o.className(), escaped(o.name()), num(b.x), num(b.y), num(b.width), num(b.height),
                           o.visible() ? "true" : "false", num(o.alpha()));
        if (auto t = o.textContent()) out += fmt::format(" text=\"{}\"", escaped(*t));
        out += '\n';
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (const auto& child : c->children()) line(*child, depth + 1, false);
    };
    line(*stage_, 0, false);
    // Overlays are not among the stage's children, so they follow the tree at depth 1. The mark is
    // put on the overlay itself, not on what it contains.
    for (const auto& o : stage_->overlays()) line(*o, 1, true);
    return out;
}

bool DisplayDriver::dump(const std::string& path) const {
    // Binary mode keeps line ends the same on every platform; an existing file is replaced.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        Log::error("dump: cannot write {}", path);
        return false;
    }
    f << dump();
    return static_cast<bool>(f);
}

} // namespace vaelgrim
