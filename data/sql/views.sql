-- Vaelgrim game database: prepared views.
--
-- The rules read these views only; what each computed column means is decided here,
-- once, and every reader relies on it:
--
-- A unit's stats. Every unit, the player's undead and the enemy alike, has as stat s
-- the sum of all rows of stat s (rows of one stat add up) over
--   * its own private stats group (enemies; the player's undead have none),
--   * the stats groups of the pieces it is made of (an undead's bones and vitae),
--   * the pieces it wears (City_Objects.UnitID = the unit, Equipped = 1),
--   * the spells in force on its squad (City_UnitSquadTempStats: blessing and curse
--     on stats 2 and 4),
-- and never less than 0 (a curse cannot push a stat below nothing).
--
-- Power = 1 x hit points + 3 x attack + 1 x speed + 3 x defence + 1 x critical
--       + 1 x digging + 6 x attack speed + 1 x scouting, over the unit's stats.
-- TotalPower of an enemy unit is the same formula, so Power and TotalPower compare
-- directly. TotalPower of a piece's stat (selectObjectPower) is that stat's weight
-- times its quantity; a piece's power is the sum over its stats.
--
-- An undead's body: its bones count for the base kind their Texture names (3, 11,
-- 53-56; a base bone counts for itself). Max<k> is what a full skeleton holds
-- (8 of kind 3, 2 each of 55 and 56, 1 each of 11, 53 and 54) plus one per upgrade
-- received at the altar; Cur<k> is what it holds now.
-- LostBones = sum of Max - sum of Cur, at least 0.
-- Enabled = 1 when the undead is ready (ReadyAfter null or 0), still has its vitae
-- and keeps at least half of its full skeleton (2 x sum of Cur >= sum of Max).
--
-- A squad of the player counts only its enabled undead: Power and s1, s3, s4, s6, s8
-- are their sums (null Power for a squad without any); s3, the speed that travel days
-- are divided by, is never below 1. ReadyAfter is the largest ReadyAfter of its units:
-- selectUndeadSquadInfo gives 0 and selectScoutSquads null when all are ready (null
-- or 0).
--
-- Defence of a cell (selectCellDefence) is the sum of its rows: the Power of each
-- squad of the player standing on it (not on the road), 15 x Level of each finished
-- building on it, and for the capital's cell 10 x the sum of the capital's building
-- levels.
--
-- Qty of selectResources is the daily output of a resource: the levels of the
-- finished, idle resource buildings (capital and cells) times their output per level.
--
-- selectBuildingsData: a requirement's Quantity is for the next level: the listed
-- amount for a building not yet built, the amount x Level x CoefPerLevel (rounded)
-- for an upgrade; artifacts are always needed once. A capital building at its
-- MaxLevel asks for 999999 soul essence (object 7), which no stock reaches, so it
-- cannot be raised further.

-- ---------------------------------------------------------------- helpers

create view v_StatWeights as
select 1 StatsID, 1 Weight
union all select 2, 3
union all select 3, 1
union all select 4, 3
union all select 5, 1
union all select 6, 1
union all select 7, 6
union all select 8, 1;

-- Enemy units are many and are read a squad or a unit at a time, so their stats are
-- correlated sums on indexed columns: a reader that filters by unit or squad touches
-- only those units' rows. Each unit gets a row per stat that a source names (null,
-- and so no row, when none does).
create view v_EnemyStatsAll as
select u.ID, u.UnitID UnitKind, u.UnitSquadID, w.StatsID, w.Weight,
       (select max(0, sum(x.q)) from (
            select l.Quantity q
              from Ref_StatsGroupList l
             where l.StatsGroupID = u.StatsGroupID and l.StatsID = w.StatsID
            union all
            select l.Quantity
              from City_Objects o
              join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID and l.StatsID = w.StatsID
             where o.UnitID = u.ID and o.Equipped = 1
            union all
            select t.Value
              from City_UnitSquadTempStats t
             where t.UnitSquadID = u.UnitSquadID and t.StatsID = w.StatsID) x) Quantity
  from City_Units u
  cross join v_StatWeights w
 where u.CityID is null or u.CityID <> 1;

create view v_EnemyStats as
select ID, UnitKind, UnitSquadID, StatsID, Quantity, Quantity * Weight Part
  from v_EnemyStatsAll
 where Quantity is not null;

