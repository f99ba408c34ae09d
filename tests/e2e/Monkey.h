#pragma once

#include "PlayThrough.h"
#include "world/OrphanRows.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MouseEvent.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <deque>
#include <random>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VAELGRIM_MONKEY_DEATH_CALLBACK 1
#endif

namespace vaelgrim::e2e {

// The recent actions of the running monkey, kept as one ready text so that a
// sanitizer report or an abort can still print it (no allocation there).
struct MonkeyTrail {
    static inline std::array<char, 8192> text{};
    static inline std::size_t length = 0;

    static void set(const std::string& s) {
        length = std::min(s.size(), text.size());
        std::copy_n(s.data(), length, text.data());
    }
    static void print() {
        if (length == 0) return;
        const char head[] = "\n*** the monkey died; replay with the seed and actions below ***\n";
        [[maybe_unused]] auto a = ::write(2, head, sizeof head - 1);
        [[maybe_unused]] auto b = ::write(2, text.data(), length);
    }
    static void onAbort(int sig) {
        print();
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    static void install() {
#ifdef VAELGRIM_MONKEY_DEATH_CALLBACK
        __sanitizer_set_death_callback(&MonkeyTrail::print);
#endif
        std::signal(SIGABRT, &MonkeyTrail::onAbort);
    }
    static void clear() { length = 0; }
};

// Random input for the real game: from a seed, a new game through the new-game
// window (some players then form a squad and send it at a guard), then clicks
// anywhere, clicks on what can be clicked (buttons, cards, cells, the fight card),
// short drags, squad orders from the cell bubble and the squads' overlay, the next-turn
// button, keys, typed text where a field takes it and waits, all drawn from the
// monkey's own generator and played through the stage's hit testing. It keeps the game going (new game or load from the main menu, the
// end-of-game screen closed), never presses the application's exit, and checks the
// log, the texts and pictures, the database's integrity and its stats groups on the
// way, and that no screen holds the player. A failure names the seed, the action and
// the last actions.
class Monkey : public PlayThrough {
protected:
    std::mt19937 rng;
    std::uint64_t seed = 0;
    std::string language;
    int action = 0;
    std::deque<std::string> recent;
    int idleInMenu = 0, idleInStatus = 0;
    int restarts = 0, newGames = 0, loads = 0, turns = 0, battles = 0;
    std::pair<int, int> window{1280, 720};

    int roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void note(const std::string& what) {
        recent.push_back("#" + std::to_string(action) + " " + what);
        while (recent.size() > 20) recent.pop_front();
        MonkeyTrail::set(trail());
        if (std::getenv("VAELGRIM_MONKEY_VERBOSE")) std::fprintf(stderr, "seed %llu %s\n", (unsigned long long)seed, recent.back().c_str());
    }

    std::string trail() const {
        std::string out = "monkey seed " + std::to_string(seed) + " (" + language + "), action " +
                          std::to_string(action) + "; replay: VAELGRIM_MONKEY_SEEDS=" + std::to_string(seed) +
                          " VAELGRIM_MONKEY_ACTIONS=" + std::to_string(action + 1) + "\nlast actions:";
        for (const auto& r : recent) out += "\n  " + r;
        return out + "\n";
    }

    static std::string where(const Point& p) {
        return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }

    // The object's path of names from the stage, for the trail.
    static std::string pathOf(const DisplayObject* o) {
        std::string out;
        for (; o && o->parent(); o = o->parent()) out = (o->name().empty() ? o->className() : o->name()) + (out.empty() ? "" : "." + out);
        return out.empty() ? "stage" : out;
    }

    // What a press at the point reaches is the application's exit (the main menu's
    // quit button, the in-game menu's exit tile).
    bool isExit(const Point& p) {
        auto target = stage().hitTarget(p);
        for (DisplayObject* o = target.get(); o; o = o->parent()) {
            if (o->name() == "quitButton") return true;
            if (o->name() == "Exit")
                for (DisplayObject* up = o->parent(); up; up = up->parent())
                    if (up->name() == "GameMenu") return true;
        }
        return false;
    }

    // A pointer listener of its own, or a button or card of the kit (a message box
    // hears its buttons' clicks on itself).
    static bool listens(const DisplayObject& o) {
        const std::string kind = o.className();
        return o.buttonMode() || kind == "asButton" || kind == "Card" || kind == "CardA" || o.hasEventListener(MouseEvent::CLICK) || o.hasEventListener(MouseEvent::MOUSE_DOWN) ||
               o.hasEventListener(MouseEvent::MOUSE_UP);
    }

