// Bones: breaking with age, recovery at the capital, rats, cemeteries.
#include "turn/TNextTurnFixture.h"

namespace vaelgrim::turntest {
namespace {

// The constructor only fills in options; the world is built by start(), so a test has to call at()
// before it adds squads or uses the engine.
class TNextTurnBones : public TNextTurnFixture {
protected:
    TNextTurnBones() {
        options.enemies = false;
        options.treasures = false;
        options.playerSquads = 0;
    }
    void at(int day, int difficulty) {
        options.day = day;
        options.difficulty = difficulty;
        start();
    }
};

// Both limits are tried on either side: day 159 at difficulty 2 fails by one day, and day 400 at
// difficulty 1 fails although the bones are just as old.
TEST_F(TNextTurnBones, OldBonesBreakFromDay160AboveTheEasiestDifficulty) {
    const struct {
        int day, difficulty;
        bool breaks;
    } cases[] = {{159, 2, false}, {400, 1, false}, {160, 2, true}, {300, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << " difficulty " << c.difficulty);
        // The cases share one test body, so the fixture is torn down and set up by hand. Otherwise
        // squads, cards and recorded rule calls of one case would be counted in the next.
        TearDown();
        SetUp();
        at(c.day, c.difficulty);
        // The date moves with the day, for example 160 - 120 = 40 and 300 - 120 = 180, so the age
        // of the bones is equal in each case and only day and difficulty decide.
        const int squad = addSquad({.cell = 1, .expired = c.day - 120}); // 120 days past: sure to break
        engine->procBonesToBroke();
        // A squad starts with 16 bones; when 15 break, 1 is left, which is why the card below must
        // list 15 rows.
        EXPECT_EQ(bonesOf(squad), c.breaks ? 1 : 16); // the vitae never breaks
        EXPECT_EQ(rules->count("brokenBones"), c.breaks ? 1 : 0);
        // This has to be an ASSERT, because the block below indexes the first button.
        ASSERT_EQ(panel->news.buttons.size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            const auto& card = panel->news.buttons[0].data;
            EXPECT_EQ(card.type, 10);
            EXPECT_EQ(card.aDataRows.size(), 15u);
            EXPECT_NE(card.description->find(lang("Titles", "Title31") + ": Test 1"), std::string::npos);
            EXPECT_EQ(orphanGroups(), 0);
        }
    }
}

TEST_F(TNextTurnBones, OnlyIdleSquadsAndThoseTravellingWithoutAFightOrScoutingLoseBones) {
    at(300, 2);
    const int far = world().cellId(TurnWorld::B + 5, TurnWorld::B + 5);
    // The same goal can fall on either side: goal 5 loses bones while inWay is set but keeps them
    // once the squad is on the spot. Goals 0 and 1 protect the squad even on the way, and so does
    // a pending ready value.
    const struct {
        TNextTurnFixture::SquadSpec spec;
        bool breaks;
    } cases[] = {
        {{.cell = far}, true},
        {{.cell = far, .goal = "2", .inWay = "3", .target = "1"}, true},
        {{.cell = far, .goal = "5", .inWay = "2", .target = "1"}, true},
        {{.cell = far, .goal = "0"}, false},
        {{.cell = far, .goal = "0", .inWay = "2", .target = "1"}, false},
        {{.cell = far, .goal = "1", .inWay = "2", .target = "1"}, false},
        {{.cell = far, .goal = "5"}, false},
        {{.cell = far, .ready = "3"}, false},
    };
    std::vector<int> squads;
    // The case is taken by value because the table is const and the expiry date still has to be
    // filled in.
    for (auto c : cases) {
        c.spec.expired = 100; // 200 days past
        squads.push_back(addSquad(c.spec));
    }
    engine->procBonesToBroke();
    // Squads were pushed in table order, so index i names both the squad and its expectation.
    for (std::size_t i = 0; i < squads.size(); ++i)
        EXPECT_EQ(bonesOf(squads[i]), cases[i].breaks ? 1 : 16) << "case " << i;
}

TEST_F(TNextTurnBones, BoneRecoveryKeepsIdleUndeadAtTheCapitalFresh) {
    at(300, 2);
    // The building is entered straight into the map's list of built levels, here with level 2,
    // without going through construction.
    map->built[15] = 2;
    const int home = addSquad({.cell = 1, .expired = 250});
    const int stale = addSquad({.cell = 1, .expired = 200}); // 100 days past: no longer pushed
    // This squad has the same date as the one at home, so place is the only difference between the
    // two.
    const int away = addSquad({.cell = world().cellId(TurnWorld::B + 5, TurnWorld::B + 5), .expired = 250});
    engine->procRecoverExpiredBones();
    auto expired = [&](int squad) {
        return count("select max(uc.Expired) from Undead_Composition uc join City_Units u on u.ID = uc.CityUnitID"
                     " where u.UnitSquadID = " + std::to_string(squad));
    };
    // At level 2 the date moves by 10 days, from 250 to 260. The squad 100 days past and the one
    // away from the capital keep their dates.
    EXPECT_EQ(expired(home), 260);
    EXPECT_EQ(expired(stale), 200);
    EXPECT_EQ(expired(away), 250);
    // With the building standing, bones at the capital never break.
    exec("update Undead_Composition set Expired = 10");
    // On day 300 a date of 10 is 290 days past, so age would break the bones of each squad. Only
    // the one away from the capital drops to its last bone, which shows that the place protects
    // the others.
    engine->procBonesToBroke();
    EXPECT_EQ(bonesOf(home), 16);
    EXPECT_EQ(bonesOf(stale), 16);
    EXPECT_EQ(bonesOf(away), 1);
}

TEST_F(TNextTurnBones, RatsTakeAtMostDifficultyBonesAndOnlyFromTheStorage) {
    at(200, 3);
    const int squad = addSquad({.cell = 1});
    // Each bone gets a stats group of its own, so the orphan check at the end fails if a bone is
    // taken and its group stays behind.
    for (int i = 0; i < 40; ++i) {
        StatsGroups groups(db());
        const auto g = groups.createWith({{1, 1}});
        exec("insert into City_Objects (ObjectID, CityID, QualityID, StatsGroupID) values (3, 1, 2, " + std::to_string(*g) + ")");
    }
    exec("insert into City_Objects (ObjectID, CityID, QualityID) values (73, 1, 1)"); // a potion is no bone
    auto stored = [&] { return count("select count(*) from City_Objects where CityID = 1 and ObjectID = 3"); };
    int visits = 0;
    // The loop ends early once 3 or fewer bones are left. Going from 40 to 3 takes at least 13
    // visits at 3 bones each, and 400 turns at one in 25 give about 16.
    for (int turn = 0; turn < 400 && stored() > 3; ++turn) {
        const auto before = stored();
        // Cards are cleared before each turn, so the single card expected below belongs to this
        // visit.
        panel->news.clear();
        engine->procSpoiledBonesByRats();
        const auto taken = before - stored();
        EXPECT_LE(taken, 3);
        if (taken > 0) {
            ++visits;
            ASSERT_EQ(panel->news.buttons.size(), 1u);
            EXPECT_EQ(panel->news.buttons[0].data.aDataRows.size(), std::size_t(taken));
        }
    }
    EXPECT_GT(visits, 3); // about one turn in 25
    EXPECT_EQ(bonesOf(squad), 16);
    EXPECT_EQ(count("select count(*) from City_Objects where ObjectID = 73"), 1);
    EXPECT_EQ(orphanGroups(), 0);
}

TEST_F(TNextTurnBones, CemeteriesYieldBaseBonesWithTheirOwnStatsByLevel) {
    at(50, 2);
    const std::set<int> base{3, 11, 53, 54, 55, 56};
    for (int level : {1, 5}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // The order matters: both group deletes find their rows through City_Objects, so the
        // objects have to go last or their groups would be orphaned.
        exec("delete from Ref_StatsGroupList where StatsGroupID in (select StatsGroupID from City_Objects where CityID = 1)");
        exec("delete from Ref_StatsGroup where ID in (select StatsGroupID from City_Objects where CityID = 1)");
        exec("delete from City_Objects where CityID = 1");
        exec("update Map_Buildings set Level = " + std::to_string(level) + " where BuildingsID = 4");
        int harvests = 0;
        for (int turn = 0; turn < 300; ++turn) {
            panel->news.clear();
            engine->procCemeteries();
            if (!panel->news.buttons.empty()) {
                ++harvests;
                EXPECT_EQ(panel->news.buttons[0].data.type, 0);
            }
        }
        // Each bone is set beside its kind's template group, with n and t counting the stats in
        // the two groups. The IDs must differ and the counts must match, so a bone has a copy and
        // does not share the template.
        const SQLResult rows = db().execute("select o.ObjectID, o.QualityID, o.StatsGroupID, k.StatsGroupID Template,"
                                            " (select count(*) from Ref_StatsGroupList l where l.StatsGroupID = o.StatsGroupID) n,"
                                            " (select count(*) from Ref_StatsGroupList l where l.StatsGroupID = k.StatsGroupID) t"
                                            " from City_Objects o join Ref_Objects k on k.ID = o.ObjectID where o.CityID = 1");
        // One harvest may bring several bones, so the rows can outnumber the cards but not fall
        // below them.
        EXPECT_GE(rows.rows().size(), std::size_t(harvests));
        // Over 300 turns these chances give about 9 and 45 harvests; the limits of 2 and 20 leave
        // room for bad luck.
        EXPECT_GT(harvests, level == 1 ? 2 : 20); // 3 % and 15 % of the turns
        std::set<int> qualities;
        std::set<std::int64_t> groups;
        for (const Record& r : rows.rows()) {
            EXPECT_TRUE(base.count(int(r["ObjectID"].asInt())));
            qualities.insert(int(r["QualityID"].asInt()));
            EXPECT_NE(r["StatsGroupID"], r["Template"]);
            EXPECT_EQ(r["n"], r["t"]);
            groups.insert(r["StatsGroupID"].asInt());
        }
        EXPECT_EQ(groups.size(), rows.rows().size()); // each bone its own group
        // The set is sorted, so its last element is the best quality drawn: 1 at level 1 and 4 at
        // level 5.
        EXPECT_EQ(*qualities.rbegin(), level == 1 ? 1 : 4);
    }
    EXPECT_EQ(orphanGroups(), 0);
}

} // namespace
} // namespace vaelgrim::turntest
