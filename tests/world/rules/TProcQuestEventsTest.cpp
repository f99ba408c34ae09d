/*
 * Checks how open quests are resolved and rewarded when something happens on a map cell. A test
 * opens quests with openQuest, then either dispatches an event on the stage, which the fixture's
 * handler listens to, or calls proc itself with options it has adjusted to force one kind of
 * reward. The outcome is read from three places that have to agree: the City_Quests rows, the
 * quest cards in the left column and the result cards among the news. The first two tests need no
 * world and check the static drawing rules alone.
 */
#include "world/RulesWorld.h"

#include "platform/core/Random.h"
#include "world/rules/TProcQuestEvents.h"
#include "world/rules/TQuestEvents.h"

#include <gmock/gmock.h>

namespace vaelgrim::test {
namespace {

using ::testing::AllOf;
using ::testing::Ge;
using ::testing::HasSubstr;
using ::testing::Le;

TEST(TProcQuestEventsForms, RewardQualityIsDrawnFromTheCapDown) {
    // Each entry maps a quality to the highest roll that still wins it. The search starts at the
    // cap and goes down, so the first quality whose chance is at least the roll is taken.
    const std::map<int, int> chances{{1, 100}, {2, 40}, {3, 15}, {4, 5}};
    // Cap 4 on day 300: lowered to 3, then to 2; quality 1 or 2.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(4, 300, chances, 40), 2);
    // 40.5 just misses the 40 of quality 2 and falls through to 1, while a roll of exactly 40
    // still counts.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(4, 300, chances, 40.5), 1);
    // A roll of 1 would also win quality 3 or 4, so the 2 comes from the lowered cap and not from
    // the chances.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(4, 300, chances, 1), 2);
    // Late in the game the full cap.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(4, 500, chances, 5), 4);
    // 6 is above the 5 of quality 4 but within the 15 of quality 3.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(4, 500, chances, 6), 3);
    EXPECT_EQ(TProcQuestEvents::rewardQuality(4, 400, chances, 5), 3); // 4 lowered to 3 before day 450
    // Quality 2 would accept this roll, so the early day must have lowered the cap to 1.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(2, 100, chances, 1), 1);
    // Without a cap the quality stays at 1, however late the day and however good the roll.
    EXPECT_EQ(TProcQuestEvents::rewardQuality(std::nullopt, 900, chances, 1), 1);
}

TEST(TProcQuestEventsForms, TheRollPicksTheFirstOptionItReaches) {
    // Options are tried in order and each Percent is an inclusive upper bound: 30.0 still takes
    // the first, 30.01 already the second.
    const std::vector<Record> group{Record{{"Percent", 30}, {"LootGroupID", 4}},
                                    Record{{"Percent", 100}, {"LootGroupID", 1}}};
    for (double roll : {0.0, 12.5, 30.0})
        EXPECT_EQ(TProcQuestEvents::rewardOption(group, roll)->get("LootGroupID"), 4) << roll;
    for (double roll : {30.01, 99.0, 100.0})
        EXPECT_EQ(TProcQuestEvents::rewardOption(group, roll)->get("LootGroupID"), 1) << roll;
    const std::vector<Record> low{Record{{"Percent", 60}}};
    EXPECT_FALSE(TProcQuestEvents::rewardOption(low, 60.5).has_value()) << "above every Percent: failed";
}

class TProcQuestEventsTest : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        handler = std::make_unique<TProcQuestEvents>(map.get());
        // Level 20 needs 400 experience, far more than the few points a quest gives in these
        // tests, so the news counts below see quest cards only.
        map->hero->level = 20; // rewards bring no level-up card among the news
    }
    void TearDown() override {
        // The handler was built on the map's raw pointer, so it goes before the base class takes
        // its world down.
        handler.reset();
        RulesWorld::TearDown();
    }
    // An open quest on a cell with its card in the left column.
    void openQuest(int id, int cellID, int questID, std::optional<int> eqType = std::nullopt,
                   std::optional<int> miniObject = std::nullopt) {
        // An omitted equipment type or mini object is stored as null. The row has to exist before
        // loadQuests, which makes the cards from the table.
        db().execute("insert into City_Quests (ID, CellID, QuestID, EqTypeID, MapObjectID, Expired) values "
                     "(@ID, @Cell, "
                     "@Quest, @Eq, @Mini, 40)",
                     {{"@ID", id},
                      {"@Cell", cellID},
                      {"@Quest", questID},
                      {"@Eq", eqType ? Value(*eqType) : Value()},
                      {"@Mini", miniObject ? Value(*miniObject) : Value()}});
        map->loadQuests();
        // loadQuests posts every open quest: keep one card per quest.
        auto& b = panel->left.buttons;
        std::vector<MapMessageSlot> unique;
        // Opening quest 2 after quest 1 leaves cards for 1, 1 and 2. Only the first card of each
        // City_Quests ID is kept, in the same order, which gives 1 and 2.
        std::set<std::int64_t> seen;
        for (auto& s : b)
            if (seen.insert(s.data.aData["ID"].asInt()).second) unique.push_back(s);
        b = unique;
    }
    // A missing squad means that no squad took part, as in an annexation. The defaults for victory
    // and miniObject suit events that are not about a battle.
    void send(const char* type, int cellID, std::optional<int> squad, bool victory = false,
              int miniObject = 0) {
        TQuestEvents e(type, {cell(cellID), squad, victory, miniObject});
        stage->dispatchEvent(e);
    }
    // The sum runs over all resources, so it shows the total granted without saying which goods
    // were paid.
    std::int64_t stock() { return count("select sum(Quantity) from City_Resources"); }

