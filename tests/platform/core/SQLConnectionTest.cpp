/*
 * Runs SQLConnection against a real SQLite file that starts with one empty table. Statements go in
 * as text with named parameters, and what comes back is checked for its ok flag, error text,
 * change count and rows, where missing data is kept apart from null, zero and empty text.
 * SQLTransaction is layered on the same connection and undoes its work unless committed. Several
 * tests open the file a second time, to see what really reached the disk and whether the first
 * connection still holds a lock.
 */
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"

#include "platform/core/LogCapture.h"
#include "platform/core/Random.h"
#include "platform/core/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace vaelgrim;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class SQLConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes googletest skip the test body, so no test runs on a
        // connection that did not open.
        ASSERT_TRUE(db.open(file, SQLConnection::Mode::Create).ok);
        ASSERT_TRUE(
            db.execute("create table City_UnitSquads (ID integer primary key, Title text, Power real, "
                       "CityID integer)")
                .ok);
        // Lines logged while the file was opened and the table made are dropped, so a test can
        // compare the log with exactly what it caused.
        log.lines.clear();
    }

    int count(const std::string& table) {
        // The table name is joined into the text because SQL parameters can stand for values but
        // not for identifiers.
        return static_cast<int>(db.scalar("select count(*) from " + table).asInt());
    }

    // The order of these members matters. `file` is computed from `dir`, and `db` is destroyed
    // first, so the file is closed before its directory goes and the log capture outlasts both.
    test::LogCapture log;
    test::TempDir dir;
    std::filesystem::path file = dir / "game.sav";
    SQLConnection db;
};

TEST_F(SQLConnectionTest, RowsCarryNamesAndAliasesAsSpelled) {
    ASSERT_TRUE(db.execute("insert into City_UnitSquads (Title, Power, CityID) values ('North', 1.5, 1)").ok);
    SQLResult r =
        db.execute("select s.id, TITLE as SquadTitle, \"Power\", max(ID) ID, CityID + 1, ID \"a.b\" "
                   "from city_unitsquads s");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.data);
    ASSERT_EQ(r.data->size(), 1u);
    const Record& row = r.data->front();
    // Columns are named as the query spells them, not as the table declares them: `s.id` gives
    // "id", while the alias gives "ID". Both fit in one row because Record tells names apart by
    // case.
    EXPECT_EQ(row.names(),
              (std::vector<std::string>{"id", "SquadTitle", "Power", "ID", "CityID + 1", "a.b"}));
    EXPECT_EQ(row["SquadTitle"], "North");
    EXPECT_TRUE(row["Title"].isNull());
    EXPECT_TRUE(row["Power"].isReal());
    EXPECT_EQ(row["CityID + 1"], 2);

    // select * gives the names as the table declares them.
    EXPECT_EQ(db.execute("select * from CITY_UNITSQUADS").first().names(),
              (std::vector<std::string>{"ID", "Title", "Power", "CityID"}));
    EXPECT_EQ(db.execute("select s.* from City_UnitSquads s").first().names(),
              (std::vector<std::string>{"ID", "Title", "Power", "CityID"}));
    // In a compound select the first part names the columns. The brackets are quoting and
    // disappear, but the small letter stays.
    EXPECT_EQ(db.execute("select [title] from City_UnitSquads union all select 'x'").first().names(),
              (std::vector<std::string>{"title"}));
}

TEST_F(SQLConnectionTest, NullZeroAndEmptyTextStayApart) {
    ASSERT_TRUE(
        db.execute("insert into City_UnitSquads (Title, Power, CityID) values (null, 0, null), ('', null, 0)")
            .ok);
    auto rows = db.execute("select Title, Power, CityID from City_UnitSquads order by ID").rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]["Title"].isNull());
    // Power is a real column, so the stored 0 comes back as 0.0; it equals 0 because Value
    // compares integer and real by number.
    EXPECT_EQ(rows[0]["Power"], 0);
    EXPECT_FALSE(rows[0]["Power"].isNull());
    EXPECT_TRUE(rows[0]["CityID"].isNull());
    EXPECT_EQ(rows[1]["Title"], "");
    EXPECT_TRUE(rows[1]["Power"].isNull());
    EXPECT_EQ(rows[1]["CityID"], 0);
}

