// The order of a turn, its bookkeeping, the transaction around it and the autosave.
#include "TNextTurnFixture.h"

#include "saves/Autosave.h"

#include <csignal>
#include <fstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace vaelgrim::turntest {
namespace {

class TNextTurnPipeline : public TNextTurnFixture {
protected:
    // What the player is told of a failed turn or autosave, "" when nothing.
    std::string alert() const { return screen->alert; }
    void closeAlert() { screen->alert.clear(); }
};

// A disk that takes no file larger than `bytes`, as a full disk does, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(TNextTurnPipeline, ATurnRaisesTheDayInSysDataAndInTheAutosave) {
    options.day = 4;
    start();
    engine->setLastEnemyAttack(7);
    engine->nextTurn();
    EXPECT_EQ(engine->failedStep(), "");
    EXPECT_EQ(panel->Day, 5);
    EXPECT_EQ(sysDay(), 5);
    EXPECT_EQ(count("select Value from SysData where ID = 8"), 7);
    ASSERT_TRUE(std::filesystem::exists(saves / "Game_5.sav"));
    SQLConnection save;
    ASSERT_TRUE(save.open(saves / "Game_5.sav", SQLConnection::Mode::ReadOnly));
    EXPECT_EQ(save.scalar("select Value from SysData where ID = 2").asString(), "5");
    EXPECT_EQ(save.scalar("select count(*) from Cells").asInt(), count("select count(*) from Cells"));
    // The bookkeeping at the end of the turn.
    EXPECT_EQ(rules->count("costSkill10"), 1);
    EXPECT_EQ(panel->news.reorders, 1);
    EXPECT_EQ(panel->left.reorders, 1);
}

// The benchmark's account of where a turn's time goes: every step in the turn's order,
// then the commit and the autosave, each once; nothing recorded unless asked for.
TEST_F(TNextTurnPipeline, ATimedTurnAccountsForEveryStepTheCommitAndTheAutosave) {
    start();
    engine->nextTurn();
    EXPECT_TRUE(engine->stepTimes.empty());
    engine->timeSteps = true;
    engine->nextTurn();
    std::vector<std::string> names;
    for (const auto& step : engine->stepTimes) {
        names.push_back(step.name);
        EXPECT_GE(step.wallMs, 0) << step.name;
        EXPECT_GE(step.cpuMs, 0) << step.name;
    }
    const std::vector<std::string> expected = {
        "procRecoverExpiredBones", "procBonesToBroke", "procSpoiledBonesByRats", "Excavations", "destroyBuildings",
        "generateEnemy", "Respawn", "SquadMovements", "CellExploration", "generateEnemyEquipment", "resetGoals",
        "ResourceIncomings", "BuildBuildings", "CreateStuff", "CreateUndead", "generateEnemyAttack", "DeamonAttack",
        "EnemyAttack", "removeTempStats", "generateQuests", "procQuests", "procCemeteries", "OtherUpdates", "commit",
        "autosave"};
    EXPECT_EQ(names, expected);
    // The next turn starts its account afresh.
    engine->nextTurn();
    EXPECT_EQ(engine->stepTimes.size(), expected.size());
}

TEST_F(TNextTurnPipeline, StoryWindowsOpenOnDaysTenAndOneHundredFiftyOnly) {
    start();
    const struct {
        int before;
        const char* expected;
    } cases[] = {{8, ""}, {9, "mainQuest 1"}, {10, ""}, {148, ""}, {149, "mainQuest 2"}, {150, ""}};
    for (const auto& c : cases) {
        setDay(c.before);
        rules->calls.clear();
        engine->nextTurn();
        const bool opened = rules->count("mainQuest") > 0;
        EXPECT_EQ(opened, *c.expected != 0) << "turn of day " << c.before;
        if (*c.expected) {
            EXPECT_EQ(rules->count(c.expected), 1) << "turn of day " << c.before;
        }
    }
}

TEST_F(TNextTurnPipeline, TheDayIsClearedBeforeTheFirstStep) {
    options.day = 30;
    const auto [col, row] = world().ring()[0];
    // An attack that strikes today: its outcome is a card of the day's news.
    start({"insert into Map_EnemyAttack (CellID, AfterDays, Power, Type) values (" +
           std::to_string(world().cellId(col, row)) + ", 1, 0, 1)"});
    MapMessageRecord warning;
    warning.type = 3;
    panel->left.addMessage(warning);
    engine->nextTurn();
    ASSERT_EQ(engine->failedStep(), "");
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"clearDay", "markAttackCost"}));
    EXPECT_FALSE(panel->news.buttons.empty()) << "the day's own cards come after the clearing";
    EXPECT_EQ(panel->left.ofType(3).size(), 1u);
}

