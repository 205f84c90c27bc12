#include "data/DatabaseError.h"
#include "decoder/DmDLLUnit.h"
#include "support/PostgresTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/TestReference.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <thread>

namespace {

StructInfo decode(TDMDLL &decoder, const QString &number)
{
    QString copy = number;
    return decoder.DecodeJobNum(copy);
}

// A second division 101 in composition 1, written after the first but with the
// lesser key: on the server the least key is the first row, whatever the order
// of writing, and both paths must say so.
TEST(ServerDecodeTest, FirstRowOfACourtIsTheOneWithTheLeastKeysOnBothPaths)
{
    const TestReference reference(
        TestReference::Engine::Server,
        QString::fromUtf8(CourtsFixtureSql)
            + QStringLiteral("INSERT INTO separation VALUES ('{D100}', '{S1}', '101', 'меньший ключ', 'вн', 'зал', 'этаж');"
                             "INSERT INTO structures VALUES ('{S0}', '{J40}', '0', 'тип', 'факс', '');"
                             "INSERT INTO separation VALUES ('{D999}', '{S0}', '999', 'первый состав', 'вн', 'зал', 'этаж');"));
    for (const bool indexed : {true, false}) {
        TDMDLL decoder;
        decoder.UniConnection1->setDatabasePath(reference.location());
        decoder.UniConnection1->connectToDatabase();
        decoder.setIndexedLookups(indexed);
        EXPECT_EQ(decode(decoder, QStringLiteral("А40-1/08-101-1")).otdphone, QStringLiteral("меньший ключ")) << indexed;
        EXPECT_EQ(decode(decoder, QStringLiteral("А40-1/08-201-1")).otdphone, QStringLiteral("495-333-33-33")) << indexed;
        const StructInfo missed = decode(decoder, QStringLiteral("А40-1/08-5-1"));
        EXPECT_EQ(missed.error, QStringLiteral("OK"));
        EXPECT_EQ(missed.sudname, QStringLiteral("Арбитражный суд города Москвы"));
    }
}

// Two courts share the code А40; the one with the lesser key has no
// composition. When the division asked for is missing, the court's name comes
// from its first row in the join, as the lookup dataset reads it, and not
// from the courts table alone, which would name the court without rows.
TEST(ServerDecodeTest, MissingDivisionNamesTheCourtOfItsFirstJoinRow)
{
    const TestReference reference(TestReference::Engine::Server,
                                  QString::fromUtf8(CourtsFixtureSql)
                                      + QStringLiteral("INSERT INTO judgement VALUES ('{J00}', 'А40', 'суд без составов');"));
    for (const bool indexed : {true, false}) {
        TDMDLL decoder;
        decoder.UniConnection1->setDatabasePath(reference.location());
        decoder.UniConnection1->connectToDatabase();
        decoder.setIndexedLookups(indexed);
        const StructInfo missed = decode(decoder, QStringLiteral("А40-1/08-5-1"));
        EXPECT_EQ(missed.error, QStringLiteral("OK")) << indexed;
        EXPECT_EQ(missed.sudname, QStringLiteral("Арбитражный суд города Москвы")) << indexed;
    }
}

TEST(ServerDecodeTest, MissingColumnIsTheSameErrorOnBothPathsWhetherTheCourtHasRowsOrNot)
{
    const TestReference reference(TestReference::Engine::Server,
                                  QString::fromUtf8(CourtsFixtureSql) + QStringLiteral("ALTER TABLE separation DROP COLUMN Phone;"));
    for (const bool indexed : {true, false}) {
        TDMDLL decoder;
        decoder.UniConnection1->setDatabasePath(reference.location());
        decoder.UniConnection1->connectToDatabase();
        decoder.setIndexedLookups(indexed);
        for (const QString &number : {QStringLiteral("А40-1/08-101-1"), QStringLiteral("А41-1/08-101-1")}) {
            try {
                decode(decoder, number);
                ADD_FAILURE() << "decoded without the Phone column: " << number.toStdString() << (indexed ? " indexed" : " dataset");
            } catch (const DatabaseError &error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("нет столбца «Phone»"))) << error.message().toStdString();
            }
        }
    }
}