    // Visible objects with a pointer listener whose centre a click really reaches.
    void clickables(const DisplayObject& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
        if (!o.visible()) return;
        if (o.parent() && o.mouseEnabled() && listens(o)) {
            const Rect r = driver().visibleBounds(o);
            if (r.width > 1 && r.height > 1 && r.x + r.width > 0 && r.y + r.height > 0 &&
                r.x < stage().stageWidth() && r.y < stage().stageHeight()) {
                auto hit = stage().hitTarget({r.x + r.width / 2, r.y + r.height / 2});
                for (DisplayObject* up = hit.get(); up; up = up->parent())
                    if (up == &o) {
                        out.push_back(const_cast<DisplayObject&>(o).shared());
                        break;
                    }
            }
        }
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (const auto& child : c->children())
                if (child) clickables(*child, out);
    }
    std::vector<std::shared_ptr<DisplayObject>> clickables() {
        std::vector<std::shared_ptr<DisplayObject>> out;
        clickables(stage(), out);
        for (const auto& o : stage().overlays())
            if (o) clickables(*o, out);
        return out;
    }

    Point anyPoint() { return {real(0, stage().stageWidth() - 1), real(0, stage().stageHeight() - 1)}; }

    // A point inside the object's visible part.
    Point inside(const DisplayObject& o) {
        const Rect r = driver().visibleBounds(o);
        const double x0 = std::max(0.0, r.x), y0 = std::max(0.0, r.y);
        const double x1 = std::min(double(stage().stageWidth() - 1), r.x + r.width),
                     y1 = std::min(double(stage().stageHeight() - 1), r.y + r.height);
        if (x1 <= x0 || y1 <= y0) return {x0, y0};
        // Mostly near the middle, where the object's own picture lies.
        const double fx = chance(0.6) ? 0.5 + real(-0.15, 0.15) : real(0.02, 0.98);
        const double fy = chance(0.6) ? 0.5 + real(-0.15, 0.15) : real(0.02, 0.98);
        return {x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy};
    }

    void clickAt(const Point& p, const std::string& what) {
        if (isExit(p)) {
            note("skip the exit at " + where(p));
            return;
        }
        note("click " + what + " at " + where(p));
        driver().click(p);
    }

    // A visible cell of the map, or null.
    std::shared_ptr<Cell> anyCell() {
        if (!map() || !map()->loaded() || !map()->field) return nullptr;
        const auto& cells = map()->field->cells;
        for (int tries = 0; tries < 20 && !cells.empty(); ++tries) {
            const auto& col = cells[std::size_t(roll(0, int(cells.size()) - 1))];
            if (col.empty()) continue;
            auto cell = col[std::size_t(roll(0, int(col.size()) - 1))];
            if (!cell) continue;
            auto at = driver().centreOf(*cell);
            if (at && at->x > 0 && at->y > 0 && at->x < stage().stageWidth() && at->y < stage().stageHeight()) return cell;
        }
        return nullptr;
    }

    void typeSomething() {
        static const std::vector<std::string> pieces = {"a", "Z", "7", " ", ".", "_", "-", "/", "..", "'", "\"",
                                                        "%", ";", "ж", "Ё", "save", "x y", "\\"};
        std::string text;
        for (int n = roll(1, 8); n > 0; --n) text += pieces[std::size_t(roll(0, int(pieces.size()) - 1))];
        note("type \"" + text + "\"");
        driver().type(text);
        if (chance(0.3)) {
            note("key Backspace");
            driver().key("backspace");
        }
    }

    // A click on one of the things the named window offers, when it shows.
    void clickOneIn(const std::string& name) {
        auto shown = driver().find(name);
        if (!shown) return;
        std::vector<std::shared_ptr<DisplayObject>> offered;
        clickables(*shown, offered);
        if (offered.empty()) return;
        auto one = offered[std::size_t(roll(0, int(offered.size()) - 1))];
        clickAt(inside(*one), pathOf(one.get()));
        driver().frames(20);
    }

    // A squad order as a player gives it: the squads' overlay, a marker dragged onto a
    // cell, an entry of the drag menu. False when there is no squad to order.
    bool orderAction() {
        if (!map() || !map()->loaded() || !driver().resolve("stage.mainPanels.ShowSquads")) return false;
        if (!SquadOverlay::of(*map())) {
            clickAt(*driver().resolve("stage.mainPanels.ShowSquads"), "mainPanels.ShowSquads");
            driver().frames(20);
        }
        auto* overlay = SquadOverlay::of(*map());
        std::vector<Point> markers;
        if (overlay)
            for (const auto& m : overlay->squads)
                if (m && m->sp)
                    if (auto at = driver().centreOf(*m->sp)) markers.push_back(*at);
        auto cell = anyCell();
        if (!cell) return false;
        if (markers.empty() || chance(0.5)) return bubbleOrder(cell);
        const Point from = markers[std::size_t(roll(0, int(markers.size()) - 1))], to = *driver().centreOf(*cell);
        note("drag a squad marker " + where(from) + " onto cell (" + std::to_string(cell->col) + "," +
             std::to_string(cell->row) + ")");
        driver().drag(from, {{from.x + 20, from.y}, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to, to});
        driver().frames(10);
        clickOneIn("SquadDragMenu");
        return true;
    }

