#pragma once
// The strength figures a game keeps (Undead_Strength, City_Strength) against their full
// derivation by the views, for the tests that change a world and look again.

#include "platform/core/SQLConnection.h"

#include <string>
#include <vector>

namespace vaelgrim::test {

// What the views derive for every undead of the player and for the capital, in the
// columns of the kept tables.
inline const char* derivedUndeadStrength() {
    return "select p.ID, st.Enabled, p.Power, p.s1, p.s3, p.s4, p.s6, p.s8"
           " from v_UndeadStrength p join selectUndeadState st on st.CityUnitID = p.ID";
}
inline const char* derivedCityStrength() {
    return "select 1 CityID, 10 * sum(Level) BuildingsDefence from Buildings"
           " where OnCell = 0 and Level is not null having count(*) > 0";
}

// Each kept row the derivation does not give, and each derived row that is not kept, as
// "kept ..." / "derived ..." lines; empty when both agree.
inline std::vector<std::string> strengthMismatches(SQLConnection& db) {
    const std::string kept = "select ID, Enabled, Power, s1, s3, s4, s6, s8 from Undead_Strength";
    const std::string city = "select CityID, BuildingsDefence from City_Strength";
    std::vector<std::string> out;
    auto differ = [&](const std::string& label, const std::string& a, const std::string& b) {
        const SQLResult r = db.execute(a + " except " + b);
        if (!r.ok) out.push_back(label + " unreadable: " + r.error);
        for (const Record& row : r.rows()) {
            std::string line = label;
            for (const auto& [name, value] : row) line += " " + name + "=" + value.debugString();
            out.push_back(line);
        }
    };
    differ("kept", kept, derivedUndeadStrength());
    differ("derived", derivedUndeadStrength(), kept);
    differ("kept", city, derivedCityStrength());
    differ("derived", derivedCityStrength(), city);
    return out;
}

} // namespace vaelgrim::test
