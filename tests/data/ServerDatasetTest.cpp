/*
 * Runs the editor's Dataset and DatabaseConnection against a database on the PostgreSQL test
 * server, where rows are identified by their GUID key. The fixture builds a server copy of the
 * courts fixture through TestReference, connects, and opens a dataset ordered by GUID, so {J40} is
 * current. The tests cover exact row writes, NULL kept apart from empty text, refused joins, a
 * conflicting write from a second client and a read-only role. The connection tests check that
 * errors name the database but never show a password, and two tests stop and restart the shared
 * PostgresTestServer to check that the next action reconnects.
 */
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "support/PostgresTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/TestReference.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The editor's datasets over a database on the test server: rows are named by
// their GUID key, since the server has no rowid.
class ServerDatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The location is a server URI here, and the connect-then-open order is the same as for
        // the file.
        connection.setDatabasePath(reference.location());
        connection.connectToDatabase();
        courts.open();
    }

    TestReference reference{TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql)};
    DatabaseConnection connection;
    Dataset courts{&connection, QStringLiteral("select * from judgement order by GUID")};
};

TEST_F(ServerDatasetTest, InsertEditAndDeleteWriteExactlyTheirRow)
{
    // The server returns these column names in lower case, yet the mixed-case names passed to
    // setFieldText below still reach these columns.
    EXPECT_EQ(courts.columnNames(),
              (QStringList{QStringLiteral("guid"), QStringLiteral("judgementcode"), QStringLiteral("judgementname")}));
    courts.insert();
    courts.setFieldText(QStringLiteral("GUID"), QStringLiteral("{NEW}"));
    courts.setFieldText(QStringLiteral("JudgementCode"), QStringLiteral("А99"));
    // The quotes and the apostrophe must come back exactly as typed.
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("Суд с «кавычками» и 'апострофом'"));
    courts.post();
    EXPECT_EQ(courts.fieldText(QStringLiteral("JudgementName")), QStringLiteral("Суд с «кавычками» и 'апострофом'"));

    // The inserted row sorts after {J41}, so the dataset must be able to locate А41 among three
    // rows.
    ASSERT_TRUE(courts.locate(QStringLiteral("JudgementCode"), QStringLiteral("А41")));
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("Новое имя"));
    courts.post();

    ASSERT_TRUE(courts.locate(QStringLiteral("JudgementCode"), QStringLiteral("А40")));
    courts.remove();
    // There are three rows after the insert and two after removing А40.
    EXPECT_EQ(courts.rowCount(), 2);

    // {J40} is gone, {J41} has the new name, and {NEW} holds its text unchanged.
    EXPECT_EQ(reference.rows(QStringLiteral("select * from judgement order by GUID")),
              (QStringList{QStringLiteral("{J41}|А41|Новое имя"), QStringLiteral("{NEW}|А99|Суд с «кавычками» и 'апострофом'")}));
}

TEST_F(ServerDatasetTest, EmptyTextAndNullStayDistinct)
{
    // The code is empty text and the name is NULL; the row is added behind the dataset, then close
    // and open re-read it.
    reference.execute(QStringLiteral("INSERT INTO judgement VALUES ('{E}', '', NULL)"));
    courts.close();
    courts.open();
    ASSERT_TRUE(courts.locate(QStringLiteral("GUID"), QStringLiteral("{E}")));
    // Empty text comes back as a valid QVariant holding a string, while NULL comes back as an
    // invalid QVariant.
    EXPECT_EQ(courts.fieldValue(QStringLiteral("JudgementCode")), QVariant(QString()));
    EXPECT_FALSE(courts.fieldValue(QStringLiteral("JudgementName")).isValid());
}

TEST_F(ServerDatasetTest, JoinIsReadOnly)
{
    // The join returns two rows, one per structure that refers to {J40}.
    Dataset join(&connection, QStringLiteral("select * from judgement, structures where judgement.guid = structures.ref_Judgement"));
    join.open();
    EXPECT_EQ(join.rowCount(), 2);
    EXPECT_THROW(join.edit(), DatabaseError);
    EXPECT_THROW(join.remove(), DatabaseError);
}

