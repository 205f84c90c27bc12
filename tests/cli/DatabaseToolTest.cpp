/*
 * Runs the database tool and the decoder as child processes against file and server databases,
 * then checks their exit codes, their output and the data they leave behind. The tests rely on
 * three exit codes: 0 for success, 1 for a check that found faults, and 2 for refusals and errors,
 * which leave the data as it was. run captures both output streams, while databaseTool and decode
 * point it at the two programs.
 */
#include "support/PostgresTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/TestFiles.h"
#include "support/TestReference.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CommandRun
{
    // Stays -1 when the process crashed or was killed, so no test mistakes that for an exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

CommandRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted());
    // Closing stdin means a program that reads it sees the end of input at once instead of
    // waiting.
    process.closeWriteChannel();
    // Waits up to a minute; a hang fails this expectation and the test goes on with whatever
    // output was read.
    EXPECT_TRUE(process.waitForFinished(60000));
    CommandRun result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

CommandRun databaseTool(const QStringList &arguments)
{
    return run(QStringLiteral(VELMORA_DB_PATH), arguments);
}

CommandRun decode(const QString &location, const QStringList &numbers)
{
    // The output of file and server runs is compared as text, so the format is fixed here for
    // both.
    return run(QStringLiteral(VELMORA_DECODE_PATH),
               QStringList{QStringLiteral("--db"), location, QStringLiteral("--format"), QStringLiteral("tsv")} + numbers);
}

// Adds a NULL and an empty string to the fixture, so a copy must keep the two apart for the rows
// to compare equal.
const QString FixtureWithNull = QString::fromUtf8(CourtsFixtureSql)
    + QStringLiteral("UPDATE structures SET StructureSpecification = NULL WHERE GUID = '{S2}';"
                     "UPDATE separation SET zal = '' WHERE GUID = '{D201}';");

// Case numbers decoded on both sides of a copy; equal output means both databases answer alike.
const QStringList Numbers = {QStringLiteral("А40-1234/08-101-503"), QStringLiteral("А40-1/08-201-1"), QStringLiteral("А41-1/08"),
                             QStringLiteral("А99-1/08")};

TEST(DatabaseToolTest, CreateMakesTheBundledReferenceInANewFileOrAnEmptyServerDatabaseOnly)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("new.db"));
    // A file that does not exist yet is created and must then pass check.
    const CommandRun created = databaseTool({QStringLiteral("create"), file});
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_EQ(databaseTool({QStringLiteral("check"), file}).exitCode, 0);

    PostgresTestServer &server = PostgresTestServer::instance();
    const QString database = server.createDatabase();
    const CommandRun onServer = databaseTool({QStringLiteral("create"), server.uri(database)});
    EXPECT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
    // Every bundled court row, 116 in all, must reach the server.
    EXPECT_EQ(server.rows(database, QStringLiteral("select count(*) from judgement")), QStringList{QStringLiteral("116")});
    EXPECT_EQ(server.rows(database,
                          QStringLiteral("select count(*) from pg_indexes where tablename in ('judgement', 'structures', 'separation')")),
              QStringList{QStringLiteral("7")})
        << "three keys and the four lookup indexes";
    // Decoding against the new server database shows that it can be used, not only that it exists.
    EXPECT_EQ(decode(server.uri(database), {QStringLiteral("А40-1/08")}).exitCode, 0);

    // A second create changes nothing anywhere.
    server.execute(database, QStringLiteral("UPDATE judgement SET JudgementName = 'свой' WHERE JudgementCode = 'А40'"));
    const CommandRun again = databaseTool({QStringLiteral("create"), server.uri(database)});
    // The second create exits 2 and the edited name survives, so create never overwrites a filled
    // database.
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("уже есть"))) << again.err.toStdString();
    EXPECT_EQ(server.rows(database, QStringLiteral("select JudgementName from judgement where JudgementCode = 'А40'")),
              QStringList{QStringLiteral("свой")});
    // The same refusal holds for the file made above.
    EXPECT_EQ(databaseTool({QStringLiteral("create"), file}).exitCode, 2);
}

