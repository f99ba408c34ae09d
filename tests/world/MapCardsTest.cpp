/*
 * Checks the cards the map puts up for fights, warnings and quests, the story windows, and how the
 * final battle is prepared. The fixture swaps the screens the map would open for makers that
 * record the request and hand back an empty sprite, so the tests read `windows`, `outcomes` and
 * `battles` instead of a real screen. Most tests change database rows first and then call the map,
 * which works from them. What waits for a window to close runs on enter-frame events, and the
 * tests dispatch these by hand.
 */
#include "RulesWorld.h"

#include <gmock/gmock.h>

namespace vaelgrim::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class MapCardsTest : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        MapScreens::infoWindow = [this](const InfoWindowRecord& r) {
            windows.push_back(r);
            auto w = std::make_shared<Sprite>();
            // The name matters: the final battle waits as long as a child of the stage has it.
            w->setName("MapMessagesInfo");
            return w;
        };
        MapScreens::gameStatus = [this](bool victory) {
            outcomes.push_back(victory);
            auto s = std::make_shared<Sprite>();
            s->setName("GameStatus");
            return s;
        };
        TActions::battleScreen = [this](const std::shared_ptr<BattleRecord>& r) {
            // Copied by value, so a later change to the shared record does not reach what the test
            // compares.
            battles.push_back(*r);
            return TActions::BattleScreen{std::make_shared<Sprite>(), false};
        };
        buildField();
    }
    std::vector<InfoWindowRecord> windows;
    std::vector<bool> outcomes;
    std::vector<BattleRecord> battles;
};

TEST_F(MapCardsTest, SquadsAtTheirTargetsLoadAsRedFightCards) {
    // Three squads have a goal, but the one with InWay set gets no card, so two are expected:
    // squads 1 and 3.
    run("update City_UnitSquads set Goal = 1, MiniObjectID = 1, CellID = 2 where ID = 1");
    run("insert into City_UnitSquads (ID, Title, CityID, CellID, Goal, MiniObjectID) values (3, 'B', 1, 3, "
        "1, -2)");
    run("insert into City_UnitSquads (ID, Title, CityID, CellID, Goal, MiniObjectID, InWay, TargetCellID) "
        "values (4, 'C', 1, 1, 1, 1, 2, 2)"); // still on the road
    map->loadFights();
    ASSERT_EQ(panel->news.buttons.size(), 2u);
    for (const auto& slot : panel->news.buttons) {
        EXPECT_TRUE(slot.data.important);
        EXPECT_EQ(slot.data.type, 10);
        EXPECT_EQ(slot.data.title, lang("Titles", "Title41"));
        ASSERT_TRUE(slot.data.Fight);
    }
    const BattleRecord& a = *panel->news.buttons[0].data.Fight;
    EXPECT_EQ(a.UnitSquadID, 1);
    EXPECT_EQ(a.MiniObjectID, 1);
    EXPECT_EQ(a.CellID, 2);
    EXPECT_FALSE(a.Final);
    EXPECT_EQ(a.row["Title"].asString(), "Grave Guard");
    const BattleRecord& b = *panel->news.buttons[1].data.Fight;
    EXPECT_EQ(b.UnitSquadID, 3);
    EXPECT_EQ(b.MiniObjectID, -2);
    EXPECT_EQ(b.CellID, 3);
}

