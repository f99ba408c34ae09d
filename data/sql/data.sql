-- Vaelgrim game data: reference rows, template stats groups and the pre-filled
-- tables of a new world. The game-state tables stay empty here.
--
-- Pictures: every Ref_Objects, Ref_Units, Buildings and Ref_MapObjects row is drawn
-- under its ID. Ref_Objects.Texture names the picture a row is shown with where the
-- rules use it (loot cards, treasure pool):
--   * artifacts share three pictures: "BuildingsArtifact", "StuffArtifact", "UnitArtifact";
--   * a better bone kind shows the picture of its base kind ("3", "11", "53" ... "56");
--   * every other non-null Texture equals the row's own ID.
--
-- Loot groups: 1 artifacts, 2 equipment, 3 bones, 4 resources, 6 potions, and two that
-- no rule draws from: 5 unique pieces (vitae, grail map and its fragments) and
-- 7 alchemical reagents (dropped by enemies, spent by the alchemy).
--
-- One row per line, "insert into <Table> (ID, ...) values (<id>, ...)", so tools can
-- read the ids with a line-oriented parser.

-- ---------------------------------------------------------------- qualities
-- Chance strictly decreasing, quality 1 always 100.
insert into Ref_Qualities (ID, Chance, StatsCoef, Color) values (1, 100, 1.0, 0xBFBFBF);
insert into Ref_Qualities (ID, Chance, StatsCoef, Color) values (2, 40, 1.5, 0x4CC44C);
insert into Ref_Qualities (ID, Chance, StatsCoef, Color) values (3, 15, 2.2, 0x4C8CFF);
insert into Ref_Qualities (ID, Chance, StatsCoef, Color) values (4, 5, 3.0, 0xC35CFF);

-- ---------------------------------------------------------------- surfaces
-- 1, 2, 5, 6 natural lands; 3 demon land; 4 the necromancer's land.
insert into Ref_Surfaces (ID, Color) values (1, 0xA39A74);
insert into Ref_Surfaces (ID, Color) values (2, 0x2E5A2B);
insert into Ref_Surfaces (ID, Color) values (3, 0x8A1C1C);
insert into Ref_Surfaces (ID, Color) values (4, 0x4A3A5E);
insert into Ref_Surfaces (ID, Color) values (5, 0x4E6A48);
insert into Ref_Surfaces (ID, Color) values (6, 0xB6C6D6);

