#pragma once

#include "lifecycle/TGenerateMap.h"
#include "platform/core/SQLConnection.h"

#include <string>

namespace vaelgrim::test {

// Stands in for the action catalogue's starting undead: the two units and the piece,
// without their skeletons.
inline Status fakeStartingUndead(SQLConnection& db, std::int64_t city) {
    const std::string c = std::to_string(city);
    for (const std::string& sql :
         {"insert into City_Units (UnitID, CityID, QualityID) values (1, " + c + ", 1)",
          "insert into City_Units (UnitID, CityID, QualityID) values (1, " + c + ", 1)",
          "insert into City_Objects (ObjectID, CityID, QualityID) values (110, " + c + ", 1)"}) {
        SQLResult r = db.execute(sql);
        if (!r.ok) return Status::failure(r.error);
    }
    return {};
}

// Installs the fake for one test.
struct FakeStartingUndead {
    FakeStartingUndead() { TGenerateMap::startingUndead = fakeStartingUndead; }
    ~FakeStartingUndead() { TGenerateMap::startingUndead = nullptr; }
};

} // namespace vaelgrim::test
