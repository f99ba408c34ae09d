// The message cards of a loaded game, the story windows of the main quests and the
// final battle.
#include "world/Map.h"

#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"
#include "world/records/BattleRecord.h"
#include "world/sql/BulkInsert.h"
#include "world/rules/Calculations.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/interfaces/ITurnEngine.h"
#include "world/sql/IdPredictor.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/TActions.h"

#include <string>

namespace vaelgrim {

namespace {

SQLConnection& db() {
    return mainRoot::DBConnection;
}

std::shared_ptr<BitmapData> icon(std::string_view key) {
    return mainRoot::Textures["Icons"].picture(key);
}

} // namespace

// Appends one news card for each squad the query finds, in squad ID order. Without a news column
// it returns before touching the database, so those fights get no card.
void Map::loadFights() {
    IMapMessages* news = mainPanels ? mainPanels->mapMassages() : nullptr;
    if (!news) return;
    const SQLResult found =
        db().execute("select * from City_UnitSquads where InWay is null and Goal = 1 order by ID");
    for (const Record& row : found.rows()) {
        MapMessageRecord card;
        card.icon = icon("Fight");
        card.title = lang("Titles", "Title41");
        card.important = true;
        card.description = lang("Messages", "Message11");
        card.type = 10;
        card.Fight = std::make_shared<BattleRecord>(BattleRecord::fromRow(row, "ID", "CellID"));
        // A City_UnitSquads row keeps the squad's id under ID. Adding it as UnitSquadID gives the
        // stored row the same key that a selectUndeadSquadInfo row has.
        card.Fight->row.set("UnitSquadID", row["ID"]);
        news->addMessage(std::move(card));
    }
}

// The join adds the Col and Row of the cell to every attack, and an attack whose CellID has no row
// in Cells gets no card.
void Map::loadEnemyAttacks() {
    IMapMessages* left = mainPanels ? mainPanels->attacks() : nullptr;
    if (!left) return;
    const SQLResult found =
        db().execute("select a.*, c.Col, c.Row from Map_EnemyAttack a join Cells c on c.ID = a.CellID "
                     "order by a.ID");
    for (const Record& row : found.rows()) {
        MapMessageRecord card;
        card.icon = icon("Adviser");
        card.title = lang("Titles", "Title80");
        card.MapEnemyAttackID = row["ID"].asInt32();
        card.type = 3; // no description until the first click
        card.aData = row;
        left->addMessage(std::move(card));
    }
}

// Quests that expire first come first, and the ID settles ties. The inner join skips a quest
// without a cell, while the left join keeps one without a mini object.
void Map::loadQuests() {
    // MapObjectID: the kind of the quest's mini object, none when it names none.
    const SQLResult found =
        db().execute("select q.ID, q.CellID, q.QuestID, q.EqTypeID, mo.MapObjectID, q.Expired, "
                     "c.Col, c.Row from City_Quests q join Cells c on c.ID = q.CellID "
                     "left join Map_MiniObjects mo on mo.ID = q.MapObjectID "
                     "order by q.Expired, q.ID");
    for (const Record& row : found.rows())
        addQuestOnMap(row);
}

// Expects a row with the columns that loadQuests selects. Its MapObjectID must be the kind of
// object, not the id of a mini object, because it becomes a text key: kind 7 is looked up as
// "ID7".
void Map::addQuestOnMap(const Record& data) {
    IMapMessages* left = mainPanels ? mainPanels->attacks() : nullptr;
    if (!left) return;
    const std::string quest = "ID" + data["QuestID"].asString();
    MapMessageRecord card;
    card.title = lang("Quests", quest, "Title");
    // A null kind or equipment type turns into an empty string here, so no text is looked up for
    // an id that isn't there.
    const std::string mapObject = data["MapObjectID"].isNull()
                                      ? ""
                                      : lang("MapObjects", "ID" + data["MapObjectID"].asString(), "Title");
    const std::string eqName =
        data["EqTypeID"].isNull() ? "" : lang("EquipmentType", "ID" + data["EqTypeID"].asString());
    const std::string col = data["Col"].asString(), row = data["Row"].asString();
    card.description =
        LanguageTexts::fill(lang("Quests", quest, "Description"),
                            {{"%Col", col}, {"%Row", row}, {"%MapObject", mapObject}, {"%EqName", eqName}}) +
        "%n" + LanguageTexts::fill(lang("Messages", "Message35"), {{"%Day", data["Expired"].asString()}});
    card.icon = icon("Quest");
    card.type = 4;
    card.quest = true;
    card.aData = data;
    left->addMessage(std::move(card));
}

// Builds the window from the texts under "ID" plus the number. Quests 1 and 2 take the first
// leader picture if there is one, the others the Daemon icon. Quest 10 goes on to the final battle
// even if no window could be made: the first frame then finds none open and prepares the battle.
void Map::openMainQuest(int ID) {
    const std::string key = "ID" + std::to_string(ID);
    InfoWindowRecord record;
    record.title = lang("Quests", key, "Title");
    record.description = lang("Quests", key, "Description");
    if (ID == 1 || ID == 2) {
        const auto& leaders = mainRoot::Textures["Leaders"].pictures();
        if (!leaders.empty()) record.icon = leaders.begin()->second;
    } else {
        record.icon = icon("Daemon");
    }
    Stage* stage = mainRoot::_stage;
    if (stage && MapScreens::infoWindow)
        if (auto window = MapScreens::infoWindow(record)) stage->addChild(window);
    if (ID != 10) return;
    // The final battle waits until the player has closed every info window.
    finalBattleWait_ = addEventListener(Event::ENTER_FRAME, [this](Event&) {
        Stage* s = mainRoot::_stage;
        if (s && s->getChildByName("MapMessagesInfo")) return;
        // The wait ends before the battle is prepared, otherwise the next frame would prepare it a
        // second time.
        finalBattleWait_.cancel();
        prepareForFinalBattle();
    });
}

// Stores the demon's side, then picks the player's squad with the most Power and hands both to the
// battle code. A failed statement in the first half returns without a commit and without a battle.
// Having no squad to pick loses the game.
void Map::prepareForFinalBattle() {
    // Cell 1 takes the place of the capital when the user has no city or the city has no capital.
    const int capitalCell = userCity && userCity->capital ? userCity->capital->ID : 1;
    // The demon's squad, unit and stats go in together, before the player's squads are
    // looked at: a lost game keeps them.
    {
        SQLTransaction tx(db());
        if (!tx.ok()) return;
        if (!db().execute("insert into City_UnitSquads (CellID, CityID) values (" +
                          std::to_string(capitalCell) + ", -2)")
                 .ok)
            return;
        // The unit's row refers to both the squad and the stats group, so those two are inserted
        // first and their ids read back.
        const auto squad = IdPredictor::readBack(db(), "City_UnitSquads");
        if (!squad || !db().execute("insert into Ref_StatsGroup (Nope) values (null)").ok) return;
        const auto group = IdPredictor::readBack(db(), "Ref_StatsGroup");
        if (!group ||
            !db().execute("insert into City_Units (UnitID, CityID, UnitSquadID, StatsGroupID, QualityID) "
                          "values (21, -2, " +
                          std::to_string(*squad) + ", " + std::to_string(*group) + ", 4)")
                 .ok)
            return;
        const int day = mainPanels ? mainPanels->Day : 0;
        const double difficult = calc ? calc->difficulty() : Calculations(this).difficulty();
        // Difficulty 1.5 on day 800 gives 15 * 1.5 = 22.5, cut to 22, plus (800 - 700) * 0.5 = 50,
        // so level 72. Up to day 700 only the first part counts.
        const int level = static_cast<int>(15 * difficult) +
                          (day > 700 ? static_cast<int>(Calculations::roundHalfUp((day - 700) * 0.5)) : 0);
        BulkInsert stats("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
        if (NextTurn)
            stats.addSelects(NextTurn->genEnemyStats({4, 4, level}, static_cast<int>(*group)));
        else
            Log::line("prepareForFinalBattle: no turn engine to draw the demon's stats");
        // This row goes in with or without drawn stats, so the insert has at least one row even
        // when there is no turn engine.
        stats.addRow({7, *group, 5});
        if (!stats.execute(db()) || !tx.commit()) return;
    }
    // Runs after the commit and takes the unit with the highest id to be the one just stored.
    Log::line(
        "Daemon Power: " +
        db().scalar("select TotalPower from selectEnemyUnitPower where ID = (select max(ID) from City_Units)")
            .asString());

    const Record strongest = db().execute("select * from selectUndeadSquadInfo order by Power desc").first();
    // With nobody left to fight, the turn engine is marked as defeated and the lost-game screen
    // opens if it can be made. No battle is created.
    if (strongest.empty()) {
        if (NextTurn) NextTurn->defeat = true;
        if (mainRoot::_stage && MapScreens::gameStatus)
            if (auto status = MapScreens::gameStatus(false)) mainRoot::_stage->addChild(status);
        return;
    }
    auto battle = std::make_shared<BattleRecord>();
    battle->UnitSquadID = strongest["UnitSquadID"].asInt32();
    battle->MiniObjectID = -2;
    // The fight is set on the cell where the demon's squad was stored; the cell of the chosen
    // squad is not read.
    battle->CellID = capitalCell;
    battle->Final = true;
    if (actions)
        actions->other_SetNewBattle(battle);
    else
        TActions(this).other_SetNewBattle(battle);
}

} // namespace vaelgrim