-- The player's undead are few; their stats are summed in one pass over the pieces
-- they are made of, the pieces they wear and their squads' spells (the last two as
-- for enemies above).
create view v_UndeadStatSources as
select u.ID UnitID, l.StatsID, l.Quantity
  from City_Units u
  join Undead_Composition uc on uc.CityUnitID = u.ID
  join City_Objects o on o.ID = uc.CityObjectID
  join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID
 where u.CityID = 1
union all
select u.ID, l.StatsID, l.Quantity
  from City_Units u
  join City_Objects o on o.UnitID = u.ID and o.Equipped = 1
  join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID
 where u.CityID = 1
union all
select u.ID, t.StatsID, t.Value
  from City_Units u
  join City_UnitSquadTempStats t on t.UnitSquadID = u.UnitSquadID
 where u.CityID = 1;

create view v_UndeadStats as
select x.UnitID ID, x.StatsID, max(0, sum(x.Quantity)) Quantity,
       max(0, sum(x.Quantity)) * (select w.Weight from v_StatWeights w where w.StatsID = x.StatsID) Part
  from v_UndeadStatSources x
 group by x.UnitID, x.StatsID;

-- The bones and the vitae an undead holds now, by base kind.
create view v_UndeadBody as
select uc.CityUnitID,
       sum(case when k.Kind = 3 then 1 else 0 end) Cur3,
       sum(case when k.Kind = 11 then 1 else 0 end) Cur11,
       sum(case when k.Kind = 53 then 1 else 0 end) Cur53,
       sum(case when k.Kind = 54 then 1 else 0 end) Cur54,
       sum(case when k.Kind = 55 then 1 else 0 end) Cur55,
       sum(case when k.Kind = 56 then 1 else 0 end) Cur56,
       sum(case when k.ObjectID = 12 then 1 else 0 end) Vitae
  from Undead_Composition uc
  join (select o.ID, o.ObjectID,
               case when ro.LootGroupID = 3 then coalesce(cast(ro.Texture as integer), ro.ID) end Kind
          from City_Objects o
          join Ref_Objects ro on ro.ID = o.ObjectID) k on k.ID = uc.CityObjectID
 group by uc.CityUnitID;

-- ---------------------------------------------------------------- the map

-- A centre cell with each cell of its ring (itself included); odd rows are shifted
-- half a cell to the right. Each ring cell is found through the (Col, Row) index.
create view selectNearestCell as
with Ring (Parity, dCol, dRow) as (
    values (0, 0, 0), (0, -1, 0), (0, 1, 0), (0, -1, -1), (0, 0, -1), (0, -1, 1), (0, 0, 1),
           (1, 0, 0), (1, -1, 0), (1, 1, 0), (1, 0, -1), (1, 1, -1), (1, 0, 1), (1, 1, 1))
select c.ID CenterID, n.ID nID, n.Col nCol, n.Row nRow,
       c.SurfaceMainID SurfaceMainID, n.SurfaceMainID nSurfaceMainID
  from Cells c
  join Ring r on r.Parity = c.Row % 2
  join Cells n on n.Col = c.Col + r.dCol and n.Row = c.Row + r.dRow;

-- ---------------------------------------------------------------- the player's undead

create view selectUndeadStats as
select s.ID, u.UnitSquadID, s.StatsID, s.Quantity
  from v_UndeadStats s
  join City_Units u on u.ID = s.ID;

-- Each undead of the player with its power and the stats a squad sums up. Its stat
-- rows are summed per undead first, so the join meets one row per undead.
create view v_UndeadStrength as
select u.ID, u.UnitID, u.UnitSquadID, u.ReadyAfter,
       coalesce(s.Power, 0) Power,
       coalesce(s.s1, 0) s1,
       coalesce(s.s3, 0) s3,
       coalesce(s.s4, 0) s4,
       coalesce(s.s6, 0) s6,
       coalesce(s.s8, 0) s8
  from City_Units u
  left join (select ID,
                    sum(Part) Power,
                    sum(case when StatsID = 1 then Quantity end) s1,
                    sum(case when StatsID = 3 then Quantity end) s3,
                    sum(case when StatsID = 4 then Quantity end) s4,
                    sum(case when StatsID = 6 then Quantity end) s6,
                    sum(case when StatsID = 8 then Quantity end) s8
               from v_UndeadStats
              group by ID) s on s.ID = u.ID
 where u.CityID = 1;

create view selectUndeadPower as
select ID, UnitID, UnitSquadID, ReadyAfter, Power
  from v_UndeadStrength;

