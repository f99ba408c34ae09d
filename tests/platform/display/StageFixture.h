/*
 * Gives display tests a fresh stage and small builders for its contents. A box is a sprite with a
 * filled rectangle, which the pointer can hit, while a group draws nothing and is reached only
 * through its children. Tests add these to the stage and identify results by name.
 */
#pragma once

#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::test {

// A stage of 800 x 600 and helpers to build filled boxes and record events.
class StageFixture : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 600);
    std::vector<std::string> log;

    static std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h,
                                       double fillAlpha = 1) {
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        s->setX(x);
        s->setY(y);
        // The rectangle is drawn at the sprite's own origin and placed by x and y, so scaling and
        // turning act about its top left corner.
        s->graphics().beginFill(0xFF0000, fillAlpha);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        return s;
    }
    static std::shared_ptr<Sprite> group(const std::string& name, double x = 0, double y = 0) {
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        s->setX(x);
        s->setY(y);
        return s;
    }
    // Records "<type>:<target>@<currentTarget>" for the given type on obj.
    void record(const std::shared_ptr<DisplayObject>& obj, const char* type) {
        // The handler keeps a pointer to the fixture, so the object must not send events after the
        // fixture is gone.
        obj->on(type, [this](Event& e) {
            auto* t = e.targetAs<DisplayObject>();
            auto* c = e.currentTargetAs<DisplayObject>();
            // "?" takes the place of a name when the target is not a display object.
            log.push_back(std::string(e.type()) + ":" + (t ? t->name() : "?") + "@" + (c ? c->name() : "?"));
        });
    }
    std::string targetAt(double x, double y) { return stage->hitTarget({x, y})->name(); }
};

} // namespace vaelgrim::test