// Loops straight over a statement's rows are the common form; the result they come
// from is a temporary that must not be read after it is gone (ASan watches this).
TEST_F(SQLConnectionTest, RowsOfATemporaryResultOutliveIt) {
    ASSERT_TRUE(db.execute("insert into City_UnitSquads (Title, Power) values ('a', 1), ('b', 2)").ok);
    std::vector<std::string> titles;
    for (const Record& row : db.execute("select Title from City_UnitSquads order by ID").rows())
        titles.push_back(row["Title"].asString());
    EXPECT_EQ(titles, (std::vector<std::string>{"a", "b"}));
    // Binding a reference extends the life of a returned object, but not of something inside the
    // destroyed result, so first() has to hand out a record of its own.
    const Record& first = db.execute("select Title from City_UnitSquads order by ID desc").first();
    EXPECT_EQ(first["Title"], "b");
}

TEST_F(SQLConnectionTest, NamedParametersStoreTextExactly) {
    // Pasted into the SQL, this text would end its literal, drop the table and comment out the
    // rest. It also contains a parameter's name, which must not be replaced inside a value.
    const std::string nasty = "Bob's \"crew\"; drop table City_UnitSquads; -- @Title ' or 1=1";
    // Parameter names may be given with or without the `@`, as "Power" shows, and an empty Value
    // is bound as null.
    SQLResult w =
        db.execute("insert into City_UnitSquads (Title, Power, CityID) values (@Title, @Power, @CityID)",
                   {{"@Title", nasty}, {"Power", 2.25}, {"@CityID", Value()}});
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.changes, 1);
    // A statement that yields no rows leaves `data` unset and reports its effect through
    // `changes`.
    EXPECT_FALSE(w.data);
    Record row =
        db.execute("select * from City_UnitSquads where ID = " + std::to_string(db.lastInsertId())).first();
    EXPECT_EQ(row["Title"], nasty);
    EXPECT_EQ(row["Power"], 2.25);
    EXPECT_TRUE(row["CityID"].isNull());
    EXPECT_EQ(count("City_UnitSquads"), 1);

    EXPECT_EQ(
        db.execute("update City_UnitSquads set Title = @Title where ID > @ID", {{"@Title", "x"}, {"@ID", 0}})
            .changes,
        1);
}

TEST_F(SQLConnectionTest, ParameterMistakesAreErrors) {
    const char* insert = "insert into City_UnitSquads (Title) values (@Title)";
    // SQLite by itself treats an unbound parameter as null, which would store a row without a
    // title; here it is an error that names the parameter.
    EXPECT_THAT(db.execute(insert).error, HasSubstr("@Title"));
    // A supplied name that the statement does not use is refused too, so a misspelling cannot pass
    // unnoticed.
    EXPECT_THAT(db.execute(insert, {{"@Title", "a"}, {"@Tilte", "b"}}).error, HasSubstr("@Tilte"));
    // A bare `?` has no name to match a value against.
    EXPECT_FALSE(db.execute("insert into City_UnitSquads (Title) values (?)", {}).ok);
    EXPECT_EQ(count("City_UnitSquads"), 0);
}

TEST_F(SQLConnectionTest, NoRowsGiveNoData) {
    SQLResult r = db.execute("select * from City_UnitSquads where ID = 99");
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.data);
    // rows() and first() stay usable without data: the one is empty, the other reads as null under
    // any name, so callers need not test `data` first.
    EXPECT_TRUE(r.rows().empty());
    EXPECT_TRUE(r.first()["ID"].isNull());
    EXPECT_TRUE(db.scalar("select ID from City_UnitSquads").isNull());
    // An aggregate over nothing is one row holding null, which "select max(ID) ID" relies on.
    SQLResult m = db.execute("select max(ID) ID from City_UnitSquads");
    ASSERT_TRUE(m.data);
    EXPECT_TRUE(m.first()["ID"].isNull());
}

