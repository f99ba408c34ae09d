/*
 * Tests the list of finished games in scores.xml and the points a game earns. ScoreList::append
 * reads the file, adds the game and writes the list back, first putting a file it cannot read
 * aside. The file keeps all games, and ScoreList::best picks the eight highest from the entries
 * that append returns. TGameStatus::scoreRows works out the points from the game's database
 * together with the outcome, map size and day given by the caller.
 */
#include "saves/SaveLoadFixture.h"
#include "saves/ScoreList.h"
#include "lifecycle/TGameStatus.h"
#include "platform/core/XmlDocument.h"

using namespace vaelgrim;
using lifecycletest::SaveStorage;
namespace fs = std::filesystem;

namespace {

class ScoreFile : public SaveStorage {
protected:
    fs::path file() const { return storage.path() / "scores.xml"; }
    std::string text() const { return shelltest::readFile(file()); }
};

} // namespace

TEST_F(ScoreFile, TheFirstGameStartsTheList) {
    auto r = ScoreList::append("05.03.2026 09:07:02", 1400);
    ASSERT_TRUE(r.ok) << r.error;
    // The text is compared as a whole, so the indentation and the last line break are part of what
    // is fixed here.
    EXPECT_EQ(text(), "<scores>\n  <ID1>\n    <date>05.03.2026 09:07:02</date>\n    <score>1400</score>\n  </ID1>\n</scores>\n");
    ASSERT_EQ(r.value.entries.size(), 1u);
    EXPECT_EQ(r.value.entries[0].score, 1400);
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(storage.path()), fs::directory_iterator()), 1);
}

TEST_F(ScoreFile, TheNinthGameIsAppendedAndTheBestEightLeaveTheLowestOut) {
    // The scores are out of order, so a list that merely kept the order of the file would fail the
    // check of the best eight.
    const int scores[] = {50, 10, 70, 30, 90, 20, 60, 40};
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(ScoreList::append("0" + std::to_string(i + 1) + ".01.2026 10:00:00", scores[i]).ok);
    // With nine games, 35 comes sixth and the lowest, 10, drops out of the best eight while it
    // stays in the file.
    auto r = ScoreList::append("09.01.2026 10:00:00", 35);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.value.entries.size(), 9u);
    XmlDocument doc;
    ASSERT_TRUE(doc.parse(text()).ok);
    EXPECT_EQ(doc.root().childCount(), 9u);
    // Children count from 0 and the ID names from 1, so child 8 is ID9, the game added last.
    EXPECT_EQ(doc.root().child(8).name(), "ID9");
    EXPECT_EQ(doc.root().child("ID9").child("score").text(), "35");

    std::vector<std::int64_t> best;
    for (const ScoreEntry& e : ScoreList::best(r.value.entries)) best.push_back(e.score);
    EXPECT_EQ(best, (std::vector<std::int64_t>{90, 70, 60, 50, 40, 35, 30, 20}));

    // A game better than all of them comes first.
    r = ScoreList::append("10.01.2026 10:00:00", 500);
    EXPECT_EQ(ScoreList::best(r.value.entries).front().date, "10.01.2026 10:00:00");
}

TEST_F(ScoreFile, AnUnreadableListIsKeptAsideNotOverwritten) {
    // The three texts are XML that breaks off, no XML at all, and well-formed XML with the wrong
    // root element.
    for (const std::string bad : {"<scores><ID1><date>x</date>", "not xml at all", "<settings><ID1/></settings>"}) {
        SCOPED_TRACE(bad);
        // The folder is emptied for each round, so a file put aside in the round before cannot be
        // taken for this one's.
        for (const auto& e : fs::directory_iterator(storage.path())) fs::remove(e.path());
        shelltest::writeFile(file(), bad);
        auto r = ScoreList::append("05.03.2026 09:07:02", 12);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_FALSE(r.value.keptAside.empty());
        EXPECT_EQ(shelltest::readFile(r.value.keptAside), bad);
        EXPECT_EQ(fs::path(r.value.keptAside).parent_path(), storage.path());
        // The unreadable list adds no entries: the new one starts again at ID1 with the game just
        // played.
        ASSERT_EQ(r.value.entries.size(), 1u);
        EXPECT_NE(text().find("<ID1>"), std::string::npos);
    }
}

