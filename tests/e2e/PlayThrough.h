#pragma once

#include "GameRun.h"

#include "battle/b_Battle.h"
#include "battle/b_FieldView.h"
#include "capital/ItemButton.h"
#include "capital/SquadCard.h"
#include "capital/StorageItem.h"
#include "capital/TAltarOfDarkness.h"
#include "capital/TCapital.h"
#include "capital/TCapitalBuildings.h"
#include "capital/TCapitalStorage.h"
#include "capital/TCapitalUnits.h"
#include "capital/TCapitalUnitsEquipment.h"
#include "capital/TCapitalWorkshop.h"
#include "capital/TGraal.h"
#include "capital/UndeadCard.h"
#include "kit/CardA.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "lifecycle/SaveFiles.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TGameStatus.h"
#include "mapscreen/MainPanel.h"
#include "mapscreen/MapMessages.h"
#include "mapscreen/MiniMap.h"
#include "mapscreen/SquadMarker.h"
#include "mapscreen/SquadOverlay.h"
#include "kit/TScrollPanelEx.h"
#include "mapscreen/TFindingGrail.h"
#include "mapscreen/TForeignCellInfo.h"
#include "mapscreen/TMapMessagesInfo.h"
#include "mapscreen/TSelectCard.h"
#include "mapscreen/TZhulgar.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/THero.h"
#include "world/HeroSkillRecord.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/TextField.h"
#include "world/IMainPanel.h"

namespace vaelgrim::e2e {

// The steps of a whole game as a player takes them, on top of GameRun: clicks and drags
// through the stage's hit testing and real turns. Where a step would take more of a game
// than a test can play its comment says what stands in for it.
class PlayThrough : public GameRun {
protected:
    SQLConnection& db() { return mainRoot::DBConnection; }
    std::int64_t dbInt(const std::string& sql) { return db().scalar(sql).asInt(); }
    int day() { return int(dbInt("select Value from SysData where ID = 2")); }

    std::shared_ptr<Cell> cellAt(int col, int row) { return map()->field->cellAt(col, row); }

    // The map moved by a click on the minimap so that the cell lies in the screen's
    // middle; the cell's centre on the stage.
    std::optional<Point> showCell(const std::shared_ptr<Cell>& cell) {
        closeStory();
        auto panel = std::dynamic_pointer_cast<MainPanel>(map()->mainPanels);
        EXPECT_TRUE(cell && panel && panel->miniMap);
        if (!cell || !panel || !panel->miniMap) return std::nullopt;
        MiniMap& mini = *panel->miniMap;
        // Only the points of the drawn hexagons that show: the minimap gives its edge
        // cells the points beyond the hexagons too, and its bottom may pass the screen's.
        auto hexagons = mini.getChildByName<DisplayObject>("hexagons");
        const Rect drawn = driver().visibleBounds(hexagons ? *hexagons : static_cast<const DisplayObject&>(mini));
        double sx = 0, sy = 0, n = 0;
        for (double y = 0; y < mini.size; y += 1)
            for (double x = 0; x < mini.size; x += 1) {
                const Point at = mini.localToGlobal({x, y});
                if (at.x < drawn.x || at.y < drawn.y || at.x >= drawn.right() || at.y >= drawn.y + drawn.height) continue;
                if (mini.cellAtPoint(x, y) == cell) sx += x, sy += y, n += 1;
            }
        EXPECT_GT(n, 0) << "the cell on the minimap";
        if (n == 0) return std::nullopt;
        driver().click(mini.localToGlobal({sx / n, sy / n}));
        driver().frames(10);
        auto at = driver().centreOf(*cell);
        EXPECT_TRUE(at) << "cell (" << cell->col << "," << cell->row << ") shows\n" << driver().dump();
        return at;
    }

    // A point of the object that a press reaches (a panel of the heads-up display may
    // lie over its middle); its centre's first, then a grid over what shows of it.
    std::optional<Point> grip(const DisplayObject& object) {
        const auto reaches = [&](const Point& p) {
            const auto target = stage().hitTarget(p);
            for (const DisplayObject* hit = target.get(); hit; hit = hit->parent())
                if (hit == &object) return true;
            return false;
        };
        const Rect seen = driver().visibleBounds(object);
        if (seen.empty()) return std::nullopt;
        const Point middle{seen.x + seen.width / 2, seen.y + seen.height / 2};
        if (reaches(middle)) return middle;
        for (double fy = 0.1; fy < 1; fy += 0.2)
            for (double fx = 0.1; fx < 1; fx += 0.2)
                if (const Point p{seen.x + seen.width * fx, seen.y + seen.height * fy}; reaches(p)) return p;
        return std::nullopt;
    }

    // Nothing of the object lies off the screen or outside a clipping parent.
    bool wholly(const DisplayObject& object) {
        const Rect seen = driver().visibleBounds(object), all = object.getBounds(nullptr);
        return !seen.empty() && seen.width * seen.height >= all.width * all.height - 1;
    }

    // The cell shown and clicked: the map's selection and its cell bubble.
    bool clickCell(const std::shared_ptr<Cell>& cell) {
        auto at = showCell(cell);
        if (!at) return false;
        driver().click(*at);
        driver().frames(5);
        // A press on the map keeps it inside the bounds a drag allows, so a cell near the
        // map's edge that the minimap put in the middle moves towards the screen's edge and
        // its buttons may leave the screen: the map is dragged back as far as it goes, as
        // a player does, and the cell clicked again.
        auto strip = driver().find("CellInfoButtons");
        if (auto now = driver().centreOf(*cell); now && strip && !wholly(*strip)) {
            const Point middle{stage().stageWidth() / 2, stage().stageHeight() / 2};
            driver().drag(*now, {{(now->x + middle.x) / 2, (now->y + middle.y) / 2}, middle, middle});
            driver().frames(5);
            if (auto again = driver().centreOf(*cell)) driver().click(*again);
            driver().frames(5);
        }
        EXPECT_EQ(map()->selectedCell, cell) << "the click selected cell (" << cell->col << "," << cell->row << ")\n" << driver().dump();
        return map()->selectedCell == cell;
    }