TEST_F(SQLConnectionTest, ErrorsAreLoggedAndReported) {
    const std::string bad = "select Nope from City_UnitSquads";
    SQLResult r = db.execute(bad);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("no such column: Nope"));
    // One failure logs exactly two lines, the message and then the statement that caused it.
    EXPECT_THAT(log.lines, ElementsAre("Error message: " + r.error, "Details: " + bad));

    // Text with two statements is refused before the first one runs, so the table stays empty. A
    // comment after the semicolon does not count as a second statement, but blank text is an
    // error.
    EXPECT_FALSE(
        db.execute("insert into City_UnitSquads (ID) values (1); insert into City_UnitSquads (ID) values (2)")
            .ok);
    EXPECT_EQ(count("City_UnitSquads"), 0);
    EXPECT_TRUE(db.execute("select 1; -- trailing comment\n").ok);
    EXPECT_FALSE(db.execute("   ").ok);
}

TEST_F(SQLConnectionTest, TransactionRollsBackUnlessCommitted) {
    {
        SQLTransaction tx(db);
        ASSERT_TRUE(tx.ok());
        db.execute("insert into City_UnitSquads (ID, Title) values (1, 'a')");
        // The duplicate key undoes only its own statement and leaves the transaction open. Row 1
        // disappears because the scope ends without a commit.
        EXPECT_FALSE(db.execute("insert into City_UnitSquads (ID, Title) values (1, 'dup')").ok);
    } // the failed operation leaves nothing behind
    EXPECT_EQ(count("City_UnitSquads"), 0);

    {
        // Nested transactions undo only their own part: row 2 goes with the first inner one, and
        // row 3 is kept by the second. Nothing is final until the outer commit, which leaves
        // "1,3".
        SQLTransaction outer(db);
        db.execute("insert into City_UnitSquads (ID) values (1)");
        {
            SQLTransaction inner(db);
            ASSERT_TRUE(inner.ok());
            db.execute("insert into City_UnitSquads (ID) values (2)");
        }
        {
            SQLTransaction inner(db);
            db.execute("insert into City_UnitSquads (ID) values (3)");
            EXPECT_TRUE(inner.commit().ok);
        }
        EXPECT_TRUE(outer.commit().ok);
        // The first commit ended the transaction, so a second has nothing to act on and must say
        // so.
        EXPECT_FALSE(outer.commit().ok);
    }
    EXPECT_EQ(db.execute("select group_concat(ID) IDs from City_UnitSquads").first()["IDs"], "1,3");

    SQLConnection closed;
    SQLTransaction none(closed);
    EXPECT_FALSE(none.ok());
}

TEST_F(SQLConnectionTest, TransactionSurvivesItsConnectionClosing) {
    // Held on the heap so that the test can choose when the destructor runs, here after the
    // connection has been closed.
    auto tx = std::make_unique<SQLTransaction>(db);
    db.execute("insert into City_UnitSquads (ID) values (1)");
    db.close(); // an open transaction dies with its connection
    EXPECT_FALSE(tx->commit().ok);
    // The destructor must cope with a closed connection. It runs before the file is opened again,
    // so that its rollback cannot meet the new connection.
    tx.reset();
    ASSERT_TRUE(db.open(file).ok);
    // SQLite discards an uncommitted transaction when its connection closes, so the row never
    // reached the file.
    EXPECT_EQ(count("City_UnitSquads"), 0);
}

TEST_F(SQLConnectionTest, OpenModes) {
    db.execute("insert into City_UnitSquads (ID) values (1)");
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.fileName(), "");

    SQLConnection reader;
    ASSERT_TRUE(reader.open(file, SQLConnection::Mode::ReadOnly).ok);
    EXPECT_TRUE(reader.isReadOnly());
    EXPECT_EQ(reader.fileName(), file.string());
    EXPECT_EQ(reader.scalar("select count(*) from City_UnitSquads"), 1);
    EXPECT_FALSE(reader.execute("delete from City_UnitSquads").ok);

    log.lines.clear();
    SQLStatus missing = db.open(dir / "missing.db", SQLConnection::Mode::ReadOnly);
    EXPECT_FALSE(missing.ok);
    EXPECT_THAT(missing.error, HasSubstr("missing.db"));
    // A failed open logs two lines, as a failed statement does.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_FALSE(db.open(dir / "missing.db", SQLConnection::Mode::ReadWrite).ok);
    // Neither ReadOnly nor ReadWrite creates a file; that is left to Create.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));

    std::ofstream(dir / "junk.db") << "this is not a database at all, just some text........";
    // SQLite reads a file's header only when it first needs it, so opening plain text succeeds at
    // the library level. open() has to touch the contents to notice, and then leaves the
    // connection closed.
    EXPECT_FALSE(db.open(dir / "junk.db").ok);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.execute("select 1").ok);
}

