-- Vaelgrim game database: tables and indexes.
--
-- Every ID is a plain INTEGER PRIMARY KEY (no AUTOINCREMENT): a new row gets the
-- largest key present plus one, and the rules predict ids from that.
-- Column names and their letter case are part of the interface: rows read with
-- "select *" are keyed by the names declared here.
-- Flags are integers 1/0 (null reads as no).

-- ---------------------------------------------------------------- reference tables

create table Ref_Qualities (
    ID integer primary key,
    Chance integer not null,
    StatsCoef real not null,
    Color integer not null
);

create table Ref_Surfaces (
    ID integer primary key,
    Color integer not null
);

create table Ref_EquipmentTypes (
    ID integer primary key,
    TotalStats integer not null
);

create table Ref_EquipmentTypeStats (
    ID integer primary key,
    EquipmentTypeID integer not null,
    StatsID integer,
    Percent integer not null
);
create index Ref_EquipmentTypeStats_Type on Ref_EquipmentTypeStats (EquipmentTypeID, Percent);

create table Ref_Objects (
    ID integer primary key,
    LootGroupID integer not null,
    QualityID integer not null,
    MaxQualityID integer,
    StatsGroupID integer,
    Texture text,
    EquipmentTypeID integer,
    Type integer,
    CompositionID integer
);
create index Ref_Objects_LootGroup on Ref_Objects (LootGroupID, QualityID);

create table Ref_MapObjects (
    ID integer primary key,
    OnCell integer not null default 0,
    Type integer,
    QualityID integer,
    SquadSize integer not null default 0,
    MinPercentQty real not null default 0,
    MaxPercentQty real not null default 0
);

create table Ref_MapObjectUnitPercent (
    ID integer primary key,
    MapObjectID integer not null,
    UnitID integer not null,
    Percent integer not null
);
create index Ref_MapObjectUnitPercent_Kind on Ref_MapObjectUnitPercent (MapObjectID);

create table Ref_MapObjectsLootPercent (
    ID integer primary key,
    MapObjectID integer not null,
    LootGroupID integer not null,
    Percent integer not null
);
create index Ref_MapObjectsLootPercent_Kind on Ref_MapObjectsLootPercent (MapObjectID, Percent);

create table Ref_Units (
    ID integer primary key,
    SurfaceID integer,
    QualityID integer not null,
    MaxQualityID integer,
    Level integer not null,
    CompositionID integer
);
create index Ref_Units_Surface on Ref_Units (SurfaceID);

create table Ref_Quests (
    ID integer primary key,
    Type integer not null,
    isMain integer not null default 0,
    ExploredCells integer,
    Percent integer not null default 0,
    Expired integer not null default 0
);

create table Ref_QuestReward (
    ID integer primary key,
    QuestID integer not null,
    Percent integer not null,
    LootGroupID integer not null
);
create index Ref_QuestReward_Quest on Ref_QuestReward (QuestID, Percent);

create table Ref_CompositionList (
    ID integer primary key,
    CompositionID integer not null,
    ObjectID integer not null,
    Quantity integer not null
);
create index Ref_CompositionList_Composition on Ref_CompositionList (CompositionID);

-- ---------------------------------------------------------------- stats groups

create table Ref_StatsGroup (
    ID integer primary key,
    Nope integer
);

create table Ref_StatsGroupList (
    ID integer primary key,
    StatsGroupID integer not null,
    StatsID integer not null,
    Quantity integer not null
);
-- Holds the quantity too, so summing a unit's stats reads the index alone.
create index Ref_StatsGroupList_Group on Ref_StatsGroupList (StatsGroupID, StatsID, Quantity);

-- ---------------------------------------------------------------- pre-filled tables

create table Buildings (
    ID integer primary key,
    OnCell integer not null default 0,
    Level integer,
    DaysLeft integer,
    CompositionID integer not null,
    ProduceCompositionID integer,
    CoefPerLevel real not null default 1,
    -- highest level a capital building may reach; null: no limit
    MaxLevel integer
);

create table Hero (
    Exp integer not null default 0,
    Level integer not null default 1
);

create table Hero_Skills (
    ID integer primary key,
    Level integer,
    MaxLevel integer not null,
    Cost integer,
    Value integer,
    Expired integer,
    Type integer not null
);

create table SysData (
    ID integer primary key,
    Param text not null unique,
    Value text
);

create table Help (
    ID integer primary key,
    Arrow integer,
    Object text,
    ChekPrev integer not null default 0,
    AfterCloseOpenHelpID integer,
    Shown integer not null default 0
);

-- ---------------------------------------------------------------- game state