// Two clerks on one row: the one who writes second writes nothing and is told so.
TEST_F(ServerDatasetTest, SecondClientEditingTheSameRowGetsTheConflictMessage)
{
    // A second connection with its own dataset plays the other clerk; both begin editing {J40}
    // from the same read.
    DatabaseConnection otherConnection;
    otherConnection.setDatabasePath(reference.location());
    otherConnection.connectToDatabase();
    Dataset otherCourts(&otherConnection, QStringLiteral("select * from judgement order by GUID"));
    otherCourts.open();

    courts.edit();
    otherCourts.edit();
    otherCourts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("первый"));
    // The other clerk's post lands first.
    otherCourts.post();
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("второй"));
    try {
        courts.post();
        FAIL() << "the second write overwrote the first";
    } catch (const DatabaseError &error) {
        // The message says the record was changed or deleted by another program and the change was
        // not saved.
        EXPECT_EQ(error.message(),
                  QStringLiteral("Запись изменена или удалена другой программой. Изменение не сохранено, таблица показана заново."));
    }
    courts.cancel();
    // The dataset still holds the stale row, so remove is refused as well.
    EXPECT_THROW(courts.remove(), DatabaseError);
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where GUID = '{J40}'")),
              QStringList{QStringLiteral("первый")});

    // Read again, the row is the first clerk's and can be changed.
    courts.close();
    // The reopened dataset holds the first clerk's value, so the same edit now matches the row and
    // is written.
    courts.open();
    courts.edit();
    courts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("второй"));
    courts.post();
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where GUID = '{J40}'")),
              QStringList{QStringLiteral("второй")});
}

// People who only decode get a role that may read; the editor then says why
// nothing was written, and reading goes on as before.
TEST_F(ServerDatasetTest, ReadOnlyRoleGetsTheNoRightsMessageAndKeepsReading)
{
    const QString database = reference.location().section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    // Roles belong to the whole server: each database has its own reader.
    const QString reader = QStringLiteral("reader_") + database;
    // The role can log in but has SELECT only on the three tables.
    reference.execute(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT SELECT ON judgement, structures, separation TO %1").arg(reader));
    DatabaseConnection readerConnection;
    // uri(database, reader) connects to the same database as that role.
    readerConnection.setDatabasePath(PostgresTestServer::instance().uri(database, reader));
    readerConnection.connectToDatabase();
    Dataset readerCourts(&readerConnection, QStringLiteral("select * from judgement order by GUID"));
    readerCourts.open();

    readerCourts.edit();
    readerCourts.setFieldText(QStringLiteral("JudgementName"), QStringLiteral("x"));
    try {
        readerCourts.post();
        FAIL() << "a read-only role wrote";
    } catch (const DatabaseError &error) {
        // The post fails for lack of rights, and the message says so instead of giving a generic
        // error.
        EXPECT_TRUE(error.message().contains(QStringLiteral("нет прав на изменение справочника"))) << error.message().toStdString();
    }
    readerCourts.cancel();
    EXPECT_THROW(readerCourts.remove(), DatabaseError);
    readerCourts.close();
    // Closing and reopening still reads both rows, so a refused write leaves reading working.
    readerCourts.open();
    EXPECT_EQ(readerCourts.rowCount(), 2);
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where GUID = '{J40}'")),
              QStringList{QStringLiteral("Арбитражный суд города Москвы")});
}

TEST(ServerConnectionTest, UnknownDatabaseIsAClearErrorWithoutThePassword)
{
    PostgresTestServer &server = PostgresTestServer::instance();
    DatabaseConnection connection;
    // The password sits in the URI's user part, and the database does not exist on the server.
    const QString withPassword = QStringLiteral("postgresql://velmora:secret@/no_such_database?host=%1").arg(server.socketFolder());
    connection.setDatabasePath(withPassword);
    try {
        connection.connectToDatabase();
        FAIL() << "connected to a database that does not exist";
    } catch (const DatabaseError &error) {
        // The error must name the missing database and leave the password out.
        EXPECT_TRUE(error.message().contains(QStringLiteral("no_such_database"))) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral("secret"))) << error.message().toStdString();
    }
    // A failed connect leaves the connection marked as not connected.
    EXPECT_FALSE(connection.isConnected());
}