    // The squads' overlay from the heads-up display, the squad's marker dragged onto a
    // cell and an entry of the drag menu chosen ("move", "explore", "fight"; "return" puts
    // the marker back).
    // The map is moved to the cell halfway between the two, so that both show.
    bool dragOrder(int squad, const std::shared_ptr<Cell>& cell, const std::string& entry) {
        const Record at = db().execute("select c.Col, c.Row from City_UnitSquads s join Cells c on c.ID = s.CellID "
                                       "where s.ID = " + std::to_string(squad)).first();
        const int fromCol = at.empty() ? cell->col : int(at["Col"].asInt());
        const int fromRow = at.empty() ? cell->row : int(at["Row"].asInt());
        // The map is moved to a cell between the two, halfway first; a drop that met a
        // panel of the heads-up display, or a marker or target off the screen, tries
        // the map moved nearer to one end.
        std::ostringstream missed;
        for (const double share : {0.5, 0.65, 0.35, 0.8, 0.2, 1.0, 0.0}) {
            auto middle = cellAt(int(std::lround(fromCol + (cell->col - fromCol) * share)),
                                 int(std::lround(fromRow + (cell->row - fromRow) * share)));
            if (!middle || !showCell(middle)) return false;
            auto to = driver().centreOf(*cell);
            if (!to) {
                missed << " target hidden at " << share << ";";
                continue;
            }
            if (!play("click stage.mainPanels.ShowSquads\nframes 20\n", "squads overlay")) return false;
            std::shared_ptr<SquadMarker> marker;
            if (auto* overlay = SquadOverlay::of(*map()))
                for (const auto& m : overlay->squads)
                    if (m && m->data["UnitSquadID"].asInt() == squad) marker = m;
            auto from = marker && marker->sp ? grip(*marker->sp) : std::nullopt;
            if (from) {
                driver().drag(*from, {{from->x + 20, from->y}, *to, *to});
                driver().frames(10);
                for (int f = 0; f < 60 && !driver().find("SquadDragMenu"); ++f) driver().frames(1);
            }
            const bool menu = driver().find("SquadDragMenu") != nullptr;
            if (!menu) missed << " no menu at " << share << (from ? "" : " (marker hidden)") << ";";
            const bool given = menu && play("click stage.SquadDragMenu." + entry + "\nframes 20\n", "drag menu");
            play("click stage.mainPanels.ShowSquads\nframes 20\n", "squads overlay off");
            if (menu || HasFailure()) return given;
        }
        ADD_FAILURE() << "the drag of squad " << squad << " to (" << cell->col << "," << cell->row
                      << ") opened no menu:" << missed.str() << "\n" << driver().dump();
        return false;
    }

    // The squad chooser on the stage: its arrows turned to the squad's card, the card
    // armed with one click and the order confirmed with a click on its caption.
    bool chooseSquad(int squad) {
        waitFor("SelectCard", 1200);
        auto chooser = stage().getChildByName<TSelectCard>("SelectCard");
        EXPECT_TRUE(chooser) << "the squad chooser opens\n" << driver().dump();
        if (!chooser) return false;
        driver().frames(5);
        // The arrows turn towards the squad's card (the list does not wrap round).
        int wanted = -1;
        for (std::size_t i = 0; i < chooser->entries.size(); ++i)
            if (chooser->entries[i].row["UnitSquadID"].asInt() == squad) wanted = int(i);
        for (std::size_t turn = 0; wanted >= 0 && turn < chooser->entries.size() && chooser->index != wanted; ++turn)
            if (!play(std::string("click stage.SelectCard.Window.") + (chooser->index < wanted ? "rSroll" : "lSroll") +
                          "\nframes 35\n",
                      "next squad"))
                break;
        auto card = chooser->shownCard();
        EXPECT_TRUE(card && chooser->entries[std::size_t(chooser->index)].row["UnitSquadID"].asInt() == squad)
            << "squad " << squad << " is offered";
        if (!card || chooser->entries[std::size_t(chooser->index)].row["UnitSquadID"].asInt() != squad) return false;
        driver().click(card->localToGlobal({card->width() / 2, card->height() * 0.15}));
        driver().frames(3);
        driver().click(card->localToGlobal({card->width() / 2, card->caption->y() + card->caption->height() / 2}));
        driver().frames(30);
        EXPECT_FALSE(driver().find("SelectCard")) << "the chooser closes after the order";
        return true;
    }

    // A scouting order from the cell bubble: the cell, its scout button, the squad.
    bool scout(int squad, int col, int row) {
        return clickCell(cellAt(col, row)) && play("click But1\nframes 20\n", "scout button") && chooseSquad(squad);
    }

    // A digging order from the cell bubble on one of the player's cells.
    bool dig(int squad, int col, int row) {
        return clickCell(cellAt(col, row)) && play("click But3\nframes 20\n", "dig button") && chooseSquad(squad);
    }

    // An attack order on a found guarded object: the cell's report window, the
    // object's card, the squad.
    bool attack(int squad, int object) {
        const Record at = db().execute("select c.Col, c.Row from Map_MiniObjects m join Cells c on c.ID = m.CellID "
                                       "where m.ID = " + std::to_string(object)).first();
        return attackFromReport(squad, cellAt(int(at["Col"].asInt()), int(at["Row"].asInt())),
                                "MiniObject" + std::to_string(object));
    }

    // An attack order from the cell's report window: the card of what is attacked
    // ("MiniObject<id>", or "OwnObject" for the cell's own settlement), the squad.
    bool attackFromReport(int squad, const std::shared_ptr<Cell>& cell, const std::string& card) {
        if (!clickCell(cell)) return false;
        if (!play("click But2\nframes 30\nexpect ForeignCellInfo\n", "report window")) return false;
        auto report = stage().getChildByName<TForeignCellInfo>("ForeignCellInfo");
        auto at = report && report->list ? cardInList(*report->list, card) : std::nullopt;
        EXPECT_TRUE(at) << "the report lists " << card << " on cell (" << cell->col << "," << cell->row << ") of kind "
                        << cell->MapObjectID << ", quality " << cell->MapQualityID << "\n" << driver().dump();
        if (!at) return false;
        driver().click(*at);
        driver().frames(20);
        // The report window stays over the map after the order; the player closes it.
        return chooseSquad(squad) &&
               play("click stage.ForeignCellInfo.Window.CloseButton\nframes 30\nexpect-not ForeignCellInfo\n",
                    "close the report");
    }

    // A card of a drag-scroll list brought wholly into view by dragging the list, as a
    // player does when the list is longer than its window; the card's centre.
    std::optional<Point> cardInList(TScrollPanelEx& list, const std::string& name) {
        auto card = list.content()->getChildByName<DisplayObject>(name);
        if (!card) return std::nullopt;
        for (int i = 0; i < 30; ++i) {
            const double top = list.localToGlobal({0, 0}).y, bottom = list.localToGlobal({0, list.height()}).y;
            const double from = card->localToGlobal({0, 0}).y, to = card->localToGlobal({0, card->height()}).y;
            const double shift = from < top ? std::min(top - from, (bottom - top) / 3)
                                 : to > bottom ? -std::min(to - bottom, (bottom - top) / 3) : 0;
            if (shift == 0) break;
            const Point grip = list.localToGlobal({list.width() / 2, list.height() / 2});
            driver().drag(grip, {{grip.x, grip.y + shift / 2}, {grip.x, grip.y + shift}, {grip.x, grip.y + shift}});
            driver().frames(5);
        }
        return driver().centreOf(*card);
    }