TEST_F(MapCardsTest, WarningsComeFirstThenQuestsBySoonestDay) {
    // The rows go in out of order, so the order of insertion cannot pass for the order of the
    // cards. Warning 1 must lead although it is 5 days off and warning 2 only 3: the soonest day
    // does not decide among warnings. Among quests it does, and the days 30, 45 and 60 give the
    // IDs 2, 3, 1.
    run("insert into Map_EnemyAttack (ID, CellID, AfterDays, Power, Type) values (2, 12, 3, 50, 1)");
    run("insert into Map_EnemyAttack (ID, CellID, AfterDays, Power, Type) values (1, 7, 5, 80, 2)");
    run("insert into City_Quests (ID, CellID, QuestID, Expired) values (1, 7, 4, 60)");
    run("insert into City_Quests (ID, CellID, QuestID, EqTypeID, Expired) values (2, 8, 5, 3, 30)");
    run("insert into City_Quests (ID, CellID, QuestID, MapObjectID, Expired) values (3, 2, 3, 1, 45)");
    map->loadEnemyAttacks();
    map->loadQuests();
    const auto& cards = panel->left.buttons;
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[0].data.MapEnemyAttackID, 1);
    EXPECT_EQ(cards[1].data.MapEnemyAttackID, 2);
    for (int i : {0, 1}) {
        EXPECT_EQ(cards[i].data.type, 3);
        EXPECT_FALSE(cards[i].data.description.has_value()) << "no text until the first click";
        EXPECT_FALSE(cards[i].data.quest);
    }
    // The warning was stored with cell 7 alone; its column and row are looked up from the cell
    // while loading.
    EXPECT_EQ(cards[0].data.aData["Col"].asInt(), 2);
    EXPECT_EQ(cards[0].data.aData["Row"].asInt(), 1);
    EXPECT_EQ(cards[2].data.aData["ID"].asInt(), 2);
    EXPECT_EQ(cards[3].data.aData["ID"].asInt(), 3);
    EXPECT_EQ(cards[4].data.aData["ID"].asInt(), 1);
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(cards[i].data.type, 4);
        EXPECT_TRUE(cards[i].data.quest);
    }
    // Placeholders: the cell, the equipment type, the mini object's kind, the last day.
    const std::string delivery = *cards[2].data.description;
    EXPECT_THAT(delivery, HasSubstr("(3, 1)"));
    EXPECT_THAT(delivery, HasSubstr(lang("EquipmentType", "ID3")));
    EXPECT_THAT(delivery, HasSubstr(LanguageTexts::fill(lang("Messages", "Message35"), {{"%Day", "30"}})));
    // Quest 3 was stored with 1, the ID of one mini object. Loading replaces it with that object's
    // kind, 8, and the title is found under the kind.
    EXPECT_THAT(*cards[3].data.description, HasSubstr(lang("MapObjects", "ID8", "Title")));
    EXPECT_EQ(cards[3].data.aData["MapObjectID"].asInt(), 8) << "the mini object's kind";
    EXPECT_EQ(cards[4].data.title, lang("Quests", "ID4", "Title"));
    for (int i : {2, 3, 4}) {
        for (const char* placeholder : {"%Col", "%Row", "%MapObject", "%EqName", "%Day"})
            EXPECT_THAT(*cards[i].data.description, Not(HasSubstr(placeholder)));
    }
}

TEST_F(MapCardsTest, AReachQuestLeavesTheObjectAndEquipmentPlacesEmpty) {
    // This record goes straight to the map without a loader, so it has to bring Col and Row
    // itself.
    Record quest{
        {"ID", 9},       {"CellID", 7}, {"QuestID", 4}, {"EqTypeID", nullptr}, {"MapObjectID", nullptr},
        {"Expired", 12}, {"Col", 2},    {"Row", 1}};
    map->addQuestOnMap(quest);
    ASSERT_EQ(panel->left.buttons.size(), 1u);
    // A null fills its placeholder with an empty string, so the text has a gap there and no
    // leftover %MapObject or %EqName. The last-day sentence follows after the line mark %n.
    const std::string expected =
        LanguageTexts::fill(lang("Quests", "ID4", "Description"),
                            {{"%Col", "2"}, {"%Row", "1"}, {"%MapObject", ""}, {"%EqName", ""}}) +
        "%n" + LanguageTexts::fill(lang("Messages", "Message35"), {{"%Day", "12"}});
    EXPECT_EQ(*panel->left.buttons[0].data.description, expected);
    EXPECT_EQ(panel->left.buttons[0].data.aData, quest);
}

TEST_F(MapCardsTest, StoryWindowsShowTheirQuest) {
    map->openMainQuest(1);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].title, lang("Quests", "ID1", "Title"));
    EXPECT_EQ(windows[0].description, lang("Quests", "ID1", "Description"));
    EXPECT_EQ(windows[0].type, -1) << "centred";
    ASSERT_NE(stage->getChildByName("MapMessagesInfo"), nullptr);
    // Quest 9 prepares nothing after it closes.
    stage->removeChildren();
    map->openMainQuest(9);
    stage->removeChildren();
    // Taking the window off the stage counts as closing it, and the next frame is when waiting
    // work would run, as it does for quest 10.
    EventDispatcher::dispatchEnterFrame();
    EXPECT_TRUE(battles.empty());
    EXPECT_EQ(count("select count(*) from City_UnitSquads where CityID = -2"), 0);
}