TEST_F(ScoreFile, AListThatCannotBeKeptAsideIsLeftAlone) {
    // A directory named scores.xml can be neither read nor replaced.
    shelltest::writeFile(file() / "x", "keep");
    auto r = ScoreList::append("05.03.2026 09:07:02", 12);
    // Either it was moved aside whole, or nothing was touched; in no case is it lost.
    if (r.ok) {
        ASSERT_FALSE(r.value.keptAside.empty());
        EXPECT_EQ(shelltest::readFile(fs::path(r.value.keptAside) / "x"), "keep");
    } else {
        EXPECT_EQ(shelltest::readFile(file() / "x"), "keep");
        // Even when nothing could be written, the result still carries the game just played.
        ASSERT_EQ(r.value.entries.size(), 1u);
    }
}

TEST_F(SaveStorage, ScoreRows) {
    test::TestDatabase game;
    ASSERT_TRUE(game.runFixture("small_world.sql"));
    // The figures for a victory fit 750 days for each step of map size, less the day: 2 * 750 -
    // 100 = 1400 and 750 - 1 = 749. Day 750 gives 0, and day 800 gives 0 too, not -50. A defeat
    // earns nothing in this row.
    struct Case {
        bool victory;
        int mapSize, day;
        std::int64_t row1;
    } cases[] = {{false, 2, 100, 0}, {true, 1, 800, 0}, {true, 2, 100, 1400}, {true, 1, 750, 0}, {true, 1, 1, 749}};
    for (const Case& c : cases) {
        auto rows = TGameStatus::scoreRows(game.db, c.victory, c.mapSize, c.day);
        EXPECT_EQ(rows.days, c.row1) << c.victory << " " << c.mapSize << " " << c.day;
        EXPECT_EQ(rows.total, rows.days + rows.army + rows.buildings.value_or(0));
    }

    // Row 2: the undead power, in hundreds, halves up.
    const auto power = [&] { return TGameStatus::scoreRows(game.db, false, 1, 1).army; };
    // A sum over no rows is null in SQL, and coalesce turns it into 0.
    const std::int64_t fixturePower = game.db.scalar("select coalesce(sum(Power), 0) from selectUndeadPower").asInt();
    // Adding 50 before the whole-number division rounds halves up: 149 gives 199 / 100 = 1, and
    // 150 gives 200 / 100 = 2.
    EXPECT_EQ(power(), (fixturePower + 50) / 100);
    ASSERT_TRUE(game.run("delete from City_Units;"));
    EXPECT_EQ(power(), 0);

    // Row 3: capital buildings count twice, map buildings once; none at all is empty.
    ASSERT_TRUE(game.run("update Buildings set Level = null;\ndelete from Map_Buildings;"));
    // No buildings is an empty value, not 0; the total counts it as 0, as the loop above does with
    // value_or.
    EXPECT_FALSE(TGameStatus::scoreRows(game.db, false, 1, 1).buildings.has_value());
    ASSERT_TRUE(game.run("update Buildings set Level = 2 where ID = 1 and OnCell = 0;\n"
                         "update Buildings set Level = 3 where ID = 2 and OnCell = 0;\n"
                         "insert into Map_Buildings (CellID, BuildingsID, Level) values (2, 13, 1);\n"
                         "insert into Map_Buildings (CellID, BuildingsID, Level) values (3, 13, 1);"));
    auto rows = TGameStatus::scoreRows(game.db, true, 2, 100);
    // The capital gives (2 + 3) * 2 = 10 and the two map buildings 1 each, so 12 together.
    EXPECT_EQ(rows.buildings, 12);
    // The army is 0 here because City_Units was emptied further up.
    EXPECT_EQ(rows.total, 1400 + 0 + 12);
}

TEST(TGameStatusPower, HundredsRoundHalvesUp) {
    EXPECT_EQ(TGameStatus::powerPoints(149), 1);
    EXPECT_EQ(TGameStatus::powerPoints(150), 2);
    EXPECT_EQ(TGameStatus::powerPoints(0), 0);
    // The value must not be rounded to a whole number first: 49.5 would become 50 and earn a
    // point.
    EXPECT_EQ(TGameStatus::powerPoints(49.5), 0);
    EXPECT_EQ(TGameStatus::powerPoints(50), 1);
}
