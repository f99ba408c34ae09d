#pragma once

// A capital screen on the small fixture world, headless: the rules world with its
// field, a pointer driver and the global text look. A plain sprite named "Capital"
// stands in for the hub the screens open in.
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "platform/app/DisplayDriver.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "world/RulesWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::test {

class HubWorld : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        buildField();
        driver = std::make_unique<DisplayDriver>(stage);
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26, 0xFFFFFF);
        hub = std::make_shared<Sprite>();
        hub->setName("Capital");
        stage->addChild(hub);
    }
    void TearDown() override {
        stage->removeChildren();
        hub.reset();
        driver.reset();
        RulesWorld::TearDown();
    }

    // The hub's margin and the corner of its stacked card at 1280 x 720.
    static constexpr double kTab = 10;
    static Point backButton() { return {10 + 216, 10 + 180}; }

    template <class T, class... Args> std::shared_ptr<T> open(Args&&... args) {
        auto screen = std::make_shared<T>(kTab, backButton(), std::forward<Args>(args)...);
        hub->addChild(screen);
        return screen;
    }

    // Pieces in a city's storage (no stats group).
    void store(int ObjectID, int n = 1, int QualityID = 1, int CityID = 1) {
        for (int i = 0; i < n; ++i)
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (" + std::to_string(ObjectID) +
                ", " + std::to_string(CityID) + ", " + std::to_string(QualityID) + ")");
    }
    void setStock(int res, int qty) {
        run("update City_Resources set Quantity = " + std::to_string(qty) +
            " where ObjectID = " + std::to_string(res));
        panel->cards[res].Current = qty;
    }

    void clickOn(const std::shared_ptr<DisplayObject>& o) {
        ASSERT_TRUE(o);
        auto p = driver->centreOf(*o);
        ASSERT_TRUE(p) << o->name();
        driver->click(*p);
    }

    static std::string gridCell(const Grid& g, int row, int col) {
        const Value v = g.dataController()[row][col]->value();
        return v.isNull() ? std::string() : v.asString();
    }
    static std::vector<std::string> column(const Grid& g, int col) {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < g.rowCount(); ++r)
            out.push_back(gridCell(g, static_cast<int>(r), col));
        return out;
    }

    std::unique_ptr<DisplayDriver> driver;
    std::shared_ptr<Sprite> hub;
};

} // namespace vaelgrim::test