    // Scouting orders, one cell at a time from the seen land towards the cell, until
    // the cell itself is out of the fog: each time the fogged cell nearest to it that
    // has a seen neighbour, and real turns until that one is seen.
    bool uncover(int squad, const std::shared_ptr<Cell>& cell) {
        for (int step = 0; step < 12 && cell->fog(); ++step) {
            const Record next = db().execute(
                "with recursive d(id, k) as (select " + std::to_string(cell->ID) + ", 0 union select n.nID, d.k + 1 "
                "from d join selectNearestCell n on n.CenterID = d.id where d.k < 12) "
                "select c.Col, c.Row from Cells c join d on d.id = c.ID where c.Fog = 1 and c.Decor = 0 and exists "
                "(select 1 from selectNearestCell n join Cells o on o.ID = n.nID where n.CenterID = c.ID and "
                "o.Fog = 0) group by c.ID order by min(d.k), c.ID limit 1").first();
            EXPECT_FALSE(next.empty()) << "a fogged cell next to the seen land";
            if (next.empty()) return false;
            auto target = cellAt(int(next["Col"].asInt()), int(next["Row"].asInt()));
            // The squad's last scouting goes on after the fog lifted; the next order waits for it.
            const std::string idle = "select InWay is null and Goal is null from City_UnitSquads where ID = " +
                                     std::to_string(squad);
            EXPECT_TRUE(turnsUntil([&] { return dbInt(idle) != 0; }, 40)) << "the squad's order ran out";
            if (!target || !scout(squad, target->col, target->row)) return false;
            EXPECT_TRUE(turnsUntil([&] { return !target->fog(); }, 20))
                << "scouting lifted the fog of (" << target->col << "," << target->row << ")";
            if (target->fog()) return false;
        }
        return !cell->fog();
    }

    // A settlement conquered: its cell uncovered, the attack on the cell's own
    // settlement from its report window, the march to the fight card, the battle
    // fought to its results; whether it was won.
    bool conquer(int squad, const std::shared_ptr<Cell>& cell) {
        if (!uncover(squad, cell) || !attackFromReport(squad, cell, "OwnObject")) return false;
        EXPECT_TRUE(turnsUntil([&] { return hasFightCard(); }, 20)) << "the squad arrived and its fight card shows";
        if (!hasFightCard()) return false;
        const std::string result = fightFirstCard();
        EXPECT_EQ(result, lang("Titles", "Title62")) << "the battle for (" << cell->col << "," << cell->row << ")";
        EXPECT_EQ(cell->MapObjectID, 0) << "the settlement left the cell";
        EXPECT_EQ(dbInt("select coalesce(MapObjectID, 0) from Cells where ID = " + std::to_string(cell->ID)), 0);
        return result == lang("Titles", "Title62");
    }

    // A story window still open (days 10 and 150) is read and closed, as a player does.
    // Windows that came in one turn follow one another.
    bool closeStory() {
        for (int i = 0; i < 4 && driver().find("stage.MapMessagesInfo"); ++i)
            if (!play("click stage.MapMessagesInfo.window.CloseButton\nframes 30\n", "close the story")) return false;
        return play("expect-not MapMessagesInfo\n", "close the story");
    }

    // Called just before the next-turn button is pressed and once the turn is over
    // (a player that keeps books looks then).
    virtual void beforeTurn() {}
    virtual void afterTurn() {}

    // The next-turn button pressed n times, each turn played out to the end.
    bool nextTurns(int n) {
        for (int i = 0; i < n; ++i) {
            if (!closeStory()) return false;
            const int before = day();
            beforeTurn();
            if (!play("click nextTurnButton\nframes 60\n", "next turn")) return false;
            for (int f = 0; f < 600 && day() == before && !driver().find("stage.GameStatus"); ++f) driver().frames(1);
            afterTurn();
            // A turn that ended the game gives no new day.
            if (driver().find("stage.GameStatus")) return false;
            EXPECT_EQ(day(), before + 1) << "the day moved on";
            driver().frames(30);
        }
        return true;
    }

    // With VAELGRIM_SHOTS=DIR set, a PNG of the screen as DIR/<language>-<name>.png
    // (the README's pictures come from here).
    void shot(const std::string& name) {
        const char* dir = std::getenv("VAELGRIM_SHOTS");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        const std::string file = (std::filesystem::path(dir) / (mainRoot::settingsData.Language + "-" + name + ".png")).string();
        EXPECT_TRUE(driver().screenshot(file)) << file;
    }

    // Main menu -> new game of that size and difficulty -> the map screen.
    bool newGame(int mapSize, int difficult) {
        if (!play("click newGameButton\nframes 30\nclick MapSize\nframes 10\nclick MapSize" + std::to_string(mapSize) +
                      "\nclick Difficult\nframes 10\nclick Difficult" + std::to_string(difficult) +
                      "\nframes 5\nclick startButton\n",
                  "new game"))
            return false;
        return onMapScreen();
    }

    bool onMapScreen() {
        const bool shown = waitFor("nextTurnButton", 6000) && map() && map()->loaded();
        EXPECT_TRUE(shown) << driver().dump();
        driver().frames(30);
        return shown;
    }

    // The adviser's hints turned off with the first hint's "no hints" button, as a
    // player who knows the game does (the tutorial's arrows would hold every click for
    // the control they point at).
    void noHints() {
        ASSERT_TRUE(waitFor("stage.HelpMessage.dontShowButton", 300)) << driver().dump();
        play("click stage.HelpMessage.dontShowButton\nframes 20\nexpect-not HelpMessage\nexpect-not HelpArrow\n",
             "no hints");
    }

    void dragTo(const DisplayObject& from, const DisplayObject& to) {
        auto a = driver().centreOf(from), b = driver().centreOf(to);
        ASSERT_TRUE(a && b) << from.name() << " -> " << to.name();
        driver().drag(*a, {{(a->x + b->x) / 2, (a->y + b->y) / 2}, *b});
        driver().frames(5);
    }

    // The capital from the heads-up display and its sub-screen under a hub card.
    template <class Screen> std::shared_ptr<Screen> openCapital(int card, const std::string& name) {
        if (!closeStory()) return nullptr;
        if (!play("click stage.mainPanels.Capital\nframes 40\nexpect stage.Capital\nclick Type" + std::to_string(card) +
                      "\nwait 0.5\nexpect " + name + "\n",
                  "capital"))
            return nullptr;
        auto hub = stage().getChildByName<TCapital>("Capital");
        auto screen = hub ? std::dynamic_pointer_cast<Screen>(hub->cData) : nullptr;
        EXPECT_TRUE(screen) << name;
        return screen;
    }
    // Its card again closes the sub-screen, the half-moon the hub.
    bool closeCapital(int card) {
        return play("click stage.Capital.Type" + std::to_string(card) +
                        "\nframes 40\nclick stage.Capital.CloseButton\nframes 40\nexpect-not stage.Capital\n",
                    "close the capital");
    }

