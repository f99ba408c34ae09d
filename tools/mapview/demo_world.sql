-- A demo world for looking at the map before a generated one exists: 7 x 7 playable
-- cells inside the four-cell border ring, the capital (cell 1) at column 7, row 7,
-- its own land around it, settlements and sites, fog beyond the capital's reach.
-- Ids follow Row * 15 + Col + 1, with the capital's and the first corner's swapped.

insert into Cells (ID, Col, Row, SurfaceMainID, Decor, Fog, Exploration)
with recursive n(i) as (select 0 union all select i + 1 from n where i < 224)
select case i + 1 when 113 then 1 when 1 then 113 else i + 1 end,
       i % 15, i / 15,
       case ((i % 15) / 3 + (i / 15) / 3 * 2) % 4 when 0 then 1 when 1 then 2 when 2 then 5 else 6 end,
       case when i % 15 < 4 or i % 15 > 10 or i / 15 < 4 or i / 15 > 10 then 1 else 0 end,
       case when abs(i % 15 - 7) + abs(i / 15 - 7) > 3 then 1 else 0 end,
       case when i % 15 < 4 or i % 15 > 10 or i / 15 < 4 or i / 15 > 10 then null else 12 end
  from n;

-- the capital and its land, with building slots
update Cells set SurfaceMainID = 4, Fog = 0, Exploration = null, TotalBuildings = 2
 where abs(Col - 7) <= 1 and abs(Row - 7) <= 1;
update Cells set MapObjectID = 1, TotalBuildings = 3 where ID = 1;
update Cells set TotalBuildings = 3 where Col = 8 and Row = 7;
update Cells set TotalBuildings = 1 where Col = 6 and Row = 6;

-- settlements (2, 3), sites (4, 5) and the two open kinds (6, 7)
update Cells set MapObjectID = 2 where Col = 9 and Row = 5;
update Cells set MapObjectID = 3 where Col = 5 and Row = 9;
update Cells set MapObjectID = 4 where Col = 10 and Row = 8;
update Cells set MapObjectID = 5, Fog = 0 where Col = 5 and Row = 6;
update Cells set MapObjectID = 6, Fog = 0 where Col = 6 and Row = 4;
update Cells set MapObjectID = 7, Fog = 0 where Col = 9 and Row = 9;
update Cells set MapObjectID = 3, Fog = 0 where Col = 10 and Row = 6;

insert into Map_City (ID, CellID) values (1, 1);
insert into Map_City (ID, CellID) select 2, ID from Cells where Col = 9 and Row = 5;
insert into Map_City (ID, CellID) select 3, ID from Cells where Col = 5 and Row = 9;
insert into Map_City (ID, CellID) select 4, ID from Cells where Col = 10 and Row = 6;

insert into Map_Buildings (ID, CellID, BuildingsID, Level, DaysLeft) select 1, ID, 4, 1, null from Cells where Col = 8 and Row = 7;
insert into Map_Buildings (ID, CellID, BuildingsID, Level, DaysLeft) select 2, ID, 23, 2, null from Cells where Col = 8 and Row = 7;
insert into Map_Buildings (ID, CellID, BuildingsID, Level, DaysLeft) select 3, ID, 4, 1, 2 from Cells where Col = 6 and Row = 6;

insert into City_Resources (ObjectID, Quantity) values (1, 120), (2, 80), (7, 500), (8, 60);

-- a squad of the player exploring (8,5)
update Cells set Explored = 3, Fog = 0 where Col = 8 and Row = 5;
insert into City_UnitSquads (ID, Title, CityID, CellID, Goal) select 1, 'Grave Guard', 1, ID, 0 from Cells where Col = 8 and Row = 5;

insert into Map_Treasures (ID, CellID, ObjectID) select 1, ID, null from Cells where Col = 4 and Row = 10;
update SysData set Value = '12' where ID = 2;