    std::unique_ptr<TProcQuestEvents> handler;
};

TEST_F(TProcQuestEventsTest, AnArrivalResolvesEveryReachQuestOfTheCell) {
    panel->Day = 120;
    openQuest(1, 7, 4);
    openQuest(2, 7, 6);
    openQuest(3, 8, 4); // another cell
    ASSERT_EQ(panel->left.buttons.size(), 3u);
    const int xp = map->hero->experience;
    send(TQuestEvents::ONARRIVED, 7, 1);
    // The cards are indexed right after this, so a wrong count has to stop the test here.
    ASSERT_EQ(panel->news.buttons.size(), 2u);
    EXPECT_EQ(panel->news.buttons[0].data.title, lang("Quests", "ID4", "Title"));
    EXPECT_EQ(panel->news.buttons[1].data.title, lang("Quests", "ID6", "Title"));
    for (const auto& card : panel->news.buttons) {
        EXPECT_EQ(card.data.type, 1);
        EXPECT_THAT(*card.data.description, HasSubstr(lang("Titles", "Title108"))); // top Percent is 100
    }
    EXPECT_EQ(count("select count(*) from City_Quests"), 1);
    ASSERT_EQ(panel->left.buttons.size(), 1u);
    EXPECT_EQ(panel->left.buttons[0].data.aData["ID"].asInt(), 3);
    EXPECT_GE(map->hero->experience, xp + 2 * 2) << "day 120 gives 2 to 6 experience a quest";
    EXPECT_LE(map->hero->experience, xp + 2 * 6);
}

TEST_F(TProcQuestEventsTest, ADeliveryNeedsAnUnwornPieceOfItsType) {
    openQuest(1, 7, 5, 3);
    // Legguards worn by the squad's undead do not count.
    run("insert into City_Objects (ID, ObjectID, UnitID, UnitSquadID, Equipped, QualityID) values (60, 21, "
        "1, 1, 1, 1)");
    // Object 60 has the squad's ID but is equipped, so the delivery finds nothing to take and the
    // quest stays open without a news card.
    send(TQuestEvents::ONARRIVED, 7, 1);
    EXPECT_TRUE(panel->news.buttons.empty());
    EXPECT_EQ(count("select count(*) from City_Quests"), 1);
    EXPECT_EQ(panel->left.buttons.size(), 1u);
    // No squad (an annexation cannot deliver).
    handler->proc(handler->getRewardType(7, "5"), std::nullopt);
    EXPECT_EQ(count("select count(*) from City_Quests"), 1);

    // Two carried: exactly one is handed over.
    run("insert into City_Objects (ID, ObjectID, UnitSquadID, QualityID) values (61, 22, 1, 1)");
    run("insert into City_Objects (ID, ObjectID, UnitSquadID, QualityID) values (62, 23, 1, 2)");
    send(TQuestEvents::ONARRIVED, 7, 1);
    // The worn piece 60 and the carried piece 62 remain. The piece taken, 61, has both the lower
    // ID and the lower quality, so this does not show which of the two decides.
    EXPECT_EQ(count("select count(*) from City_Objects where ID in (60, 61, 62)"), 2);
    EXPECT_EQ(count("select count(*) from City_Objects where ID = 61"), 0);
    EXPECT_EQ(count("select count(*) from City_Quests"), 0);
    EXPECT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_TRUE(panel->left.buttons.empty());
}