TEST_F(TNextTurnPipeline, ALostGameRunsTheWorldButGetsNoNewDay) {
    options.day = 20;
    start({"update Buildings set DaysLeft = 3 where ID = 2"});
    engine->defeat = true;
    engine->nextTurn();
    EXPECT_EQ(panel->Day, 20);
    EXPECT_EQ(sysDay(), 20);
    EXPECT_FALSE(std::filesystem::exists(saves / "Game_21.sav"));
    EXPECT_EQ(count("select DaysLeft from Buildings where ID = 2"), 2); // construction ran
    EXPECT_EQ(rules->count("costSkill10"), 0);
}

TEST_F(TNextTurnPipeline, AFailingStatementRollsTheWholeTurnBack) {
    options.day = 30;
    start({"update Undead_Composition set Expired = 500",
           "update City_Units set ReadyAfter = 2 where ID = (select min(ID) from City_Units where CityID = 1)",
           "update Buildings set DaysLeft = 2 where ID = 2",
           "create trigger boom before update on Buildings begin select raise(abort, 'boom'); end"});
    MapMessageRecord warning;
    warning.type = 3;
    warning.MapEnemyAttackID = 99;
    panel->left.addMessage(warning);
    const Record stockBefore = db().execute("select group_concat(Quantity) q from City_Resources").first();
    const int goldCard = panel->cards[1].Current;
    engine->nextTurn();

    EXPECT_EQ(engine->failedStep(), "BuildBuildings");
    EXPECT_TRUE(logged("Error: the turn of day 30 failed in BuildBuildings"));
    EXPECT_EQ(panel->Day, 30);
    EXPECT_EQ(sysDay(), 30);
    EXPECT_FALSE(std::filesystem::exists(saves / "Game_31.sav"));
    // The production of the gold mine (a step before the failure) is gone again, in the
    // database and on the card.
    EXPECT_EQ(db().execute("select group_concat(Quantity) q from City_Resources").first(), stockBefore);
    EXPECT_EQ(panel->cards[1].Current, goldCard);
    EXPECT_EQ(count("select max(ReadyAfter) from City_Units where CityID = 1"), 2);
    ASSERT_EQ(panel->left.buttons.size(), 1u);
    EXPECT_EQ(panel->left.buttons[0].data.MapEnemyAttackID, 99);
    EXPECT_TRUE(panel->news.buttons.empty());
    // The player is told, in words of the game's own, not SQLite's.
    EXPECT_NE(alert().find("The day did not advance"), std::string::npos) << alert();
    EXPECT_EQ(alert().find("boom"), std::string::npos) << alert();
    EXPECT_EQ(screen->alertCaption, lang("Failures", "turnCaption"));

    // Once the fault is gone the same day is played.
    closeAlert();
    exec("drop trigger boom");
    engine->nextTurn();
    EXPECT_EQ(alert(), "");
    EXPECT_EQ(engine->failedStep(), "");
    EXPECT_EQ(sysDay(), 31);
    EXPECT_GT(panel->cards[1].Current, goldCard);
}

TEST_F(TNextTurnPipeline, AFailedAutosaveTellsThePlayerAndTheGameGoesOn) {
    options.day = 4;
    start();
    std::filesystem::create_directories(saves / "Game_5.sav" / "in-the-way");
    engine->nextTurn();
    EXPECT_EQ(panel->Day, 5);
    EXPECT_EQ(sysDay(), 5);
    EXPECT_TRUE(logged("Error: the autosave Game_5.sav could not be written"));
    EXPECT_NE(alert().find("autosave could not be written"), std::string::npos) << alert();
    engine->nextTurn();
    EXPECT_TRUE(std::filesystem::exists(saves / "Game_6.sav"));
}

// A disk that takes no byte more: not even the turn's journal can be written. Each
// turn tells the player once, the day advances only when it is stored, and the game
// plays on once there is room again.
TEST_F(TNextTurnPipeline, ATurnThatCannotBeStoredTellsThePlayerOnceATurn) {
    options.day = 4;
    start();
    {
        FileSizeLimit disk(512);
        engine->nextTurn();
        engine->nextTurn(); // a second failed turn replaces the box, it does not stack one
    }
    EXPECT_EQ(sysDay(), 4);
    EXPECT_EQ(panel->Day, 4);
    EXPECT_NE(alert().find("The day did not advance"), std::string::npos) << alert();
    EXPECT_NE(alert().find("The disk is full"), std::string::npos) << alert();
    EXPECT_NE(alert().find("Free some disk space"), std::string::npos) << alert();
    closeAlert();
    engine->nextTurn();
    EXPECT_EQ(sysDay(), 5);
    EXPECT_TRUE(std::filesystem::exists(saves / "Game_5.sav"));
    EXPECT_EQ(alert(), "");
}

