#pragma once

#include "GameRun.h"

#include "capital/ItemButton.h"
#include "capital/SquadCard.h"
#include "capital/StorageItem.h"
#include "capital/TAltarOfDarkness.h"
#include "capital/TCapital.h"
#include "capital/TCapitalStorage.h"
#include "capital/TCapitalUnits.h"
#include "capital/TCapitalUnitsEquipment.h"
#include "capital/UndeadCard.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "lifecycle/SaveFiles.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TGameStatus.h"
#include "mapscreen/MainPanel.h"
#include "mapscreen/MapMessages.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/TextField.h"
#include "world/IMainPanel.h"

namespace vaelgrim::e2e {

// The steps of a whole game as a player takes them, on top of GameRun. A step the
// screens cannot take yet goes through the world model, as those screens would.
class PlayThrough : public GameRun {
protected:
    SQLConnection& db() { return mainRoot::DBConnection; }
    std::int64_t dbInt(const std::string& sql) { return db().scalar(sql).asInt(); }
    int day() { return int(dbInt("select Value from SysData where ID = 2")); }

    // Scouting and digging orders as the squad chooser gives them: a squad of one
    // undead sent to scout the nearest fogged cell, another to dig on the nearest own
    // cell with something to dig. The squads' ids.
    std::pair<int, int> scoutAndDig() {
        TActions actions(map().get());
        const auto units = db().execute("select ID from City_Units where CityID = 1 and UnitSquadID is null order by ID").rows();
        EXPECT_GE(units.size(), 2u);
        if (units.size() < 2) return {0, 0};
        const int scout = int(actions.squad_Add(std::nullopt, 1, 1)), digger = int(actions.squad_Add(std::nullopt, 1, 1));
        actions.unit_replaceToSquad(int(units[0]["ID"].asInt()), scout);
        actions.unit_replaceToSquad(int(units[1]["ID"].asInt()), digger);
        const int fogged = int(dbInt("select c.ID from Cells c, Cells k where k.ID = 1 and c.Fog = 1 and c.Decor = 0 "
                                     "and c.Exploration is not null order by (c.Col - k.Col) * (c.Col - k.Col) + "
                                     "(c.Row - k.Row) * (c.Row - k.Row), c.ID limit 1"));
        const int own = int(dbInt("select ID from Cells where SurfaceMainID = 4 and ID <> 1 order by ID limit 1"));
        EXPECT_GT(fogged, 0);
        actions.squad_MoveToCell(scout, fogged, 1, 0);
        if (own > 0) actions.squad_MoveToCell(digger, own, 1, 5);
        else actions.squad_MoveToCell(digger, fogged, 1, 0);
        return {scout, digger};
    }

    // The next-turn button pressed n times, each turn played out to the end.
    bool nextTurns(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = day();
            if (!play("click nextTurnButton\nframes 60\n", "next turn")) return false;
            for (int f = 0; f < 600 && day() == before; ++f) driver().frames(1);
            EXPECT_EQ(day(), before + 1) << "the day moved on";
            driver().frames(30);
        }
        return true;
    }