TEST_F(TProcQuestEventsTest, ALostBattleFailsItsQuest) {
    openQuest(1, 2, 3, std::nullopt, 1);
    const auto before = stock();
    const int xp = map->hero->experience;
    // The last argument matches the quest's MapObjectID, so the quest is found and the lost battle
    // closes it as failed. No resources, no experience and no title update follow.
    send(TQuestEvents::ONMINIMAPOBJECTDESTROY, 2, 1, false, 1);
    ASSERT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_EQ(*panel->news.buttons[0].data.description, lang("Quests", "ID3", "Fail"));
    EXPECT_EQ(count("select count(*) from City_Quests"), 0);
    EXPECT_TRUE(panel->left.buttons.empty());
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(map->hero->experience, xp);
    EXPECT_EQ(panel->titleUpdates, 0);
}

TEST_F(TProcQuestEventsTest, ABattleResolvesOnlyTheQuestOfItsMiniObject) {
    openQuest(1, 2, 3, std::nullopt, 1);
    // A won fight for the cell's own site is not this quest's.
    send(TQuestEvents::ONMINIMAPOBJECTDESTROY, 2, 1, true, -2);
    EXPECT_TRUE(panel->news.buttons.empty());
    EXPECT_EQ(count("select count(*) from City_Quests"), 1);
    send(TQuestEvents::ONMINIMAPOBJECTDESTROY, 2, 1, true, 1);
    EXPECT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_EQ(count("select count(*) from City_Quests"), 0);
}

TEST_F(TProcQuestEventsTest, TwoQuestsOfOneKindOnOneCellAreOneGroup) {
    openQuest(1, 7, 4);
    openQuest(2, 7, 4);
    // Both rows have QuestID 4, so one arrival resolves just one of them, the one with the lower
    // ID. Different kinds on one cell, as in the arrival test, are each resolved.
    send(TQuestEvents::ONARRIVED, 7, 1);
    EXPECT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_EQ(count("select count(*) from City_Quests"), 1);
    EXPECT_EQ(count("select ID from City_Quests"), 2);
}

TEST_F(TProcQuestEventsTest, ResourceRewardsOfSeveralQuestsAddUp) {
    panel->Day = 120;
    openQuest(1, 7, 4);
    openQuest(2, 7, 6);
    const auto before = stock();
    // Both quests pay in resources only.
    std::vector<Record> options;
    for (const Record& o : handler->getRewardType(7, "4,6")) {
        Record r = o;
        // With the same loot group in every option the roll no longer matters, and each quest is
        // sure to pay in resources.
        r.set("LootGroupID", 4);
        options.push_back(r);
    }
    handler->proc(options, 1);
    ASSERT_EQ(panel->news.buttons.size(), 2u);
    std::int64_t granted = 0;
    for (const auto& card : panel->news.buttons) {
        const std::string text = *card.data.description;
        for (int res : {1, 2, 8}) {
            const std::string line = "%n" + lang("Objects", "ID" + std::to_string(res), "Title") + ": ";
            const auto at = text.find(line);
            if (at == std::string::npos) continue;
            // The number starts right after the good's name and the colon. stoll stops at the
            // first character that is not a digit, so the following lines of the card do no harm.
            const auto amount = std::stoll(text.substr(at + line.size()));
            // The range is 20 percent either way around 20: 16 to 24.
            EXPECT_THAT(amount, AllOf(Ge(16), Le(24))); // day 120: D = 20
            granted += amount;
        }
        const std::string xp = "%n" + lang("Titles", "Title65") + ": ";
        ASSERT_NE(text.find(xp), std::string::npos);
        EXPECT_THAT(std::stoll(text.substr(text.find(xp) + xp.size())), AllOf(Ge(2), Le(6)));
    }
    // Two quests with at least two goods each and at least 16 of each make 64 the smallest
    // possible total.
    EXPECT_GE(granted, 2 * 2 * 16);
    // If a second reward of the same good overwrote the first instead of adding to it, the stock
    // would fall short of the sum read from the cards.
    EXPECT_EQ(stock(), before + granted);
    // The title is refreshed once for the whole call, not once per quest.
    EXPECT_EQ(panel->titleUpdates, 1);
    EXPECT_EQ(panel->cards[1].Current, count("select Quantity from City_Resources where ObjectID = 1"));
}

