#pragma once

#include "MapScreenFixture.h"

#include "kit/Card.h"
#include "mapscreen/SquadMarker.h"
#include "mapscreen/SquadOverlay.h"
#include "mapscreen/TForeignCellInfo.h"
#include "mapscreen/TOwnCellData.h"
#include "mapscreen/TSelectCard.h"
#include "platform/display/TextField.h"
#include "world/rules/TQuestEvents.h"

namespace vaelgrim::mapscreentest {

// Squads, undead and guards for the order windows, on the map screen's test world.
struct Army {
    // A player's squad of one undead on (col, row): a vitae carrying the stats and eight
    // bones, so the undead fights. Ids grow from the squad's id.
    static std::vector<std::string> squad(int id, const std::string& title, int col, int row, int speed, int scouting,
                                          int digging, int hp = 10) {
        const int unit = 1000 + id, vitae = 10000 + 100 * id, group = 5000 + id;
        std::vector<std::string> out = {
            "insert into City_UnitSquads (ID, Title, CityID, CellID) values (" + n(id) + ", '" + title + "', 1, " +
                n(TestWorld::idOf(col, row)) + ")",
            "insert into City_Units (ID, UnitID, CityID, UnitSquadID) values (" + n(unit) + ", 1, 1, " + n(id) + ")",
            "insert into City_Objects (ID, ObjectID, StatsGroupID) values (" + n(vitae) + ", 12, " + n(group) + ")",
            "insert into Undead_Composition (CityObjectID, CityUnitID) values (" + n(vitae) + ", " + n(unit) + ")"};
        for (auto [stat, q] : {std::pair{1, hp}, {3, speed}, {8, scouting}, {6, digging}})
            if (q) out.push_back("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" + n(group) +
                                 ", " + n(stat) + ", " + n(q) + ")");
        for (int b = 1; b <= 8; ++b) {
            out.push_back("insert into City_Objects (ID, ObjectID) values (" + n(vitae + b) + ", 3)");
            out.push_back("insert into Undead_Composition (CityObjectID, CityUnitID) values (" + n(vitae + b) + ", " +
                          n(unit) + ")");
        }
        return out;
    }
    // A found mini object of a kind on a cell, guarded by units of the given hit points.
    static std::vector<std::string> guarded(int id, int kind, int col, int row, std::vector<int> units) {
        const int squad = 500 + id;
        std::vector<std::string> out = {
            "insert into Map_MiniObjects (ID, CellID, MapObjectID, ExplorePercent, Found) values (" + n(id) + ", " +
                n(TestWorld::idOf(col, row)) + ", " + n(kind) + ", 0, 1)",
            "insert into City_UnitSquads (ID, CityID, CellID, MiniObjectID) values (" + n(squad) + ", null, " +
                n(TestWorld::idOf(col, row)) + ", " + n(id) + ")"};
        for (std::size_t i = 0; i < units.size(); ++i) {
            const int unit = 2000 + 10 * id + int(i), group = 6000 + 10 * id + int(i);
            out.push_back("insert into City_Units (ID, UnitID, UnitSquadID, StatsGroupID) values (" + n(unit) + ", 1, " +
                          n(squad) + ", " + n(group) + ")");
            out.push_back("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" + n(group) +
                          ", 1, " + n(units[i]) + ")");
        }
        return out;
    }
    static std::string n(std::int64_t v) { return std::to_string(v); }
};

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OrdersFixture : public MapScreenFixture {
protected:
    void openWith(std::vector<std::string> extra = {}, double W = 1280, double H = 720,
                  const std::string& language = "English") {
        open(std::move(extra), W, H, language);
        loadMore();
    }
    // The picture folders the order windows use beyond the map screen's own.
    static void loadMore() {
        static bool loaded = (loadPictures({"Cards", "Background", "Buildings"}), true);
        (void)loaded;
    }

    Record squadRow(int id) {
        return mainRoot::DBConnection.execute("select * from City_UnitSquads where ID = " + std::to_string(id)).first();
    }
    int essence() { return panel().resourceCard(7)->Current; }
    template <class T> std::shared_ptr<T> window(const std::string& name) {
        return stage->getChildByName<T>(name);
    }
    // Selects a cell and opens a window for it on the stage.
    template <class T, class... A> std::shared_ptr<T> openOn(int col, int row, A&&... args) {
        map->selectedCell = cellAt(col, row);
        auto w = std::make_shared<T>(*map, std::forward<A>(args)...);
        stage->addChild(w);
        driver->frames(1);
        return w;
    }
    // A click at a height within the chooser's shown card (stage click on its middle row).
    void clickCardAt(TSelectCard& chooser, bool onCaption) {
        auto card = chooser.shownCard();
        ASSERT_TRUE(card);
        const double y = onCaption ? card->caption->y() + card->caption->height() / 2 : card->height() * 0.15;
        const Point p = card->localToGlobal({card->width() / 2, y});
        driver->click(p);
    }
};

} // namespace vaelgrim::mapscreentest