TEST_F(MapCardsTest, TheFinalBattleWaitsForEveryInfoWindow) {
    panel->Day = 720;
    // A second window of the same name that the quest did not open; it holds the battle back just
    // as the quest's own does.
    auto other = std::make_shared<Sprite>();
    other->setName("MapMessagesInfo");
    stage->addChild(other);
    map->openMainQuest(10);
    EventDispatcher::dispatchEnterFrame();
    // The lookup by name returns one of the two windows, and it does not matter which: one is left
    // either way.
    stage->removeChild(stage->getChildByName("MapMessagesInfo").get());
    EventDispatcher::dispatchEnterFrame();
    EXPECT_TRUE(battles.empty()) << "one window is still open";
    EXPECT_EQ(count("select count(*) from City_UnitSquads where CityID = -2"), 0);
    stage->removeChild(stage->getChildByName("MapMessagesInfo").get());
    // The first frame without a window prepares the battle; the second would show a repeat, if the
    // waiting step had not ended itself.
    EventDispatcher::dispatchEnterFrame();
    EventDispatcher::dispatchEnterFrame();
    ASSERT_EQ(battles.size(), 1u) << "prepared once";
    EXPECT_EQ(battles[0].UnitSquadID, 1);
    EXPECT_EQ(battles[0].MiniObjectID, -2);
    EXPECT_EQ(battles[0].CellID, 1);
    EXPECT_TRUE(battles[0].Final);
    ASSERT_EQ(turn->requests.size(), 1u);
    EXPECT_EQ(turn->requests[0].Level, 40); // 15 x 2 + (720 - 700) / 2
    EXPECT_EQ(turn->requests[0].QualityID, 4);
    EXPECT_EQ(turn->requests[0].MaxQualityID, 4);
}

TEST_F(MapCardsTest, TheDemonIsSetUpOnTheCapital) {
    struct Case {
        int day;
        int level;
    };
    // The level is 30 plus half the days past 700: day 710 gives 30 + 5 = 35, and day 701 gives
    // 30.5, which becomes 31, so the half is not cut off.
    for (const Case& c : {Case{700, 30}, Case{701, 31}, Case{710, 35}}) {
        panel->Day = c.day;
        // Emptied each round because one request is expected per call; `battles` is left to grow
        // and holds three at the end.
        turn->requests.clear();
        map->prepareForFinalBattle();
        ASSERT_EQ(turn->requests.size(), 1u);
        EXPECT_EQ(turn->requests[0].Level, c.level) << c.day;
    }
    // Each round adds another demon squad, so the highest ID is the one from the last call.
    const Record squad =
        rows("select * from City_UnitSquads where CityID = -2 order by ID desc limit 1").front();
    EXPECT_EQ(squad["CellID"].asInt(), 1);
    const Record demon = rows("select * from City_Units where CityID = -2 order by ID desc limit 1").front();
    EXPECT_EQ(demon["UnitID"].asInt(), 21);
    EXPECT_EQ(demon["QualityID"].asInt(), 4);
    EXPECT_EQ(demon["UnitSquadID"].asInt(), squad["ID"].asInt());
    // The sums hold whether the extra attack speed is added to the drawn row or stored in a row of
    // its own: 2 + 5 = 7, while the hit points stay at 10.
    const std::string group = demon["StatsGroupID"].asString();
    // The drawn stats plus 5 attack speed (the fake draws 10 hit points and 2 attack speed).
    EXPECT_EQ(count("select sum(Quantity) from Ref_StatsGroupList where StatsGroupID = " + group +
                    " and StatsID = 7"),
              7);
    EXPECT_EQ(count("select sum(Quantity) from Ref_StatsGroupList where StatsGroupID = " + group +
                    " and StatsID = 1"),
              10);
    EXPECT_EQ(battles.size(), 3u);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(MapCardsTest, WithoutASquadTheGameIsLostAndTheDemonStays) {
    // With no squad of the player left there is nobody to send into the battle.
    run("delete from City_UnitSquads where CityID = 1");
    panel->Day = 300;
    map->prepareForFinalBattle();
    EXPECT_TRUE(turn->defeat);
    // The defeat is both flagged on the turn and shown: the status screen is asked for with false
    // and its sprite is put on the stage, while no battle screen opens.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0]);
    EXPECT_NE(stage->getChildByName("GameStatus"), nullptr);
    EXPECT_TRUE(battles.empty());
    // The demon's squad and unit are written even though no battle follows, and they are not
    // removed again.
    EXPECT_EQ(count("select count(*) from City_UnitSquads where CityID = -2"), 1);
    EXPECT_EQ(count("select count(*) from City_Units where CityID = -2 and UnitID = 21"), 1);
}

} // namespace
} // namespace vaelgrim::test