TEST_F(SQLConnectionTest, RandomFollowsTheSeed) {
    auto draw = [&](SQLConnection& c) {
        // One call per row: the function must not be folded into a constant.
        return c.execute("select random() R from (select 1 union all select 2 union all select 3)").rows();
    };
    SQLConnection second;
    ASSERT_TRUE(second.open(file, SQLConnection::Mode::ReadOnly).ok);
    Random::instance().seed(1234);
    auto a = draw(db);
    // The first draw moved the shared generator on, so it is seeded again. Equal rows from the
    // second connection then show that both take their numbers from that one generator.
    Random::instance().seed(1234);
    auto b = draw(second);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0]["R"], a[1]["R"]);
    Random::instance().seed(1234);
    std::int64_t first = Random::instance().next64();
    // A negative draw has its sign bit cleared before it is negated, so -1 becomes -INT64_MAX and
    // INT64_MIN becomes 0. The result is never INT64_MIN, whose absolute value would overflow.
    EXPECT_EQ(a[0]["R"], first < 0 ? -(first & INT64_MAX) : first);
}

} // namespace

namespace {

// Statements are kept compiled and run again: each run binds its own values, sees the
// data and the schema as they are now, and leaves no lock behind for another connection.
TEST_F(SQLConnectionTest, AStatementRunAgainSeesItsOwnValuesAndTheDataOfNow) {
    const char* insert = "insert into City_UnitSquads (Title, CityID) values (@Title, @City)";
    const char* byCity = "select Title from City_UnitSquads where CityID = @City order by ID";
    // s0 and s2 go to city 0 and s1 to city 1. The same text is then run with other values, so a
    // binding left from the previous run would give the wrong rows.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(db.execute(insert, {{"@Title", "s" + std::to_string(i)}, {"@City", i % 2}}).ok);
    EXPECT_EQ(db.execute(byCity, {{"@City", 0}}).rows().size(), 2u);
    EXPECT_EQ(db.execute(byCity, {{"@City", 1}}).first()["Title"].asString(), "s1");
    // A failing run (a unique key broken) leaves the statement usable.
    ASSERT_TRUE(db.execute("create unique index Titles on City_UnitSquads (Title)").ok);
    EXPECT_FALSE(db.execute(insert, {{"@Title", "s1"}, {"@City", 1}}).ok);
    // The failed run has to be reset before the statement can be bound again. City 1 then holds s1
    // and s3, hence the two rows expected next.
    EXPECT_TRUE(db.execute(insert, {{"@Title", "s3"}, {"@City", 1}}).ok);
    EXPECT_EQ(db.execute(byCity, {{"@City", 1}}).rows().size(), 2u);
    // A column added later shows in the same text's rows.
    const char* all = "select * from City_UnitSquads where ID = 1";
    // Running the query before the column is added matters: it leaves a statement compiled for the
    // old schema, which the next run must not use as it is.
    EXPECT_FALSE(db.execute(all).first().has("Note"));
    ASSERT_TRUE(db.execute("alter table City_UnitSquads add column Note text").ok);
    EXPECT_TRUE(db.execute(all).first().has("Note"));
    // A kept select holds no lock: another connection writes at once.
    EXPECT_TRUE(db.execute("select ID from City_UnitSquads limit 1").ok);
    {
        SQLConnection other;
        ASSERT_TRUE(other.open(file, SQLConnection::Mode::ReadWrite).ok);
        // A select that was stepped to a row but never reset would keep its shared lock, and this
        // delete would find the database busy.
        EXPECT_TRUE(other.execute("delete from City_UnitSquads where ID = 1").ok);
    }
    // Four rows went in, s0 to s3, and the other connection deleted the one with ID 1.
    EXPECT_EQ(count("City_UnitSquads"), 3);
    // Closed and opened again: nothing kept from the old connection is used.
    db.close();
    ASSERT_TRUE(db.open(file, SQLConnection::Mode::ReadWrite).ok);
    // A statement compiled on the closed connection is invalid on the new one, so the same text
    // must be compiled again. The deleted row belonged to city 0, so city 1 still has two.
    EXPECT_EQ(db.execute(byCity, {{"@City", 1}}).rows().size(), 2u);
}

} // namespace
