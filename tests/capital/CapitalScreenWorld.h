#pragma once

// The buildings screen, the market and the altar on the small fixture world, headless:
// the rules world with its field, a pointer driver, the capital's building levels from
// the database and the global text look. A plain sprite stands in for the hub.
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "platform/app/DisplayDriver.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "world/RulesWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace vaelgrim::test {

class CapitalScreenWorld : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        buildField();
        driver = std::make_unique<DisplayDriver>(stage);
        mainRoot::GlobalTextFormat = TextFormat("Moyenage", 26, 0xFFFFFF);
        hub = std::make_shared<Sprite>();
        hub->setName("Capital");
        stage->addChild(hub);
        loadBuilt();
        if (!mainRoot::Textures.find("Icons", "Hammer"))
            mainRoot::Textures.groupOrCreate("Icons").set("Hammer", BitmapData::create(32, 32, 0xFF808080));
        for (auto& [id, q] : map->qualities)
            q.Color = 0x101010 * id;
    }
    void TearDown() override {
        stage->removeChildren();
        hub.reset();
        driver.reset();
        RulesWorld::TearDown();
    }

    // Map::built from the Buildings table, as loading a game fills it.
    void loadBuilt() {
        map->built.clear();
        for (const Record& r : rows("select ID, Level from Buildings where OnCell = 0 and Level is not null"))
            map->built[static_cast<int>(r["ID"].asInt())] = static_cast<int>(r["Level"].asInt());
    }
    // The hub's margin and the corner of its stacked card at 1280 x 720.
    double tab() const { return 10; }
    Point backButton() const { return {10 + 216, 10 + 180}; }

    template <class T, class... Args> std::shared_ptr<T> open(Args&&... args) {
        auto screen = std::make_shared<T>(tab(), backButton(), std::forward<Args>(args)...);
        hub->addChild(screen);
        return screen;
    }

    // Stored pieces of the player (no stats group unless given).
    void store(int ObjectID, int QualityID = 1, int n = 1) {
        for (int i = 0; i < n; ++i)
            run("insert into City_Objects (ObjectID, CityID, QualityID) values (" + std::to_string(ObjectID) + ", 1, " +
                std::to_string(QualityID) + ")");
    }
    // One full skeleton of quality-1 bones and a vitae.
    void storeSkeleton(bool vitae = true) {
        store(3, 1, 8);
        for (int kind : {11, 53, 54})
            store(kind);
        store(55, 1, 2);
        store(56, 1, 2);
        if (vitae) store(12, 2);
    }
    void setStock(int res, int qty) {
        run("update City_Resources set Quantity = " + std::to_string(qty) + " where ObjectID = " + std::to_string(res));
        panel->cards[res].Current = qty;
    }

    Point centre(const std::shared_ptr<DisplayObject>& o) {
        auto p = driver->centreOf(*o);
        EXPECT_TRUE(p) << (o ? o->name() : std::string("null"));
        return p ? *p : Point{};
    }
    void clickOn(const std::shared_ptr<DisplayObject>& o) { driver->click(centre(o)); }

    static std::string cell(const Grid& g, int row, int col) {
        const Value v = g.dataController()[row][col]->value();
        return v.isNull() ? std::string() : v.asString();
    }
    static std::vector<std::string> column(const Grid& g, int col) {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < g.rowCount(); ++r)
            out.push_back(cell(g, static_cast<int>(r), col));
        return out;
    }

    std::unique_ptr<DisplayDriver> driver;
    std::shared_ptr<Sprite> hub;
};

} // namespace vaelgrim::test