    // On the army screen every ready undead without a squad dragged from the card of
    // those into the squad's card; the undead moved.
    std::vector<int> joinSquad(TCapitalUnits& army, int squadId, std::size_t most = 11) {
        std::vector<int> moved;
        while (moved.size() < most) {
            auto pseudo = army.pseudoCard();
            if (!pseudo) break;
            auto at = driver().centreOf(*pseudo);
            if (!at) break;
            driver().click(*at);
            driver().frames(5);
            std::shared_ptr<UndeadCard> unit;
            // The first card that shows (a long list is cut at the screen's edge).
            for (const auto& c : army.units->children())
                if (auto u = std::dynamic_pointer_cast<UndeadCard>(c); u && !unit && driver().centreOf(*u)) unit = u;
            if (!unit) break;
            moved.push_back(unit->data.ID);
            for (const auto& card : army.squadCards())
                if (card->data.ID == squadId) dragTo(*unit, *card);
        }
        return moved;
    }

    // The capital from the heads-up display: on the army screen a new squad, every
    // undead dragged into it, and the spade the capital starts with taken from the
    // storage into the first one's hand. The new squad's id.
    int capitalArmyAndStorage() {
        const std::int64_t spade =
            dbInt("select ID from City_Objects where ObjectID = 110 and CityID = 1 and Equipped = 0 order by ID limit 1");
        EXPECT_GT(spade, 0) << "the starting spade in the storage";
        auto army = openCapital<TCapitalUnits>(1, "CapitalUnits");
        if (!army || !play("click addSquad\nframes 10\n", "new squad")) return 0;
        std::shared_ptr<SquadCard> squad;
        for (const auto& card : army->squadCards())
            if (!card->data.pseudo()) squad = card;
        EXPECT_TRUE(squad && army->pseudoCard()) << "the new squad and the undead without one";
        if (!squad || !army->pseudoCard()) return 0;
        const int squadId = *squad->data.ID;
        const std::vector<int> moved = joinSquad(*army, squadId);
        EXPECT_EQ(dbInt("select count(*) from City_Units where CityID = 1 and UnitSquadID is null"), 0);
        EXPECT_EQ(dbInt("select count(*) from City_Units where UnitSquadID = " + std::to_string(squadId)),
                  std::int64_t(moved.size()));

        // The first undead of the squad gets the spade.
        chooseFirstUndead(*army, squadId);
        auto item = storageButton(*army->storage, spade);
        const EquipmentSlot* slot = army->uEquipment->slot("lHand");
        EXPECT_TRUE(item && slot && army->selectedUnit) << "the spade, a hand and a chosen undead";
        if (item && slot && army->selectedUnit) dragTo(*item, *slot->Sprite);
        EXPECT_EQ(dbInt("select Equipped from City_Objects where ID = " + std::to_string(spade)), 1)
            << "the spade is held";
        closeCapital(1);
        return squadId;
    }

    // The storage's button of an item as a player finds it: the page that lists it
    // chosen with its tab, then the list scrolled with its arrows until the button lies
    // wholly inside the visible pane. Null when the storage does not list it.
    // (not `required`: a storage too long to scroll through gives null without a failure)
    std::shared_ptr<ItemButton> storageButton(TCapitalStorage& screen, std::int64_t item, bool required = true) {
        const auto listed = [&] {
            auto b = screen.buttonOf(item);
            return b && b->parent() == screen.grid().get() ? b : nullptr;
        };
        for (int tp = 0; tp < 2 && !listed(); ++tp)
            if (auto tab = screen.getChildByName<DisplayObject>("ObjectType" + std::to_string(tp)))
                if (auto at = driver().centreOf(*tab)) {
                    driver().click(*at);
                    driver().frames(5);
                }
        auto button = listed();
        EXPECT_TRUE(button || !required) << "the storage lists item " << item;
        if (!button) return nullptr;
        const DisplayObject& pane = *screen.gridPane();
        for (int i = 0; i < 400; ++i) {
            const double top = pane.localToGlobal({0, 0}).y, bottom = pane.localToGlobal({0, pane.height()}).y;
            const double from = button->localToGlobal({0, 0}).y, to = button->localToGlobal({0, button->height()}).y;
            const char* arrow = from < top - 0.5 ? "storageUp" : to > bottom + 0.5 ? "storageDown" : nullptr;
            if (!arrow) return button;
            auto at = screen.getChildByName<DisplayObject>(arrow);
            auto point = at ? driver().centreOf(*at) : std::nullopt;
            if (!point) break;
            driver().click(*point);
            driver().frames(5);
        }
        if (required) ADD_FAILURE() << "item " << item << " could not be scrolled into view";
        return nullptr;
    }

    // On the army screen the squad's card clicked, then its first undead's card.
    void chooseFirstUndead(TCapitalUnits& army, int squadId) {
        for (const auto& card : army.squadCards())
            if (card->data.ID == squadId)
                if (auto at = driver().centreOf(*card)) driver().click(*at);
        driver().frames(5);
        for (const auto& c : army.units->children())
            if (auto u = std::dynamic_pointer_cast<UndeadCard>(c); u && army.selectedUnit != u) {
                if (auto at = driver().centreOf(*u)) driver().click(*at);
                break;
            }
        driver().frames(5);
    }

    // The workshop from the hub: the equipment type's card, the quality's card, the
    // button that slides in; the reveal of the new piece, once it has grown and shrunk
    // to the piece's plate, closed with a click; the page card turned to the pieces in
    // progress, which list it. The piece's id, 0 when none was ordered.
    std::int64_t orderInWorkshop(int type, int quality) {
        const std::int64_t before = dbInt("select coalesce(max(ID), 0) from City_Objects");
        auto workshop = openCapital<TCapitalWorkshop>(4, "CapitalWorkshop");
        if (!workshop) return 0;
        // The type's card dragged into view when the list is longer than its window.
        auto typeCard = workshop->list ? cardInList(*workshop->list, "type" + std::to_string(type)) : std::nullopt;
        EXPECT_TRUE(typeCard) << "the workshop lists type " << type;
        if (!typeCard) {
            workshop.reset();
            closeCapital(4);
            return 0;
        }
        driver().click(*typeCard);
        const bool ordered = play("wait 0.6\nclick quality" +
                                      std::to_string(quality) + "\nwait 0.6\nclick createButton\nframes 20\n"
                                      "expect NewStuff\nwait 2\nclick NewStuff\nframes 30\nexpect-not NewStuff\n",
                                  "order");
        const std::int64_t id =
            dbInt("select coalesce(max(ID), 0) from City_Objects where CityID = 1 and ReadyAfter is not null");
        if (ordered && play("click pageCard\nwait 0.6\n", "in progress")) {
            EXPECT_TRUE(workshop->inProgressPage());
            EXPECT_TRUE(std::any_of(workshop->inProgress.begin(), workshop->inProgress.end(),
                                    [&](const auto& r) { return r.ID == id; }))
                << "the new piece is listed in progress";
        }
        workshop.reset();
        closeCapital(4);
        return ordered && id > before ? id : 0;
    }