// A small disk of its own for the saves, where one can be made (root): the turn fits,
// its autosave does not.
TEST_F(TNextTurnPipeline, AnAutosaveOnAFullDiskTellsThePlayerWhatToDo) {
    if (::mount("tmpfs", saves.c_str(), "tmpfs", 0, "size=16m") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{saves};
    options.day = 4;
    start();
    struct statvfs room {};
    ASSERT_EQ(::statvfs(saves.c_str(), &room), 0);
    const auto free = std::uintmax_t(room.f_bavail) * room.f_frsize;
    const std::uintmax_t keep = std::filesystem::file_size(game) / 2;
    ASSERT_GT(free, keep);
    std::ofstream(saves / "filler", std::ios::binary) << std::string(free - keep, 'x');
    engine->nextTurn();
    EXPECT_EQ(sysDay(), 5) << "the day itself is stored in the working copy";
    EXPECT_FALSE(std::filesystem::exists(saves / "Game_5.sav"));
    EXPECT_NE(alert().find("autosave could not be written"), std::string::npos) << alert();
    EXPECT_NE(alert().find("The disk is full"), std::string::npos) << alert();
    closeAlert();
    std::filesystem::remove(saves / "filler");
    engine->nextTurn();
    EXPECT_TRUE(std::filesystem::exists(saves / "Game_6.sav"));
    EXPECT_EQ(alert(), "");
}

TEST(AutosaveBaseName, CutsBeforeTheLastUnderscoreThatIsNotTheFirstCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"NewGame_Start.sav", "NewGame"}, {"a_b_Current.sav", "a_b"}, {"my_game_12.sav", "my_game"},
        {"_12.sav", "_12"},               {"abc.sav", "abc"},         {"a_b_7.sav", "a_b"},
    };
    for (auto [file, base] : cases) EXPECT_EQ(Autosave::baseName(file), base) << file;
}

TEST_F(TNextTurnPipeline, ANewGameAndANameWithAnUnderscoreAutosaveUnderTheirWholeBase) {
    options.day = 2;
    start();
    for (const char* working : {"NewGame_Start.sav", "a_b_Current.sav"}) {
        std::filesystem::copy_file(game, saves / working, std::filesystem::copy_options::overwrite_existing);
        map->filename = (saves / working).string();
        engine->nextTurn();
    }
    EXPECT_TRUE(std::filesystem::exists(saves / "NewGame_3.sav"));
    EXPECT_TRUE(std::filesystem::exists(saves / "a_b_4.sav"));
    EXPECT_FALSE(std::filesystem::exists(saves / "a_4.sav"));
}

TEST_F(TNextTurnPipeline, PruningKeepsElevenAutosavesAndNeverAPlayersSave) {
    options.enemies = false;
    options.playerSquads = 0;
    options.treasures = false;
    options.day = 1;
    start();
    auto write = [](const std::filesystem::path& p) {
        std::ofstream(p, std::ios::binary) << "a save the player made";
    };
    // Made by the player before: day files the autosave did not write. Day 2's is
    // replaced by the autosave of day 2 (one name space), day 0's is never touched.
    write(saves / "Game_0.sav");
    write(saves / "Game_2.sav");
    for (int turn = 0; turn < 14; ++turn) {
        engine->nextTurn();
        // On day 6 the player saves by hand under the game's name over the autosave.
        if (panel->Day == 6) {
            std::filesystem::remove(saves / "Game_6.sav");
            write(saves / "Game_6.sav");
        }
    }
    ASSERT_EQ(panel->Day, 15);
    std::vector<int> days;
    for (int d = 0; d <= 15; ++d)
        if (std::filesystem::exists(saves / ("Game_" + std::to_string(d) + ".sav"))) days.push_back(d);
    // The autosaves of days 5-15 (day 6 now the player's) and the player's day 0.
    EXPECT_EQ(days, (std::vector<int>{0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(test::readFile(saves / "Game_6.sav"), "a save the player made");
    // After another turn the autosave would have removed day 5's and the player's day 6 stays.
    engine->nextTurn();
    engine->nextTurn();
    EXPECT_FALSE(std::filesystem::exists(saves / "Game_5.sav"));
    EXPECT_TRUE(std::filesystem::exists(saves / "Game_6.sav"));
}

// The autosave list lost (a crash before it reached the disk, a player who removed
// it): the autosaves are found again and pruned as before, and no temporary of the
// list stays behind.
TEST_F(TNextTurnPipeline, PruningGoesOnAfterTheAutosaveListIsLost) {
    options.enemies = false;
    options.playerSquads = 0;
    options.treasures = false;
    options.day = 1;
    start();
    for (int turn = 0; turn < 5; ++turn) engine->nextTurn();
    ASSERT_TRUE(std::filesystem::exists(saves / "Game_2.sav"));
    std::filesystem::remove(saves / std::string(Autosave::kLedger));
    std::ofstream(saves / (std::string(Autosave::kLedger) + ".tmp")) << "left by a killed game";
    for (int turn = 0; turn < 8; ++turn) engine->nextTurn();
    ASSERT_EQ(panel->Day, 14);
    std::vector<int> days;
    for (int d = 0; d <= 14; ++d)
        if (std::filesystem::exists(saves / ("Game_" + std::to_string(d) + ".sav"))) days.push_back(d);
    EXPECT_EQ(days, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    for (const auto& e : std::filesystem::directory_iterator(saves)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name.ends_with(".tmp") || FileSystem::isTemporary(name)) << name;
    }
}

} // namespace
} // namespace vaelgrim::turntest
