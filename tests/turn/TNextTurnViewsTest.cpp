// The squads' strength views read their sources in fewer passes than they once did;
// the results stay what the earlier, plainer forms gave, on a world with every case the
// formulas tell apart. And the demon land's frontier draws the same cell whichever side
// it is searched from.
#include "TNextTurnFixture.h"

namespace vaelgrim::turntest {
namespace {

// The earlier forms, word for word, as temporary views beside the real ones.
const char* const kEarlierViews[] = {
    R"(create temp view old_v_UndeadStrength as
select u.ID, u.UnitID, u.UnitSquadID, u.ReadyAfter,
       coalesce(sum(s.Part), 0) Power,
       coalesce(sum(case when s.StatsID = 1 then s.Quantity end), 0) s1,
       coalesce(sum(case when s.StatsID = 3 then s.Quantity end), 0) s3,
       coalesce(sum(case when s.StatsID = 4 then s.Quantity end), 0) s4,
       coalesce(sum(case when s.StatsID = 6 then s.Quantity end), 0) s6,
       coalesce(sum(case when s.StatsID = 8 then s.Quantity end), 0) s8
  from City_Units u
  left join v_UndeadStats s on s.ID = u.ID
 where u.CityID = 1
 group by u.ID, u.UnitID, u.UnitSquadID, u.ReadyAfter)",
    R"(create temp view old_selectLostBones as
select u.ID CityUnitID,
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
       coalesce(b.Cur56, 0) Cur56
  from City_Units u
  left join v_UndeadBody b on b.CityUnitID = u.ID
 where u.CityID = 1)",
    R"(create temp view old_selectUndeadState as
select l.CityUnitID,
       case when coalesce(u.ReadyAfter, 0) <= 0
             and coalesce(b.Vitae, 0) > 0
             and 2 * (l.Cur3 + l.Cur11 + l.Cur53 + l.Cur54 + l.Cur55 + l.Cur56)
                 >= (l.Max3 + l.Max11 + l.Max53 + l.Max54 + l.Max55 + l.Max56)
            then 1 else 0 end Enabled,
       max(0, (l.Max3 + l.Max11 + l.Max53 + l.Max54 + l.Max55 + l.Max56)
            - (l.Cur3 + l.Cur11 + l.Cur53 + l.Cur54 + l.Cur55 + l.Cur56)) LostBones
  from old_selectLostBones l
  join City_Units u on u.ID = l.CityUnitID
  left join v_UndeadBody b on b.CityUnitID = l.CityUnitID)"
};

class TNextTurnViews : public TNextTurnFixture {
protected:
    // Rows of one not in the other, both ways, and the row counts.
    void expectSame(const std::string& now, const std::string& before) {
        EXPECT_EQ(count("select count(*) from " + now), count("select count(*) from " + before)) << now;
        EXPECT_EQ(count("select count(*) from (select * from " + now + " except select * from " + before + ")"), 0) << now;
        EXPECT_EQ(count("select count(*) from (select * from " + before + " except select * from " + now + ")"), 0) << now;
    }
};

TEST_F(TNextTurnViews, TheStrengthViewsGiveWhatTheirEarlierFormsGave) {
    options.playerSquads = 4;
    options.undeadPerSquad = 3;
    start();
    for (const char* sql : kEarlierViews) exec(sql);
    const std::vector<Record> undead = db().execute("select ID, UnitSquadID from City_Units where CityID = 1 order by ID").rows();
    ASSERT_GE(undead.size(), 10u);
    auto id = [&](std::size_t i) { return undead[i]["ID"].asString(); };
    // Upgraded at the altar, still with the old skeleton: far too few bones for eight
    // upgrades, enough for one.
    exec("update City_Units set Upgrades = 8 where ID = " + id(0));
    exec("update City_Units set Upgrades = 1 where ID = " + id(1));
    // Without its vitae; with fewer than half of its bones; just over half; not ready yet.
    exec("delete from Undead_Composition where CityUnitID = " + id(2) + " and CityObjectID in (select ID from City_Objects"
         " where ObjectID = 12)");
    exec("delete from Undead_Composition where ID in (select ID from Undead_Composition where CityUnitID = " + id(3) +
         " and Expired is not null limit 8)");
    exec("delete from Undead_Composition where ID in (select ID from Undead_Composition where CityUnitID = " + id(4) +
         " and Expired is not null limit 7)");
    exec("update City_Units set ReadyAfter = 3 where ID = " + id(5));
    exec("update City_Units set ReadyAfter = 0 where ID = " + id(6));
    // Wearing a piece (and carrying one not worn), a curse on one squad deeper than its
    // stats and a blessing on another, an undead in the storage, one with no body at all.
    exec("insert into Ref_StatsGroup (ID, Nope) values (9001, null), (9002, null)");
    exec("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (9001, 2, 5), (9001, 8, 3), (9002, 1, 40)");
    exec("insert into City_Objects (ObjectID, UnitID, Equipped, QualityID, StatsGroupID) values (13, " + id(7) +
         ", 1, 1, 9001), (13, " + id(7) + ", 0, 1, 9002)");
    exec("insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till) values (1, " +
         undead[8]["UnitSquadID"].asString() + ", 2, -50, 99), (1, " + undead[0]["UnitSquadID"].asString() + ", 4, 3, 99)");
    exec("update City_Units set UnitSquadID = null where ID = " + id(9));
    exec("insert into City_Units (UnitID, CityID, UnitSquadID, QualityID) values (1, 1, " + undead[1]["UnitSquadID"].asString() +
         ", 1)");
    // An enemy unit stays out of them all.
    ASSERT_GT(count("select count(*) from City_Units where CityID is null"), 0);

    expectSame("v_UndeadStrength", "old_v_UndeadStrength");
    expectSame("selectLostBones", "old_selectLostBones");
    expectSame("selectUndeadState", "old_selectUndeadState");
    // The cases are there: some undead are held back, one is clamped at nothing.
    EXPECT_GE(count("select count(*) from selectUndeadState where Enabled = 0"), 5);
    EXPECT_GT(count("select count(*) from selectUndeadStats where StatsID = 2 and Quantity = 0"), 0);
}

TEST_F(TNextTurnViews, TheDemonFrontierDrawsTheSameCellFromEitherSide) {
    options.enemies = false;
    start();
    const int centre = world().cellId(world().n / 2, world().n / 2);
    // A small demon land in the middle, then one that has taken most of the map.
    for (const std::string& demon : {"update Cells set SurfaceMainID = 3 where ID in (select nID from selectNearestCell"
                                     " where CenterID = " + std::to_string(centre) + ")",
                                     "update Cells set SurfaceMainID = 3 where Row < " + std::to_string(world().n - TurnWorld::B - 1)}) {
        exec(demon);
        std::set<std::int64_t> drawn;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            Random::instance().seed(seed);
            const Value inside = scalar(TNextTurn::demonFrontierQuery(false));
            Random::instance().seed(seed);
            const Value outside = scalar(TNextTurn::demonFrontierQuery(true));
            ASSERT_FALSE(inside.isNull());
            EXPECT_EQ(inside.asInt(), outside.asInt()) << demon << " seed " << seed;
            drawn.insert(inside.asInt());
        }
        EXPECT_GT(drawn.size(), 3u);
    }
}

} // namespace
} // namespace vaelgrim::turntest
