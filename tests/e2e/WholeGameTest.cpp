#include "StrategyPlayer.h"

#include "mapscreen/TMapMessagesInfo.h"
#include "world/Calculations.h"

#include <fstream>


using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

class WholeGame : public StrategyPlayer, public ::testing::WithParamInterface<const char*> {};

} // namespace

// New game; on the army screen a squad of every undead with the starting spade in
// hand; from the cell windows a scouting order and an attack on the weakest guard
// next to the capital, real turns until the fight card, the battle won, home again by
// a dragged marker; the hero's new point spent, a building started, the workshop
// shown closed without its building; on to the story window of day 10; save, quit
// to the menu, load. Then the grail's way to the final battle: the six settlements
// that keep the grail map's fragments conquered from their report windows, the
// fragments brought home; the grail map made in the capital, the grail searched
// from a cell of its ring; the grail's cell scouted, its guards beaten, annexed and
// dug until the grail comes up and the demon land rises; real turns while the land
// spreads until it reaches the capital; the final battle the map sets up once its
// story window is closed, fought to victory. (The altar's raise from battle loot
// takes a longer game: LongGameTest.)
TEST_P(WholeGame, ToVictory) {
    // On this world every fragment of the grail map is handed out, none of the
    // settlements keeping one lies more than four steps from the capital and the
    // grail three.
    ASSERT_TRUE(start(GetParam(), 8));
    ASSERT_TRUE(newGame(1, 1));
    noHints();
    shot("map");

    const auto fogged = dbInt("select count(*) from Cells where Fog = 1");
    const int squad = capitalArmyAndStorage();
    ASSERT_GT(squad, 0);
    const Target weakest = guardNextToCapital(false);
    ASSERT_GT(weakest.object, 0);
    ASSERT_TRUE(scoutAndAttack(squad, weakest));
    EXPECT_LT(dbInt("select count(*) from Cells where Fog = 1"), fogged) << "the scout lifted fog";

    const auto level = dbInt("select Level from Hero");
    const std::string result = fightFirstCard();
    EXPECT_EQ(result, lang("Titles", "Title62"));
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where MiniObjectID = " + std::to_string(weakest.object) +
                    " and CityID is null and exists (select 1 from City_Units u where u.UnitSquadID = City_UnitSquads.ID)"),
              0)
        << "the guards are beaten";
    EXPECT_EQ(dbInt("select count(*) from City_UnitSquads where ID = " + std::to_string(squad) + " and Goal = 1"), 0)
        << "the fought order is done";
    // Home again by the drag menu of the squads' overlay, with real turns.
    const std::string home = "select coalesce(CellID, 0) from City_UnitSquads where ID = " + std::to_string(squad);
    ASSERT_TRUE(dragOrder(squad, map()->userCity->capital, "move"));
    EXPECT_TRUE(turnsUntil([&] { return dbInt(home) == map()->userCity->capital->ID; }, 10)) << "the squad is home";

    ASSERT_GT(dbInt("select Level from Hero"), level) << "the victory's experience raised the hero's level";
    EXPECT_TRUE(learnSkill(6)) << "the point went to digging";

    EXPECT_GT(buildWhatTheStockAllows(), 0);
    EXPECT_TRUE(workshopNeedsItsArtifact());

    // The first main quest's story window opens with day 10.
    ASSERT_TRUE(turnsUntil([&] { return day() >= 10; }, 12));
    ASSERT_TRUE(waitFor("stage.MapMessagesInfo", 60)) << "the story window of day 10";
    ASSERT_TRUE(play("click stage.MapMessagesInfo.window.CloseButton\nframes 30\nexpect-not MapMessagesInfo\n",
                     "close the story"));

    const int savedDay = day();
    ASSERT_TRUE(saveAs("Journey"));
    ASSERT_TRUE(quitToMenu());
    EXPECT_FALSE(map());
    ASSERT_TRUE(loadFromMenu(SaveFiles::dayFileName("Journey", savedDay)));
    EXPECT_EQ(day(), savedDay);

    // From here the strategy player plays on through the screens, with nothing stood
    // in for: the army raised, built up and equipped, the keepers of the fragments
    // conquered, the grail map made and searched, the grail's cell cleared, annexed
    // and dug, the final battle won. That is a whole game of some three hundred days,
    // for the optimised build (make test-release); the checked build plays its first
    // weeks.
#ifdef NDEBUG
    const int lastDay = 700;