// The server stops before the first connect, so both connect and a first open throw. After the
// restart, open alone connects, with no new connectToDatabase call.
TEST(ServerConnectionTest, DatasetOpenedAfterAServerDownAtStartConnects)
{
    const TestReference reference(TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql));
    DatabaseConnection connection;
    connection.setDatabasePath(reference.location());
    PostgresTestServer::instance().stop();
    EXPECT_THROW(connection.connectToDatabase(), DatabaseError);
    Dataset courts(&connection, QStringLiteral("select * from judgement"));
    EXPECT_THROW(courts.open(), DatabaseError);
    PostgresTestServer::instance().start();
    courts.open();
    EXPECT_EQ(courts.rowCount(), 2);
}

TEST(ServerConnectionTest, WrongPasswordIsAClearErrorThatNeverShowsThePassword)
{
    PostgresTestServer &server = PostgresTestServer::instance();
    // A fresh database gets a role whose password is known.
    const QString database = server.createDatabase();
    server.execute(database, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right-one'").arg(PostgresTestServer::PasswordUser));
    // The socket folder goes into the URI's host parameter, so it is percent-encoded there.
    const QString folder = QString::fromUtf8(QUrl::toPercentEncoding(server.socketFolder()));

    DatabaseConnection connection;
    connection.setDatabasePath(
        QStringLiteral("postgresql://%1:wrong-one@/%2?host=%3").arg(PostgresTestServer::PasswordUser, database, folder));
    try {
        connection.connectToDatabase();
        FAIL() << "connected with a wrong password";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("password authentication failed"))) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral("wrong-one"))) << error.message().toStdString();
    }
    // The password can also come as a query parameter, and the location shown to users must leave
    // it out.
    connection.setDatabasePath(
        QStringLiteral("postgresql://%1@/%2?host=%3&password=right-one").arg(PostgresTestServer::PasswordUser, database, folder));
    connection.connectToDatabase();
    EXPECT_TRUE(connection.isConnected());
    EXPECT_FALSE(connection.shownLocation().contains(QStringLiteral("right-one")));
}

// Each form libpq takes a password in connects, and none shows it.
TEST(ServerConnectionTest, EveryFormOfThePasswordConnectsAndNoneShowsIt)
{
    PostgresTestServer &server = PostgresTestServer::instance();
    const QString database = server.createDatabase();
    // Every form must connect. Its shown location keeps the database name, and
    // showsPasswordWithEveryDelimiter must find no trace of the password there.
    for (const QString &form : server.locationsWithPassword(database, PasswordWithEveryDelimiter)) {
        DatabaseConnection connection;
        connection.setDatabasePath(form);
        EXPECT_NO_THROW(connection.connectToDatabase()) << form.toStdString();
        EXPECT_TRUE(connection.isConnected()) << form.toStdString();
        const QString shown = connection.shownLocation();
        EXPECT_TRUE(shown.contains(database)) << shown.toStdString();
        EXPECT_FALSE(showsPasswordWithEveryDelimiter(shown)) << form.toStdString() << " shown as " << shown.toStdString();
    }
}

TEST_F(ServerDatasetTest, StoppedServerFailsTheActionAndTheNextOneReconnects)
{
    // The server stops and the dataset is closed, so open needs a connection that cannot be made,
    // and its error must contain the location.
    PostgresTestServer::instance().stop();
    courts.close();
    try {
        courts.open();
        ADD_FAILURE() << "opened with the server stopped";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(reference.location())) << error.message().toStdString();
    }
    PostgresTestServer::instance().start();
    // After the restart, the next open reconnects by itself and reads both rows.
    courts.open();
    EXPECT_EQ(courts.rowCount(), 2);
}

} // namespace