TEST_F(TProcQuestEventsTest, ResourceRewardsAreTwoOrThreeDistinctGoods) {
    panel->Day = 120;
    // A fixed seed keeps the thirty draws the same on every run, which the check for both sizes at
    // the end relies on.
    Random::instance().seed(5);
    std::set<std::size_t> sizes;
    for (int i = 0; i < 30; ++i) {
        const auto reward = handler->getReward(4);
        ASSERT_GE(reward.size(), 3u);
        // The last entry is the experience, so it is left out of the number of goods.
        sizes.insert(reward.size() - 1);
        std::set<int> kinds;
        // Writing k + 1 on the left skips the experience entry and avoids subtracting from an
        // unsigned size.
        for (std::size_t k = 0; k + 1 < reward.size(); ++k) {
            // insert reports false for a kind already seen, so a repeated good fails here.
            EXPECT_TRUE(kinds.insert(reward[k].ObjectID).second);
            EXPECT_NE(reward[k].ObjectID, 7) << "soul essence is never a reward";
            EXPECT_THAT(reward[k].Quantity, AllOf(Ge(16), Le(24)));
            EXPECT_EQ(reward[k].QualityID, 1);
        }
        EXPECT_TRUE(reward.back().experience);
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{2, 3}));
}

TEST_F(TProcQuestEventsTest, AnAnnexationRewardsTheCity) {
    panel->Day = 300;
    openQuest(1, 6, 8);
    // Only the item reward can be drawn.
    std::vector<Record> options = handler->getRewardType(6, "8");
    ASSERT_FALSE(options.empty());
    for (auto& o : options)
        o.set("LootGroupID", 2);
    const auto pieces = count("select count(*) from City_Objects");
    handler->proc(options, std::nullopt);
    EXPECT_EQ(count("select count(*) from City_Objects"), pieces + 1);
    // The highest ID belongs to the piece just added. With no squad to carry it, it goes to the
    // city and its squad column stays null.
    const Record piece = rows("select * from City_Objects order by ID desc limit 1").front();
    EXPECT_EQ(piece["CityID"].asInt(), 1);
    EXPECT_TRUE(piece["UnitSquadID"].isNull());
    EXPECT_LE(piece["QualityID"].asInt(), 2); // day 300 caps the quality at 2
    EXPECT_FALSE(piece["StatsGroupID"].isNull()) << "equipment gets rolled stats";

    // Through the event, with no squad.
    openQuest(2, 6, 8);
    send(TQuestEvents::ONCELLGRABBED, 6, std::nullopt);
    // One event closes only one quest of a kind on a cell, so zero rows also show that the direct
    // call above had already removed quest 1.
    EXPECT_EQ(count("select count(*) from City_Quests"), 0);
}

TEST_F(TProcQuestEventsTest, AFullyExploredCellResolvesItsExplorationQuest) {
    openQuest(1, 7, 7);
    openQuest(2, 7, 4); // a reach quest is not an exploration
    send(TQuestEvents::ONCELLEXPLORE, 7, 1);
    ASSERT_EQ(panel->news.buttons.size(), 1u);
    EXPECT_EQ(panel->news.buttons[0].data.title, lang("Quests", "ID7", "Title"));
    // The event for exploring closed quest 7 only; the row left over is the reach quest on the
    // same cell.
    EXPECT_EQ(count("select QuestID from City_Quests"), 4);
}

TEST_F(TProcQuestEventsTest, NoOpenQuestNoCard) {
    send(TQuestEvents::ONCELLEXPLORE, 7, 1);
    send(TQuestEvents::ONARRIVED, 7, 1);
    EXPECT_TRUE(panel->news.buttons.empty());
    // After free the handler still exists but no longer reacts to the stage, so the quest opened
    // next survives an arrival that would otherwise resolve it.
    handler->free();
    openQuest(1, 7, 4);
    send(TQuestEvents::ONARRIVED, 7, 1);
    EXPECT_EQ(count("select count(*) from City_Quests"), 1) << "no longer listening";
}

} // namespace
} // namespace vaelgrim::test