    // On the army screen the squad's first undead chosen and the storage's piece dragged
    // onto the doll's slot for its type; whether the piece is held.
    bool equipFromStorage(int squadId, std::int64_t item, int equipmentType) {
        auto army = openCapital<TCapitalUnits>(1, "CapitalUnits");
        if (!army) return false;
        chooseFirstUndead(*army, squadId);
        auto button = storageButton(*army->storage, item);
        const EquipmentSlot* slot = army->uEquipment->slotForType(equipmentType);
        EXPECT_TRUE(button && slot && army->selectedUnit) << "the piece, its slot and a chosen undead";
        if (button && slot && army->selectedUnit) dragTo(*button, *slot->Sprite);
        army.reset();
        closeCapital(1);
        return dbInt("select Equipped from City_Objects where ID = " + std::to_string(item)) == 1;
    }

    // The altar raises an undead from a skeleton of bones and a vitae of the storage:
    // the capital's altar card, create, each bone picked with a click on its row of the
    // available bones, the caption clicked. The new undead's id, 0 when none was raised.
    int altarRaise() {
        const int before = int(dbInt("select max(ID) from City_Units"));
        auto altar = openCapital<TAltarOfDarkness>(2, "AltarOfDarkness");
        EXPECT_TRUE(altar && altar->menuCards.size() == 2u);
        if (!altar || altar->menuCards.size() != 2u) return 0;
        driver().click(*driver().centreOf(*altar->menuCards[1])); // create
        driver().frames(10);
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            for (int i = 0; i < n; ++i)
                for (std::size_t row = 0; row < altar->available.size(); ++row)
                    if (altar->available[row].ObjectID == kind && altar->available[row].count > 0) {
                        auto at = driver().centreOf(*altar->AvailableBonesView->dataController()[row][0]);
                        EXPECT_TRUE(at) << "the row of bone kind " << kind << " shows";
                        if (at) driver().click(*at);
                        driver().frames(2);
                        break;
                    }
        driver().click(*driver().centreOf(*altar->caption));
        driver().wait(1);
        EXPECT_TRUE(altar->done()) << "the raise ran";
        closeCapital(2);
        const int now = int(dbInt("select max(ID) from City_Units"));
        return now > before ? now : 0;
    }

    // Bones picked from the altar's available list, the best quality first (the list
    // offers the qualities up to the altar's level): up to n of each kind given. How
    // many were picked.
    int pickBones(TAltarOfDarkness& altar, std::vector<std::pair<int, int>> wanted) {
        const auto queued = [&] {
            int n = 0;
            for (const auto& q : altar.queue) n += q.count;
            return n;
        };
        const int before = queued();
        for (int q = 4; q >= 1; --q) {
            auto stock = altar.aBones.find(q);
            if (stock == altar.aBones.end() || stock->second.empty()) continue;
            if (altar.selectedFilter != q && !play("click boneFilter" + std::to_string(q) + "\nframes 5\n", "bone quality"))
                break;
            for (auto& [kind, n] : wanted)
                while (n > 0) {
                    // The list is rebuilt after a pick (upgrading drops the kind's row).
                    std::size_t row = 0;
                    while (row < altar.available.size() &&
                           (altar.available[row].ObjectID != kind || altar.available[row].count <= 0))
                        ++row;
                    if (row == altar.available.size()) break;
                    auto at = driver().centreOf(*altar.AvailableBonesView->dataController()[row][0]);
                    if (!at) break;
                    const int had = queued();
                    driver().click(*at);
                    driver().frames(2);
                    if (queued() == had) break;
                    --n;
                }
        }
        return queued() - before;
    }

    // The altar's create card: a skeleton of the best bones the altar takes and a
    // vitae raise a new undead. Its id, 0 when none was raised.
    int altarRaiseBest() {
        const int before = int(dbInt("select max(ID) from City_Units"));
        auto altar = openCapital<TAltarOfDarkness>(2, "AltarOfDarkness");
        if (!altar || altar->menuCards.size() != 2u) return 0;
        driver().click(*driver().centreOf(*altar->menuCards[1])); // create
        driver().frames(10);
        pickBones(*altar, TAltarOfDarkness::skeleton());
        if (altar->actionEnabled()) {
            driver().click(*driver().centreOf(*altar->caption));
            driver().wait(1);
            EXPECT_TRUE(altar->done()) << "the raise ran";
        }
        altar.reset();
        closeCapital(2);
        const int now = int(dbInt("select max(ID) from City_Units"));
        return now > before ? now : 0;
    }

