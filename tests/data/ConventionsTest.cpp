// The id rules, id lists, bulk inserts and private stats groups.
#include "TestDatabase.h"

#include "world/sql/BulkInsert.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"
#include "world/sql/SqlText.h"
#include "world/rules/StatsGroups.h"

#include <gmock/gmock.h>

namespace vaelgrim::test {
namespace {

using ::testing::ElementsAre;

// Each test gets a TestDatabase of its own, so the ids written out below do not depend on the
// order in which tests run. The assertion in SetUp keeps a test from running on a database that
// failed to open.
class Conventions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()); }
    TestDatabase t;
};

TEST_F(Conventions, PredictionOnAnEmptyTableStartsAtOne) {
    ASSERT_TRUE(t.run("delete from Ref_StatsGroupList;\ndelete from Ref_StatsGroup;\n"));
    IdPredictor groups(t.db, "Ref_StatsGroup");
    ASSERT_TRUE(groups.ok());
    EXPECT_EQ(groups.last(), 0);
    EXPECT_EQ(groups.next(), 1);
    EXPECT_EQ(groups.next(), 2);
    // The insert gets id 1 although next() has already handed out 1 and 2: a prediction only
    // counts in memory and reserves nothing in the table.
    ASSERT_TRUE(t.db.execute("insert into Ref_StatsGroup (Nope) values (null)").ok);
    EXPECT_EQ(IdPredictor::readBack(t.db, "Ref_StatsGroup"), 1);
    // Read back from an empty table: nothing.
    EXPECT_EQ(IdPredictor::readBack(t.db, "City_Quests"), std::nullopt);
    // The two calls differ on an empty table: largestId gives 0, ready to be counted up from,
    // while readBack gives no value at all.
    EXPECT_EQ(IdPredictor::largestId(t.db, "City_Quests"), 0);
}

TEST_F(Conventions, TheIdOfADeletedLastRowIsHandedOutAgain) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.db.execute("insert into City_Objects (ObjectID) values (3)").ok);
    ASSERT_EQ(IdPredictor::readBack(t.db, "City_Objects"), 3);
    ASSERT_TRUE(t.db.execute("delete from City_Objects where ID = 3").ok);
    // Prediction starts from the largest id still in the table. After row 3 is gone that is 2, so
    // next() gives 3, the same id SQLite then assigns. A reference left behind to the deleted row
    // would now point to the new one.
    IdPredictor pieces(t.db, "City_Objects");
    const std::int64_t predicted = pieces.next();
    EXPECT_EQ(predicted, 3);
    ASSERT_TRUE(t.db.execute("insert into City_Objects (ObjectID) values (12)").ok);
    EXPECT_EQ(IdPredictor::readBack(t.db, "City_Objects"), predicted);
}

TEST_F(Conventions, NamesThatAreNotPlainAreRefused) {
    // A table name cannot be bound as a parameter and has to go into the statement text, so it
    // must be a plain identifier. A refused name gives no value, which differs from the 0 of an
    // empty table.
    EXPECT_EQ(IdPredictor::largestId(t.db, "Cells; drop table Cells"), std::nullopt);
    EXPECT_FALSE(IdPredictor(t.db, "").ok());
    EXPECT_TRUE(SqlText::isIdentifier("Ref_StatsGroupList"));
    EXPECT_FALSE(SqlText::isIdentifier("1Cells"));
    EXPECT_EQ(t.count("select count(*) from sqlite_master where name = 'Cells'"), 1);
}

TEST_F(Conventions, AnEmptyIdListSendsNoStatement) {
    IdList none;
    // Sent, this would fail: the table does not exist.
    SQLResult r = none.execute(t.db, "delete from NoSuchTable where ID in ");
    // An empty list counts as success without rows, so callers need no special case for it.
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.hasRows());
    EXPECT_EQ(none.text(), "");

    IdList some{2, 3};
    EXPECT_EQ(some.text(), "2,3");
    // The text passed in ends before the list, and execute adds the parentheses itself: the
    // condition becomes "ID in (2,3)", followed by the suffix.
    r = some.execute(t.db, "select ID from Ref_Qualities where ID in ", " order by ID desc");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rows().size(), 2u);
    EXPECT_EQ(r.rows()[0]["ID"].asInt(), 3);
}