#else
    const int lastDay = day() + 30;
#endif
    const Outcome out = playOn(squad, lastDay);
    ASSERT_FALSE(HasFailure()) << "day " << out.day;
#ifdef NDEBUG
    ASSERT_EQ(out.outcome, "victory") << "day " << out.day;
    RecordProperty("wonOnDay", out.day);
    EXPECT_TRUE(map()->hero->hasFoundGrail);
    ASSERT_TRUE(gameStatus());
    EXPECT_TRUE(gameStatus()->victory);
    play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "after the victory");
#else
    EXPECT_EQ(out.outcome, "none");
    EXPECT_GE(day(), lastDay);
    EXPECT_GT(dbInt("select count(*) from Buildings where Level is not null or DaysLeft is not null"), 2)
        << "the player builds";
#endif
    checkClean();
}

// New game on the larger map at the hardest level: the squad scouts and attacks the
// strongest guard next to the capital, loses and stays on the guards' cell. Real turns
// follow, the story windows of days 10 and 150 read and closed; from day 150 enemies
// attack the border of the player's land, here the capital alone, and each warning
// shows in the left column until its attack strikes. From day 250 an attack may be a
// seizure; the capital's buildings alone defend it, and the first seizure that strikes
// overpowers them: the game is lost in that turn, which gives no new day, writes no
// SysData and makes no autosave; the end-of-game screen scores the defeat and adds it
// to the score list, and its close button leads home to the main menu.
TEST_P(WholeGame, ToDefeat) {
    ASSERT_TRUE(start(GetParam(), 32));
    ASSERT_TRUE(newGame(2, 4));
    noHints();
    const int squad = capitalArmyAndStorage();
    ASSERT_GT(squad, 0);
    const Target strongest = guardNextToCapital(true);
    ASSERT_GT(strongest.object, 0);
    ASSERT_TRUE(scoutAndAttack(squad, strongest));
    EXPECT_EQ(fightFirstCard(), lang("Titles", "Title63"));
    EXPECT_GT(dbInt("select count(*) from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID where "
                    "s.MiniObjectID = " + std::to_string(strongest.object) + " and s.CityID is null"),
              0)
        << "the guards stand";

    const int capital = map()->userCity->capital->ID;
    const std::string capitalId = std::to_string(capital);
    const auto sysData = [&] {
        return db().scalar("select group_concat(ID || '=' || coalesce(Value, ''), ';') from "
                           "(select ID, Value from SysData order by ID)").asString();
    };
    const auto saves = [&] {
        std::set<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(storage.path() / SaveFiles::kFolder))
            names.insert(f.path().filename().string());
        return names;
    };
    // Each announced attack keeps one warning card in the left column until it strikes.
    const auto warningsMatchAttacks = [&] {
        std::multiset<std::int64_t> rows, cards;
        for (const Record& r : db().execute("select ID from Map_EnemyAttack").rows()) rows.insert(r["ID"].asInt());
        for (const auto& slot : leftColumn().buttons)
            if (slot.data.MapEnemyAttackID) {
                cards.insert(slot.data.MapEnemyAttackID);
                EXPECT_EQ(slot.data.title, lang("Titles", "Title80"));
            }
        EXPECT_EQ(cards, rows) << "the warnings of day " << day();
    };
    const auto pending = [&] {
        std::map<std::int64_t, std::int64_t> daysLeft;
        for (const Record& r : db().execute("select ID, AfterDays from Map_EnemyAttack").rows())
            daysLeft[r["ID"].asInt()] = r["AfterDays"].asInt();
        return daysLeft;
    };
    const std::string seizure =
        "select coalesce(max(ID), 0) from Map_EnemyAttack where Type = 2 and CellID = " + capitalId;
    // The seizure due in this turn that is stronger than the capital's defence.
    const std::string overpowering =
        "select coalesce(max(a.ID), 0) from Map_EnemyAttack a where a.AfterDays = 1 and a.Type = 2 and a.CellID = " +
        capitalId + " and a.Power > (select coalesce(sum(Defence), 0) from selectCellDefence d where d.ID = a.CellID)";

    std::shared_ptr<TGameStatus> status;
    int warnings = 0, stories = 0, seizureRead = 0, lostDay = 0;
    std::string sysBefore;
    std::set<std::string> savesBefore;
    std::map<std::int64_t, std::int64_t> pendingBefore;
    std::int64_t striking = 0;
    // No seizure is announced from day 450 on, and none waits longer than 12 days.
    while (!status && day() <= 462) {
        if (day() == 10 || day() == 150) {
            EXPECT_TRUE(driver().find("stage.MapMessagesInfo")) << "the story of day " << day();
            ++stories;
        }
        warningsMatchAttacks();
        warnings = std::max<int>(warnings, int(dbInt("select count(*) from Map_EnemyAttack")));
        // The first warning of a seizure is read: its text is made on that click and the
        // card stays in the column.
        if (const int id = int(dbInt(seizure)); id && !seizureRead) {
            seizureRead = id;
            EXPECT_EQ(dbInt("select count(*) from Map_EnemyAttack where CellID <> " + capitalId), 0)
                << "the capital is the whole border";
            for (const auto& slot : leftColumn().buttons)
                if (slot.data.MapEnemyAttackID == id) driver().click(*driver().centreOf(*slot.button));
            ASSERT_TRUE(waitFor("stage.MapMessagesInfo", 120)) << "the warning opens";
            // A hero without attack intelligence knows neither the place, the goal nor the power.
            auto info = stage().getChildByName<TMapMessagesInfo>("MapMessagesInfo");
            ASSERT_TRUE(info && info->body());
            EXPECT_NE(info->body()->text().find(lang("Titles", "Title82")), std::string::npos) << info->body()->text();
            ASSERT_TRUE(closeStory());
            EXPECT_TRUE(std::any_of(leftColumn().buttons.begin(), leftColumn().buttons.end(),
                                    [&](const auto& slot) { return slot.data.MapEnemyAttackID == id; }))
                << "the read warning stays";
        }
        lostDay = day();
        sysBefore = sysData();
        savesBefore = saves();
        pendingBefore = pending();
        striking = dbInt(overpowering);
        status = turnOrGameEnd();
        if (!status && HasFailure()) return;
    }
    ASSERT_TRUE(status) << "the capital still stands on day " << day();
    RecordProperty("lostOnDay", lostDay);
    EXPECT_EQ(stories, 2);
    EXPECT_GT(warnings, 0);
    EXPECT_GT(seizureRead, 0) << "a seizure was announced";
    ASSERT_GT(striking, 0) << "a seizure stronger than the capital's defence struck";
    EXPECT_FALSE(status->victory);
    EXPECT_EQ(status->Status, lang("Titles", "Title63"));
    // The lost turn: no new day, SysData as it was, no autosave; its steps up to the
    // attacks are kept: the due attacks struck, the others are a day nearer.
    EXPECT_EQ(day(), lostDay);
    EXPECT_EQ(map()->mainPanels->Day, lostDay);
    EXPECT_EQ(sysData(), sysBefore);
    EXPECT_EQ(saves(), savesBefore);
    EXPECT_EQ(pendingBefore.count(striking), 1u);
    const auto pendingAfter = pending();
    for (const auto& [id, left] : pendingBefore) {
        const auto it = pendingAfter.find(id);
        if (left == 1) {
            EXPECT_EQ(it, pendingAfter.end()) << "attack " << id << " struck";
        } else {
            EXPECT_TRUE(it != pendingAfter.end() && it->second == left - 1) << "attack " << id << " is a day nearer";
        }
    }
    warningsMatchAttacks();
    for (const auto& slot : news().buttons)
        EXPECT_NE(slot.data.title, lang("OffenseGoal", "ID2")) << "no outcome card for the capital";
    // The score: no points for the days of a lost game; the total is the new entry of
    // the score list and stands in the best scores.
    const auto& rows = status->scoreGrid()->dataController();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1]->value().asString(), "0");
    const std::string total = rows[3][1]->value().asString();
    std::ifstream file(storage.path() / ScoreList::kFile);
    const std::string scores{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(std::regex_search(scores, std::regex("<ID1>\\s*<date>[0-9.: ]+</date>\\s*<score>" + total +
                                                     "</score>\\s*</ID1>")))
        << scores;
    ASSERT_GE(status->bestGrid()->rowCount(), 1u);
    EXPECT_EQ(status->bestGrid()->dataController()[0][1]->value().asString(), total);
    shot("defeat");

    status.reset();
    play("frames 30\nclick stage.GameStatus.closeButton\nframes 30\nexpect newGameButton\n", "after the defeat");
    EXPECT_FALSE(map());
    checkClean();
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, WholeGame, ::testing::Values("English", "Russian"),
                         [](const auto& p) { return std::string(p.param); });
