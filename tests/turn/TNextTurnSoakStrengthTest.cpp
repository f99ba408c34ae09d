// The squads' and the capital's strength over a seeded game on the largest world: the
// capital equips, strips, blesses, raises, regroups and builds, battles wound, the turns
// break and recover bones. After every day the kept figures equal their full derivation,
// and the game plays day by day exactly as it does with every figure derived in full.
// `make soak` plays it longer (VAELGRIM_SOAK_TURNS).
#include "../data/StrengthFigures.h"
#include "TNextTurnSoakFixture.h"
#include "platform/core/Random.h"
#include "world/rules/TActions.h"

#include <gmock/gmock.h>

namespace vaelgrim::turntest {
namespace {

class TNextTurnSoakStrength : public TNextTurnSoakFixture {
protected:
    static int roll(int from, int to) { return int(randomRange(from, to, true)); }
    int pick(const std::string& sql) { return db().scalar(sql + " order by random() limit 1").asInt32(); }

    // What a day in the capital and on the battlefield does to the army.
    void changeArmy() {
        TActions& act = *map->actions;
        const std::string undead = "select ID from City_Units where CityID = 1 and UnitSquadID is not null";
        for (int n = roll(1, 3); n > 0; --n) {
            switch (roll(0, 8)) {
            case 0: // a new piece made and worn
                if (int kind = pick("select ID from Ref_Objects where LootGroupID = 2 and EquipmentTypeID is not null"))
                    if (int unit = pick(undead))
                        if (auto piece = act.object_Add(kind, std::nullopt, 1, roll(1, 3), std::nullopt, true))
                            act.unit_SetObject(unit, piece);
                break;
            case 1: // a worn piece back to the storage
                if (int piece = pick("select o.ID from City_Objects o join City_Units u on u.ID = o.UnitID"
                                     " where u.CityID = 1 and o.Equipped = 1"))
                    act.object_ToStorage(1, piece);
                break;
            case 2: // a battle's wounds: bones lost, with their stats
                if (int unit = pick(undead)) {
                    const SQLResult bones = db().execute(
                        "select uc.ID, uc.CityObjectID, o.StatsGroupID from Undead_Composition uc join City_Objects o"
                        " on o.ID = uc.CityObjectID where uc.CityUnitID = @U and o.ObjectID <> 12 order by random() limit @N",
                        {{"@U", unit}, {"@N", roll(1, 6)}});
                    act.unit_brokenBones(bones.rows());
                }
                break;
            case 3: // an upgrade at the altar
                db().execute("update City_Units set Upgrades = coalesce(Upgrades, 0) + 1 where ID = @U", {{"@U", pick(undead)}});
                break;
            case 4: // a blessing or a curse on a squad for a few days
                if (int squad = pick("select ID from City_UnitSquads where CityID = 1"))
                    db().execute("insert into City_UnitSquadTempStats (HeroSkillID, UnitSquadID, StatsID, Value, Till)"
                                 " select 5, @S, 2, @V, @T union all select 5, @S, 4, @V, @T",
                                 {{"@S", squad}, {"@V", roll(-6, 6)}, {"@T", panel->Day + roll(1, 4)}});
                break;
            case 5: // a new undead raised into a squad
                act.unit_FirstGenerateUndead(1, 1, 1);
                if (int squad = pick("select ID from City_UnitSquads where CityID = 1"))
                    act.unit_replaceToSquad(int(db().scalar("select max(ID) from City_Units").asInt()), squad);
                break;
            case 6: // an undead to another squad, or out of every squad
                if (int unit = pick(undead)) act.unit_replaceToSquad(unit, roll(0, 1) ? pick("select ID from City_UnitSquads where CityID = 1") : 0);
                break;
            case 7: // a worn piece destroyed
                if (int piece = pick("select o.ID from City_Objects o join City_Units u on u.ID = o.UnitID"
                                     " where u.CityID = 1 and o.Equipped = 1"))
                    act.object_Remove(piece);
                break;
            case 8: // a capital building finished by the next turn
                db().execute("update Buildings set DaysLeft = 1 where ID = (select ID from Buildings where OnCell = 0"
                             " and DaysLeft is null and (MaxLevel is null or coalesce(Level, 0) < MaxLevel) order by random() limit 1)");
                break;
            }
        }
    }

    // What the player sees of the army, the cells' defence and the day's news.
    std::string seen() {
        std::string out = "day " + std::to_string(panel->Day) + "\n";
        for (const char* sql : {"select * from selectUndeadSquadInfo order by UnitSquadID",
                                "select * from selectScoutSquads",
                                "select ID, sum(Defence) from selectCellDefence group by ID order by ID",
                                "select * from City_Resources order by ObjectID",
                                "select * from Map_EnemyAttack order by ID",
                                "select count(*), sum(Fog) from Cells"})
            for (const Record& r : db().execute(sql).rows()) {
                for (const auto& [name, value] : r) out += value.debugString() + " ";
                out += "\n";
            }
        for (const auto& card : panel->news.buttons) out += card.data.title + ": " + card.data.description.value_or("") + "\n";
        return out;
    }

    // The days of a seeded game, as seen; every day's kept figures checked when kept.
    std::vector<std::string> play(bool kept, int days) {
        std::vector<std::string> out;
        startGenerated(31);
        if (::testing::Test::HasFatalFailure()) return out;
        if (!kept) {
            EXPECT_TRUE(test::deriveStrengthInFull(db()));
        }
        Random::instance().seed(3100);
        for (int day = 0; day < days; ++day) {
            changeArmy();
            player->play(panel->Day);
            engine->nextTurn();
            EXPECT_EQ(engine->failedStep(), "") << "day " << panel->Day;
            if (kept) {
                EXPECT_THAT(test::strengthMismatches(db()), ::testing::IsEmpty()) << "day " << panel->Day;
            }
            out.push_back(seen());
            winFights();
        }
        return out;
    }
};

TEST_F(TNextTurnSoakStrength, KeptFiguresEqualTheirDerivationAndPlayAsTheFullDerivationDoes) {
    const int days = turns("VAELGRIM_SOAK_TURNS", 30);
    const std::vector<std::string> kept = play(true, days);
    ASSERT_FALSE(HasFailure());
    TearDown();
    SetUp();
    const std::vector<std::string> derived = play(false, days);
    ASSERT_EQ(kept.size(), derived.size());
    for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], derived[i]) << "day " << i + 1;
}

} // namespace
} // namespace vaelgrim::turntest
