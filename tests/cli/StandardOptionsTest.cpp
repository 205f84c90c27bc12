#include "support/CommandRun.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString DecodeProgram = QStringLiteral(VELMORA_DECODE_PATH);
const QString DatabaseProgram = QStringLiteral(VELMORA_DB_PATH);

// What every Unix tool answers without touching a database: the help on
// standard output, the version from the build, both with exit status 0,
// wherever among the other arguments the option stands.
TEST(StandardOptionsTest, HelpAndVersionGoToStandardOutputAndExitZero)
{
    const struct
    {
        QString program;
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {DecodeProgram, {QStringLiteral("-h")}, QStringLiteral("Использование: velmora-decode")},
        {DecodeProgram,
         {QStringLiteral("--db"), QStringLiteral("/no/such.db"), QStringLiteral("А40-1/2019"), QStringLiteral("-h")},
         QStringLiteral("Использование: velmora-decode")},
        {DecodeProgram, {QStringLiteral("--extract"), QStringLiteral("--help")}, QStringLiteral("Использование: velmora-decode")},
        {DecodeProgram, {QStringLiteral("--version")}, QStringLiteral("velmora-decode ") + QStringLiteral(VELMORA_VERSION)},
        {DatabaseProgram, {QStringLiteral("-h")}, QStringLiteral("Использование: velmora-db")},
        {DatabaseProgram, {QStringLiteral("check"), QStringLiteral("--help")}, QStringLiteral("Использование: velmora-db")},
        {DatabaseProgram, {QStringLiteral("--version")}, QStringLiteral("velmora-db ") + QStringLiteral(VELMORA_VERSION)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        const CommandRun run = runCommand(process, c.program, c.arguments, {}, 10000);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, QString());
        ASSERT_FALSE(run.out.isEmpty());
        EXPECT_TRUE(run.out[0].startsWith(c.firstLine)) << run.out[0].toStdString();
        if (c.arguments.contains(QStringLiteral("--version"))) {
            EXPECT_EQ(run.out, QStringList{c.firstLine});
        }
    }
}

// After "--" a dash-led word is what the command works on, never an option.
TEST(StandardOptionsTest, AfterDoubleDashHelpIsAnOrdinaryArgument)
{
    QProcess decodeProcess;
    const CommandRun decode =
        runCommand(decodeProcess, DecodeProgram,
                   {QStringLiteral("--db"), QStringLiteral("/no/such.db"), QStringLiteral("--"), QStringLiteral("-h")}, {}, 10000);
    EXPECT_EQ(decode.exitCode, 2);
    EXPECT_TRUE(decode.err.contains(QStringLiteral("/no/such.db"))) << decode.err.toStdString();

    QProcess databaseProcess;
    const CommandRun database =
        runCommand(databaseProcess, DatabaseProgram, {QStringLiteral("check"), QStringLiteral("--"), QStringLiteral("-h")}, {}, 10000);
    EXPECT_EQ(database.exitCode, 2);
    EXPECT_TRUE(database.err.contains(QStringLiteral("-h»"))) << database.err.toStdString();
    EXPECT_TRUE(database.out.isEmpty());
}

} // namespace