    // An order from the cell bubble: the cell clicked, one of its buttons, a card of the
    // report window when one opens, and the squad chooser's shown squad confirmed.
    bool bubbleOrder(const std::shared_ptr<Cell>& cell) {
        clickAt(*driver().centreOf(*cell), "cell (" + std::to_string(cell->col) + "," + std::to_string(cell->row) + ")");
        driver().frames(5);
        std::vector<std::string> buttons;
        for (const char* b : {"But1", "But2", "But3", "But4"})
            if (driver().resolve(b)) buttons.emplace_back(b);
        if (buttons.empty()) return true;
        const std::string button = buttons[std::size_t(roll(0, int(buttons.size()) - 1))];
        clickAt(*driver().resolve(button), button);
        driver().frames(30);
        clickOneIn("ForeignCellInfo");
        for (int i = 0; i < 60 && !driver().find("SelectCard"); ++i) driver().frames(1);
        if (auto chooser = stage().getChildByName<TSelectCard>("SelectCard"))
            if (auto card = chooser->shownCard()) {
                clickAt(card->localToGlobal({card->width() / 2, card->height() * 0.15}), "arm the shown squad");
                driver().frames(3);
                clickAt(card->localToGlobal({card->width() / 2, card->caption->y() + card->caption->height() / 2}),
                        "confirm the shown squad");
                driver().frames(30);
            }
        return true;
    }

    // The fight card of the news column, when one shows.
    std::shared_ptr<DisplayObject> fightCard() {
        if (!map() || !map()->loaded() || !map()->mainPanels) return nullptr;
        auto panel = std::dynamic_pointer_cast<MainPanel>(map()->mainPanels);
        if (!panel || !panel->mapMassagesColumn) return nullptr;
        for (const auto& slot : panel->mapMassagesColumn->buttons)
            if (slot.data.Fight && slot.button && driver().centreOf(*slot.button)) return slot.button;
        return nullptr;
    }

    // One random action and the frames after it.
    void randomAction() {
        if (auto card = fightCard(); card && chance(0.2)) {
            clickAt(inside(*card), "the fight card");
            driver().frames(10);
            return;
        }
        const int kind = roll(0, 99);
        if (kind < 4) {
            if (!orderAction()) clickAt(anyPoint(), "anywhere");
        } else if (kind < 45) {
            auto objects = clickables();
            if (!objects.empty()) {
                auto o = objects[std::size_t(roll(0, int(objects.size()) - 1))];
                clickAt(inside(*o), pathOf(o.get()));
            } else {
                clickAt(anyPoint(), "anywhere");
            }
        } else if (kind < 60) {
            if (auto cell = anyCell()) clickAt(*driver().centreOf(*cell), "cell (" + std::to_string(cell->col) + "," + std::to_string(cell->row) + ")");
            else clickAt(anyPoint(), "anywhere");
        } else if (kind < 75) {
            clickAt(anyPoint(), "anywhere");
        } else if (kind < 85) {
            // A short drag, from what can be clicked or from anywhere.
            auto objects = clickables();
            Point from = !objects.empty() && chance(0.6) ? inside(*objects[std::size_t(roll(0, int(objects.size()) - 1))])
                                                         : anyPoint();
            if (isExit(from)) {
                note("skip a drag from the exit");
                return;
            }
            std::vector<Point> path;
            Point at = from;
            const double reach = chance(0.3) ? 400 : 80;
            for (int n = roll(1, 4); n > 0; --n) {
                at = {std::clamp(at.x + real(-reach, reach), 0.0, double(stage().stageWidth() - 1)),
                      std::clamp(at.y + real(-reach, reach), 0.0, double(stage().stageHeight() - 1))};
                path.push_back(at);
            }
            note("drag " + where(from) + " -> " + where(at) + " in " + std::to_string(path.size()));
            driver().drag(from, path);
        } else if (kind < 91) {
            if (auto button = driver().find("nextTurnButton"); button && driver().centreOf(*button)) {
                ++turns;
                clickAt(*driver().centreOf(*button), "nextTurnButton");
                driver().frames(30);
            } else {
                clickAt(anyPoint(), "anywhere");
            }
        } else if (kind < 94) {
            if (auto* focus = stage().focus(); focus && focus->acceptsTextInput()) typeSomething();
            else clickAt(anyPoint(), "anywhere");
        } else if (kind < 96) {
            // Escape never ends the game (the shell holds it back); the others go to the focus.
            static const char* const keys[] = {"escape", "enter", "backspace", "tab", "space", "left", "right", "up", "down"};
            const char* name = keys[roll(0, int(std::size(keys)) - 1)];
            note(std::string("key ") + name);
            driver().key(name);
        } else {
            const double s = chance(0.2) ? real(3, 8) : real(0.3, 1.5);
            note("wait " + std::to_string(s).substr(0, 4) + " s");
            driver().wait(s);
        }
        driver().frames(roll(2, 8));
        // Battles run in real time: a running one is mostly let go on.
        if (driver().find("b_Battle")) {
            ++battles;
            if (chance(0.3)) {
                note("wait for the battle");
                for (int i = 0; i < 3000 && driver().find("b_Battle") && !driver().find("stage.b_Battle.closeButton"); ++i)
                    driver().frames(1);
            }
        }
    }

