#pragma once

// The grail map, the workshop, the alchemy and the reveal on the hub's world.
#include "HubWorld.h"
#include "capital/TNewStuff.h"
#include "kit/Card.h"

#include <cstdint>

namespace vaelgrim::test {

class CraftWorld : public HubWorld {
protected:
    void SetUp() override {
        HubWorld::SetUp();
        for (auto& [id, q] : map->qualities)
            q.Color = 0x111111 * id;
    }

    int stock(int res) {
        return static_cast<int>(
            count("select Quantity from City_Resources where ObjectID = " + std::to_string(res)));
    }
    void setLevel(int building, int level) { map->built[building] = level; }

    // The reveal on the stage, if any.
    std::shared_ptr<TNewStuff> reveal() { return stage->getChildByName<TNewStuff>("NewStuff"); }

    static std::vector<std::int32_t> statusColors(const Grid& g) {
        std::vector<std::int32_t> out;
        for (const auto& row : g.dataController())
            out.push_back(row[2]->color());
        return out;
    }
    // No stats group or stat row without its owner.
    std::int64_t orphans() {
        return count("select count(*) from Ref_StatsGroup g where g.ID >= 100 and not exists "
                     "(select 1 from City_Objects o where o.StatsGroupID = g.ID) and not exists "
                     "(select 1 from City_Units u where u.StatsGroupID = g.ID)") +
               count("select count(*) from Ref_StatsGroupList l where not exists "
                     "(select 1 from Ref_StatsGroup g where g.ID = l.StatsGroupID)");
    }
};

} // namespace vaelgrim::test
