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

namespace vaelgrim::test {

// Turns a game back to deriving every strength figure in full, as it did before they
// were kept: the squads' and the cells' views read the derivation and no trigger keeps
// anything. A game played so shows what the kept figures must reproduce.
inline bool deriveStrengthInFull(SQLConnection& db) {
    const SQLResult triggers = db.execute("select name from sqlite_master where type = 'trigger'");
    if (!triggers.ok) return false;
    for (const Record& r : triggers.rows())
        if (!db.execute("drop trigger \"" + r["name"].asString() + "\"").ok) return false;
    for (const char* sql : {
             "drop view v_SquadStrength",
             "create view v_SquadStrength as select p.UnitSquadID, count(*) Qty, sum(p.Power) Power, sum(p.s1) s1,"
             " max(1, sum(p.s3)) s3, sum(p.s4) s4, sum(p.s6) s6, sum(p.s8) s8 from v_UndeadStrength p"
             " join selectUndeadState st on st.CityUnitID = p.ID and st.Enabled = 1"
             " where p.UnitSquadID is not null group by p.UnitSquadID",
             "drop view selectCellDefence",
             "create view selectCellDefence as select sq.CellID ID, g.Power Defence from City_UnitSquads sq"
             " join v_SquadStrength g on g.UnitSquadID = sq.ID where sq.CityID = 1 and sq.InWay is null and g.Power > 0"
             " union all select mb.CellID, 15 * mb.Level from Map_Buildings mb where mb.DaysLeft is null or mb.DaysLeft < 0"
             " union all select mc.CellID, 10 * sum(b.Level) from Map_City mc join Buildings b on b.OnCell = 0"
             " and b.Level is not null where mc.ID = 1 group by mc.CellID",
         })
        if (!db.execute(sql).ok) return false;
    return true;
}

} // namespace vaelgrim::test
