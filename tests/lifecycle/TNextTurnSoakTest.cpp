// Many turns on the largest world with the running game's rules, orders given at random
// and every fight card won at once. `make soak` plays 500 turns; the test suite a few.
#include "TNextTurnFixture.h"

#include "kit/Tools.h"
#include "world/TActions.h"

#include <cstdlib>

namespace vaelgrim::turntest {
namespace {

class TNextTurnSoak : public TNextTurnFixture {
protected:
    static int turns() {
        const char* n = std::getenv("VAELGRIM_SOAK_TURNS");
        return n ? std::max(1, std::atoi(n)) : 25;
    }
    int pick(const std::string& sql) { return int(scalar(sql + " order by random() limit 1").asInt()); }
    static int roll(int from, int to) { return int(Tools::randomRange(from, to, true)); }

    // What a player might do between two turns.
    void play(int day) {
        const SQLResult idle = db().execute("select ID from City_UnitSquads where CityID = 1 and InWay is null and Goal is null");
        for (const Record& r : idle.rows()) {
            const int squad = int(r["ID"].asInt());
            const int what = roll(0, 5);
            if (what == 0) {
                if (int c = pick("select ID from Cells where Decor = 0 and Exploration is not null and SurfaceMainID <> 4"))
                    map->actions->squad_MoveToCell(squad, c, roll(1, 4), 0);
            } else if (what == 1) {
                if (int c = pick("select ID from Cells where SurfaceMainID = 4 and ID <> 1 and Excavated = 0"))
                    map->actions->squad_MoveToCell(squad, c, roll(1, 3), 5);
            } else if (what == 2) {
                const Record m = db().execute("select m.ID, m.CellID from Map_MiniObjects m join City_UnitSquads s on s.MiniObjectID = m.ID"
                                              " where s.CityID is null and exists (select 1 from City_Units u where u.UnitSquadID = s.ID)"
                                              " order by random() limit 1").first();
                if (!m.empty())
                    map->actions->squad_AttackMiniMapObject(squad, int(m["CellID"].asInt()), roll(1, 4), int(m["ID"].asInt()));
            } else if (what == 3) {
                map->actions->squad_MoveToCell(squad, 1, roll(1, 3), 2);
            }
        }
        // Annex a foreign neighbour of the land now and then.
        if (roll(0, 3) == 0) {
            if (int c = pick("select distinct n.nID from selectNearestCell n join Cells c on c.ID = n.nID where n.SurfaceMainID = 4"
                             " and n.nSurfaceMainID not in (3, 4) and c.Decor = 0 and coalesce(c.MapObjectID, 6) in (6, 7)"))
                annex(c);
        }
        // Build on the land and pull buildings down.
        if (roll(0, 4) == 0)
            if (int c = pick("select ID from Cells where SurfaceMainID = 4 and ID <> 1"))
                exec("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" + std::to_string(c) + ", " +
                     std::to_string(roll(1, 4)) + ", 1, " + std::to_string(roll(1, 5)) + ")");
        if (roll(0, 9) == 0) exec("update Map_Buildings set DaysLeft = -1 where ID = (select ID from Map_Buildings"
                                  " where DaysLeft is null order by random() limit 1)");
        // Late in the game the grail is dug up.
        if (day == 120) {
            annex(world().grailCellId());
            const int squad = int(count("select min(ID) from City_UnitSquads where CityID = 1"));
            exec("update City_UnitSquads set CellID = " + std::to_string(world().grailCellId()) +
                 ", InWay = null, TargetCellID = null, Goal = 5 where ID = " + std::to_string(squad));
        }
    }

    void annex(int c) {
        exec("update Cells set PrevSurfaceMainID = SurfaceMainID, PrevMapObjectID = MapObjectID, SurfaceMainID = 4,"
             " MapObjectID = null, Fog = 0 where ID = " + std::to_string(c));
        auto cellObject = cell(c);
        cellObject->SurfaceMainID = 4;
        cellObject->MapObjectID = 0;
    }

    // Every fight card is won: the guards fall and regrow later, as after a battle.
    void winFights() {
        for (const auto& card : panel->news.buttons) {
            if (!card.data.important) continue;
            const std::string mini = card.data.aData["MiniObjectID"].asString();
            const SQLResult guards = db().execute("select u.ID from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID"
                                                  " where s.CityID is null and s.MiniObjectID = " + mini);
            IdList units, pieces;
            for (const Record& u : guards.rows()) units.add(u["ID"].asInt());
            if (!units.empty()) {
                const SQLResult held = units.execute(db(), "select ID from City_Objects where UnitID in ");
                for (const Record& p : held.rows()) pieces.add(p["ID"].asInt());
                StatsGroups groups(db());
                ASSERT_TRUE(groups.removeOwners(StatsGroups::Owner::Pieces, pieces));
                ASSERT_TRUE(groups.removeOwners(StatsGroups::Owner::Units, units));
            }
            exec("update City_UnitSquads set RespawnAfter = 20 where CityID is null and MiniObjectID = " + mini);
            exec("update City_UnitSquads set Goal = null, MiniObjectID = null where ID = " +
                 card.data.aData["UnitSquadID"].asString());
        }
        panel->news.clear();
    }
};

TEST_F(TNextTurnSoak, TheLargestWorldPlaysOnWithoutErrorsOrStrayRows) {
    options.playable = 14;
    options.playerSquads = 6;
    options.undeadPerSquad = 4;
    options.difficulty = 3;
    realRules = true;
    // A capital strong enough never to fall, so every day is played.
    start({"update Buildings set Level = 10 where OnCell = 0", "update SysData set Value = '0' where ID = 9"});
    Random::instance().seed(2026);
    const int n = turns();
    const auto fogBefore = count("select count(*) from Cells where Fog = 1");
    std::map<int, int> cards; // by type, over the whole run
    for (int turn = 0; turn < n; ++turn) {
        play(panel->Day);
        engine->nextTurn();
        ASSERT_EQ(engine->failedStep(), "") << "day " << panel->Day;
        ASSERT_FALSE(engine->defeat);
        for (const auto& card : panel->news.buttons) ++cards[card.data.type];
        winFights();
    }
    // The world moved: scouts lifted fog, squads arrived and fought, and in a long game
    // enemies struck and the demon land spread.
    EXPECT_LT(count("select count(*) from Cells where Fog = 1"), fogBefore);
    EXPECT_GT(cards[1], 0);
    EXPECT_GT(cards[10], 0);
    if (n >= 300) {
        EXPECT_GT(cards[2], 0);
        EXPECT_GT(count("select count(*) from Cells where SurfaceMainID = 3"), 7);
    }
    EXPECT_EQ(panel->Day, 1 + n);
    EXPECT_EQ(sysDay(), 1 + n);
    for (const auto& line : log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(orphanGroups(), 0);
    int autosaves = 0;
    for (const auto& e : std::filesystem::directory_iterator(saves)) {
        const std::string name = e.path().filename().string();
        autosaves += name.rfind("Game_", 0) == 0 && name != "Game_Current.sav" && e.path().extension() == ".sav";
    }
    EXPECT_LE(autosaves, 11);
    EXPECT_EQ(autosaves, std::min(n, 11));
    // The stock on the cards is the stock in the database.
    for (int id : {1, 2, 7, 8})
        EXPECT_EQ(panel->cards[id].Current, count("select Quantity from City_Resources where ObjectID = " + std::to_string(id)));
}

} // namespace
} // namespace vaelgrim::turntest
