#pragma once

#include "PlayThrough.h"

#include "world/rules/Calculations.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim::e2e {

// A player with a plan, on the real game: everything it does goes through the screens
// and the turns as PlayThrough clicks them, and every battle is fought by the battle
// screen. It reads the world to choose (a good player learns where things are); it
// writes nothing itself.
//
// active: one squad of every undead, the weakest guards it can beat fought for essence,
// experience and bones, new undead raised at the altar and taken into the squad, the
// settlements that keep the grail map's fragments conquered once the squad is strong
// enough, the fragments brought home, the grail map made, the grail searched, annexed
// and dug, the final battle fought. passive: only ends turns.
class StrategyPlayer : public PlayThrough {
protected:
    struct Game {
        int size = 1, difficulty = 1;
        std::uint64_t seed = 1;
        bool active = true;
        int lastDay = 800;
    };
    // What the active player had when its game ended (for tuning).
    std::string state;
    struct Outcome {
        std::string outcome = "none"; // victory, defeat, none (the last day came first)
        int day = 0;
    };

    // The line a game reports, the same for `make balance` and the tests.
    static std::string line(const Game& g, const Outcome& o) {
        return "game size=" + std::to_string(g.size) + " difficulty=" + std::to_string(g.difficulty) +
               " seed=" + std::to_string(g.seed) + " player=" + (g.active ? "active" : "passive") +
               " outcome=" + o.outcome + " day=" + std::to_string(o.day);
    }

    Outcome playGame(const Game& g) {
        game_ = g;
        status_.reset();
        squad_ = 0;
        state.clear();
        Outcome out;
        // Each game in a storage of its own: no earlier new game to replace.
        std::error_code ec;
        std::filesystem::remove_all(storage.path() / SaveFiles::kFolder, ec);
        if (!start("English", g.seed) || !newGame(g.size, g.difficulty)) return out;
        noHints();
        if (g.active) playActive();
        while (!over() && !HasFailure() && day() < g.lastDay) endTurn();
        out.day = day();
        if (g.active && squad_) state = "  at the end: fragments home " + std::to_string(fragmentsHome()) + " carried " +
                                        std::to_string(fragmentsCarried()) + ", essence " + std::to_string(essence()) +
                                        ", squad power " + std::to_string(power()) + " of " +
                                        std::to_string(dbInt("select count(*) from City_Units where CityID = 1")) +
                                        " undead, hero level " + std::to_string(dbInt("select Level from Hero")) +
                                        ", weakest keeper " + std::to_string(keepers().empty() ? 0 : keepers().front().second);
        if (status_) out.outcome = status_->victory ? "victory" : "defeat";
        if (status_) play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "game over");
        status_.reset();
        stop();
        return out;
    }