    // The altar's upgrade card: the first undead it lists gets one bone of each of the
    // kinds given (all when none are) the storage holds, the best quality first.
    // Whether an upgrade ran.
    bool altarUpgrade(std::vector<int> kinds = {}) {
        auto altar = openCapital<TAltarOfDarkness>(2, "AltarOfDarkness");
        if (!altar || altar->menuCards.size() != 2u) return false;
        driver().click(*driver().centreOf(*altar->menuCards[0])); // upgrade
        driver().frames(10);
        bool ran = false;
        if (!altar->unitCards.empty() && altar->unitsScroll)
            if (auto at = cardInList(*altar->unitsScroll, "Card0")) {
                driver().click(*at);
                driver().frames(5);
                std::vector<std::pair<int, int>> one;
                for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
                    if (kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
                        one.emplace_back(kind, 1);
                if (pickBones(*altar, one) > 0 && altar->actionEnabled()) {
                    driver().click(*driver().centreOf(*altar->caption));
                    driver().wait(1);
                    ran = altar->done();
                    EXPECT_TRUE(ran) << "the upgrade ran";
                }
            }
        altar.reset();
        closeCapital(2);
        return ran;
    }

    // The buildings screen: each building of `order` whose requirements the stock meets
    // started, one after another in that order (the screen keeps count of what each
    // took). The buildings started.
    std::vector<int> buildInOrder(const std::vector<int>& order) {
        std::vector<int> built;
        auto screen = openCapital<TCapitalBuildings>(3, "CapitalBuildings");
        if (!screen) return built;
        for (int id : order) {
            auto b = std::find_if(screen->buildings.begin(), screen->buildings.end(),
                                  [&](const auto& x) { return x.ID == id; });
            if (b == screen->buildings.end() || !b->card || screen->offer(*b) == TCapitalBuildings::Offer::None)
                continue;
            auto at = driver().centreOf(*b->card);
            if (!at) continue;
            driver().click(*at);
            driver().wait(0.6); // the button slides in
            if (!play("click buildButton\nframes 20\n", "build")) break;
            built.push_back(id);
        }
        screen.reset();
        closeCapital(3);
        return built;
    }

    // Bones of the kind the player has at the altar's quality 1, in the storage and
    // carried by the squad (the squad brings them home).
    int bonesOf(int kind, int squad) {
        return int(dbInt("select count(*) from City_Objects where ObjectID = " + std::to_string(kind) +
                         " and UnitID is null and QualityID = 1 and (CityID = 1 or UnitSquadID = " +
                         std::to_string(squad) + ")"));
    }
    // A whole skeleton and a vitae, in the storage or on the way home.
    bool skeletonGathered(int squad) {
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            if (bonesOf(kind, squad) < n) return false;
        return dbInt("select count(*) from City_Objects where ObjectID = 12 and UnitID is null and (CityID = 1 or "
                     "UnitSquadID = " + std::to_string(squad) + ")") > 0;
    }

    // A guarded mini object on a cell next to the capital that full scouting finds: the
    // weakest (strongest = false) or the strongest by its guards' power.
    struct Target {
        int object = 0, col = 0, row = 0;
    };
    Target guardNextToCapital(bool strongest) {
        const Record r = db().execute("select m.ID, c.Col, c.Row, sum(p.TotalPower) P from selectNearestCell n "
                                      "join Cells c on c.ID = n.nID join Map_MiniObjects m on m.CellID = c.ID "
                                      "join City_UnitSquads s on s.MiniObjectID = m.ID and s.CityID is null "
                                      "join selectEnemyUnitPower p on p.UnitSquadID = s.ID "
                                      "where n.CenterID = 1 and n.nID <> 1 and m.ExplorePercent >= 100 "
                                      "group by m.ID order by P " + std::string(strongest ? "desc" : "asc") +
                                      ", m.ID limit 1")
                             .first();
        EXPECT_FALSE(r.empty()) << "a guarded object next to the capital";
        return {int(r["ID"].asInt()), int(r["Col"].asInt()), int(r["Row"].asInt())};
    }

    bool hasFightCard() {
        for (const auto& slot : news().buttons)
            if (slot.data.Fight) return true;
        return false;
    }

    // Next turns until the condition holds; false when it never did.
    bool turnsUntil(const std::function<bool()>& done, int maxTurns) {
        for (int i = 0; i < maxTurns && !done(); ++i)
            if (!nextTurns(1)) return false;
        return done();
    }

    // The essence stock as the heads-up display holds it (every price is checked against it).
    int essence() {
        const ResourceCardData* card = map()->mainPanels ? map()->mainPanels->resourceCard(7) : nullptr;
        return card ? card->Current : 0;
    }
    int heroPoints() { return map()->hero ? map()->hero->uPoints() : 0; }
    int skillCost(int skill) {
        auto it = map()->hero->skills.find(skill);
        return it != map()->hero->skills.end() && it->second ? it->second->Cost : 0;
    }

    // The guards of the site stand (beaten guards come back after some days).
    bool guarded(const Target& t) {
        return dbInt("select count(*) from City_UnitSquads s where s.MiniObjectID = " + std::to_string(t.object) +
                     " and s.CityID is null and s.RespawnAfter is null and exists (select 1 from City_Units u "
                     "where u.UnitSquadID = s.ID)") > 0;
    }

    // Battles against the given (weak) guards whenever they stand, turns in between,
    // until the condition holds; false when a battle was lost or the day came first.
    bool fightUntil(int squad, const std::vector<Target>& targets, const std::function<bool()>& done, int lastDay) {
        while (!done()) {
            if (day() > lastDay) return false;
            auto ready = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return guarded(t); });
            if (ready == targets.end()) {
                if (!nextTurns(1)) return false;
                continue;
            }
            if (!scoutAndAttack(squad, *ready)) return false;
            const std::string result = fightFirstCard();
            EXPECT_EQ(result, lang("Titles", "Title62")) << "the battle of day " << day();
            if (result != lang("Titles", "Title62")) return false;
        }
        return true;
    }

    // The capital's own-cell window from the cell bubble, its teleport card and the
    // squad chosen: the squad is home at once. Whether it is.
    bool teleportHome(int squad) {
        const auto& capital = map()->userCity->capital;
        if (!clickCell(capital) ||
            !play("click But2\nframes 30\nexpect OwnCellData\nclick Teleport\nframes 20\n", "teleport") ||
            !chooseSquad(squad))
            return false;
        if (driver().find("OwnCellData")) play("click stage.OwnCellData.Window.CloseButton\nframes 30\n", "close the cell");
        return dbInt("select coalesce(CellID, 0) from City_UnitSquads where ID = " + std::to_string(squad)) == capital->ID;
    }

    // The foreign cell's report window from the cell bubble and its annexation card.
    bool annex(const std::shared_ptr<Cell>& cell) {
        if (!clickCell(cell)) return false;
        return play("click But2\nframes 30\nexpect ForeignCellInfo\nclick Annexation\nframes 60\n"
                    "expect-not ForeignCellInfo\n",
                    "annexation");
    }

    // A card of that type in the news column.
    bool hasNews(int type) {
        for (const auto& slot : news().buttons)
            if (slot.data.type == type) return true;
        return false;
    }

    // The squad scouts the target's cell until the guarded object is found, is sent
    // to attack it and marches there until its fight card is in the news.
    bool scoutAndAttack(int squad, const Target& t) {
        const std::string found = "select coalesce(Found, 0) from Map_MiniObjects where ID = " + std::to_string(t.object);
        // A site found before (its guards came back) needs no second scouting.
        if (!dbInt(found)) {
            if (!scout(squad, t.col, t.row)) return false;
            EXPECT_TRUE(turnsUntil([&] { return dbInt(found) != 0; }, 20)) << "scouting found the guarded object";
        }
        // The squad's way there may have met the guards already (a fight card opened
        // on the way): nobody left to attack until they come back.
        const std::string stand = "select count(*) from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID "
                                  "where s.CityID is null and s.MiniObjectID = " + std::to_string(t.object);
        if (dbInt(found) && !dbInt(stand)) return false;
        if (!dbInt(found) || !attack(squad, t.object)) return false;
        EXPECT_EQ(dbInt("select MiniObjectID from City_UnitSquads where ID = " + std::to_string(squad)), t.object);
        EXPECT_TRUE(turnsUntil([&] { return hasFightCard(); }, 20)) << "the squad arrived and its fight card shows";
        return hasFightCard();
    }

    // The hero screen from the heads-up display: a skill learned with two clicks on its card.
    bool learnSkill(int skill) {
        if (!closeStory()) return false;
        if (!play("click stage.mainPanels.Zhulgar\nframes 30\nexpect stage.Zhulgar\n", "hero screen")) return false;
        const std::string card = "stage.Zhulgar.Skill" + std::to_string(skill);
        auto hero = stage().getChildByName<TZhulgar>("Zhulgar");
        auto it = hero ? hero->skillCards.find(skill) : hero->skillCards.end();
        EXPECT_TRUE(hero && it != hero->skillCards.end()) << "the skill's card";
        if (!hero || it == hero->skillCards.end()) return false;
        for (int i = 0; i < 2; ++i) {
            auto at = driver().centreOf(*it->second.card);
            EXPECT_TRUE(at);
            if (!at) return false;
            driver().click(*at);
            driver().frames(10);
        }
        auto close = driver().centreOf(*hero->closeButton);
        if (close) driver().click(*close);
        driver().frames(30);
        EXPECT_FALSE(driver().find("stage.Zhulgar")) << "the hero screen closed";
        return dbInt("select coalesce(Level, 0) from Hero_Skills where ID = " + std::to_string(skill)) > 0;
    }