-- What an undead's skeleton holds now and at most, and its readiness, in one pass over
-- its body.
create view v_UndeadBones as
select u.ID CityUnitID, u.ReadyAfter,
       8 + coalesce(u.Upgrades, 0) Max3,
       1 + coalesce(u.Upgrades, 0) Max11,
       1 + coalesce(u.Upgrades, 0) Max53,
       1 + coalesce(u.Upgrades, 0) Max54,
       2 + coalesce(u.Upgrades, 0) Max55,
       2 + coalesce(u.Upgrades, 0) Max56,
       coalesce(b.Cur3, 0) Cur3,
       coalesce(b.Cur11, 0) Cur11,
       coalesce(b.Cur53, 0) Cur53,
       coalesce(b.Cur54, 0) Cur54,
       coalesce(b.Cur55, 0) Cur55,
       coalesce(b.Cur56, 0) Cur56,
       coalesce(b.Vitae, 0) Vitae
  from City_Units u
  left join v_UndeadBody b on b.CityUnitID = u.ID
 where u.CityID = 1;

create view selectLostBones as
select CityUnitID, Max3, Max11, Max53, Max54, Max55, Max56, Cur3, Cur11, Cur53, Cur54, Cur55, Cur56
  from v_UndeadBones;

create view selectUndeadState as
select l.CityUnitID,
       case when coalesce(l.ReadyAfter, 0) <= 0
             and l.Vitae > 0
             and 2 * (l.Cur3 + l.Cur11 + l.Cur53 + l.Cur54 + l.Cur55 + l.Cur56)
                 >= (l.Max3 + l.Max11 + l.Max53 + l.Max54 + l.Max55 + l.Max56)
            then 1 else 0 end Enabled,
       max(0, (l.Max3 + l.Max11 + l.Max53 + l.Max54 + l.Max55 + l.Max56)
            - (l.Cur3 + l.Cur11 + l.Cur53 + l.Cur54 + l.Cur55 + l.Cur56)) LostBones
  from v_UndeadBones l;

-- The fighting strength of each squad of the player: its enabled undead only, summed
-- from the figures kept per undead.
create view v_SquadStrength as
select u.UnitSquadID,
       count(*) Qty,
       sum(k.Power) Power,
       sum(k.s1) s1,
       max(1, sum(k.s3)) s3,
       sum(k.s4) s4,
       sum(k.s6) s6,
       sum(k.s8) s8
  from Undead_Strength k
  join City_Units u on u.ID = k.ID
 where k.Enabled = 1 and u.UnitSquadID is not null
 group by u.UnitSquadID;

create view v_PlayerSquads as
select sq.ID UnitSquadID, sq.Title, sq.CityID, sq.CellID, c.Col, c.Row,
       sq.TargetCellID, t.Col tCol, t.Row tRow, sq.MiniObjectID, sq.InWay, sq.Goal,
       r.ReadyAfter, g.Power,
       coalesce(g.s1, 0) s1, coalesce(g.s3, 1) s3, coalesce(g.s4, 0) s4,
       coalesce(g.s6, 0) s6, coalesce(g.s8, 0) s8
  from City_UnitSquads sq
  left join Cells c on c.ID = sq.CellID
  left join Cells t on t.ID = sq.TargetCellID
  left join v_SquadStrength g on g.UnitSquadID = sq.ID
  left join (select UnitSquadID, nullif(max(coalesce(ReadyAfter, 0)), 0) ReadyAfter
               from City_Units
              where CityID = 1 and UnitSquadID is not null
              group by UnitSquadID) r on r.UnitSquadID = sq.ID
 where sq.CityID = 1;

create view selectUndeadSquadInfo as
select UnitSquadID, Title, CityID, CellID, Col, Row, TargetCellID, tCol, tRow,
       MiniObjectID, InWay, Goal, coalesce(ReadyAfter, 0) ReadyAfter, Power,
       s1, s3, s4, s6, s8
  from v_PlayerSquads;

-- Squads that can scout, the best scout of a cell first.
create view selectScoutSquads as
select UnitSquadID, Title, CellID, Col, Row, TargetCellID, InWay, Goal, ReadyAfter, s3, s8
  from v_PlayerSquads
 where s8 > 0
 order by CellID, s8 desc, UnitSquadID;

-- ---------------------------------------------------------------- enemy units

create view selectEnemyUnitStats as
select ID, UnitSquadID, StatsID, Quantity
  from v_EnemyStats;