private:
    Game game_;
    std::shared_ptr<TGameStatus> status_;
    int squad_ = 0;
    int peak_ = 0;

    // The end-of-game screen, once a turn put it on the stage.
    bool over() {
        if (!status_) status_ = stage().getChildByName<TGameStatus>("GameStatus");
        return status_ != nullptr;
    }
    // A step the screens refused ends the game too: the test reports it.
    bool timeUp() { return over() || HasFailure() || day() >= game_.lastDay; }

    // One turn; the end-of-game screen kept when the turn ended the game.
    void endTurn() {
        // A story or quest window may slide in a little after the day began: it is read
        // and closed, and the button pressed again when the first press met it.
        for (int attempt = 0; attempt < 3 && !over(); ++attempt) {
            driver().frames(20);
            if (driver().find("stage.Alert") && !play("click stage.Alert.window.CloseButton\nframes 20\n", "alert"))
                return;
            if (!closeStory()) return;
            // A fight card waits to be opened before the day ends.
            for (int n = 0; n < 5 && hasFightCard() && !HasFailure(); ++n) fightFirstCard();
            const int before = day();
            if (!play("click nextTurnButton\nframes 20\n", "next turn")) return;
            for (int f = 0; f < 600 && day() == before && !over(); ++f) driver().frames(1);
            if (day() != before) return driver().frames(10);
        }
        if (!over()) ADD_FAILURE() << "the day does not move on from " << day() << "\n" << driver().dump();
    }
    // Turns until the condition holds, the game ends or n turns went by.
    bool waitUntil(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n && !done() && !timeUp(); ++i) endTurn();
        return done();
    }

    std::string sq() const { return std::to_string(squad_); }
    int power() { return int(dbInt("select coalesce(sum(Power), 0) from v_SquadStrength where UnitSquadID = " + sq())); }
    int homeCell() { return map()->userCity->capital->ID; }
    bool atHome() {
        return dbInt("select coalesce(CellID, 0) = " + std::to_string(homeCell()) +
                     " and InWay is null from City_UnitSquads where ID = " + sq()) != 0;
    }
    bool idle() { return dbInt("select InWay is null and Goal is null from City_UnitSquads where ID = " + sq()) != 0; }
    // Turns until the squad's running order is done (a scouting goes on after the fog lifts).
    bool ready() { return waitUntil([&] { return idle(); }, 40) && !timeUp() && canFight(); }
    // The squad can take an order: undead that stand (none lost half its bones) and
    // none in the making.
    bool canFight() {
        return dbInt("select count(*) from selectUndeadSquadInfo where UnitSquadID = " + sq() +
                     " and ReadyAfter = 0 and Power is not null") > 0;
    }

    // The guards' power of a settlement's cell, 0 when none stand: the settlement's own
    // squads, or for a site the squad that stands on its cell (as the report window finds them).
    int cityGuards(int cell) {
        const std::string c = std::to_string(cell);
        return int(dbInt("select coalesce(sum(p.TotalPower), 0) from City_UnitSquads s join selectEnemyUnitPower p on "
                         "p.UnitSquadID = s.ID where s.MiniObjectID is null and ((s.CityID is null and s.CellID = " + c +
                         ") or s.CityID in (select ID from Map_City where CellID = " + c + " and ID <> 1))"));
    }

    const std::string isFragment = "ObjectID between " + std::to_string(TGraal::kFirstFragment) + " and " +
                                   std::to_string(TGraal::kFirstFragment + TGraal::kFragments - 1);

    void goHome() {
        if (atHome() || !waitUntil([&] { return idle(); }, 40) || timeUp()) return;
        if (!dragOrder(squad_, map()->userCity->capital, "move")) return;
        waitUntil([&] { return atHome(); }, 30);
    }

    // Skill points: digging, annexation, then the battle skill.
    void spendPoints() {
        for (int skill : {6, 10, 1})
            if (heroPoints() > 0 && dbInt("select coalesce(Level, 0) from Hero_Skills where ID = " + std::to_string(skill)) == 0)
                learnSkill(skill);
        while (heroPoints() > 0 && dbInt("select coalesce(Level, 0) < coalesce(MaxLevel, 0) from Hero_Skills where ID = 1"))
            if (!learnSkill(1)) break;
    }

    // At home: the wounded healed with the storage's bones, new undead raised from
    // whole skeletons and every ready undead without a squad taken into it.
    void strengthen() {
        if (!atHome()) return;
        healAtInfirmary();
        for (int i = 0; i < 5 && skeletonGathered(squad_); ++i)
            if (!altarRaise()) break;
        if (dbInt("select count(*) from City_Units where CityID = 1 and UnitSquadID is null and "
                  "coalesce(ReadyAfter, 0) <= 0") > 0)
            if (auto army = openCapital<TCapitalUnits>(1, "CapitalUnits")) {
                joinSquad(*army, squad_);
                army.reset();
                closeCapital(1);
            }
        peak_ = std::max(peak_, power());
    }

    // A guarded mini object the squad beats with a margin, nearest the capital first
    // among the weakest; none when no such guard stands within reach.
    std::optional<Target> weakGuard() {
        const Record r = db().execute(
            "with recursive d(id, k) as (select " + std::to_string(homeCell()) + ", 0 union select n.nID, d.k + 1 from d "
            "join selectNearestCell n on n.CenterID = d.id where d.k < 4), near as (select id, min(k) k from d group by id) "
            "select m.ID, c.Col, c.Row, sum(p.TotalPower) P, near.k from near join Cells c on c.ID = near.id "
            "join Map_MiniObjects m on m.CellID = c.ID join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null "
            "and s.RespawnAfter is null join selectEnemyUnitPower p on p.UnitSquadID = s.ID where c.Decor = 0 and "
            "c.SurfaceMainID <> 3 group by m.ID having P * 10 <= " + std::to_string(power()) + " * 6 "
            "order by P * (1 + near.k) , m.ID limit 1").first();
        if (r.empty()) return std::nullopt;
        return Target{int(r["ID"].asInt()), int(r["Col"].asInt()), int(r["Row"].asInt())};
    }

    // The settlements still keeping a fragment, the weakest first.
    std::vector<std::pair<std::shared_ptr<Cell>, int>> keepers() {
        std::vector<std::pair<std::shared_ptr<Cell>, int>> out;
        // A conquered settlement's loot hands its fragment over as a new piece; the
        // settlement's own row stays behind with its empty cell.
        for (const Record& r : db().execute("select c.ID, c.Col, c.Row from City_Objects o join Map_City m on m.ID = "
                                            "o.CityID join Cells c on c.ID = m.CellID where m.ID <> 1 and "
                                            "c.MapObjectID <> 0 and o." + isFragment + " and o.ObjectID not in (select "
                                            "ObjectID from City_Objects where CityID = 1 or UnitSquadID is not null) "
                                            "order by c.ID").rows())
            out.emplace_back(cellAt(int(r["Col"].asInt()), int(r["Row"].asInt())), cityGuards(int(r["ID"].asInt())));
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }

    int fragmentsHome() { return int(dbInt("select count(*) from City_Objects where CityID = 1 and " + isFragment)); }
    int fragmentsCarried() {
        return int(dbInt("select count(*) from City_Objects where UnitSquadID = " + sq() + " and " + isFragment));
    }

    bool won(const std::string& result) { return result == lang("Titles", "Title62"); }

    // One battle against a weak guard; false when none was fought.
    bool fightWeakGuard() {
        auto t = weakGuard();
        if (!t || !ready()) return false;
        if (auto cell = cellAt(t->col, t->row); cell && cell->fog() && (!uncover(squad_, cell) || !ready())) return false;
        if (!scoutAndAttack(squad_, *t) || timeUp()) return false;
        fightFirstCard();
        return true;
    }

    // A keeper's settlement attacked once its guards are weak enough; false when none was.
    bool fightKeeper() {
        for (const auto& [cell, guards] : keepers()) {
            if (guards * 10 > power() * 7) break;
            if (!ready() || !uncover(squad_, cell) || !ready()) return false;
            if (!attackFromReport(squad_, cell, "OwnObject")) return false;
            // The march ends at its fight card (or, with nobody left there, at the settlement).
            if (!waitUntil([&] { return hasFightCard() || idle(); }, 30)) return false;
            if (hasFightCard()) fightFirstCard();
            return true;
        }
        return false;
    }

    // The grail map made, searched, its cell scouted, cleared, annexed and dug; then
    // the turns until the demon land reaches the capital and the final battle.
    void endGame() {
        while (!timeUp() && essence() < Calculations::Map_Creattion_Cost + Calculations::Map_GrailSearch_Cost) {
            if (!fightWeakGuard()) endTurn();
        }
        if (timeUp() || !makeGrailMap()) return;
        const Record grail = db().execute("select c.ID, c.Col, c.Row from Map_Treasures t join Cells c on c.ID = "
                                          "t.CellID where t.ObjectID is null").first();
        if (grail.empty()) return;
        auto grailCell = cellAt(int(grail["Col"].asInt()), int(grail["Row"].asInt()));
        const Record ring = db().execute("select nCol, nRow from selectNearestCell where CenterID = " +
                                         grail["ID"].asString() + " and nID <> CenterID order by nID limit 1").first();
        if (!searchGrail(cellAt(int(ring["nCol"].asInt()), int(ring["nRow"].asInt())))) return;
        if (!ready() || !uncover(squad_, grailCell) || timeUp()) return;
        if (!grailCell->inExplor && grailCell->Explored < grailCell->Exploration) scout(squad_, grailCell->col, grailCell->row);
        waitUntil([&] { return grailCell->Explored >= grailCell->Exploration; }, 40);
        for (int round = 0; round < 20 && !timeUp(); ++round) {
            const Record r = db().execute("select m.ID from Map_MiniObjects m join City_UnitSquads s on s.MiniObjectID = "
                                          "m.ID and s.CityID is null and s.RespawnAfter is null where m.Found = 1 and "
                                          "m.CellID = " + grail["ID"].asString() + " and exists (select 1 from City_Units u "
                                          "where u.UnitSquadID = s.ID) limit 1").first();
            if (r.empty()) break;
            if (!ready() || !scoutAndAttack(squad_, {int(r["ID"].asInt()), grailCell->col, grailCell->row})) break;
            fightFirstCard();
        }
        while (!timeUp() && essence() < skillCost(10) + skillCost(6)) {
            if (!fightWeakGuard()) endTurn();
        }
        if (timeUp() || !annex(grailCell)) return;
        driver().wait(2);
        if (!ready() || !dig(squad_, grailCell->col, grailCell->row)) return;
        if (!waitUntil([&] { return map()->hero->hasFoundGrail; }, 60)) return;
        waitFor("stage.MapMessagesInfo", 600);
        closeStory();
        // The demon land spreads until its story window tells of the capital.
        for (int i = 0; i < 400 && !timeUp() && !driver().find("stage.MapMessagesInfo"); ++i) {
            if (atHome()) strengthen();
            endTurn();
        }
        if (timeUp()) return;
        closeStory();
        status_ = fightFinalBattle();
    }

    void playActive() {
        squad_ = capitalArmyAndStorage();
        if (!squad_) return;
        peak_ = power();
        while (!timeUp()) {
            spendPoints();
            if (fragmentsHome() == TGraal::kFragments) return endGame();
            if (fragmentsHome() + fragmentsCarried() == TGraal::kFragments) {
                goHome();
                continue;
            }
            // Worn by its battles: home to heal and grow before the next.
            if (!canFight() || power() * 10 < peak_ * 6) {
                if (idle()) goHome();
                strengthen();
                if (!canFight() || power() * 10 < peak_ * 6) {
                    endTurn();
                    continue;
                }
            }
            if (timeUp() || fightKeeper()) continue;
            if (timeUp() || fightWeakGuard()) continue;
            // Nothing it can beat stands: home to raise and heal, or a day's wait.
            if (!atHome()) goHome();
            strengthen();
            endTurn();
        }
    }
};

} // namespace vaelgrim::e2e