TEST(ServerDecodeTest, SeesRowsWrittenByAnotherClientBetweenDecodes)
{
    const TestReference reference(TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql));
    TDMDLL decoder;
    decoder.UniConnection1->setDatabasePath(reference.location());
    decoder.UniConnection1->connectToDatabase();
    EXPECT_EQ(decode(decoder, QStringLiteral("А41-1/08-5-1")).sepnum, QString());
    reference.execute(QStringLiteral("INSERT INTO structures VALUES ('{S41}', '{J41}', '4', 't', 'f', '');"
                                     "INSERT INTO separation VALUES ('{D5}', '{S41}', '5', 'p', 'v', 'z', 'f')"));
    EXPECT_EQ(decode(decoder, QStringLiteral("А41-1/08-5-1")).zal, QStringLiteral("z"));
}

// Another client takes division 101 away and brings it back, over and over,
// renaming the court in the same commit: a decode that misses the division
// reads the court's row in a second statement, which must still see the
// moment the first one saw.
TEST(ServerDecodeTest, EveryAnswerIsOfOneMomentWhileAnotherClientCommits)
{
    const TestReference reference(TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql));
    std::atomic<bool> stop = false;
    std::atomic<bool> failed = false;
    std::atomic<int> rounds = 0;
    std::thread writer([&] {
        PGconn *client = PQconnectdb(reference.location().toUtf8().constData());
        for (int round = 1; !stop && !failed; ++round) {
            const QByteArray sql = round % 2
                ? "BEGIN; DELETE FROM separation WHERE GUID = '{D101}'; UPDATE judgement SET JudgementName = 'без 101' WHERE GUID = '{J40}'; COMMIT"
                : "BEGIN; INSERT INTO separation VALUES ('{D101}', '{S1}', '101', 'p', 'v', 'z', 'f');"
                  "UPDATE judgement SET JudgementName = 'с 101' WHERE GUID = '{J40}'; COMMIT";
            PGresult *result = PQexec(client, sql.constData());
            failed = PQresultStatus(result) != PGRES_COMMAND_OK;
            PQclear(result);
            rounds = round;
        }
        PQfinish(client);
    });
    // Stops the writer however the decodes end, a failed assertion included.
    struct Joiner
    {
        std::atomic<bool> &stop;
        std::thread &writer;
        ~Joiner()
        {
            stop = true;
            writer.join();
        }
    };
    {
        const Joiner joiner{stop, writer};

        TDMDLL decoder;
        decoder.UniConnection1->setDatabasePath(reference.location());
        decoder.UniConnection1->connectToDatabase();
        // The fixture's own court name belongs to neither state.
        while (rounds == 0 && !failed)
            std::this_thread::yield();
        int decodes = 0;
        while ((rounds < 400 || decodes < 400) && !failed && !::testing::Test::HasFailure()) {
            const StructInfo info = decode(decoder, QStringLiteral("А40-1/08-101-1"));
            ++decodes;
            const QString expected = info.sepnum == QLatin1String("101") ? QStringLiteral("с 101") : QStringLiteral("без 101");
            ASSERT_EQ(info.sudname, expected) << "division " << (info.sepnum.isEmpty() ? "missed" : "found") << ", decode " << decodes;
        }
    }
    EXPECT_FALSE(failed);
}

// The server going away is a message for the decode that meets it, never a
// wrong answer; once it is back the next decode connects again by itself.
TEST(ServerDecodeTest, StoppedServerGivesAMessageAndTheNextDecodeReconnects)
{
    const TestReference reference(TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql));
    TDMDLL decoder;
    decoder.UniConnection1->setDatabasePath(reference.location());
    decoder.UniConnection1->connectToDatabase();
    ASSERT_EQ(decode(decoder, QStringLiteral("А40-1/08-101-1")).zal, QStringLiteral("5017"));

    PostgresTestServer::instance().stop();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            decode(decoder, QStringLiteral("А40-1/08-101-1"));
            ADD_FAILURE() << "decoded with the server stopped";
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(reference.location())) << error.message().toStdString();
        }
    }
    PostgresTestServer::instance().start();
    EXPECT_EQ(decode(decoder, QStringLiteral("А40-1/08-101-1")).zal, QStringLiteral("5017"));
}

TEST(ServerDecodeTest, ServerDownAtStartIsAMessageAndADecodeLaterConnects)
{
    const TestReference reference(TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql));
    TDMDLL decoder;
    decoder.UniConnection1->setDatabasePath(reference.location());
    PostgresTestServer::instance().stop();
    EXPECT_THROW(decoder.UniConnection1->connectToDatabase(), DatabaseError);
    EXPECT_THROW(decode(decoder, QStringLiteral("А40-1/08-101-1")), DatabaseError);
    PostgresTestServer::instance().start();
    EXPECT_EQ(decode(decoder, QStringLiteral("А40-1/08-101-1")).zal, QStringLiteral("5017"));
}

} // namespace