-- The same sources as v_EnemyStatsAll, gathered once per unit and then per stat.
create view selectEnemyUnitPower as
select u.ID, u.UnitSquadID, u.UnitID,
       coalesce((select sum(max(0, s.q) * (select w.Weight from v_StatWeights w where w.StatsID = s.StatsID))
                   from (select x.StatsID, sum(x.q) q
                           from (select l.StatsID, l.Quantity q
                                   from Ref_StatsGroupList l
                                  where l.StatsGroupID = u.StatsGroupID
                                 union all
                                 select l.StatsID, l.Quantity
                                   from City_Objects o
                                   join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID
                                  where o.UnitID = u.ID and o.Equipped = 1
                                 union all
                                 select t.StatsID, t.Value
                                   from City_UnitSquadTempStats t
                                  where t.UnitSquadID = u.UnitSquadID) x
                          group by x.StatsID) s), 0) TotalPower
  from City_Units u
 where u.CityID is null or u.CityID <> 1;

-- ---------------------------------------------------------------- pieces

create view selectObjectPower as
select o.ID, o.ObjectID, o.CityID, o.QualityID, o.ReadyAfter, ro.EquipmentTypeID,
       l.StatsID, sum(l.Quantity) Quantity, sum(l.Quantity) * w.Weight TotalPower
  from City_Objects o
  join Ref_Objects ro on ro.ID = o.ObjectID
  join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID
  join v_StatWeights w on w.StatsID = l.StatsID
 group by o.ID, l.StatsID;

-- ---------------------------------------------------------------- buildings and stock

create view selectBuildingsData as
select b.ID, b.OnCell onCell, b.Level, b.DaysLeft, b.CoefPerLevel, 0 Type,
       c.ObjectID, o.LootGroupID, o.QualityID,
       case when b.Level is null or o.LootGroupID = 1 then c.Quantity
            else cast(round(c.Quantity * b.Level * b.CoefPerLevel) as integer) end Quantity
  from Buildings b
  join Ref_CompositionList c on c.CompositionID = b.CompositionID
  join Ref_Objects o on o.ID = c.ObjectID
union all
select b.ID, b.OnCell, b.Level, b.DaysLeft, b.CoefPerLevel, 0, 7, 4, 1, 999999
  from Buildings b
 where b.MaxLevel is not null and b.Level >= b.MaxLevel
union all
select b.ID, b.OnCell, b.Level, b.DaysLeft, b.CoefPerLevel, 1,
       c.ObjectID, o.LootGroupID, o.QualityID, c.Quantity
  from Buildings b
  join Ref_CompositionList c on c.CompositionID = b.ProduceCompositionID
  join Ref_Objects o on o.ID = c.ObjectID;

-- Daily output of the finished, idle resource buildings.
create view v_Production as
select c.ObjectID, b.Level * c.Quantity Qty
  from Buildings b
  join Ref_CompositionList c on c.CompositionID = b.ProduceCompositionID
 where b.ID in (1, 2, 3) and b.Level is not null and b.DaysLeft is null
union all
select c.ObjectID, mb.Level * c.Quantity
  from Map_Buildings mb
  join Buildings b on b.ID = mb.BuildingsID
  join Ref_CompositionList c on c.CompositionID = b.ProduceCompositionID
 where mb.BuildingsID in (1, 2, 3) and mb.DaysLeft is null;

create view selectResources as
select r.ObjectID, coalesce(sum(p.Qty), 0) Qty
  from City_Resources r
  left join v_Production p on p.ObjectID = r.ObjectID
 group by r.ObjectID
 order by r.ObjectID;

create view selectCellDefence as
select sq.CellID ID, g.Power Defence
  from City_UnitSquads sq
  join v_SquadStrength g on g.UnitSquadID = sq.ID
 where sq.CityID = 1 and sq.InWay is null and g.Power > 0
union all
select mb.CellID, 15 * mb.Level
  from Map_Buildings mb
 where mb.DaysLeft is null or mb.DaysLeft < 0
union all
select mc.CellID, k.BuildingsDefence
  from Map_City mc
  join City_Strength k on k.CityID = mc.ID
 where mc.ID = 1;

-- ---------------------------------------------------------------- kept figures