    // Out of the main menu: a new game of a drawn size and difficulty, or the load
    // of a listed save.
    bool leaveMenu() {
        // A window the monkey left open over the menu is closed as a player does.
        for (const char* close : {"stage.NewGame.window.closeButton", "stage.SaveLoad.backToMainMenuButton"})
            if (auto at = driver().resolve(close)) {
                note(std::string("click ") + close);
                driver().click(*at);
                driver().frames(30);
            }
        if (chance(0.35) && loadFromList()) return true;
        const int size = roll(1, 2), difficult = roll(1, 4);
        note("new game size " + std::to_string(size) + " difficulty " + std::to_string(difficult));
        ++newGames;
        if (!play("click newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize" + std::to_string(size) +
                      "\nclick Difficult\nframes 10\nclick Difficult" + std::to_string(difficult) +
                      "\nframes 5\nclick startButton\nframes 10\n",
                  "new game"))
            return false;
        // An unsaved game of before is given up for the new one.
        if (driver().find("MesConfirmReplace") &&
            !play("click stage.MesConfirmReplace.window.SaveButton\nframes 10\n", "replace the unsaved game"))
            return false;
        return onMapScreen();
    }

    // The load of a row the load window shows; false (the window closed) when none loads.
    bool loadFromList() {
        if (!play("click loadGameButton\nframes 30\nexpect SaveLoad\n", "open load")) return false;
        auto loader = stage().getChildByName<SaveLoad>("SaveLoad");
        std::vector<std::pair<std::string, Point>> shown;
        for (int i = 0; loader && i < int(loader->SavesView->rowCount()); ++i)
            if (auto at = driver().centreOf(*loader->SavesView->dataController()[std::size_t(i)][0]))
                shown.emplace_back(loader->fileNameOf(i), *at);
        if (!shown.empty()) {
            const auto& [file, at] = shown[std::size_t(roll(0, int(shown.size()) - 1))];
            note("load the listed " + file);
            driver().click(at);
            driver().frames(3);
            if (play("click stage.SaveLoad.loadGameButton\n", "load")) {
                ++loads;
                for (int i = 0; i < 3000 && !(map() && map()->loaded() && driver().find("nextTurnButton")); ++i)
                    driver().frames(1);
                driver().frames(30);
                if (map() && map()->loaded()) return true;
            }
        }
        note("nothing loaded: back to the menu");
        if (auto back = driver().resolve("stage.SaveLoad.backToMainMenuButton")) driver().click(*back);
        driver().frames(30);
        return false;
    }

    // The adviser's hints turned off when one shows (a loaded game may have them off).
    void hintsOff() {
        if (waitFor("stage.HelpMessage.dontShowButton", 300)) {
            note("no hints");
            play("click stage.HelpMessage.dontShowButton\nframes 20\n", "no hints");
        }
    }

    bool inMainMenu() { return driver().find("newGameButton") && !(map() && map()->loaded()); }