    // The buildings screen of the capital: the first building whose requirements the
    // stock meets (or that one building, when given) is chosen and its construction
    // started. The building's id, 0 if none.
    int buildWhatTheStockAllows(int only = 0) {
        auto screen = openCapital<TCapitalBuildings>(3, "CapitalBuildings");
        if (!screen) return 0;
        int built = 0;
        for (const auto& b : screen->buildings) {
            if ((only && b.ID != only) || screen->offer(b) == TCapitalBuildings::Offer::None || !b.card) continue;
            auto at = driver().centreOf(*b.card);
            if (!at) continue;
            driver().click(*at);
            driver().wait(0.6); // the button slides in
            if (!play("click buildButton\nframes 20\n", "build")) break;
            built = b.ID;
            break;
        }
        EXPECT_GT(built, 0) << "a building the stock allows";
        if (built) {
            EXPECT_GT(dbInt("select coalesce(DaysLeft, 0) from Buildings where ID = " + std::to_string(built)), 0)
                << "the construction runs";
        }
        closeCapital(3);
        return built;
    }

    // The infirmary from the hub: a wounded undead of a squad at home chosen on its
    // card, the bones it lost picked from the storage's rows of each quality, the
    // caption clicked; one undead per opening, again until no listed undead can be
    // given a bone. How many healings ran.
    int healAtInfirmary() {
        int healed = 0;
        for (bool ran = true; ran && healed < 40;) {
            ran = false;
            auto infirmary = openCapital<TAltarOfDarkness>(5, "AltarOfDarkness");
            if (!infirmary) return healed;
            for (std::size_t unit = 0; unit < infirmary->unitCards.size() && !ran; ++unit) {
                auto card = driver().centreOf(*infirmary->unitCards[unit]);
                if (!card) continue;
                driver().click(*card);
                driver().frames(5);
                for (int q = 1; q <= 4 && infirmary->AvailableBonesQty > 0; ++q) {
                    if (q > 1 && !play("click boneFilter" + std::to_string(q) + "\nframes 5\n", "bone quality")) break;
                    for (std::size_t row = 0; row < infirmary->available.size(); ++row)
                        for (int left = infirmary->AvailableBonesQty; left > 0; --left) {
                            const int before = infirmary->AvailableBonesQty;
                            auto at = driver().centreOf(*infirmary->AvailableBonesView->dataController()[row][0]);
                            if (!at) break;
                            driver().click(*at);
                            driver().frames(2);
                            if (infirmary->AvailableBonesQty == before) break;
                        }
                }
                if (!infirmary->actionEnabled()) continue;
                driver().click(*driver().centreOf(*infirmary->caption));
                driver().wait(1);
                EXPECT_TRUE(infirmary->done()) << "the healing ran";
                ran = infirmary->done();
            }
            infirmary.reset();
            if (!closeCapital(5)) return healed;
            if (ran) ++healed;
        }
        return healed;
    }

    // The workshop as far as a player without its building gets: the hub's workshop
    // card is grey and a click on it opens nothing; on the buildings screen the
    // workshop's card lists the artifact it needs, unmet, and offers no build button.
    // The artifact comes with the loot of guards of quality 2 or more, after the
    // artifacts of the buildings before it.
    bool workshopNeedsItsArtifact() {
        if (!play("click stage.mainPanels.Capital\nframes 40\nexpect stage.Capital\nclick Type4\nwait 0.5\n"
                  "expect-not CapitalWorkshop\n",
                  "workshop card"))
            return false;
        auto hub = stage().getChildByName<TCapital>("Capital");
        auto card = hub ? hub->getChildByName<Card>("Type4") : nullptr;
        EXPECT_TRUE(card && card->grayed()) << "the workshop's card is grey";
        if (!play("click Type3\nwait 0.5\nexpect CapitalBuildings\n", "buildings")) return false;
        auto screen = std::dynamic_pointer_cast<TCapitalBuildings>(hub->cData);
        const auto it = screen ? std::find_if(screen->buildings.begin(), screen->buildings.end(),
                                              [](const auto& b) { return b.ID == 5; }) // the workshop
                               : std::vector<TCapitalBuildings::Building>::iterator{};
        EXPECT_TRUE(screen && it != screen->buildings.end() && it->card) << "the workshop is listed";
        if (!screen || it == screen->buildings.end() || !it->card) return false;
        driver().click(*driver().centreOf(*it->card));
        driver().wait(0.6);
        std::vector<std::string> unmet;
        for (const auto& r : it->Requirements)
            if (r.Quantity > screen->atHand(r)) unmet.push_back(lang("Objects", "ID" + std::to_string(r.ObjectID), "Title"));
        std::vector<std::string> listed;
        for (const auto& row : screen->requirements->dataController()) listed.push_back(row[0]->value().asString());
        EXPECT_FALSE(unmet.empty()) << "something the workshop needs is missing";
        for (const auto& name : unmet)
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is listed";
        EXPECT_FALSE(driver().find("buildButton")) << "no build button";
        closeCapital(3);
        return !unmet.empty() && !driver().find("stage.Capital");
    }

    // Stand-in for a long game: stats of the player's undead multiplied, so that one
    // squad beats settlements' guards and the demon (an army that strong takes far
    // more of a game than a test plays).
    void scaleUndead(int factor) {
        db().execute("update Ref_StatsGroupList set Quantity = Quantity * " + std::to_string(factor) +
                     " where StatsGroupID in (select o.StatsGroupID from City_Objects o join Undead_Composition c on "
                     "c.CityObjectID = o.ID join City_Units u on u.ID = c.CityUnitID where u.CityID = 1)");
    }

    MapMessages& news() {
        return *std::dynamic_pointer_cast<MainPanel>(map()->mainPanels)->mapMassagesColumn;
    }

    // The first fight card of the news column clicked, the battle fought to its
    // results and closed; the results' title.
    std::string fightFirstCard() {
        driver().wait(1.2); // the card slides in
        std::shared_ptr<DisplayObject> card;
        for (const auto& slot : news().buttons)
            if (slot.data.Fight) card = slot.button;
        EXPECT_TRUE(card) << "a fight card";
        if (!card) return {};
        auto at = driver().centreOf(*card);
        EXPECT_TRUE(at);
        if (!at) return {};
        driver().click(*at);
        // With nothing left to fight there the battle's info window says so instead
        // (the callers see no results' title).
        if (!waitFor("b_Battle", 1200)) {
            closeStory();
            return {};
        }
        driver().wait(2.5);
        placeByHand();
        shot("battle");
        return fightToResults();
    }

