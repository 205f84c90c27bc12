/*
 * Exercises Dataset's write path (insert, edit, post, cancel and remove) and checks both the
 * dataset's own state and what actually reached the database. DatasetWriteTest runs on a
 * ScratchDatabase file only, so its tests can compare the file's raw bytes before and after to
 * show that a refused or cancelled write left nothing. WriteOnEitherEngineTest runs each test once
 * per engine through TestReference and reads results back with its rows(), which joins a row's
 * columns with a bar. Both fixtures point a DatabaseConnection at the store, connect, then open
 * the dataset, so each test starts browsing on the {J40} court.
 */
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "support/QtPrinters.h"
#include "data/Transaction.h"
#include "support/ScratchDatabase.h"
#include "support/TestReference.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class DatasetWriteTest : public ::testing::Test
{
protected:
    // SetUp runs after all three members are built, so the scratch file already holds the fixture
    // when the connection is pointed at it; the dataset is opened last because it reads through
    // that connection.
    void SetUp() override
    {
        connection.setDatabasePath(database.path());
        connection.connectToDatabase();
        courts.open();
    }

    // The fixture's judgement table holds two courts, {J40} with code А40 and {J41} with code А41,
    // and the tests below count on exactly those.
    ScratchDatabase database{QString::fromUtf8(CourtsFixtureSql)};
    DatabaseConnection connection;
    // This query has no ORDER BY, yet the tests on this fixture expect А40 to be the current row
    // after opening and after a cancel.
    Dataset courts{&connection, QStringLiteral("select * from judgement")};
};

// The same writes on the file and on the server: one body, the engine its parameter.
class WriteOnEitherEngineTest : public ::testing::TestWithParam<TestReference::Engine>
{
protected:
    void SetUp() override
    {
        // location() is a file path or a server URI depending on the engine, and the same
        // connection code takes either.
        connection.setDatabasePath(reference.location());
        connection.connectToDatabase();
        courts.open();
    }

    // GetParam() picks File or Server for each instantiation of the suite.
    TestReference reference{GetParam(), QString::fromUtf8(CourtsFixtureSql)};
    DatabaseConnection connection;
    // ORDER BY GUID gives both engines the same row order, so {J40} is row 0 and {J41} is row 1.
    Dataset courts{&connection, QStringLiteral("select * from judgement order by GUID")};
};

// The new row becomes current, and the count goes from 2 to 3. The name carries typographic quotes
// and an apostrophe, so the stored row must match the typed text character for character.
TEST_P(WriteOnEitherEngineTest, InsertPostWritesOneRowAndMakesItCurrent)
{
    courts.insert();
    EXPECT_EQ(courts.state(), Dataset::State::Inserting);
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementCode")), QString()) << "a new row starts empty";
    courts.setFieldText(QStringLiteral("GUID"), QStringLiteral("{NEW}"));
    courts.setFieldText(QStringLiteral("JudgementCode"), QStringLiteral("А99"));
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("Суд с «кавычками» и 'апострофом'"));
    courts.post();

    EXPECT_EQ(courts.state(), Dataset::State::Browsing);
    EXPECT_EQ(courts.rowCount(), 3);
    EXPECT_EQ(courts.fieldText(QStringLiteral("GUID")), QStringLiteral("{NEW}"));
    EXPECT_EQ(reference.rows(QStringLiteral("select * from judgement where GUID='{NEW}'")),
              QStringList{QStringLiteral("{NEW}|А99|Суд с «кавычками» и 'апострофом'")});
}

// This test is file-only because it compares the database file's bytes; a cancelled insert must
// not have written anything.
TEST_F(DatasetWriteTest, CancelledInsertLeavesNothing)
{
    const QByteArray before = database.bytes();
    courts.insert();
    courts.setFieldText(QStringLiteral("JudgementCode"), QStringLiteral("А99"));
    courts.cancel();
    EXPECT_EQ(courts.state(), Dataset::State::Browsing);
    // Still two rows, and the current row falls back to the first one, А40.
    EXPECT_EQ(courts.rowCount(), 2);
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementCode")), QStringLiteral("А40"));
    EXPECT_EQ(database.bytes(), before);
}

