#pragma once

// The buildings screen, the market and the altar on the hub's world, with the capital's
// building levels from the database.
#include "HubWorld.h"
#include "platform/display/BitmapData.h"

namespace vaelgrim::test {

class CapitalScreenWorld : public HubWorld {
protected:
    void SetUp() override {
        HubWorld::SetUp();
        loadBuilt();
        if (!mainRoot::Textures.find("Icons", "Hammer"))
            mainRoot::Textures.groupOrCreate("Icons").set("Hammer", BitmapData::create(32, 32, 0xFF808080));
        for (auto& [id, q] : map->qualities)
            q.Color = 0x101010 * id;
    }

    // Map::built from the Buildings table, as loading a game fills it.
    void loadBuilt() {
        map->built.clear();
        for (const Record& r : rows("select ID, Level from Buildings where OnCell = 0 and Level is not null"))
            map->built[static_cast<int>(r["ID"].asInt())] = static_cast<int>(r["Level"].asInt());
    }

    // One full skeleton of quality-1 bones and a vitae.
    void storeSkeleton(bool vitae = true) {
        store(3, 8);
        for (int kind : {11, 53, 54})
            store(kind);
        store(55, 2);
        store(56, 2);
        if (vitae) store(12, 1, 2);
    }
};

} // namespace vaelgrim::test
