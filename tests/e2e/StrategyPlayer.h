#pragma once

#include "PlayThrough.h"

#include "world/Calculations.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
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
        squad_ = guard_ = 0;
        struck_ = struckHome_ = 0;
        saving_ = false;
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

    // The active plan on the game the stage holds, with the squad it fights with,
    // until the game ends or the last day; the end-of-game screen stays for the caller.
    Outcome playOn(int squad, int lastDay) {
        game_.lastDay = lastDay;
        game_.difficulty = int(dbInt("select Value from SysData where ID = 3"));
        status_.reset();
        guard_ = 0;
        saving_ = false;
        playActive(squad);
        while (!over() && !HasFailure() && day() < lastDay) endTurn();
        Outcome out;
        out.day = day();
        if (status_) out.outcome = status_->victory ? "victory" : "defeat";
        return out;
    }
    std::shared_ptr<TGameStatus> gameStatus() const { return status_; }

private:
    Game game_;
    std::shared_ptr<TGameStatus> status_;
    int squad_ = 0;
    int guard_ = 0; // the squad that stays at home once the fighting one is full
    int peak_ = 0;
    int struck_ = 0, struckHome_ = 0; // attacks that struck, those on the capital
    const bool tracing_ = [] {
        const char* v = std::getenv("VAELGRIM_BALANCE_TRACE");
        return v && *v && *v != '0';
    }();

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
            beforeTurn();
            if (!play("click nextTurnButton\nframes 20\n", "next turn")) return;
            for (int f = 0; f < 600 && day() == before && !over(); ++f) driver().frames(1);
            afterTurn();
            if (day() != before) return driver().frames(10);
        }
        if (!over()) ADD_FAILURE() << "the day does not move on from " << day() << "\n" << driver().dump();
    }
    // Turns until the condition holds, the game ends or n turns went by.
    bool waitUntil(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n && !done() && !timeUp(); ++i) endTurn();
        return done();
    }

    // The attacks that strike in the coming turn are counted; every 25th day traced.
    int striking_ = 0, strikingHome_ = 0, counted_ = 0;
    void beforeTurn() override {
        counted_ = day();
        striking_ = int(dbInt("select count(*) from Map_EnemyAttack where AfterDays = 1"));
        strikingHome_ = int(dbInt("select count(*) from Map_EnemyAttack where AfterDays = 1 and CellID = " +
                                  std::to_string(homeCell())));
    }
    void afterTurn() override {
        if (day() == counted_ && !over()) return;
        struck_ += striking_, struckHome_ += strikingHome_;
        striking_ = strikingHome_ = 0;
        if (tracing_ && day() != counted_ && day() % 25 == 0) trace();
    }

    // One line of what the game stands at, for tuning.
    void trace() {
        std::string levels;
        for (const Record& r : db().execute("select ID, Level, DaysLeft from Buildings where Level is not null or "
                                            "DaysLeft is not null order by ID").rows())
            levels += " " + r["ID"].asString() + ":" + std::to_string(r["Level"].asInt()) +
                      (r["DaysLeft"].isNull() ? "" : "+");
        const auto stock = [&](int id) {
            return std::to_string(dbInt("select coalesce(sum(Quantity), 0) from City_Resources where ObjectID = " +
                                        std::to_string(id)));
        };
        const auto unitsOf = [&](int squad) {
            return std::to_string(dbInt("select count(*) from City_Units where UnitSquadID = " + std::to_string(squad)));
        };
        std::cout << "  day " << day() << ": squad power " << (squad_ ? power() : 0) << " of "
                  << (squad_ ? unitsOf(squad_) : "0") << " undead, guard " << (guard_ ? powerOf(guard_) : 0) << " of "
                  << (guard_ ? unitsOf(guard_) : "0") << ", all undead "
                  << dbInt("select count(*) from City_Units where CityID = 1") << ", essence " << stock(7) << ", gold "
                  << stock(1) << ", stone " << stock(2) << ", iron " << stock(8) << ", bones "
                  << dbInt("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID where "
                           "r.LootGroupID = 3 and o.UnitID is null and (o.CityID = 1 or o.UnitSquadID is not null)")
                  << " (" << [&] {
                         std::string kinds;
                         for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
                             kinds += (kinds.empty() ? "" : " ") + std::to_string(kind) + ":" +
                                      std::to_string(dbInt("select count(*) from City_Objects where UnitID is null and "
                                                           "(CityID = 1 or UnitSquadID is not null) and ObjectID = " +
                                                           std::to_string(kind)));
                         for (int q = 1; q <= 4; ++q)
                             kinds += " q" + std::to_string(q) + ":" +
                                      std::to_string(dbInt("select count(*) from City_Objects o join Ref_Objects r on "
                                                           "r.ID = o.ObjectID where r.LootGroupID = 3 and o.UnitID is "
                                                           "null and o.CityID = 1 and o.QualityID = " + std::to_string(q)));
                         return kinds;
                     }() << ")"
                  << ", vitae " << dbInt("select count(*) from City_Objects where ObjectID = 12 and UnitID is null and "
                                         "(CityID = 1 or UnitSquadID is not null)")
                  << ", buildings" << levels << ", hero " << dbInt("select Level from Hero") << ", fragments "
                  << (squad_ ? fragmentsHome() : 0) << "+" << (squad_ ? fragmentsCarried() : 0) << ", weakest keeper "
                  << (squad_ && !keepers().empty() ? keepers().front().second : 0) << ", attacks " << struck_
                  << " (capital " << struckHome_ << "), capital defence " << defence() << std::endl;
    }

    std::string sq() const { return std::to_string(squad_); }
    int powerOf(int squad) {
        return int(dbInt("select coalesce(sum(Power), 0) from v_SquadStrength where UnitSquadID = " +
                         std::to_string(squad)));
    }
    // The capital cell's defence as an attack meets it now.
    int defence() {
        return int(dbInt("select coalesce(sum(Defence), 0) from selectCellDefence where ID = " +
                         std::to_string(homeCell())));
    }
    int power() { return powerOf(squad_); }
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
        // Scouting takes only a squad whose undead are all ready (an upgrade rests them).
        return dbInt("select count(*) from selectUndeadSquadInfo where UnitSquadID = " + sq() +
                     " and ReadyAfter = 0 and Power is not null") > 0 &&
               dbInt("select count(*) from selectScoutSquads where UnitSquadID = " + sq() +
                     " and ReadyAfter is null") > 0;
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
        // Not one undead of it still stands: the hero's teleport brings the squad home
        // to heal; without it the squad stays where it fell, and the undead raised
        // from now on make a new one.
        if (power() == 0) {
            if (dbInt("select coalesce(Level, 0) from Hero_Skills where ID = 7") > 0 && skillCost(7) <= essence() &&
                teleportHome(squad_))
                return;
            if (!atHome() && heroPoints() == 0)
                if (const int fresh = newSquad()) squad_ = fresh;
            return;
        }
        // From far away on a large map the way goes in legs whose two ends fit on the
        // screen together: a free cell a few steps nearer home each time.
        const auto& capital = map()->userCity->capital;
        for (int leg = 0; leg < 8 && !atHome() && !timeUp(); ++leg) {
            const Record at = db().execute("select c.Col, c.Row from City_UnitSquads s join Cells c on c.ID = s.CellID "
                                           "where s.ID = " + sq()).first();
            if (at.empty()) return;
            const int col = int(at["Col"].asInt()), row = int(at["Row"].asInt());
            std::shared_ptr<Cell> target = capital;
            if (std::abs(capital->col - col) > 4 || std::abs(capital->row - row) > 2) {
                const int c = col + std::clamp(capital->col - col, -4, 4), r = row + std::clamp(capital->row - row, -2, 2);
                const Record hop = db().execute("select Col, Row from Cells where Decor = 0 and Fog = 0 order by abs(Col - " +
                                                std::to_string(c) + ") + abs(Row - " + std::to_string(r) +
                                                "), ID limit 1").first();
                if (!hop.empty()) target = cellAt(int(hop["Col"].asInt()), int(hop["Row"].asInt()));
            }
            if (!target || !dragOrder(squad_, target, "move")) return;
            waitUntil([&] { return idle(); }, 30);
        }
    }

    // Skill points: digging, annexation, the teleport (a fallen squad's way home),
    // then the battle skill.
    void spendPoints() {
        for (int skill : {6, 10, 7, 1})
            if (heroPoints() > 0 && dbInt("select coalesce(Level, 0) from Hero_Skills where ID = " + std::to_string(skill)) == 0)
                learnSkill(skill);
        while (heroPoints() > 0 && dbInt("select coalesce(Level, 0) < coalesce(MaxLevel, 0) from Hero_Skills where ID = 1"))
            if (!learnSkill(1)) break;
    }

    // The capital's buildings, the most useful first: the altar (better bones, more
    // upgrades), the mines (stone, iron, and with gold and iron soul essence every day),
    // the soul well (vitae and essence from battles), the ossuary (bones last), the
    // masons (faster building and raising), then the rest.
    const std::vector<int> buildOrder{6, 3, 2, 1, 8, 15, 14, 5, 7, 13};

    // Whatever the stock pays for is started, when the stock pays for anything; while
    // the player saves soul essence for the grail map, only what costs none of it.
    bool saving_ = false;
    void build() {
        std::vector<int> affordable;
        for (const Record& r : db().execute(
                 "select b.ID from Buildings b where b.OnCell = 0 and b.DaysLeft is null and not exists (select 1 from "
                 "selectBuildingsData d where d.ID = b.ID and d.Type = 0 and (d.Quantity > case when d.LootGroupID = 1 "
                 "then (select count(*) from City_Objects o where o.CityID = 1 and o.ObjectID = d.ObjectID) else "
                 "coalesce((select r.Quantity from City_Resources r where r.ObjectID = d.ObjectID), 0) end or (" +
                 std::string(saving_ ? "1" : "0") + " and d.ObjectID = 7 and d.Quantity > 0)))").rows())
            affordable.push_back(int(r["ID"].asInt()));
        std::vector<int> order;
        for (int id : buildOrder)
            if (std::find(affordable.begin(), affordable.end(), id) != affordable.end()) order.push_back(id);
        if (!order.empty()) buildInOrder(order);
    }

    int altarLevel() { return int(dbInt("select coalesce(max(Level), 0) from Buildings where ID = 6")); }
    // Stored bones of a kind the altar takes.
    int storedBones(int kind) {
        return int(dbInt("select count(*) from City_Objects where CityID = 1 and UnitID is null and ObjectID = " +
                         std::to_string(kind) + " and QualityID <= " + std::to_string(std::max(1, altarLevel()))));
    }
    bool canRaise() {
        if (dbInt("select count(*) from City_Objects where ObjectID = 12 and CityID = 1 and UnitID is null") == 0)
            return false;
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            if (storedBones(kind) < n) return false;
        return true;
    }
    // The bone kinds an upgrade may take: those the storage holds beyond the next
    // skeleton's share while new undead still have room, every stored kind after that.
    std::vector<int> spareKinds() {
        const bool full = dbInt("select count(*) from City_Units where CityID = 1") >= 2 * Calculations::Squad_MaxSize;
        std::vector<int> kinds;
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            if (storedBones(kind) > (full ? 0 : n)) kinds.push_back(kind);
        return kinds;
    }
    // An undead at home the altar may still upgrade, and spare bones of several kinds.
    bool canUpgrade() {
        return spareKinds().size() >= 3 &&
               dbInt("select count(*) from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID where "
                     "u.CityID = 1 and u.ReadyAfter is null and s.CellID = " + std::to_string(homeCell()) +
                     " and coalesce(u.Upgrades, 0) < " + std::to_string(altarLevel())) > 0;
    }
    int unitsIn(int squad) {
        return int(dbInt("select count(*) from City_Units where UnitSquadID = " + std::to_string(squad)));
    }

    // At home: the buildings the stock pays for, the wounded healed, new undead raised
    // from the best bones, the rest of the bones spent on upgrades, and every ready
    // undead without a squad taken into the fighting squad, or once it is full into
    // the squad that guards the capital.
    void strengthen() {
        build();
        if (!atHome()) return;
        healAtInfirmary();
        for (int i = 0; i < 10 && canRaise() && !HasFailure(); ++i)
            if (!altarRaiseBest()) break;
        for (int i = 0; i < 20 && canUpgrade() && !HasFailure(); ++i)
            if (!altarUpgrade(spareKinds())) break;
        craft();
        if (dbInt("select count(*) from City_Units where CityID = 1 and UnitSquadID is null and "
                  "coalesce(ReadyAfter, 0) <= 0") > 0) {
            const int room = Calculations::Squad_MaxSize - unitsIn(squad_);
            if (room <= 0 && !guard_) guard_ = newSquad();
            if (auto army = openCapital<TCapitalUnits>(1, "CapitalUnits")) {
                if (room > 0) joinSquad(*army, squad_, std::size_t(room));
                if (guard_ && unitsIn(guard_) < Calculations::Squad_MaxSize)
                    joinSquad(*army, guard_, std::size_t(Calculations::Squad_MaxSize - unitsIn(guard_)));
                army.reset();
                closeCapital(1);
            }
        }
        equip();
        peak_ = power();
    }

    // Pieces of a type the player owns, in the storage (ready or in the making) or worn.
    int piecesOf(int type) {
        return int(dbInt("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID where "
                         "r.LootGroupID = 2 and r.EquipmentTypeID = " + std::to_string(type) + " and (o.CityID = 1 or "
                         "o.UnitID in (select ID from City_Units where CityID = 1))"));
    }
    int undeadInSquads() {
        return int(dbInt("select count(*) from City_Units where CityID = 1 and UnitSquadID is not null"));
    }
    int stock(int resource) {
        return int(dbInt("select coalesce(sum(Quantity), 0) from City_Resources where ObjectID = " +
                         std::to_string(resource)));
    }

    // The workshop: a piece of each type the undead still lack, of the best quality it
    // makes, as far as gold and iron pay (a few orders a visit).
    void craft() {
        const int level = int(dbInt("select coalesce(max(Level), 0) from Buildings where ID = 5 and DaysLeft is null"));
        if (level <= 0) return;
        const int quality = std::min(level, 4);
        const double coef = quality > 1 ? db().scalar("select StatsCoef from Ref_Qualities where ID = " +
                                                      std::to_string(quality)).asDouble() : 1.0;
        int orders = 0;
        for (const Record& t : db().execute("select t.ID, t.TotalStats from Ref_EquipmentTypes t where exists (select 1 "
                                            "from Ref_EquipmentTypeStats s where s.EquipmentTypeID = t.ID) order by t.ID")
                                   .rows()) {
            const int type = int(t["ID"].asInt()), total = int(t["TotalStats"].asInt());
            const int gold = int(std::lround(2 * total * coef)), iron = int(std::lround(std::lround(4.8 * total) * coef));
            const int wanted = undeadInSquads() * (type == 5 ? 2 : 1);
            while (orders < 6 && piecesOf(type) < wanted && stock(1) >= gold && stock(8) >= iron && !HasFailure()) {
                if (!orderInWorkshop(type, quality)) return;
                ++orders;
            }
        }
    }

    // On the army screen each undead of the squads at home that shows gets the best
    // ready piece of the storage for each of its empty places.
    void equip() {
        if (dbInt("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID where o.CityID = 1 and "
                  "o.Equipped = 0 and coalesce(o.ReadyAfter, 0) <= 0 and r.LootGroupID = 2") == 0)
            return;
        auto army = openCapital<TCapitalUnits>(1, "CapitalUnits");
        if (!army) return;
        for (int squad : {squad_, guard_}) {
            if (!squad) continue;
            for (const auto& card : army->squadCards())
                if (card->data.ID == squad)
                    if (auto at = driver().centreOf(*card)) driver().click(*at);
            driver().frames(5);
            std::vector<std::shared_ptr<UndeadCard>> shown;
            for (const auto& c : army->units->children())
                if (auto u = std::dynamic_pointer_cast<UndeadCard>(c); u && wholly(*u)) shown.push_back(u);
            for (const auto& u : shown) {
                const std::string unit = std::to_string(u->data.ID);
                bool chosen = false;
                for (int type = 1; type <= 6 && !HasFailure(); ++type) {
                    const int worn = int(dbInt("select count(*) from City_Objects o join Ref_Objects r on r.ID = "
                                               "o.ObjectID where o.UnitID = " + unit + " and o.Equipped = 1 and "
                                               "r.EquipmentTypeID = " + std::to_string(type)));
                    if (worn >= (type == 5 ? 2 : 1)) continue;
                    const std::int64_t item = dbInt(
                        "select coalesce((select o.ID from City_Objects o join Ref_Objects r on r.ID = o.ObjectID where "
                        "o.CityID = 1 and o.Equipped = 0 and coalesce(o.ReadyAfter, 0) <= 0 and r.LootGroupID = 2 and "
                        "r.EquipmentTypeID = " + std::to_string(type) + " order by o.QualityID desc, o.ID limit 1), 0)");
                    if (!item) continue;
                    if (!chosen) {
                        if (auto at = driver().centreOf(*u)) driver().click(*at);
                        driver().frames(5);
                        chosen = army->selectedUnit == u;
                        if (!chosen) break;
                    }
                    auto button = storageButton(*army->storage, item, false);
                    const EquipmentSlot* slot = army->uEquipment->slotForType(type);
                    if (!button || !slot) break;
                    dragTo(*button, *slot->Sprite);
                }
            }
        }
        army.reset();
        closeCapital(1);
    }

    // The squad carries a building artifact, or bones and a vitae that make a new
    // undead with the storage's, while the squads have room for one.
    bool worthGoingHome() {
        if (atHome()) return false;
        const std::string carried = "UnitID is null and (CityID = 1 or UnitSquadID = " + sq() + ")";
        if (dbInt("select count(*) from City_Objects o join Ref_Objects r on r.ID = o.ObjectID where r.LootGroupID = 1 "
                  "and r.Texture = 'BuildingsArtifact' and o.UnitSquadID = " + sq()) > 0)
            return true;
        if (dbInt("select count(*) from City_Units where CityID = 1") >= 2 * Calculations::Squad_MaxSize) return false;
        if (dbInt("select count(*) from City_Objects where ObjectID = 12 and " + carried) == 0) return false;
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            if (dbInt("select count(*) from City_Objects where ObjectID = " + std::to_string(kind) + " and QualityID <= " +
                      std::to_string(std::max(1, altarLevel())) + " and " + carried) < n)
                return false;
        return dbInt("select count(*) from City_Objects where UnitSquadID = " + sq() + " and ObjectID in (12" +
                     [] {
                         std::string ids;
                         for (const auto& [kind, n] : TAltarOfDarkness::skeleton()) ids += "," + std::to_string(kind);
                         return ids;
                     }() + ")") > 0;
    }

    // A new empty squad from the army screen's add button; its id.
    int newSquad() {
        auto army = openCapital<TCapitalUnits>(1, "CapitalUnits");
        if (!army) return 0;
        const int before = int(dbInt("select coalesce(max(ID), 0) from City_UnitSquads"));
        play("click addSquad\nframes 10\n", "new squad");
        army.reset();
        closeCapital(1);
        const int id = int(dbInt("select coalesce(max(ID), 0) from City_UnitSquads where CityID = 1"));
        return id > before ? id : 0;
    }

    // An attack on the capital that the capital cannot hold without the squad, and
    // could with it, strikes within the days the squad needs to come home and a margin.
    bool threatened() {
        const int alone = defence() - (atHome() ? power() : 0);
        return dbInt("select count(*) from Map_EnemyAttack where CellID = " + std::to_string(homeCell()) +
                     " and AfterDays <= 10 and Power > " + std::to_string(alone) + " and Power <= " +
                     std::to_string(alone + power())) > 0;
    }

    // A guarded mini object the squad beats with a margin, nearest the capital first
    // among the weakest; none when no such guard stands within reach.
    std::optional<Target> weakGuard() {
        const Record r = db().execute(
            "with recursive d(id, k) as (select " + std::to_string(homeCell()) + ", 0 union select n.nID, d.k + 1 from d "
            "join selectNearestCell n on n.CenterID = d.id where d.k < " + std::string(saving_ ? "7" : "4") + "), near as (select id, min(k) k from d group by id) "
            "select m.ID, c.Col, c.Row, sum(p.TotalPower) P, near.k from near join Cells c on c.ID = near.id "
            "join Map_MiniObjects m on m.CellID = c.ID join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null "
            "and s.RespawnAfter is null join selectEnemyUnitPower p on p.UnitSquadID = s.ID where c.Decor = 0 and "
            "c.SurfaceMainID <> 3 group by m.ID having P * 10 <= " + std::to_string(power()) + " * 6 "
            "order by " + std::string(saving_ ? "-P / (2.0 + near.k)" : "P * (1 + near.k)") + ", m.ID limit 1").first();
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
            if (!cell || cell->MapObjectID == 0) continue; // the map shows no settlement there
            if (!ready() || !uncover(squad_, cell) || !ready()) return false;
            // The scouting's way met the settlement's guards, and the turns fought them.
            if (cell->MapObjectID == 0) return true;
            if (!attackFromReport(squad_, cell, "OwnObject")) return false;
            // The march ends at its fight card (or, with nobody left there, at the settlement).
            if (!waitUntil([&] { return hasFightCard() || idle(); }, 30)) return false;
            if (hasFightCard()) fightFirstCard();
            return true;
        }
        return false;
    }

    // A day of the endgame's waits: home when the capital is threatened, the army made
    // stronger at home, a guard fought for its essence when one is beatable, else a turn.
    void passDay() {
        spendPoints();
        if (!threatened()) {
            if (!canFight() || power() * 10 < peak_ * 6 || worthGoingHome()) {
                if (idle()) goHome();
                strengthen();
            }
            if (canFight() && !timeUp() && fightWeakGuard()) return;
        }
        if (!atHome()) goHome();
        strengthen();
        endTurn();
    }

    // With tracing, why a step of the endgame is tried again.
    void note(const std::string& what) {
        if (tracing_) std::cout << "  day " << day() << ": " << what << std::endl;
    }

    // The grail map made, searched, its cell scouted, cleared, annexed and dug; then
    // the turns until the demon land reaches the capital and the final battle. A step
    // that does not come off is tried again after a day of the waits.
    void endGame() {
        saving_ = true;
        while (!timeUp() && !map()->hero->hasGrailMap) {
            if (essence() < Calculations::Map_Creattion_Cost + Calculations::Map_GrailSearch_Cost) {
                passDay();
                continue;
            }
            const int before = essence();
            if (!makeGrailMap()) return;
            EXPECT_EQ(essence(), before - Calculations::Map_Creattion_Cost) << "the map's price";
        }
        const Record grail = db().execute("select c.ID, c.Col, c.Row from Map_Treasures t join Cells c on c.ID = "
                                          "t.CellID where t.ObjectID is null").first();
        if (timeUp() || grail.empty()) return;
        auto grailCell = cellAt(int(grail["Col"].asInt()), int(grail["Row"].asInt()));
        const Record ring = db().execute("select nCol, nRow from selectNearestCell where CenterID = " +
                                         grail["ID"].asString() + " and nID <> CenterID order by nID limit 1").first();
        const int before = essence();
        if (!searchGrail(cellAt(int(ring["nCol"].asInt()), int(ring["nRow"].asInt())))) return;
        EXPECT_EQ(essence(), before - Calculations::Map_GrailSearch_Cost) << "the search's price";
        EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), essence())
            << "the stock and its card agree";
        const auto own = [&] {
            return dbInt("select SurfaceMainID = 4 from Cells where ID = " + grail["ID"].asString()) != 0;
        };
        for (int tries = 0; !timeUp() && !map()->hero->hasFoundGrail && tries < 200; ++tries) {
            if (!ready()) {
                note("the squad is not ready for the grail");
                passDay();
                continue;
            }
            if (grailCell->fog() && !uncover(squad_, grailCell)) {
                note("the grail's cell stays fogged");
                passDay();
                continue;
            }
            if (grailCell->Explored < grailCell->Exploration && !own()) {
                if (!grailCell->inExplor) scout(squad_, grailCell->col, grailCell->row);
                waitUntil([&] { return grailCell->Explored >= grailCell->Exploration; }, 40);
                continue;
            }
            const Record guard = db().execute(
                "select m.ID, (select coalesce(sum(p.TotalPower), 0) from City_UnitSquads g join selectEnemyUnitPower p "
                "on p.UnitSquadID = g.ID where g.MiniObjectID = m.ID and g.CityID is null) P from Map_MiniObjects m "
                "join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null and s.RespawnAfter is null where "
                "m.Found = 1 and m.CellID = " + grail["ID"].asString() +
                " and exists (select 1 from City_Units u where u.UnitSquadID = s.ID) limit 1").first();
            // Guards the squad cannot beat with a margin yet: it grows first.
            const int against = guard.empty() ? cityGuards(int(grail["ID"].asInt())) : int(guard["P"].asInt());
            if (!own() && against * 10 > power() * 7) {
                passDay();
                continue;
            }
            if (!guard.empty() && !own()) {
                if (scoutAndAttack(squad_, {int(guard["ID"].asInt()), grailCell->col, grailCell->row})) fightFirstCard();
                else note("the grail's guards were not attacked");
                continue;
            }
            // A settlement or site on the grail's cell is conquered before the cell can be annexed.
            if (grailCell->MapObjectID != 0 && grailCell->MapObjectID != 6 && grailCell->MapObjectID != 7 && !own()) {
                if (attackFromReport(squad_, grailCell, "OwnObject") &&
                    waitUntil([&] { return hasFightCard() || idle(); }, 30) && hasFightCard())
                    fightFirstCard();
                else note("the grail's settlement was not attacked");
                continue;
            }
            // The dig wakes the demon, who fights the strongest squad at the capital: the
            // army grows first.
            if (power() < 600 * (game_.difficulty + 1)) {
                passDay();
                continue;
            }
            if (!own()) {
                if (essence() < skillCost(10) + skillCost(6)) passDay();
                else if (!annex(grailCell)) return;
                driver().wait(2);
                continue;
            }
            if (!dig(squad_, grailCell->col, grailCell->row)) return;
            if (!waitUntil([&] { return map()->hero->hasFoundGrail; }, 60)) note("the dig found nothing yet");
        }
        if (timeUp() || !map()->hero->hasFoundGrail) return;
        // The grail is up: its story window, the demon land on its cell (and, with the
        // capital next to it, the last battle's window in the same turn).
        EXPECT_TRUE(waitFor("stage.MapMessagesInfo", 600)) << "the grail's story window";
        const std::string reached = lang("Quests", "ID10", "Title");
        const auto titles = [&] {
            std::set<std::string> out;
            for (const auto& child : stage().children())
                if (auto window = std::dynamic_pointer_cast<TMapMessagesInfo>(child); window && window->caption())
                    out.insert(window->caption()->text());
            return out;
        };
        EXPECT_TRUE(titles().count(lang("Quests", "ID9", "Title"))) << "the grail's story window";
        EXPECT_EQ(dbInt("select SurfaceMainID from Cells where ID = " + grail["ID"].asString()), 3);
        EXPECT_EQ(dbInt("select count(*) from Map_Treasures where ObjectID is null"), 0);
        if (!titles().count(reached)) {
            closeStory();
            // The demon land spreads until its story window tells of the capital.
            // (The dig called the squads home; no order now may pass a day unwatched.)
            for (int i = 0; i < 400 && !timeUp() && !titles().count(reached); ++i) {
                if (atHome()) strengthen();
                endTurn();
                driver().frames(30); // a story window slides in after the day began
            }
        }
        if (timeUp()) return;
        // The land reached the capital: the final battle waits for its story window.
        EXPECT_TRUE(titles().count(reached)) << "the last battle's story window";
        EXPECT_FALSE(driver().find("b_Battle")) << "the battle waits for the story window";
        closeStory();
        status_ = fightFinalBattle();
    }

    void playActive(int squad = 0) {
        squad_ = squad ? squad : capitalArmyAndStorage();
        if (!squad_) return;
        peak_ = power();
        while (!timeUp()) {
            spendPoints();
            build();
            if (threatened()) {
                if (!atHome()) goHome();
                strengthen();
                endTurn();
                continue;
            }
            if (fragmentsHome() == TGraal::kFragments) return endGame();
            if (fragmentsHome() + fragmentsCarried() == TGraal::kFragments) {
                goHome();
                continue;
            }
            // Worn by its battles, or carrying what makes the army grow: home to heal,
            // raise and build before the next.
            if (!canFight() || power() * 10 < peak_ * 6 || worthGoingHome()) {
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