    // Every squad of the player home again and merged into one, as the army screen would.
    int gatherSquads() {
        TActions actions(map().get());
        const auto squads = db().execute("select ID from City_UnitSquads where CityID = 1 and Title is not null order by ID").rows();
        for (const Record& s : squads) actions.squad_Teleport(int(s["ID"].asInt()), 1);
        for (const Record& u : db().execute("select ID from City_Units where CityID = 1").rows())
            actions.unit_replaceToSquad(int(u["ID"].asInt()), 0);
        for (const Record& s : squads) actions.squad_Remove(int(s["ID"].asInt()));
        return int(dbInt("select count(*) from City_Units where CityID = 1 and UnitSquadID is null"));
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

    // The capital from the heads-up display: on the army screen a new squad, every
    // undead dragged into it, and a pair of pants from the storage put on the first.
    // The pants are what the workshop would have made. The new squad's id.
    int capitalArmyAndStorage() {
        const std::int64_t pants = TActions(map().get()).object_Add(21, std::nullopt, 1, 1, std::nullopt, true);
        EXPECT_GT(pants, 0);
        if (!play("click stage.mainPanels.Capital\nframes 40\nexpect stage.Capital\nclick Type1\nwait 0.5\n"
                  "expect CapitalUnits\nclick addSquad\nframes 10\n",
                  "capital"))
            return 0;
        auto hub = stage().getChildByName<TCapital>("Capital");
        auto army = std::dynamic_pointer_cast<TCapitalUnits>(hub->cData);
        EXPECT_TRUE(army);
        if (!army) return 0;
        std::shared_ptr<SquadCard> squad;
        for (const auto& card : army->squadCards())
            if (!card->data.pseudo()) squad = card;
        EXPECT_TRUE(squad && army->pseudoCard()) << "the new squad and the undead without one";
        if (!squad || !army->pseudoCard()) return 0;
        const int squadId = *squad->data.ID;
        std::vector<int> moved;
        while (auto pseudo = army->pseudoCard()) {
            auto at = driver().centreOf(*pseudo);
            if (!at) break;
            driver().click(*at);
            driver().frames(5);
            std::shared_ptr<UndeadCard> unit;
            for (const auto& c : army->units->children())
                if (auto u = std::dynamic_pointer_cast<UndeadCard>(c)) unit = u;
            if (!unit || moved.size() > 10) break;
            moved.push_back(unit->data.ID);
            for (const auto& card : army->squadCards())
                if (card->data.ID == squadId) dragTo(*unit, *card);
        }
        EXPECT_EQ(dbInt("select count(*) from City_Units where CityID = 1 and UnitSquadID is null"), 0);
        EXPECT_EQ(dbInt("select count(*) from City_Units where UnitSquadID = " + std::to_string(squadId)),
                  std::int64_t(moved.size()));

        // The first undead of the squad gets the pants.
        for (const auto& card : army->squadCards())
            if (card->data.ID == squadId)
                if (auto at = driver().centreOf(*card)) driver().click(*at);
        driver().frames(5);
        for (const auto& c : army->units->children())
            if (auto u = std::dynamic_pointer_cast<UndeadCard>(c); u && army->selectedUnit != u) {
                if (auto at = driver().centreOf(*u)) driver().click(*at);
                break;
            }
        driver().frames(5);
        auto item = army->storage->buttonOf(pants);
        const EquipmentSlot* slot = army->uEquipment->slot("Pants");
        EXPECT_TRUE(item && slot && army->selectedUnit) << "the pants, their slot and a chosen undead";
        if (item && slot && army->selectedUnit) dragTo(*item, *slot->Sprite);
        EXPECT_EQ(dbInt("select Equipped from City_Objects where ID = " + std::to_string(pants)), 1)
            << "the pants are worn";
        // The army card again closes the army screen, the half-moon the hub.
        play("click stage.Capital.Type1\nframes 40\nclick stage.Capital.CloseButton\nframes 40\n"
             "expect-not stage.Capital\nexpect nextTurnButton\n",
             "close the capital");
        return squadId;
    }

    // The altar raises an undead from a skeleton of bones in the storage (what digging
    // brings home) and a vitae: the capital's altar card, create, the bones picked, the
    // caption clicked. The new undead's id, 0 when none was raised.
    int altarRaise() {
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            for (int i = 0; i < n; ++i)
                db().execute("insert into City_Objects (ObjectID, CityID, QualityID) values (" + std::to_string(kind) +
                             ", 1, 1)");
        db().execute("insert into City_Objects (ObjectID, CityID, QualityID) values (12, 1, 2)");
        const int before = int(dbInt("select max(ID) from City_Units"));
        if (!play("click stage.mainPanels.Capital\nframes 40\nclick Type2\nwait 0.5\nexpect AltarOfDarkness\n", "altar"))
            return 0;
        auto hub = stage().getChildByName<TCapital>("Capital");
        auto altar = std::dynamic_pointer_cast<TAltarOfDarkness>(hub->cData);
        EXPECT_TRUE(altar && altar->menuCards.size() == 2u);
        if (!altar || altar->menuCards.size() != 2u) return 0;
        driver().click(*driver().centreOf(*altar->menuCards[1])); // create
        driver().frames(10);
        for (const auto& [kind, n] : TAltarOfDarkness::skeleton())
            for (int i = 0; i < n; ++i)
                for (std::size_t row = 0; row < altar->available.size(); ++row)
                    if (altar->available[row].ObjectID == kind) {
                        altar->pick(int(row));
                        break;
                    }
        driver().click(*driver().centreOf(*altar->caption));
        driver().wait(1);
        EXPECT_TRUE(altar->done()) << "the raise ran";
        play("click stage.Capital.Type2\nframes 40\nclick stage.Capital.CloseButton\nframes 40\n"
             "expect-not stage.Capital\n",
             "close the altar");
        const int now = int(dbInt("select max(ID) from City_Units"));
        return now > before ? now : 0;
    }

    // Every undead of the capital in one squad (a new one unless given) standing on the cell of the weakest
    // guarded mini object, arrived to attack it: what a squad chooser and a few turns
    // would leave. The squad's id.
    int sendUndeadToFight(int squad = 0) {
        TActions actions(map().get());
        if (!squad) squad = int(actions.squad_Add(std::nullopt, 1, 1));
        EXPECT_GT(squad, 0);
        for (const Record& r : db().execute("select ID from City_Units where CityID = 1 and UnitSquadID is null").rows())
            actions.unit_replaceToSquad(int(r["ID"].asInt()), squad);
        const Record target = db().execute("select mo.ID, mo.CellID from Map_MiniObjects mo "
                                           "join City_UnitSquads s on s.MiniObjectID = mo.ID and s.CityID is null "
                                           "join City_Units u on u.UnitSquadID = s.ID "
                                           "group by mo.ID order by count(u.ID), mo.ID limit 1")
                                  .first();
        EXPECT_FALSE(target.empty()) << "a guarded mini object";
        const int object = int(target["ID"].asInt()), cell = int(target["CellID"].asInt());
        db().execute("update Map_MiniObjects set Found = 1, ExplorePercent = 100 where ID = " + std::to_string(object));
        db().execute("update City_UnitSquads set CellID = " + std::to_string(cell) + ", MiniObjectID = " +
                     std::to_string(object) + ", Goal = 1, InWay = null where ID = " + std::to_string(squad));
        return squad;
    }

    // Stats of the player's undead multiplied (a sure win) or set to 1 (a sure loss).
    void scaleUndead(int factor) {
        db().execute("update Ref_StatsGroupList set Quantity = " +
                     (factor ? "Quantity * " + std::to_string(factor) : std::string("1")) +
                     " where StatsGroupID in (select o.StatsGroupID from City_Objects o join Undead_Composition c on "
                     "c.CityObjectID = o.ID join City_Units u on u.ID = c.CityUnitID where u.CityID = 1)");
    }

    MapMessages& news() {
        return *std::dynamic_pointer_cast<MainPanel>(map()->mainPanels)->mapMassagesColumn;
    }

    // The first fight card of the news column clicked, the battle fought to its
    // results and closed; the results' title.
    std::string fightFirstCard() {
        map()->loadFights();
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
        EXPECT_TRUE(driver().find("b_Battle")) << "the battle opens";
        driver().wait(2.5);
        shot("battle");
        return fightToResults();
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

    // The final battle opened as the last main quest opens it, fought to its results;
    // the end-of-game screen that follows.
    std::shared_ptr<TGameStatus> finalBattle() {
        map()->prepareForFinalBattle();
        driver().frames(5);
        EXPECT_TRUE(driver().find("b_Battle")) << "the final battle opens" << joined(logLines);
        if (!driver().find("b_Battle")) return nullptr;
        fightToResults();
        EXPECT_TRUE(waitFor("GameStatus", 300)) << driver().dump();
        return stage().getChildByName<TGameStatus>("GameStatus");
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
};

} // namespace vaelgrim::e2e