-- ---------------------------------------------------------------- map objects
-- On cells, in this ID order: 1-3 settlements, 4-5 guarded sites, 6-7 plain features.
-- The quotas are shares of a territory's cells: a territory of a dozen cells gets a city
-- and a town, so most worlds hold two cities, towns and villages to keep the fragments.
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (1, 1, 0, 4, 30, 0.10, 0.14);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (2, 1, 0, 3, 20, 0.10, 0.13);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (3, 1, 0, 2, 12, 0.09, 0.13);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (4, 1, 3, 3, 20, 0.03, 0.05);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (5, 1, 3, 2, 20, 0.02, 0.04);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (6, 1, 1, null, 0, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (7, 1, 1, null, 0, 0, 0);
-- Mini objects hidden in cells, weakest first.
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (8, 0, 2, 1, 5, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (9, 0, 2, 1, 10, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (10, 0, 2, 2, 10, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (11, 0, 2, 2, 12, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (12, 0, 2, 3, 12, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (13, 0, 2, 3, 15, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (14, 0, 2, 4, 15, 0, 0);
insert into Ref_MapObjects (ID, OnCell, Type, QualityID, SquadSize, MinPercentQty, MaxPercentQty) values (15, 0, 2, 4, 20, 0, 0);

-- ---------------------------------------------------------------- unit kinds
-- Level: an enemy gets (14 + Level) stat points before its quality is applied.
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (1, null, 1, 4, 0, null);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (2, 1, 1, 2, 1, 401);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (3, 1, 1, 3, 4, 401);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (4, 1, 2, 4, 8, 405);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (5, 1, 3, 4, 12, 405);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (6, 2, 1, 2, 1, 402);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (7, 2, 1, 3, 4, 402);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (8, 2, 2, 4, 9, 402);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (9, 2, 3, 4, 13, 404);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (10, 5, 1, 2, 1, 403);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (11, 5, 1, 3, 5, 403);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (12, 5, 2, 4, 9, 404);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (13, 5, 3, 4, 14, 404);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (14, 6, 1, 2, 2, 401);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (15, 6, 1, 3, 5, 405);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (16, 6, 2, 4, 10, 404);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (17, 6, 3, 4, 15, 406);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (18, null, 1, 2, 0, 402);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (19, null, 1, 3, 3, 401);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (20, null, 2, 4, 7, 405);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (21, null, 4, 4, 15, 406);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (22, null, 3, 4, 11, 406);
insert into Ref_Units (ID, SurfaceID, QualityID, MaxQualityID, Level, CompositionID) values (23, null, 3, 4, 16, 406);

-- Guards of the mini objects: shares of one kind add up to 100.
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (1, 8, 18, 60);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (2, 8, 19, 40);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (3, 9, 6, 70);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (4, 9, 18, 30);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (5, 10, 19, 60);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (6, 10, 3, 40);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (7, 11, 20, 50);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (8, 11, 4, 30);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (9, 11, 19, 20);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (10, 12, 13, 60);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (11, 12, 11, 40);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (12, 13, 12, 50);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (13, 13, 16, 30);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (14, 13, 8, 20);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (15, 14, 22, 60);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (16, 14, 20, 40);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (17, 15, 23, 40);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (18, 15, 13, 30);
insert into Ref_MapObjectUnitPercent (ID, MapObjectID, UnitID, Percent) values (19, 15, 17, 30);

-- Loot groups of each guarded kind, cumulative thresholds ending at 100.
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (1, 1, 4, 30);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (2, 1, 2, 60);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (3, 1, 1, 85);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (4, 1, 6, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (5, 2, 4, 40);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (6, 2, 2, 70);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (7, 2, 1, 90);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (8, 2, 6, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (9, 3, 4, 50);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (10, 3, 2, 80);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (11, 3, 6, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (12, 4, 1, 60);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (13, 4, 2, 85);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (14, 4, 4, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (15, 5, 3, 70);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (16, 5, 4, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (17, 8, 4, 60);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (18, 8, 3, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (19, 9, 3, 50);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (20, 9, 4, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (21, 10, 4, 50);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (22, 10, 2, 85);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (23, 10, 6, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (24, 11, 1, 40);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (25, 11, 6, 70);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (26, 11, 4, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (27, 12, 6, 40);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (28, 12, 1, 75);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (29, 12, 4, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (30, 13, 2, 40);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (31, 13, 3, 70);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (32, 13, 4, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (33, 14, 1, 50);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (34, 14, 3, 80);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (35, 14, 2, 100);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (36, 15, 1, 40);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (37, 15, 2, 80);
insert into Ref_MapObjectsLootPercent (ID, MapObjectID, LootGroupID, Percent) values (38, 15, 4, 100);

-- ---------------------------------------------------------------- equipment types
-- 1 head, 2 body, 3 legs, 4 feet, 5 weapon, 6 shield (both hands take 5 and 6).
insert into Ref_EquipmentTypes (ID, TotalStats) values (1, 6);
insert into Ref_EquipmentTypes (ID, TotalStats) values (2, 10);
insert into Ref_EquipmentTypes (ID, TotalStats) values (3, 7);
insert into Ref_EquipmentTypes (ID, TotalStats) values (4, 6);
insert into Ref_EquipmentTypes (ID, TotalStats) values (5, 10);
insert into Ref_EquipmentTypes (ID, TotalStats) values (6, 8);

-- Where a rolled point goes: cumulative thresholds per type; null StatsID draws a stat.
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (1, 1, 4, 40);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (2, 1, 1, 70);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (3, 1, 8, 85);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (4, 1, null, 100);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (5, 2, 4, 50);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (6, 2, 1, 90);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (7, 2, null, 100);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (8, 3, 4, 35);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (9, 3, 1, 65);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (10, 3, 6, 85);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (11, 3, null, 100);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (12, 4, 3, 45);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (13, 4, 4, 70);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (14, 4, 8, 90);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (15, 4, null, 100);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (16, 5, 2, 65);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (17, 5, 5, 85);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (18, 5, null, 100);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (19, 6, 4, 65);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (20, 6, 1, 90);
insert into Ref_EquipmentTypeStats (ID, EquipmentTypeID, StatsID, Percent) values (21, 6, null, 100);

-- ---------------------------------------------------------------- object kinds
-- Resources (loot group 4): 1 gold, 2 stone, 7 soul essence, 8 iron.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (1, 4, 1, null, null, '1', null, 1, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (2, 4, 1, null, null, '2', null, 1, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (7, 4, 1, null, null, '7', null, 1, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (8, 4, 1, null, null, '8', null, 1, null);
-- Base bone kinds (quality 1, no Texture), in the order the cemeteries draw them.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (3, 3, 1, 4, 1, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (11, 3, 1, 4, 2, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (53, 3, 1, 4, 3, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (54, 3, 1, 4, 4, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (55, 3, 1, 4, 5, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (56, 3, 1, 4, 6, null, null, 2, null);
-- Ancient bones: better kinds that name their base kind.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (57, 3, 2, 4, 7, '3', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (58, 3, 2, 4, 8, '11', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (59, 3, 2, 4, 9, '53', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (60, 3, 2, 4, 10, '54', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (61, 3, 2, 4, 11, '55', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (62, 3, 2, 4, 12, '56', null, 2, null);
-- The vitae, core of every undead; its template group is 44.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (12, 5, 2, null, 44, null, null, 2, null);
-- Equipment, four kinds per type spanning the qualities.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (13, 2, 1, 2, null, '13', 1, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (14, 2, 1, 3, null, '14', 1, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (15, 2, 2, 4, null, '15', 1, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (16, 2, 3, 4, null, '16', 1, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (17, 2, 1, 2, null, '17', 2, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (18, 2, 1, 3, null, '18', 2, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (19, 2, 2, 4, null, '19', 2, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (20, 2, 3, 4, null, '20', 2, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (21, 2, 1, 2, null, '21', 3, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (22, 2, 1, 3, null, '22', 3, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (23, 2, 2, 4, null, '23', 3, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (24, 2, 3, 4, null, '24', 3, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (25, 2, 1, 2, null, '25', 4, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (26, 2, 1, 3, null, '26', 4, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (27, 2, 2, 4, null, '27', 4, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (28, 2, 3, 4, null, '28', 4, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (29, 2, 1, 2, null, '29', 5, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (30, 2, 1, 3, null, '30', 5, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (31, 2, 2, 4, null, '31', 5, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (32, 2, 3, 4, null, '32', 5, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (33, 2, 1, 2, null, '33', 6, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (34, 2, 1, 3, null, '34', 6, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (35, 2, 2, 4, null, '35', 6, 3, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (36, 2, 3, 4, null, '36', 6, 3, null);
-- Building artifacts, one per building that needs one.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (37, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (38, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (39, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (40, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (41, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (42, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (43, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (44, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (67, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (68, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (69, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (70, 1, 1, 4, null, 'BuildingsArtifact', null, 2, null);
-- Item artifacts: their stats go to a piece of equipment.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (45, 1, 1, null, 20, 'StuffArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (46, 1, 1, null, 21, 'StuffArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (47, 1, 2, null, 22, 'StuffArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (48, 1, 2, null, 23, 'StuffArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (49, 1, 3, null, 24, 'StuffArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (50, 1, 4, null, 25, 'StuffArtifact', null, 2, null);
-- Undead artifacts: their stats go to an undead's vitae.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (51, 1, 1, null, 26, 'UnitArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (52, 1, 1, null, 27, 'UnitArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (63, 1, 2, null, 28, 'UnitArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (64, 1, 2, null, 29, 'UnitArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (65, 1, 3, null, 30, 'UnitArtifact', null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (66, 1, 4, null, 31, 'UnitArtifact', null, 2, null);
-- Potions (brewed at the alchemy); 73 is the healing draught.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (73, 6, 1, 4, null, '73', null, 2, 301);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (74, 6, 1, 4, null, '74', null, 2, 302);
-- Alchemical reagents, dropped by slain enemies.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (76, 7, 1, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (77, 7, 1, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (78, 7, 1, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (79, 7, 1, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (80, 7, 1, null, null, null, null, 2, null);
-- The gravedigger's spade every new capital starts with (a weapon with fixed stats).
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (110, 2, 1, null, 13, null, 5, 3, null);
-- The grail map and its six fragments.
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (122, 5, 4, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (126, 5, 4, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (127, 5, 4, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (128, 5, 4, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (129, 5, 4, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (130, 5, 4, null, null, null, null, 2, null);
insert into Ref_Objects (ID, LootGroupID, QualityID, MaxQualityID, StatsGroupID, Texture, EquipmentTypeID, Type, CompositionID) values (131, 5, 4, null, null, null, null, 2, null);

-- ---------------------------------------------------------------- template stats groups
-- Stats: 1 hit points, 2 attack, 3 speed, 4 defence, 5 critical %, 6 digging,
-- 7 attack speed, 8 scouting. A full skeleton of base bones with its vitae has
-- 20 hit points, 5 attack, 4 speed, 4 defence, 3 critical, 2 digging, 2 attack
-- speed and 3 scouting. The vitae's two strikes a second let a full squad wear down the
-- demon of the last battle, whose blows come ten a second.
insert into Ref_StatsGroup (ID, Nope) values (1, null);
insert into Ref_StatsGroup (ID, Nope) values (2, null);
insert into Ref_StatsGroup (ID, Nope) values (3, null);
insert into Ref_StatsGroup (ID, Nope) values (4, null);
insert into Ref_StatsGroup (ID, Nope) values (5, null);
insert into Ref_StatsGroup (ID, Nope) values (6, null);
insert into Ref_StatsGroup (ID, Nope) values (7, null);
insert into Ref_StatsGroup (ID, Nope) values (8, null);
insert into Ref_StatsGroup (ID, Nope) values (9, null);
insert into Ref_StatsGroup (ID, Nope) values (10, null);
insert into Ref_StatsGroup (ID, Nope) values (11, null);
insert into Ref_StatsGroup (ID, Nope) values (12, null);
insert into Ref_StatsGroup (ID, Nope) values (13, null);
insert into Ref_StatsGroup (ID, Nope) values (20, null);
insert into Ref_StatsGroup (ID, Nope) values (21, null);
insert into Ref_StatsGroup (ID, Nope) values (22, null);
insert into Ref_StatsGroup (ID, Nope) values (23, null);
insert into Ref_StatsGroup (ID, Nope) values (24, null);
insert into Ref_StatsGroup (ID, Nope) values (25, null);
insert into Ref_StatsGroup (ID, Nope) values (26, null);
insert into Ref_StatsGroup (ID, Nope) values (27, null);
insert into Ref_StatsGroup (ID, Nope) values (28, null);
insert into Ref_StatsGroup (ID, Nope) values (29, null);
insert into Ref_StatsGroup (ID, Nope) values (30, null);
insert into Ref_StatsGroup (ID, Nope) values (31, null);
insert into Ref_StatsGroup (ID, Nope) values (44, null);

-- rib (8 per skeleton)
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (1, 1, 1, 2);
-- skull
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (2, 2, 2, 1);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (3, 2, 5, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (4, 2, 8, 3);
-- spine
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (5, 3, 1, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (6, 3, 4, 2);
-- pelvis
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (7, 4, 1, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (8, 4, 6, 2);
-- arm bone (2 per skeleton)
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (9, 5, 2, 2);
-- leg bone (2 per skeleton)
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (10, 6, 3, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (11, 6, 4, 1);
-- ancient bones
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (12, 7, 1, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (13, 8, 2, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (14, 8, 5, 4);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (15, 8, 8, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (16, 9, 1, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (17, 9, 4, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (18, 10, 1, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (19, 10, 6, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (20, 11, 2, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (21, 12, 3, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (22, 12, 4, 2);
-- gravedigger's spade
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (23, 13, 2, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (24, 13, 6, 3);
-- item artifacts
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (25, 20, 2, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (26, 21, 4, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (27, 22, 2, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (28, 22, 5, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (29, 23, 1, 4);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (30, 23, 4, 1);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (31, 24, 2, 4);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (32, 24, 5, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (33, 25, 1, 5);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (34, 25, 4, 5);
-- undead artifacts
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (35, 26, 1, 4);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (36, 27, 8, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (37, 28, 3, 1);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (38, 28, 6, 2);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (39, 29, 2, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (40, 30, 1, 3);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (41, 30, 7, 1);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (42, 31, 1, 6);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (43, 31, 2, 4);
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (44, 31, 4, 4);
-- vitae
insert into Ref_StatsGroupList (ID, StatsGroupID, StatsID, Quantity) values (45, 44, 7, 2);

-- ---------------------------------------------------------------- compositions
-- 1xx building requirements per level (an artifact and resources), 2xx daily output
-- per level, 3xx potion recipes (object 7 is paid from the stock), 4xx enemy drops.
-- The gold mine and the iron works yield 4 essence a level: with a few levels of each
-- the grail map's 3000 are saved about when the six fragments are home.
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (1, 101, 37, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (2, 101, 2, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (3, 101, 8, 10);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (4, 102, 38, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (5, 102, 1, 15);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (6, 102, 8, 10);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (7, 103, 39, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (8, 103, 1, 15);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (9, 103, 2, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (10, 104, 40, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (11, 104, 2, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (12, 104, 7, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (13, 105, 41, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (14, 105, 1, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (15, 105, 2, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (16, 105, 8, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (17, 106, 42, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (18, 106, 1, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (19, 106, 2, 40);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (20, 106, 7, 5);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (21, 107, 43, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (22, 107, 1, 40);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (23, 107, 2, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (24, 108, 44, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (25, 108, 1, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (26, 108, 8, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (27, 108, 7, 5);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (28, 113, 67, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (29, 113, 1, 40);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (30, 113, 2, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (31, 113, 7, 10);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (32, 114, 68, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (33, 114, 1, 50);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (34, 114, 2, 60);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (35, 114, 8, 30);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (36, 115, 69, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (37, 115, 2, 50);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (38, 115, 8, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (39, 115, 7, 5);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (40, 123, 70, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (41, 123, 1, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (42, 123, 2, 20);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (43, 123, 7, 5);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (44, 201, 1, 4);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (45, 201, 7, 4);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (46, 202, 2, 5);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (47, 203, 8, 4);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (48, 203, 7, 4);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (49, 301, 76, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (50, 301, 78, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (51, 301, 7, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (52, 302, 77, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (53, 302, 79, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (54, 302, 7, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (62, 302, 80, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (55, 401, 76, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (56, 402, 77, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (57, 403, 78, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (58, 404, 79, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (59, 405, 80, 2);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (60, 406, 76, 1);
insert into Ref_CompositionList (ID, CompositionID, ObjectID, Quantity) values (61, 406, 80, 2);

-- ---------------------------------------------------------------- buildings
-- OnCell 0: capital buildings (1-3 may also stand on a cell that allows them).
-- A new capital starts with its gold mine and its altar of darkness.
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (1, 0, 1, null, 101, 201, 1.5, null);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (2, 0, null, null, 102, 202, 1.5, null);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (3, 0, null, null, 103, 203, 1.5, null);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (4, 1, null, null, 104, null, 1.4, null);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (5, 0, null, null, 105, null, 1.6, 4);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (6, 0, 1, null, 106, null, 1.6, 4);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (7, 0, null, null, 107, null, 1.5, 5);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (8, 0, null, null, 108, null, 1.5, 10);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (13, 0, null, null, 113, null, 1.6, 4);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (14, 0, null, null, 114, null, 1.7, 5);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (15, 0, null, null, 115, null, 1.5, 10);
insert into Buildings (ID, OnCell, Level, DaysLeft, CompositionID, ProduceCompositionID, CoefPerLevel, MaxLevel) values (23, 1, null, null, 123, null, 1.4, null);

-- ---------------------------------------------------------------- hero
insert into Hero (Exp, Level) values (0, 1);

-- Type: skill card category 0 battle, 1 spells on squads (the teleport among them),
-- 2 espionage, 3 the land; the map screens look the teleport, the annexation and the
-- grail search up under these categories.
-- Costs stay positive at every level: blessing/curse/teleport lose 1 per level,
-- the excavation order a further 5 per level above the first.
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (1, null, 5, null, null, null, 0);
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (5, null, 5, 12, 2, 3, 1);
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (6, null, 4, 30, null, null, 3);
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (7, null, 5, 25, null, null, 1);
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (8, null, 5, 12, -2, 3, 1);
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (9, null, 4, 3, null, null, 2);
insert into Hero_Skills (ID, Level, MaxLevel, Cost, Value, Expired, Type) values (10, null, 5, 2, null, null, 3);

-- ---------------------------------------------------------------- quests
-- 1, 2 story chapters of days 10 and 150; 9, 10 the grail and the final battle.
-- Type: 1 deliver equipment, 3 beat the guards of a mini object, 4 a fogged cell,
-- 2 a revealed foreign cell.
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (1, 0, 1, null, 0, 0);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (2, 0, 1, null, 0, 0);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (3, 3, 0, 5, 25, 25);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (4, 4, 0, null, 20, 20);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (5, 1, 0, 8, 15, 30);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (6, 2, 0, 3, 15, 15);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (7, 4, 0, 5, 15, 30);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (8, 2, 0, 10, 10, 40);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (9, 0, 1, null, 0, 0);
insert into Ref_Quests (ID, Type, isMain, ExploredCells, Percent, Expired) values (10, 0, 1, null, 0, 0);

-- Reward options: cumulative thresholds ending at 100, drawn only from artifacts (1),
-- bones (3), resources (4) and potions (6).
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (1, 3, 30, 4);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (2, 3, 60, 1);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (3, 3, 85, 3);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (4, 3, 100, 6);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (5, 4, 50, 4);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (6, 4, 75, 6);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (7, 4, 100, 3);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (8, 5, 40, 1);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (9, 5, 80, 4);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (10, 5, 100, 6);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (11, 6, 50, 4);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (12, 6, 80, 3);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (13, 6, 100, 1);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (14, 7, 40, 1);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (15, 7, 70, 4);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (16, 7, 100, 3);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (17, 8, 60, 4);
insert into Ref_QuestReward (ID, QuestID, Percent, LootGroupID) values (18, 8, 100, 1);

-- ---------------------------------------------------------------- game-wide values
insert into SysData (ID, Param, Value) values (1, 'CreateDate', '');
insert into SysData (ID, Param, Value) values (2, 'Day', '1');
insert into SysData (ID, Param, Value) values (3, 'Difficult', '2');
insert into SysData (ID, Param, Value) values (4, 'MapSize', '1');
insert into SysData (ID, Param, Value) values (8, 'LastEnemyAttack', '0');
insert into SysData (ID, Param, Value) values (9, 'ShowHelp', '1');
insert into SysData (ID, Param, Value) values (10, 'DBVersion', '0.9.6');

-- ---------------------------------------------------------------- tutorial hints
-- Arrow null: a window, shown once the window named by Object (if any) is on the
-- stage; 0-3: an arrow at the control named by Object.
-- Steps 3, 5 and 16 open only as follow-ups, and loading a game may drop the arrow
-- before them, so no step waits for one of them (it would wait for good).
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (1, null, null, 0, 2, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (2, 0, 'stage.mainPanels.Capital', 0, 3, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (3, null, 'stage.Capital', 0, 4, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (4, 0, 'stage.Capital.Type1', 0, 5, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (5, null, 'stage.Capital.CapitalUnits', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (6, null, 'stage.Capital.CapitalUnits', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (7, null, 'stage.Capital.CapitalUnits', 1, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (8, null, 'stage.Capital.CapitalUnits', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (9, null, 'stage.Capital.CapitalUnits', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (10, null, null, 0, 11, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (11, null, null, 1, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (12, null, null, 1, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (13, null, 'stage.SelectCard', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (14, null, 'stage.SelectCard', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (15, null, null, 1, 16, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (16, null, null, 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (17, null, null, 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (18, null, null, 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (19, null, null, 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (20, null, 'stage.ForeignCellInfo', 0, null, 0);
insert into Help (ID, Arrow, Object, ChekPrev, AfterCloseOpenHelpID, Shown) values (21, null, null, 0, null, 0);