TEST(DatabaseToolTest, CopyToTheServerAndBackKeepsEveryRowKeyAndAnswer)
{
    const TestReference file(TestReference::Engine::File, FixtureWithNull);
    const TestReference server(TestReference::Engine::Server, QString());
    // Copies file to server first, with the NULL and empty values from FixtureWithNull.
    const CommandRun toServer = databaseTool({QStringLiteral("copy"), file.location(), server.location()});
    ASSERT_EQ(toServer.exitCode, 0) << toServer.err.toStdString();
    EXPECT_EQ(server.everyRow(), file.everyRow());
    EXPECT_EQ(decode(server.location(), Numbers).out, decode(file.location(), Numbers).out);

    QTemporaryDir folder;
    const QString back = folder.filePath(QStringLiteral("back.db"));
    // Then copies back from the server into a new file, which must answer the same numbers and
    // pass check.
    const CommandRun toFile = databaseTool({QStringLiteral("copy"), server.location(), back});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    EXPECT_EQ(decode(back, Numbers).out, decode(file.location(), Numbers).out);
    EXPECT_EQ(databaseTool({QStringLiteral("check"), back}).exitCode, 0);
}

TEST(DatabaseToolTest, CopyRefusesATargetWithRowsUnlessToldToReplaceThem)
{
    const TestReference file(TestReference::Engine::File, QString::fromUtf8(CourtsFixtureSql));
    // The server holds one court row more than the file, so the copy's target is not empty.
    const TestReference server(TestReference::Engine::Server,
                               QString::fromUtf8(CourtsFixtureSql)
                                   + QStringLiteral("INSERT INTO judgement VALUES ('{X}', 'А77', 'только на сервере');"));
    const QStringList before = server.everyRow();
    const CommandRun refused = databaseTool({QStringLiteral("copy"), file.location(), server.location()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--replace"))) << refused.err.toStdString();
    // The refused copy leaves that extra row and all the others untouched.
    EXPECT_EQ(server.everyRow(), before);

    const CommandRun replaced = databaseTool({QStringLiteral("copy"), QStringLiteral("--replace"), file.location(), server.location()});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    // With --replace the extra row is gone and the server equals the file.
    EXPECT_EQ(server.everyRow(), file.everyRow());
}

TEST(DatabaseToolTest, FailedCopyLeavesNoNewFileAndNoRowsOnTheServer)
{
    // A source without the divisions' phone column cannot give a whole reference.
    const TestReference source(
        TestReference::Engine::File,
        QString::fromUtf8(CourtsFixtureSql)
            + QStringLiteral("CREATE TABLE s2 AS SELECT GUID, ref_structures, SeparationName, vnphone, zal, floor FROM separation;"
                             "DROP TABLE separation; ALTER TABLE s2 RENAME TO separation;"));
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("copy.db"));
    const CommandRun toFile = databaseTool({QStringLiteral("copy"), source.location(), target});
    EXPECT_EQ(toFile.exitCode, 2);
    EXPECT_TRUE(toFile.err.contains(QStringLiteral("Phone"))) << toFile.err.toStdString();
    // The half-made target file is not left behind after the failure.
    EXPECT_FALSE(QFileInfo::exists(target));

    const TestReference server(TestReference::Engine::Server, QString());
    // The same source fails the same way on the server.
    EXPECT_EQ(databaseTool({QStringLiteral("copy"), source.location(), server.location()}).exitCode, 2);
    EXPECT_EQ(server.rows(QStringLiteral("select count(*) from pg_tables where tablename = 'judgement'")), QStringList{QStringLiteral("0")})
        << "the tables made for the copy went with it";
}

// Runs each check case once per engine, file and server.
class CheckTest : public ::testing::TestWithParam<TestReference::Engine>
{
};

TEST_P(CheckTest, ReportsOrphansKeyFaultsAndOddCourtCodes)
{
    // The fixture plants eight faults: two rows pointing at absent parents, a GUID used twice, a
    // row with no GUID, a court code in Latin letters, a code that cannot be read in a case
    // number, a structure whose number is a single space and a division whose name is NULL.
    const TestReference reference(GetParam(), QStringLiteral(R"sql(
CREATE TABLE judgement (GUID TEXT, JudgementCode TEXT, JudgementName TEXT);
CREATE TABLE structures (GUID TEXT, ref_Judgement TEXT, StructureNum TEXT, StructureType TEXT, StructureFAXNum TEXT, StructureSpecification TEXT);
CREATE TABLE separation (GUID TEXT, ref_structures TEXT, SeparationName TEXT, Phone TEXT, vnphone TEXT, zal TEXT, floor TEXT);
INSERT INTO judgement VALUES ('{J40}', 'А40', 'суд'), ('{J40}', '10АП', 'двойник'), ('{JL}', 'A40', 'латиница'), (NULL, 'СИП', 'без ключа'),
  ('{JC}', 'С05', 'не читается в номере'), ('{JS}', 'С01', 'суд по интеллектуальным правам');
INSERT INTO structures VALUES ('{S1}', '{J40}', '1', '', '', ''), ('{S9}', '{J99}', '9', '', '', ''), ('{S0}', '{J40}', ' ', '', '', '');
INSERT INTO separation VALUES ('{D1}', '{S1}', '101', '', '', '', ''), ('{D9}', '{S8}', '5', '', '', '', ''), ('{D0}', '{S1}', NULL, '', '', '', '');
)sql"));
    const CommandRun checked = databaseTool({QStringLiteral("check"), reference.location()});
    // Exit 1 rather than 2 means the check ran and found faults.
    EXPECT_EQ(checked.exitCode, 1) << checked.err.toStdString();
    for (const char *expected : {"structures «{S9}» ссылается на judgement «{J99}»", "separation «{D9}» ссылается на structures «{S8}»",
                                 "повторяющийся ключ: judgement «{J40}», 2", "строки без ключа GUID: judgement, 1",
                                 "код суда неизвестного вида: «A40»", "код суда неизвестного вида: «С05»",
                                 "состав без номера: structures «{S0}»", "отделение без номера: separation «{D0}»", "Ошибок: 8"})
        EXPECT_TRUE(checked.out.contains(QString::fromUtf8(expected))) << expected << "\n" << checked.out.toStdString();
    // Codes of other known shapes in the same table must not be reported.
    EXPECT_FALSE(checked.out.contains(QStringLiteral("«10АП»"))) << "an appeal court's code has a known shape";
    EXPECT_FALSE(checked.out.contains(QStringLiteral("«С01»"))) << "the presidium of the intellectual property court is С01";

    // Deleting exactly the faulty rows leaves a reference that checks with exit 0.
    reference.execute(QStringLiteral("DELETE FROM structures WHERE GUID IN ('{S9}', '{S0}'); DELETE FROM separation WHERE GUID IN ('{D9}', '{D0}');"
                                     "DELETE FROM judgement WHERE JudgementCode IN ('10АП', 'A40', 'С05') OR GUID IS NULL"));
    const CommandRun clean = databaseTool({QStringLiteral("check"), reference.location()});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
}

// engineName names each run, so the file and server cases show apart in the results.
INSTANTIATE_TEST_SUITE_P(Engines, CheckTest, ::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                         [](const auto &info) { return engineName(info.param); });

// `check` runs from cron as often as by hand: its success line lands in a log.
TEST(DatabaseToolTest, CheckOnAServerNamesItWithoutThePasswordInEveryForm)
{
    const TestReference reference(TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql));
    const QString database = reference.location().section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    // Each form of the location carries a password containing every delimiter that could split it.
    for (const QString &location : PostgresTestServer::instance().locationsWithPassword(database, PasswordWithEveryDelimiter)) {
        const CommandRun checked = databaseTool({QStringLiteral("check"), location});
        EXPECT_EQ(checked.exitCode, 0) << location.toStdString() << "\n" << checked.err.toStdString();
        EXPECT_TRUE(checked.out.startsWith(QStringLiteral("Ошибок нет: "))) << checked.out.toStdString();
        EXPECT_TRUE(checked.out.contains(database)) << checked.out.toStdString();
        // Neither stream may show the password in any of its forms.
        EXPECT_FALSE(showsPasswordWithEveryDelimiter(checked.out + checked.err)) << checked.out.toStdString();
    }
}

// From the bundled courts alone to a court's divisions with phones and halls
// by one sheet: a dry run first, which writes nothing, then the import.
TEST(DatabaseToolTest, ImportFillsANewReferenceFromOneSheetAfterADryRun)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("new.db"));
    // create fills the new file with the bundled courts only.
    ASSERT_EQ(databaseTool({QStringLiteral("create"), file}).exitCode, 0);
    // A semicolon-separated sheet with a header line and one division row.
    const QString sheet = writeTestFile(folder.filePath(QStringLiteral("phones.csv")),
                                        QStringLiteral("Код суда;Номер состава;Тип состава;Номер отделения;Телефон;Зал;Этаж\n"
                                                       "А40;1;гражданский;101;495-111-11-11;5017;5\n")
                                            .toUtf8());
    const QString before = folder.filePath(QStringLiteral("before.csv"));
    // An export taken before the dry run gives bytes to compare with one taken after it.
    ASSERT_EQ(databaseTool({QStringLiteral("export"), file, before}).exitCode, 0);

    const CommandRun dryRun = databaseTool({QStringLiteral("import"), QStringLiteral("--dry-run"), sheet, file});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err.toStdString();
    EXPECT_TRUE(dryRun.out.contains(QStringLiteral("строка 2: добавить отделение 101 состава 1 суда А40: Телефон: «495-111-11-11»")))
        << dryRun.out.toStdString();
    EXPECT_TRUE(dryRun.out.contains(QStringLiteral("Будет добавлено: судов 0, составов 1, отделений 1."))) << dryRun.out.toStdString();
    const QString afterDryRun = folder.filePath(QStringLiteral("after-dry-run.csv"));
    ASSERT_EQ(databaseTool({QStringLiteral("export"), file, afterDryRun}).exitCode, 0);
    QFile first(before);
    QFile second(afterDryRun);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    // Equal exports before and after show that the dry run wrote nothing.
    EXPECT_EQ(first.readAll(), second.readAll()) << "a dry run writes nothing";

    const CommandRun imported = databaseTool({QStringLiteral("import"), sheet, file});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The decoded number now answers with the imported phone and hall.
    const CommandRun answer = decode(file, {QStringLiteral("А40-1234/08-101-503")});
    EXPECT_TRUE(answer.out.contains(QStringLiteral("495-111-11-11"))) << answer.out.toStdString();
    EXPECT_TRUE(answer.out.contains(QStringLiteral("5017"))) << answer.out.toStdString();
}