    // The undead the field asks to place by hand: each skull dragged from the strip onto
    // a free cell of the undead's corner, then the fight started with the pause button.
    void placeByHand() {
        auto battle = stage().getChildByName<b_Battle>("b_Battle");
        if (!battle || battle->forSelection.empty() || !battle->fieldView) return;
        const b_Field& field = battle->simulation()._grid;
        for (std::size_t i = 0; i < battle->forSelection.size(); ++i) {
            const auto& skull = battle->forSelection[i];
            for (int attempt = 0; attempt < 36 && !battle->skullCell(*skull); ++attempt) {
                const int n = int(i) + attempt;
                const Point to = battle->fieldView->localToGlobal(
                    {(field.numCols - 6 + n % 6 + 0.5) * field.cellSize, (n / 6 % 7 + 0.5) * field.cellSize});
                auto from = driver().centreOf(*skull);
                if (!from) break;
                driver().drag(*from, {{(from->x + to.x) / 2, (from->y + to.y) / 2}, to, to});
                driver().frames(8);
            }
            EXPECT_TRUE(battle->skullCell(*skull)) << "skull " << i << " is placed";
        }
        if (battle->pauseButton && battle->pauseButton->visible())
            if (auto at = driver().centreOf(*battle->pauseButton)) driver().click(*at);
        driver().frames(5);
    }

    // Frames until the battle's results show; their title, the battle closed.
    std::string fightToResults() {
        for (int i = 0; i < 12000 && !driver().find("stage.b_Battle.closeButton") && !driver().find("status"); ++i)
            driver().frames(1);
        driver().frames(10);
        auto status = driver().find("status");
        EXPECT_TRUE(status) << "the results\n" << driver().dump();
        const std::string title = status ? driver().textOf(*status).value_or("") : "";
        play("click closeButton\nframes 30\nexpect-not b_Battle\n", "close the results");
        return title;
    }

    // The final battle, once it opens, fought to its results; the end-of-game screen.
    std::shared_ptr<TGameStatus> fightFinalBattle() {
        EXPECT_TRUE(waitFor("b_Battle", 1200)) << "the final battle opens" << joined(logLines);
        if (!driver().find("b_Battle")) return nullptr;
        // With the hand-placement skill the demon waits, too, until the skulls are placed.
        driver().wait(2.5);
        placeByHand();
        fightToResults();
        EXPECT_TRUE(waitFor("GameStatus", 300)) << driver().dump();
        return stage().getChildByName<TGameStatus>("GameStatus");
    }

    // The caption of the story window on the stage, empty without one.
    std::string storyTitle() {
        auto window = stage().getChildByName<TMapMessagesInfo>("MapMessagesInfo");
        return window && window->caption() ? window->caption()->text() : "";
    }

    // Stand-in for a long game: the essence stock raised to `amount` (kept when it is
    // higher). Essence comes only from won battles and a little each day, and the grail's
    // chain costs thousands; the row is written and the heads-up display reloads its
    // cards from it, as the game does after a change of the stock.
    void raiseEssence(int amount) {
        if (essence() >= amount) return;
        db().execute("update City_Resources set Quantity = " + std::to_string(amount) + " where ObjectID = 7");
        if (auto panel = std::dynamic_pointer_cast<MainPanel>(map()->mainPanels)) panel->updateResources();
        EXPECT_EQ(essence(), amount);
    }

    // The grail map screen from the hub's eighth card: every fragment held, its create
    // button, the fragments' animation to the grail's ring. Whether the map was made.
    bool makeGrailMap() {
        auto screen = openCapital<TGraal>(7, "Graal");
        if (!screen) return false;
        EXPECT_EQ(screen->found, TGraal::kFragments) << "every fragment is in the storage";
        const bool made = play("click createButton\nwait 6\n", "make the grail map");
        EXPECT_TRUE(screen->centerHex) << "the ring's hexagons and the grail's own in the middle";
        shot("grail-map");
        screen.reset();
        closeCapital(7);
        return made && map()->hero->hasGrailMap &&
               dbInt("select count(*) from City_Objects where ObjectID = " + std::to_string(TGraal::kGrailMap)) == 1;
    }

    // The grail search from the cell bubble of a cell: its rings over the map and the
    // grail's corner, closed with a click.
    bool searchGrail(const std::shared_ptr<Cell>& cell) {
        if (!clickCell(cell) || !play("click But4\nframes 20\nexpect FindingGrail\n", "grail search")) return false;
        auto view = stage().getChildByName<TFindingGrail>("FindingGrail");
        EXPECT_TRUE(view && view->corner) << "the grail's corner shows";
        shot("grail-search");
        return play("click stage.FindingGrail\nframes 20\nexpect-not FindingGrail\n", "close the search");
    }

    // The in-game menu's Save with a typed name.
    bool saveAs(const std::string& name) {
        if (!play("click menuButton\nframes 10\nclick Save\nframes 10\nexpect MenuSaveLoad\n", "open save")) return false;
        auto window = stage().getChildByName<SaveLoad>("MenuSaveLoad");
        window->Filename->setText("");
        stage().setFocus(window->Filename);
        driver().type(name);
        return play("click stage.MenuSaveLoad.loadGameButton\nframes 30\nexpect-not MenuSaveLoad\n", "save");
    }

    // The in-game menu's way home to the main menu.
    bool quitToMenu() {
        return play("click menuButton\nframes 10\nclick Home\nframes 30\nexpect newGameButton\n", "home");
    }

    // The main menu's Load of a listed file, up to the map screen.
    bool loadFromMenu(const std::string& file) {
        if (!play("click loadGameButton\nframes 30\nexpect SaveLoad\n", "open load")) return false;
        auto window = stage().getChildByName<SaveLoad>("SaveLoad");
        int row = -1;
        for (int i = 0; i < int(window->SavesView->rowCount()); ++i)
            if (window->fileNameOf(i) == file) row = i;
        EXPECT_GE(row, 0) << file << " is listed";
        if (row < 0) return false;
        auto at = driver().centreOf(*window->SavesView->dataController()[row][0]);
        if (!at) return false;
        driver().click(*at);
        if (!play("click stage.SaveLoad.loadGameButton\n", "load")) return false;
        return onMapScreen();
    }

    // The left column of the heads-up display: attack warnings and quest cards.
    MapMessages& leftColumn() {
        return *std::dynamic_pointer_cast<MainPanel>(map()->mainPanels)->attacksColumn;
    }

    // The next-turn button pressed once (a story window still open read and closed
    // first) and the turn played out: null when the day moved on, the end-of-game
    // screen when the turn lost the game (such a turn gives no new day).
    std::shared_ptr<TGameStatus> turnOrGameEnd() {
        if (!closeStory()) return nullptr;
        const int before = day();
        if (!play("click nextTurnButton\nframes 20\n", "next turn")) return nullptr;
        for (int f = 0; f < 600 && day() == before && !driver().find("stage.GameStatus"); ++f) driver().frames(1);
        if (auto status = stage().getChildByName<TGameStatus>("GameStatus")) return status;
        EXPECT_EQ(day(), before + 1) << "the day moved on";
        driver().frames(10);
        return nullptr;
    }
};

} // namespace vaelgrim::e2e
