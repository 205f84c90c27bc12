#include "support/CommandRun.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include "cli/ExitStatus.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <span>

namespace {

// A manual page as troff source, with its escaped dashes read as dashes.
QString manualPage(const char *name)
{
    QFile file(QStringLiteral(VELMORA_MANUAL_FOLDER "/") + QLatin1String(name) + QStringLiteral(".1"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The lines of one section, up to the next ".SH".
QStringList section(const QString &page, const QString &heading)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(QStringLiteral(".SH ") + heading);
    EXPECT_GE(start, 0) << heading.toStdString();
    QStringList body;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith(QLatin1String(".SH ")); ++i)
        body << lines[i];
    return body;
}

CommandRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    return runCommand(process, program, arguments, {}, 10000);
}

TEST(ManualPageTest, EveryColumnOfTheCommandIsDescribed)
{
    const ScratchDatabase database{QString::fromUtf8(CourtsFixtureSql)};
    const QString decode = QStringLiteral(VELMORA_DECODE_PATH);
    const QStringList header =
        run(decode, {QStringLiteral("--db"), database.path(), QStringLiteral("--format=tsv")}).out.value(0).split(QLatin1Char('\t'));
    const QStringList extractHeader =
        run(decode, {QStringLiteral("--db"), database.path(), QStringLiteral("--extract"), QStringLiteral("--format=tsv")})
            .out.value(0)
            .split(QLatin1Char('\t'));
    ASSERT_GT(header.size(), 1);
    ASSERT_EQ(extractHeader.mid(extractHeader.size() - header.size()), header);

    const QStringList columns = section(manualPage("velmora-decode"), QStringLiteral("СТОЛБЦЫ"));
    QStringList described;
    for (const QString &line : columns) {
        if (line.startsWith(QLatin1String(".B ")) && columns.value(columns.indexOf(line) - 1) == QLatin1String(".TP"))
            described << line.mid(3);
    }
    EXPECT_EQ(described, extractHeader) << "each column once, in the command's order";
}

// Each option the help names, and each format, has its place in the manual page.
TEST(ManualPageTest, EveryOptionOfTheHelpIsInTheManualPage)
{
    const struct
    {
        const char *page;
        QString program;
    } tools[] = {
        {"velmora-decode", QStringLiteral(VELMORA_DECODE_PATH)},
        {"velmora-db", QStringLiteral(VELMORA_DB_PATH)},
    };
    const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    const QRegularExpression formats(QStringLiteral("--format ([a-z|]+)"));
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.page);
        const QString help = run(tool.program, {QStringLiteral("--help")}).out.join(QLatin1Char('\n'));
        const QString page = manualPage(tool.page);
        QStringList named;
        for (const QRegularExpressionMatch &match : option.globalMatch(help))
            named << match.captured();
        EXPECT_FALSE(named.isEmpty());
        for (const QString &name : named)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(name)).match(page).hasMatch())
                << name.toStdString();
        for (const QString &format : formats.match(help).captured(1).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            EXPECT_TRUE(page.contains(QStringLiteral("--format \" %1\"").arg(format))) << format.toStdString();
    }
}

TEST(ManualPageTest, ExitStatusesAreTheToolsOwn)
{
    const struct
    {
        const char *page;
        std::span<const ExitStatusMeaning> statuses;
    } tools[] = {
        {"velmora-decode", DecodeExitStatuses},
        {"velmora-db", DatabaseToolExitStatuses},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.page);
        QStringList documented;
        const QStringList lines = section(manualPage(tool.page), QStringLiteral("\"КОД ВЫХОДА\""));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i - 1] == QLatin1String(".TP") && lines[i].startsWith(QLatin1String(".B ")))
                documented << lines[i].mid(3);
        }
        QStringList defined;
        for (const ExitStatusMeaning &status : tool.statuses)
            defined << QString::number(int(status.status));
        EXPECT_EQ(documented, defined);
    }
}

} // namespace