-- Refreshes the kept figures of one unit: `insert into Strength_Refresh values (ID)`.
-- For an undead of the player, the same derivation as v_UndeadStrength and
-- selectUndeadState, read for that undead alone, with the weights of v_StatWeights
-- written out (every statement that changes a source compiles this body, and the
-- view's eight-way union costs more to compile than the rest); any other unit keeps no
-- row (enemies are refreshed too when their pieces change, and cost only this check).
create view Strength_Refresh as select 0 UnitID where 0;

create trigger Strength_RefreshOther instead of insert on Strength_Refresh
when not exists (select 1 from City_Units where ID = new.UnitID and CityID = 1)
begin
    delete from Undead_Strength where ID = new.UnitID;
end;

create trigger Strength_RefreshUndead instead of insert on Strength_Refresh
when exists (select 1 from City_Units where ID = new.UnitID and CityID = 1)
begin
    insert or replace into Undead_Strength (ID, Enabled, Power, s1, s3, s4, s6, s8)
    select u.ID,
           case when coalesce(u.ReadyAfter, 0) <= 0 and b.Vitae > 0
                 and 2 * b.Bones >= 15 + 6 * coalesce(u.Upgrades, 0) then 1 else 0 end,
           s.Power, s.s1, s.s3, s.s4, s.s6, s.s8
      from City_Units u,
           (select coalesce(sum(k.ObjectID = 12), 0) Vitae,
                   coalesce(sum(k.Kind in (3, 11, 53, 54, 55, 56)), 0) Bones
              from (select o.ObjectID,
                           case when ro.LootGroupID = 3 then coalesce(cast(ro.Texture as integer), ro.ID) end Kind
                      from Undead_Composition uc
                      join City_Objects o on o.ID = uc.CityObjectID
                      join Ref_Objects ro on ro.ID = o.ObjectID
                     where uc.CityUnitID = new.UnitID) k) b,
           (select coalesce(sum(x.q * case x.StatsID when 1 then 1 when 2 then 3 when 3 then 1 when 4 then 3
                                                  when 5 then 1 when 6 then 1 when 7 then 6 when 8 then 1 end), 0) Power,
                   coalesce(sum(case when x.StatsID = 1 then x.q end), 0) s1,
                   coalesce(sum(case when x.StatsID = 3 then x.q end), 0) s3,
                   coalesce(sum(case when x.StatsID = 4 then x.q end), 0) s4,
                   coalesce(sum(case when x.StatsID = 6 then x.q end), 0) s6,
                   coalesce(sum(case when x.StatsID = 8 then x.q end), 0) s8
              from (select y.StatsID, max(0, sum(y.q)) q
                      from (select l.StatsID, l.Quantity q
                              from Undead_Composition uc
                              join City_Objects o on o.ID = uc.CityObjectID
                              join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID
                             where uc.CityUnitID = new.UnitID
                            union all
                            select l.StatsID, l.Quantity
                              from City_Objects o
                              join Ref_StatsGroupList l on l.StatsGroupID = o.StatsGroupID
                             where o.UnitID = new.UnitID and o.Equipped = 1
                            union all
                            select t.StatsID, t.Value
                              from City_Units v
                              join City_UnitSquadTempStats t on t.UnitSquadID = v.UnitSquadID
                             where v.ID = new.UnitID) y
                     group by y.StatsID) x) s
     where u.ID = new.UnitID and u.CityID = 1;
end;

-- The undead themselves: joining the player, a squad (its spells), readiness, upgrades.
create trigger Strength_UnitAdded after insert on City_Units when new.CityID = 1
begin
    insert into Strength_Refresh values (new.ID);
end;

create trigger Strength_UnitChanged after update of ID, CityID, UnitSquadID, ReadyAfter, Upgrades on City_Units
when old.CityID = 1 or new.CityID = 1
begin
    delete from Undead_Strength where ID = old.ID;
    insert into Strength_Refresh values (new.ID);
end;

create trigger Strength_UnitRemoved after delete on City_Units when old.CityID = 1
begin
    delete from Undead_Strength where ID = old.ID;
end;

-- Its body: bones and vitae built in, wounds and broken bones taken out.
create trigger Strength_BodyAdded after insert on Undead_Composition
begin
    insert into Strength_Refresh values (new.CityUnitID);
end;

create trigger Strength_BodyChanged after update of CityObjectID, CityUnitID on Undead_Composition
begin
    insert into Strength_Refresh select old.CityUnitID union select new.CityUnitID;
end;

create trigger Strength_BodyRemoved after delete on Undead_Composition
begin
    insert into Strength_Refresh values (old.CityUnitID);
end;

-- A piece: worn or taken off, its kind or its stats group changed, made or destroyed;
-- the undead wearing it and the undead built of it.
create trigger Strength_PieceAdded after insert on City_Objects
when (new.Equipped = 1 and new.UnitID is not null)
  or exists (select 1 from Undead_Composition where CityObjectID = new.ID)
begin
    insert into Strength_Refresh
    select new.UnitID where new.Equipped = 1 and new.UnitID is not null
    union select CityUnitID from Undead_Composition where CityObjectID = new.ID;
end;

create trigger Strength_PieceChanged after update of ID, ObjectID, UnitID, Equipped, StatsGroupID on City_Objects
begin
    insert into Strength_Refresh
    select old.UnitID where old.Equipped = 1 and old.UnitID is not null
    union select new.UnitID where new.Equipped = 1 and new.UnitID is not null
    union select CityUnitID from Undead_Composition where CityObjectID in (old.ID, new.ID);
end;

create trigger Strength_PieceRemoved after delete on City_Objects
when (old.Equipped = 1 and old.UnitID is not null)
  or exists (select 1 from Undead_Composition where CityObjectID = old.ID)
begin
    insert into Strength_Refresh
    select old.UnitID where old.Equipped = 1 and old.UnitID is not null
    union select CityUnitID from Undead_Composition where CityObjectID = old.ID;
end;

-- A stats group's rows: the undead wearing or built of a piece of that group.
-- Most rows are an enemy's own stats or a piece's made before it is worn: one look for a
-- piece of the group settles those.
create trigger Strength_StatAdded after insert on Ref_StatsGroupList
when exists (select 1 from City_Objects where StatsGroupID = new.StatsGroupID)
begin
    insert into Strength_Refresh
    select o.UnitID from City_Objects o where o.StatsGroupID = new.StatsGroupID and o.Equipped = 1 and o.UnitID is not null
    union select uc.CityUnitID from City_Objects o join Undead_Composition uc on uc.CityObjectID = o.ID
     where o.StatsGroupID = new.StatsGroupID;
end;

create trigger Strength_StatChanged after update of StatsGroupID, StatsID, Quantity on Ref_StatsGroupList
begin
    insert into Strength_Refresh
    select o.UnitID from City_Objects o
     where o.StatsGroupID in (old.StatsGroupID, new.StatsGroupID) and o.Equipped = 1 and o.UnitID is not null
    union select uc.CityUnitID from City_Objects o join Undead_Composition uc on uc.CityObjectID = o.ID
     where o.StatsGroupID in (old.StatsGroupID, new.StatsGroupID);
end;

create trigger Strength_StatRemoved after delete on Ref_StatsGroupList
when exists (select 1 from City_Objects where StatsGroupID = old.StatsGroupID)
begin
    insert into Strength_Refresh
    select o.UnitID from City_Objects o where o.StatsGroupID = old.StatsGroupID and o.Equipped = 1 and o.UnitID is not null
    union select uc.CityUnitID from City_Objects o join Undead_Composition uc on uc.CityObjectID = o.ID
     where o.StatsGroupID = old.StatsGroupID;
end;

-- A squad's spells (blessings and curses): each undead of the squad.
create trigger Strength_SpellAdded after insert on City_UnitSquadTempStats
begin
    insert into Strength_Refresh select ID from City_Units where UnitSquadID = new.UnitSquadID and CityID = 1;
end;

create trigger Strength_SpellChanged after update of UnitSquadID, StatsID, Value on City_UnitSquadTempStats
begin
    insert into Strength_Refresh
    select ID from City_Units where UnitSquadID in (old.UnitSquadID, new.UnitSquadID) and CityID = 1;
end;

create trigger Strength_SpellRemoved after delete on City_UnitSquadTempStats
begin
    insert into Strength_Refresh select ID from City_Units where UnitSquadID = old.UnitSquadID and CityID = 1;
end;

-- The capital's buildings: its share of the defence.
create view City_StrengthRefresh as select 0 CityID where 0;

create trigger City_StrengthRefreshCapital instead of insert on City_StrengthRefresh
begin
    delete from City_Strength where CityID = 1;
    insert into City_Strength (CityID, BuildingsDefence)
    select 1, 10 * sum(Level) from Buildings where OnCell = 0 and Level is not null having count(*) > 0;
end;

create trigger City_StrengthBuildingAdded after insert on Buildings
begin
    insert into City_StrengthRefresh values (1);
end;

create trigger City_StrengthBuildingChanged after update of OnCell, Level on Buildings
begin
    insert into City_StrengthRefresh values (1);
end;

create trigger City_StrengthBuildingRemoved after delete on Buildings
begin
    insert into City_StrengthRefresh values (1);
end;