    // The game goes on whatever the monkey did.
    bool keepGoing() {
        if (stage().exitRequested()) {
            note("the game asked to end: restart it");
            ++restarts;
            stop();
            if (!start(language, seed + 1000 * std::uint64_t(restarts), window.first, window.second)) return false;
        }
        if (inMainMenu()) {
            if (++idleInMenu > 8) {
                idleInMenu = 0;
                if (!leaveMenu()) return false;
                if (!map() || !map()->loaded()) return true;
                if (chance(0.6)) hintsOff();
            }
        } else {
            idleInMenu = 0;
        }
        if (auto status = driver().find("stage.GameStatus.closeButton")) {
            if (++idleInStatus > 4) {
                idleInStatus = 0;
                clickAt(*driver().centreOf(*status), "close the end of the game");
                driver().frames(30);
            }
        } else {
            idleInStatus = 0;
        }
        return true;
    }

    // Stats groups nobody owns, stat rows of no group, pieces and undead that point at nothing.
    std::int64_t orphans() { return dbInt(leftovers::kStatsGroups) + dbInt(leftovers::kDanglingRows); }

    // Everything the monkey watches; false (with the trail) on the first fault.
    bool healthy() {
        checkClean();
        if (mainRoot::DBConnection.isOpen()) {
            EXPECT_EQ(db().scalar("pragma integrity_check").asString(), "ok") << "the game's database";
            if (map() && map()->loaded()) {
                EXPECT_EQ(orphans(), 0) << "orphan stats groups or rows";
            }
        }
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << trail() << driver().dump();
            return false;
        }
        return true;
    }

    // The names of the stage's children, theirs and the overlays: what the player
    // looks at (the capital's sub-screens are the hub's children).
    std::string screens() {
        std::string out;
        for (const auto& c : stage().children()) {
            out += c->name() + "(";
            if (auto* inner = dynamic_cast<const DisplayObjectContainer*>(c.get()))
                for (const auto& g : inner->children()) out += g->name() + ",";
            out += ")|";
        }
        for (const auto& o : stage().overlays()) out += o->name() + "|";
        return out + std::to_string(map() && map()->loaded() ? day() : -1);
    }

    // A screen no click leaves for this many actions holds the player there.
    static constexpr int kStuckAfter = 600;
    std::string lastScreens;
    int sameScreens = 0;
    bool moving() {
        const std::string now = screens();
        sameScreens = now == lastScreens ? sameScreens + 1 : 0;
        lastScreens = now;
        EXPECT_LT(sameScreens, kStuckAfter) << "nothing changed on the screen for " << sameScreens << " actions: " << now;
        return sameScreens < kStuckAfter;
    }

    // The whole monkey run of one seed.
    void runMonkey(std::uint64_t s, int actions, int checkEvery = 50) {
        seed = s;
        rng.seed(std::uint32_t(s * 2654435761u + 17));
        language = s % 2 ? "Russian" : "English";
        MonkeyTrail::install();
        static const std::pair<int, int> windows[] = {{1280, 720}, {1920, 1080}, {1024, 768}};
        window = windows[roll(0, int(std::size(windows)) - 1)];
        note("start in " + language + " at " + std::to_string(window.first) + "x" + std::to_string(window.second));
        ASSERT_TRUE(start(language, s, window.first, window.second)) << trail();
        note("first game");
        ASSERT_TRUE(leaveMenu()) << trail();
        if (chance(0.6)) {
            hintsOff();
            // Half of these players first put their undead into a squad, so that
            // orders, marches and battles come within the monkey's reach.
            if (chance(0.5) && driver().find("nextTurnButton")) {
                note("an army squad from the capital");
                const int squad = capitalArmyAndStorage();
                ASSERT_GT(squad, 0) << trail();
                // Some march on the weakest guard next to the capital, so that the
                // monkey finds a fight card and plays in a battle.
                if (chance(0.6)) {
                    note("scout and attack the weakest guard next to the capital");
                    ASSERT_TRUE(scoutAndAttack(squad, guardNextToCapital(false))) << trail();
                }
            }
        }
        for (action = 1; action <= actions; ++action) {
            randomAction();
            ASSERT_TRUE(keepGoing()) << "the game could not go on\n" << trail() << driver().dump();
            ASSERT_TRUE(moving()) << trail() << driver().dump();
            if (action % checkEvery == 0 && !healthy()) return;
        }
        --action;
        // A new world still in the making is let finish before the game ends.
        for (int i = 0; i < 12000 && driver().find("WaitWindow"); ++i) driver().frames(1);
        if (!healthy()) return;
        std::printf("monkey seed %llu: %d actions, %d new games, %d loads, %d restarts, %d next-turn clicks, "
                    "%d in battle, day %d\n",
                    (unsigned long long)s, actions, newGames, loads, restarts, turns, battles,
                    map() && map()->loaded() ? day() : 0);
        MonkeyTrail::clear();
    }
};

} // namespace vaelgrim::e2e