// Only JudgementName of {J41} is set, yet the whole table is compared afterwards, so any stray
// change to {J40} or to a code would show.
TEST_P(WriteOnEitherEngineTest, EditPostUpdatesOnlyTheCurrentRowAndOnlyWrittenColumns)
{
    ASSERT_TRUE(courts.locate(QStringLiteral("JudgementCode"), QStringLiteral("А41")));
    courts.edit();
    // The edit starts from the current row's stored values.
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementName")), QStringLiteral("Арбитражный суд Московской области"));
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("Новое имя"));
    // The new value can be read back from the edit before post.
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementName")), QStringLiteral("Новое имя"));
    courts.post();

    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementName")), QStringLiteral("Новое имя"));
    EXPECT_EQ(reference.rows(QStringLiteral("select * from judgement order by GUID")),
              (QStringList{QStringLiteral("{J40}|А40|Арбитражный суд города Москвы"), QStringLiteral("{J41}|А41|Новое имя")}));
}

TEST_F(DatasetWriteTest, UpdateThatChangedNoRowIsAnErrorNotASave)
{
    // A supplied file may carry a trigger that silently drops every change.
    database.execute(QStringLiteral("CREATE TRIGGER keep_courts BEFORE UPDATE ON judgement BEGIN SELECT RAISE(IGNORE); END"));
    // The bytes are taken after the trigger exists, so the trigger itself is not counted as a
    // change.
    const QByteArray before = database.bytes();
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("Новое имя"));
    // The trigger makes SQLite skip the UPDATE without an error, so the statement succeeds with
    // zero rows changed; post must treat that count as a failure.
    EXPECT_THROW(courts.post(), DatabaseError);
    EXPECT_EQ(database.bytes(), before);
}

// Cancel discards the draft: the field shows the stored name again, and the database never saw the
// draft.
TEST_P(WriteOnEitherEngineTest, CancelledEditRestoresTheRow)
{
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("черновик"));
    courts.cancel();
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementName")), QStringLiteral("Арбитражный суд города Москвы"));
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where GUID='{J40}'")),
              QStringList{QStringLiteral("Арбитражный суд города Москвы")});
}

TEST_P(WriteOnEitherEngineTest, DeleteRemovesTheCurrentRowOnly)
{
    // The current row is {J40}; removing it leaves {J41} as the only row and the current one.
    courts.remove();
    EXPECT_EQ(courts.rowCount(), 1);
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementCode")), QStringLiteral("А41"));
    EXPECT_EQ(reference.rows(QStringLiteral("select GUID from judgement")), QStringList{QStringLiteral("{J41}")});
    // Children stay: nothing cascades.
    EXPECT_EQ(reference.rows(QStringLiteral("select count(*) from structures where ref_Judgement='{J40}'")),
              QStringList{QStringLiteral("2")});
}