// The text is cut at commas, blanks are trimmed and empty pieces skipped, so leading, doubled and
// trailing commas do no harm. A piece that is not wholly a number is dropped entirely: "2) or
// (1=1" does not become 2.
TEST_F(Conventions, IdListsParseTheTurnEnginesCommaText) {
    EXPECT_THAT(IdList::parse(",4,9").ids(), ElementsAre(4, 9));
    EXPECT_THAT(IdList::parse("").ids(), ElementsAre());
    EXPECT_THAT(IdList::parse(" 7 ,, 8,").ids(), ElementsAre(7, 8));
    // Anything that is not a whole number never reaches a statement.
    EXPECT_THAT(IdList::parse("1,2) or (1=1,3").ids(), ElementsAre(1, 3));
}

TEST_F(Conventions, SqlLiteralsKeepTextExactly) {
    EXPECT_EQ(SqlText::literal(Value()), "null");
    EXPECT_EQ(SqlText::literal(Value(42)), "42");
    EXPECT_EQ(SqlText::literal(Value(1.5)), "1.5");
    // The ".0" is kept so that SQLite still reads the value as a real number and not as an
    // integer.
    EXPECT_EQ(SqlText::literal(Value(2.0)), "2.0");
    // A single quote inside the text is doubled, which is how SQL keeps it from ending the
    // literal.
    EXPECT_EQ(SqlText::literal(Value("O'Neil")), "'O''Neil'");
}