create table Cells (
    ID integer primary key,
    Col integer not null,
    Row integer not null,
    SurfaceMainID integer not null,
    SurfaceSecondID integer,
    Decor integer not null default 0,
    Fog integer not null default 1,
    MapObjectID integer,
    Exploration integer,
    Explored integer,
    TotalBuildings integer,
    BuildingsID integer,
    Excavated integer not null default 0,
    PrevSurfaceMainID integer,
    PrevMapObjectID integer
);
create unique index Cells_Position on Cells (Col, Row);
create index Cells_Surface on Cells (SurfaceMainID);

create table Map_City (
    ID integer primary key,
    CellID integer not null
);
create index Map_City_Cell on Map_City (CellID);

create table Map_MiniObjects (
    ID integer primary key,
    CellID integer not null,
    MapObjectID integer not null,
    ExplorePercent integer not null,
    Found integer
);
create index Map_MiniObjects_Cell on Map_MiniObjects (CellID);

create table Map_Treasures (
    ID integer primary key,
    CellID integer not null,
    ObjectID integer
);
create index Map_Treasures_Cell on Map_Treasures (CellID);

create table Map_Buildings (
    ID integer primary key,
    CellID integer not null,
    BuildingsID integer not null,
    Level integer not null default 1,
    DaysLeft integer
);
create index Map_Buildings_Cell on Map_Buildings (CellID);

create table Map_EnemyAttack (
    ID integer primary key,
    CellID integer not null,
    AfterDays integer not null,
    Power integer not null,
    Type integer not null
);

-- Exactly the four resources, one row each.
create table City_Resources (
    ObjectID integer primary key check (ObjectID in (1, 2, 7, 8)),
    Quantity integer not null default 0
);

create table City_Objects (
    ID integer primary key,
    ObjectID integer not null,
    CityID integer,
    UnitSquadID integer,
    UnitID integer,
    Equipped integer not null default 0,
    QualityID integer,
    StatsGroupID integer,
    ReadyAfter integer
);
create index City_Objects_City on City_Objects (CityID);
create index City_Objects_Squad on City_Objects (UnitSquadID);
create index City_Objects_Unit on City_Objects (UnitID);
create index City_Objects_Group on City_Objects (StatsGroupID);
-- whether the player owns a kind at all (the artefact search of every scouting squad)
create index City_Objects_Object on City_Objects (ObjectID);

create table City_Units (
    ID integer primary key,
    UnitID integer not null,
    CityID integer,
    UnitSquadID integer,
    StatsGroupID integer,
    QualityID integer,
    ReadyAfter integer,
    Upgrades integer
);
create index City_Units_City on City_Units (CityID);
create index City_Units_Squad on City_Units (UnitSquadID);

create table City_UnitSquads (
    ID integer primary key,
    Title text,
    CityID integer,
    CellID integer not null,
    MiniObjectID integer,
    TargetCellID integer,
    InWay integer,
    Goal integer,
    RespawnAfter integer
);
create index City_UnitSquads_City on City_UnitSquads (CityID);
create index City_UnitSquads_Cell on City_UnitSquads (CellID);
create index City_UnitSquads_MiniObject on City_UnitSquads (MiniObjectID);

create table City_UnitSquadTempStats (
    HeroSkillID integer not null,
    UnitSquadID integer not null,
    StatsID integer not null,
    Value integer not null,
    Till integer not null
);
create index City_UnitSquadTempStats_Squad on City_UnitSquadTempStats (UnitSquadID);

create table City_Quests (
    ID integer primary key,
    CellID integer not null,
    QuestID integer not null,
    EqTypeID integer,
    ObjectID integer,
    MapObjectID integer,
    Expired integer not null
);
create index City_Quests_Cell on City_Quests (CellID);

create table Undead_Composition (
    ID integer primary key,
    CityObjectID integer not null,
    CityUnitID integer not null,
    Expired integer
);
create index Undead_Composition_Unit on Undead_Composition (CityUnitID, CityObjectID); -- an undead's pieces from the index
create index Undead_Composition_Object on Undead_Composition (CityObjectID);

-- ---------------------------------------------------------------- kept figures

-- The strength of each of the player's undead as the views derive it from its body, its
-- worn pieces and its squad's spells (v_UndeadStrength, selectUndeadState), kept so the
-- squads' figures are sums over these rows rather than over every stat of every piece.
-- The triggers at the end of views.sql refresh a row in the statement that changes what
-- it derives from; a save without these tables gets them derived when it is loaded.
create table Undead_Strength (
    ID integer primary key, -- City_Units.ID of an undead of the player
    Enabled integer not null,
    Power integer not null,
    s1 integer not null,
    s3 integer not null,
    s4 integer not null,
    s6 integer not null,
    s8 integer not null
);

-- The capital's share of its cell's defence: 10 x the sum of its building levels.
create table City_Strength (
    CityID integer primary key,
    BuildingsDefence integer not null
);