// Row 1 is the middle twin. Ordering by rowid shows x,y,x after the edit; removing row 0 then
// leaves y,x, so each write hit exactly one of the equal rows.
TEST_F(DatasetWriteTest, WritesTouchOneRowEvenAmongIdenticalRows)
{
    // No key at all: only SQLite's rowid tells these rows apart.
    database.execute(QStringLiteral("CREATE TABLE twins (name TEXT); INSERT INTO twins VALUES ('x'), ('x'), ('x')"));
    Dataset twins(&connection, QStringLiteral("select * from twins"));
    twins.open();
    twins.setCurrentRow(1);
    twins.edit();
    twins.setFieldText(QStringLiteral("name"), QStringLiteral("y"));
    twins.post();
    EXPECT_EQ(database.rows(QStringLiteral("select name from twins order by rowid")),
              (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")}));
    twins.setCurrentRow(0);
    twins.remove();
    EXPECT_EQ(database.rows(QStringLiteral("select name from twins order by rowid")),
              (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
}

// WITHOUT ROWID takes away the identity the twins test relied on, so the rows here must be found
// by the GUID primary key. {B} is renamed to bb and {C} is inserted. Removing row 0 then deletes
// {A}, which leaves {B}|bb and {C}|c.
TEST_F(DatasetWriteTest, TableWithoutRowidIsWrittenThroughItsGuidKey)
{
    database.execute(QStringLiteral(
        "CREATE TABLE keyed (GUID TEXT PRIMARY KEY, name TEXT) WITHOUT ROWID; INSERT INTO keyed VALUES ('{A}', 'a'), ('{B}', 'b')"));
    Dataset keyed(&connection, QStringLiteral("select * from keyed"));
    keyed.open();
    ASSERT_TRUE(keyed.locate(QStringLiteral("GUID"), QStringLiteral("{B}")));
    keyed.edit();
    keyed.setFieldText(QStringLiteral("name"), QStringLiteral("bb"));
    keyed.post();
    keyed.insert();
    keyed.setFieldText(QStringLiteral("GUID"), QStringLiteral("{C}"));
    keyed.setFieldText(QStringLiteral("name"), QStringLiteral("c"));
    keyed.post();
    keyed.setCurrentRow(0);
    keyed.remove();
    EXPECT_EQ(database.rows(QStringLiteral("select * from keyed order by GUID")),
              (QStringList{QStringLiteral("{B}|bb"), QStringLiteral("{C}|c")}));
}

TEST_F(DatasetWriteTest, RowidColumnOfTheUsersOwnDoesNotConfuseIdentity)
{
    // A user column literally named rowid hides SQLite's alias under that name, and both rows hold
    // '1' there, so going by that column would match both.
    database.execute(QStringLiteral("CREATE TABLE odd (rowid TEXT, name TEXT); INSERT INTO odd VALUES ('1', 'a'), ('1', 'b')"));
    Dataset odd(&connection, QStringLiteral("select * from odd"));
    odd.open();
    // The user's column is listed as it is, and no identity column is added to the visible names.
    EXPECT_EQ(odd.columnNames(), (QStringList{QStringLiteral("rowid"), QStringLiteral("name")}));
    odd.setCurrentRow(1);
    odd.edit();
    odd.setFieldText(QStringLiteral("name"), QStringLiteral("B"));
    odd.post();
    // _rowid_ still reaches SQLite's real row identity, showing that only the second row changed.
    EXPECT_EQ(database.rows(QStringLiteral("select * from odd order by _rowid_")),
              (QStringList{QStringLiteral("1|a"), QStringLiteral("1|B")}));
}

TEST_F(DatasetWriteTest, JoinIsReadOnly)
{
    // This query reads three tables, so there is no single table to write back to.
    Dataset lookup(&connection,
                   QStringLiteral("select * from judgement,separation, structures where (judgement.guid=structures.ref_Judgement) "
                                  "and (structures.guid=separation.ref_structures)"));
    lookup.open();
    const QByteArray before = database.bytes();
    EXPECT_THROW(lookup.edit(), DatabaseError);
    EXPECT_THROW(lookup.insert(), DatabaseError);
    EXPECT_THROW(lookup.remove(), DatabaseError);
    // Each refused call leaves the dataset browsing, and the unchanged bytes show that nothing
    // partial was written.
    EXPECT_EQ(lookup.state(), Dataset::State::Browsing);
    EXPECT_EQ(database.bytes(), before);
}

TEST_P(WriteOnEitherEngineTest, MisusedOperationsAreErrorsNotSilentWrites)
{
    // courts is browsing here, so a field write and a post without edit or insert both throw.
    EXPECT_THROW(courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("x")), DatabaseError);
    EXPECT_THROW(courts.post(), DatabaseError);

    // A query whose condition is always false opens with zero rows, so there is no current row to
    // edit or remove.
    Dataset empty(&connection, QStringLiteral("select * from judgement where 1 = 0"));
    empty.open();
    EXPECT_THROW(empty.edit(), DatabaseError);
    EXPECT_THROW(empty.remove(), DatabaseError);

    // This dataset is never opened, so insert has no rows to add to.
    Dataset closed(&connection, QStringLiteral("select * from judgement"));
    EXPECT_THROW(closed.insert(), DatabaseError);
}

TEST_P(WriteOnEitherEngineTest, BoundControlsAreToldOfEveryChange)
{
    // QSignalSpy counts emissions of each signal from the moment it is made.
    QSignalSpy rows(&courts, &Dataset::rowsReset);
    QSignalSpy current(&courts, &Dataset::currentRowChanged);
    QSignalSpy state(&courts, &Dataset::stateChanged);
    QSignalSpy fields(&courts, &Dataset::fieldsChanged);

    courts.setCurrentRow(1);
    // Exact counts are required for moving the row and for entering the edit.
    EXPECT_EQ(current.count(), 1);
    courts.edit();
    EXPECT_EQ(state.count(), 1);
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("x"));
    // The count is taken after setFieldText, so the comparison measures only what post emits.
    const int fieldsBeforePost = int(fields.count());
    courts.post();
    EXPECT_GT(fields.count(), fieldsBeforePost);
    courts.close();
    // close must reset rows at least once and leave zero rows.
    EXPECT_GE(rows.count(), 1);
    EXPECT_EQ(courts.rowCount(), 0);
}

// A NULL equals nothing in SQL: the check before a write must still find a
// row that holds one, and must see a NULL that another program made empty.
TEST_P(WriteOnEitherEngineTest, RowHoldingANullIsChangedAndDeletedButANullMadeEmptyIsNot)
{
    // Both new rows have a NULL name, and close then open re-reads them. {N} is edited and then
    // removed, which needs the check before each write to count NULL as matching NULL.
    reference.execute(QStringLiteral("INSERT INTO judgement VALUES ('{N}', 'А50', NULL), ('{M}', 'А51', NULL)"));
    courts.close();
    courts.open();
    ASSERT_TRUE(courts.locate(QStringLiteral("GUID"), QStringLiteral("{N}")));
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementCode"), QStringLiteral("А52"));
    courts.post();
    courts.remove();

    ASSERT_TRUE(courts.locate(QStringLiteral("GUID"), QStringLiteral("{M}")));
    // {M}'s name becomes empty text behind the dataset's back, so the NULL the dataset still holds
    // no longer matches: post and remove both throw.
    reference.execute(QStringLiteral("UPDATE judgement SET JudgementName = '' WHERE GUID = '{M}'"));
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementCode"), QStringLiteral("А53"));
    EXPECT_THROW(courts.post(), DatabaseError);
    courts.cancel();
    EXPECT_THROW(courts.remove(), DatabaseError);
    // {N} is gone, and {M} keeps code А51 with an empty name, shown as an empty last field.
    EXPECT_EQ(reference.rows(QStringLiteral("select * from judgement where GUID in ('{N}', '{M}')")), QStringList{QStringLiteral("{M}|А51|")});
}

// Rows no key tells apart (a copy pasted twice) are refused; inside a longer
// unit of work that goes on and commits, nothing of the refused write may stay.
TEST_P(WriteOnEitherEngineTest, RefusedWriteInsideATransactionLeavesNothingBehind)
{
    // Two rows share the GUID {T} and every other value, so no column tells them apart.
    reference.execute(QStringLiteral("CREATE TABLE twins (GUID TEXT, name TEXT); INSERT INTO twins VALUES ('{T}', 'x'), ('{T}', 'x'), ('{U}', 'u')"));
    Dataset twins(&connection, QStringLiteral("select * from twins order by name"));
    twins.open();
    // Sorted by name, {U}|u comes first, so row 1 is one of the identical {T} rows.
    ASSERT_EQ(twins.fieldText(QStringLiteral("GUID")), QStringLiteral("{U}"));
    twins.setCurrentRow(1);

    // The unit commits after both refusals, so anything the failed post or remove had left inside
    // it would be committed too.
    Transaction unit(connection);
    twins.edit();
    twins.setFieldText(QStringLiteral("name"), QStringLiteral("y"));
    EXPECT_THROW(twins.post(), DatabaseError);
    twins.cancel();
    EXPECT_THROW(twins.remove(), DatabaseError);
    unit.commit();

    // The table is exactly as it was created.
    EXPECT_EQ(reference.rows(QStringLiteral("select * from twins order by GUID, name")),
              (QStringList{QStringLiteral("{T}|x"), QStringLiteral("{T}|x"), QStringLiteral("{U}|u")}));
}

// Another client deletes the row between the read and the write: nothing is
// written, and the dataset stays in its edit for the user to cancel.
TEST_P(WriteOnEitherEngineTest, RowDeletedByAnotherProgramIsNotReportedAsWritten)
{
    // Deleting {J40} through reference stands for another client; the dataset still shows {J40} as
    // current.
    reference.execute(QStringLiteral("DELETE FROM judgement WHERE GUID = '{J40}'"));
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("x"));
    EXPECT_THROW(courts.post(), DatabaseError);
    // A refused post keeps the edit open, so the typed value is not lost; only cancel leaves the
    // edit.
    EXPECT_EQ(courts.state(), Dataset::State::Editing);
    courts.cancel();
    // Removing the vanished row also throws rather than reporting success.
    EXPECT_THROW(courts.remove(), DatabaseError);
    EXPECT_EQ(reference.rows(QStringLiteral("select GUID from judgement")), QStringList{QStringLiteral("{J41}")});
}

// Runs every TEST_P once per engine, and engineName gives each instance its readable suffix.
INSTANTIATE_TEST_SUITE_P(Engines, WriteOnEitherEngineTest, ::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                         [](const auto &info) { return engineName(info.param); });

} // namespace