// SQLite allows 500 terms in a compound select by default, so 600 rows become one statement of 500
// and one of 100.
TEST_F(Conventions, ASixHundredRowInsertIsSplitBelowTheCompoundLimit) {
    IdPredictor ids(t.db, "Ref_StatsGroup");
    BulkInsert groups("Ref_StatsGroup", {"Nope"});
    BulkInsert stats("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
    std::vector<std::int64_t> predicted;
    for (int i = 0; i < 600; ++i) {
        groups.addRow({nullptr});
        // One prediction is taken for each row added, in the same order. The pairing holds only if
        // nothing else inserts into Ref_StatsGroup before the rows are sent.
        predicted.push_back(ids.next());
        // The expression 1 + i % 8 keeps StatsID between 1 and 8: i = 7 gives 8 and i = 8 gives 1
        // again.
        stats.addRow({1 + i % 8, predicted.back(), i});
    }
    const auto sql = groups.statements();
    ASSERT_EQ(sql.size(), 2u);
    // Counts the separators and adds one, since n selects are joined by n - 1 of them.
    auto terms = [](const std::string& s) {
        std::size_t n = 1;
        for (std::size_t p = s.find(" union all "); p != std::string::npos; p = s.find(" union all ", p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(terms(sql[0]), 500u);
    EXPECT_EQ(terms(sql[1]), 100u);
    ASSERT_TRUE(groups.execute(t.db));
    ASSERT_TRUE(stats.execute(t.db));
    // The predicted ids are the ones the database gave, in insertion order.
    EXPECT_EQ(IdPredictor::readBack(t.db, "Ref_StatsGroup"), predicted.back());
    // The join drops a stats row whose predicted group does not exist, so 600 means that each
    // prediction met a real group.
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList l join Ref_StatsGroup g on g.ID = l.StatsGroupID "
                      "where g.ID >= " + std::to_string(predicted.front())),
              600);
    // Here the helper for counts reads a plain value: the last row added carries the Quantity 599.
    EXPECT_EQ(t.count("select Quantity from Ref_StatsGroupList where StatsGroupID = " + std::to_string(predicted[599])), 599);
}

TEST_F(Conventions, EmptyBulkInsertSendsNothing) {
    BulkInsert rows("NoSuchTable", {"A"});
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(rows.statements().empty());
    // The table does not exist, so success shows that no statement was sent.
    EXPECT_TRUE(rows.execute(t.db));
}

TEST_F(Conventions, BulkInsertSplitsByTextLengthAndTakesSelectChains) {
    BulkInsert stats("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
    // Four rows are far below the limit on terms, so the split into two statements checked below
    // comes from the text length alone.
    stats.setMaxTextLength(40);
    // A ready-made chain is taken apart into single rows, whether "union all" is written in small
    // or capital letters: three rows here and one from addRow make four.
    stats.addSelects(" select 1,44, 4 union all select 2,44, 2 UNION ALL select 4,44, 3");
    stats.addRow({5, 44, 1});
    EXPECT_EQ(stats.rowCount(), 4u);
    EXPECT_EQ(stats.statements().size(), 2u);
    ASSERT_TRUE(stats.execute(t.db));
    // Group 44 already had one row, and the four new ones make five.
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList where StatsGroupID = 44"), 5);
    // A row of the wrong width is refused, not shifted into other columns.
    EXPECT_FALSE(stats.addRow({1, 2}));
    // Still four after both the execution and the refused row: execute does not empty the list, so
    // running it again would send the same rows again.
    EXPECT_EQ(stats.rowCount(), 4u);
}

TEST_F(Conventions, TextValuesAreStoredAsTyped) {
    // The text mixes both kinds of quotes, a semicolon and a comment mark, and has to come back
    // unchanged as data.
    const std::string title = "Bob's \"crew\"; drop table Cells; --";
    BulkInsert squads("City_UnitSquads", {"Title", "CityID", "CellID"});
    squads.addRow({title, 1, 1});
    ASSERT_TRUE(squads.execute(t.db));
    EXPECT_EQ(t.db.scalar("select Title from City_UnitSquads").asString(), title);
}

TEST_F(Conventions, ASplitInsertGoesInWhollyOrNotAtAll) {
    BulkInsert cells("Cells", {"Col", "Row", "SurfaceMainID"});
    // Columns 0 to 499 fill the first statement. Column 500 and the repeated position (0, 0) go
    // into the second, so the failure comes after 500 rows were accepted, and the final count of 0
    // shows that those were taken back too.
    for (int i = 0; i < 501; ++i) cells.addRow({i, 0, 1});
    cells.addRow({0, 0, 1}); // the second statement breaks the unique position
    ASSERT_EQ(cells.statements().size(), 2u);
    EXPECT_FALSE(cells.execute(t.db));
    EXPECT_EQ(t.count("select count(*) from Cells"), 0);
}

TEST_F(Conventions, PrivateGroupsCopyTemplatesAndAppend) {
    StatsGroups groups(t.db);
    // The skull's template: attack 1, critical 3, scouting 3.
    auto copy = groups.copyOf(2);
    ASSERT_TRUE(copy);
    // The copy gets an id above the templates, which here end at 44, so changing it cannot touch a
    // template that other owners share.
    EXPECT_GT(*copy, 44);
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList where StatsGroupID = " + std::to_string(*copy)), 3);
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList where StatsGroupID = 2"), 3); // template untouched
    // An artifact's stats appended: two rows of stat 2 now add up to 3.
    ASSERT_TRUE(groups.appendFrom(*copy, 20));
    // The template's 1 and the artifact's 2 stay separate rows, so whoever reads a stat has to sum
    // its rows instead of taking the first.
    EXPECT_EQ(t.count("select sum(Quantity) from Ref_StatsGroupList where StatsID = 2 and StatsGroupID = " +
                      std::to_string(*copy)),
              3);
    auto rolled = groups.createWith({{1, 2}, {4, 1}});
    ASSERT_TRUE(rolled);
    // Appending adds rows to an existing group and creates none, so the next group follows
    // directly on the copy.
    EXPECT_EQ(*rolled, *copy + 1);
    // A group without stats is valid: it gets an id and no rows, and appending nothing to it
    // succeeds.
    auto empty = groups.createWith({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList where StatsGroupID = " + std::to_string(*empty)), 0);
    EXPECT_TRUE(groups.append(*empty, {}));
}

TEST_F(Conventions, DeletingAnOwnerDeletesItsGroup) {
    StatsGroups groups(t.db);
    auto g = groups.createWith({{2, 5}});
    ASSERT_TRUE(g);
    // Three kinds of owner: piece 1 with a private group, piece 2 with none, and a unit that
    // refers to group 2.
    ASSERT_TRUE(t.run("insert into City_Objects (ID, ObjectID, StatsGroupID) values (1, 29, " + std::to_string(*g) + ");\n"
                      "insert into City_Objects (ID, ObjectID) values (2, 73);\n"
                      "insert into City_Units (ID, UnitID, StatsGroupID) values (1, 18, 2);\n"));
    const std::int64_t groupsBefore = t.count("select count(*) from Ref_StatsGroup");
    // The ids belong to the kind of owner named: piece 1 is deleted, while the unit that also has
    // the id 1 stays, as the last check shows.
    ASSERT_TRUE(groups.removeOwners(StatsGroups::Owner::Pieces, IdList{1, 2}));
    EXPECT_EQ(t.count("select count(*) from City_Objects"), 0);
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroup"), groupsBefore - 1); // the piece without one cost none
    EXPECT_EQ(t.count("select count(*) from Ref_StatsGroupList where StatsGroupID = " + std::to_string(*g)), 0);
    // Nothing to delete: no statement, nothing changes.
    EXPECT_TRUE(groups.removeOwners(StatsGroups::Owner::Units, IdList{}));
    EXPECT_EQ(t.count("select count(*) from City_Units"), 1);
}

} // namespace
} // namespace vaelgrim::test
