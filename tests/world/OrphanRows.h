#pragma once

// Queries for rows the game's deletes must not leave behind, shared by the soaks and
// the play tests. Each yields one count; 0 is clean.
namespace vaelgrim::leftovers {

// Private stats groups no piece, unit or item template owns, and stat rows of no group.
inline constexpr const char* kStatsGroups =
    "select (select count(*) from Ref_StatsGroup g where not exists (select 1 from City_Objects o"
    " where o.StatsGroupID = g.ID) and not exists (select 1 from City_Units u where u.StatsGroupID = g.ID)"
    " and not exists (select 1 from Ref_Objects r where r.StatsGroupID = g.ID))"
    " + (select count(*) from Ref_StatsGroupList l where not exists (select 1 from Ref_StatsGroup g"
    " where g.ID = l.StatsGroupID))";

// Pieces held by a unit that is gone, bones of an undead whose piece is gone, undead
// in a squad that is gone.
inline constexpr const char* kDanglingRows =
    "select (select count(*) from City_Objects o where o.UnitID is not null"
    " and not exists (select 1 from City_Units u where u.ID = o.UnitID))"
    " + (select count(*) from Undead_Composition c"
    " where not exists (select 1 from City_Objects o where o.ID = c.CityObjectID))"
    " + (select count(*) from City_Units u where u.UnitSquadID is not null"
    " and not exists (select 1 from City_UnitSquads s where s.ID = u.UnitSquadID))";

} // namespace vaelgrim::leftovers