TEST(DatabaseToolTest, RefusedSheetExitsTwoNamingItsLinesAndWritesNothing)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("new.db"));
    ASSERT_EQ(databaseTool({QStringLiteral("create"), file}).exitCode, 0);
    const QString sheet = writeTestFile(folder.filePath(QStringLiteral("bad.csv")),
                                        QStringLiteral("Код суда;Номер состава;Номер отделения\nА40;1;101\nА40;;102\n").toUtf8());

    const CommandRun refused = databaseTool({QStringLiteral("import"), sheet, file});
    EXPECT_EQ(refused.exitCode, 2);
    // The error names both the line and the column.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("строка 3, столбец «Номер состава»"))) << refused.err.toStdString();
    const QString exported = folder.filePath(QStringLiteral("all.csv"));
    ASSERT_EQ(databaseTool({QStringLiteral("export"), file, exported}).exitCode, 0);
    QFile all(exported);
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(all.readAll()).contains(QStringLiteral(";101;"))) << "the good row was not written either";
}

TEST(DatabaseToolTest, WrongArgumentsAndUnreachableDatabasesExitTwo)
{
    // The cases are: no arguments, a copy with one location, an unknown command, and a check of a
    // file that does not exist.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("copy"), QStringLiteral("/only-one.db")},
                                         QStringList{QStringLiteral("drop"), QStringLiteral("/x.db")},
                                         QStringList{QStringLiteral("check"), QStringLiteral("/no/such/file.db")}}) {
        const CommandRun failed = databaseTool(arguments);
        EXPECT_EQ(failed.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        // Each error begins with the tool's own name as a prefix.
        EXPECT_TRUE(failed.err.startsWith(QStringLiteral("velmora-db: "))) << failed.err.toStdString();
    }
}

} // namespace
