/*
 * Runs the decoder in its --extract mode, where it finds case numbers in files or on standard
 * input and decodes each one with the file and place where it was found. Each test gets a scratch
 * SQLite database built from the courts fixture and a temporary folder. extract() always puts --db
 * and --extract before the test's own arguments. file() writes raw bytes under a given name in
 * that folder and returns the path for the argument list. placesAndNumbers reduces a TSV answer to
 * the columns the tests compare, found through the header by name, so a change in column order
 * does not break them.
 */
#include "support/CommandRun.h"
#include "support/OfficeFiles.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ExtractCommandTest : public ::testing::Test
{
protected:
    CommandRun extract(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        // Qt's own default wait.
        return runCommand(process, QStringLiteral(VELMORA_DECODE_PATH),
                          QStringList{QStringLiteral("--db"), database.path(), QStringLiteral("--extract")} + arguments, input, 30000);
    }

    QString file(const char *name, const QByteArray &bytes) const
    {
        // The path is in the fixture's temporary folder, so files vanish with the fixture.
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile out(path);
        // EXPECT and not ASSERT: gtest's ASSERT needs a function returning void. The QFile closes
        // when it goes out of scope, so the bytes are on disk before the command runs.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // The columns of a TSV answer a test looks at: file, place, input, number, full year.
    static QStringList placesAndNumbers(const CommandRun &run)
    {
        QStringList rows;
        const QStringList header = run.out.value(0).split(u'\t');
        for (const QString &line : run.out.mid(1)) {
            const QStringList cells = line.split(u'\t');
            QStringList picked;
            // A column missing from the header gives index -1, and value() then yields an empty
            // cell instead of failing.
            for (const char *name : {"file", "place", "input", "number", "full_year"})
                picked << cells.value(header.indexOf(QString::fromLatin1(name)));
            rows << picked.join(QStringLiteral(" | "));
        }
        return rows;
    }

    ScratchDatabase database{QString::fromUtf8(CourtsFixtureSql)};
    QTemporaryDir folder;
};

TEST_F(ExtractCommandTest, EveryNumberOfEveryFileInOrderWithItsPlace)
{
    const QString text =
        file("письмо.txt", QStringEncoder("windows-1251")(QStringLiteral("Дела А40-1/2019 и А41\u20132/20.\r\nЕщё раз А40-1/2019")));
    const QString docx = folder.filePath(QStringLiteral("акт.docx"));
    OfficeFiles::writeDocx(docx, {QStringLiteral("Без номеров."), QStringLiteral("Постановление по делу № А40-7/2008-201-9")});

    const CommandRun run = extract({QStringLiteral("--format=tsv"), text, docx});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.value(0).startsWith(QStringLiteral("file\tplace\tinput\t")));
    // Numbers come in file order and then line order, repeats included. The docx place is its
    // second paragraph ("абзац 2"). The two-digit year 20 becomes 2020.
    EXPECT_EQ(placesAndNumbers(run),
              (QStringList{
                  text + QStringLiteral(" | строка 1 | А40-1/2019 | А40-1/2019 | 2019"),
                  text + QStringLiteral(" | строка 1 | А41\u20132/20 | А41-2/20 | 2020"),
                  text + QStringLiteral(" | строка 2 | А40-1/2019 | А40-1/2019 | 2019"),
                  docx + QStringLiteral(" | абзац 2 | А40-7/2008-201-9 | А40-7/2008-201-9 | 2008"),
              }));
}

TEST_F(ExtractCommandTest, StandardInputAsJsonAndTheExitStatusOfAnUnknownCourt)
{
    const CommandRun run = extract({QStringLiteral("--format"), QStringLiteral("json")},
                                   QStringLiteral("А40-1/2019, А99-3/2019\nничего\n2-521/2023").toUtf8());
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.out.size(), 3) << run.out.join(u'\n').toStdString();
    const QJsonObject unknown = QJsonDocument::fromJson(run.out[1].toUtf8()).object();
    // Standard input is reported under the file name "-".
    EXPECT_EQ(unknown.value(QStringLiteral("file")).toString(), QStringLiteral("-"));
    EXPECT_EQ(unknown.value(QStringLiteral("place")).toString(), QStringLiteral("строка 1"));
    EXPECT_EQ(unknown.value(QStringLiteral("codsud")).toString(), QStringLiteral("А99"));
    EXPECT_EQ(unknown.value(QStringLiteral("error")).toString(), QStringLiteral("NO Found !!!"));
    const QJsonObject general = QJsonDocument::fromJson(run.out[2].toUtf8()).object();
    EXPECT_EQ(general.value(QStringLiteral("place")).toString(), QStringLiteral("строка 3"));
    EXPECT_TRUE(general.value(QStringLiteral("explanation")).toString().contains(QStringLiteral("общей юрисдикции")));
}

TEST_F(ExtractCommandTest, AFileThatFailsIsReportedAndTheOthersAreStillRead)
{
    const QString first = file("first.txt", "А40-1/2019");
    // The bytes start like a ZIP archive but are cut short, so reading it as docx fails.
    const QString broken = file("broken.docx", "PK\x03\x04 cut short");
    const QString last = file("last.txt", "А41-2/2019");
    const CommandRun run = extract({QStringLiteral("--format=tsv"), first, broken, last});
    // One failed file makes the run exit 2, yet the file after it is still read: the header plus
    // the first and last files' rows make 3 lines.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out.size(), 3);
    EXPECT_TRUE(run.out.value(2).startsWith(last)) << run.out.value(2).toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("velmora-decode: ") + broken + QStringLiteral(": "))) << run.err.toStdString();
    EXPECT_EQ(run.err.count(u'\n'), 1);
}

TEST_F(ExtractCommandTest, ADashAmongTheFilesIsStandardInputInItsPlace)
{
    const QString first = file("first.txt", "А40-1/2019");
    const QString last = file("last.txt", "А41-2/2019");
    const CommandRun run = extract({QStringLiteral("--format=tsv"), first, QStringLiteral("-"), last}, "\nА40-7/2008-201-9");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(placesAndNumbers(run),
              (QStringList{
                  first + QStringLiteral(" | строка 1 | А40-1/2019 | А40-1/2019 | 2019"),
                  QStringLiteral("- | строка 2 | А40-7/2008-201-9 | А40-7/2008-201-9 | 2008"),
                  last + QStringLiteral(" | строка 1 | А41-2/2019 | А41-2/2019 | 2019"),
              }));
}

// A letter that cites the Supreme Court or a district court is read in full:
// only an arbitration number whose court the reference lacks fails.
TEST_F(ExtractCommandTest, OnlyAnArbitrationCourtNotFoundExitsOne)
{
    const struct
    {
        QByteArray text;
        qsizetype answers;
        int exitCode;
    } cases[] = {
        {"А40-1/2019, определение ВС 305-ЭС19-17553 и дело 2-521/2023", 3, 0},
        {"А40-1/2019 и А99-3/2019", 2, 1},
        {"305-ЭС19-17553, А99-3/2019", 2, 1},
    };
    // The first case shows that Supreme Court and general-jurisdiction numbers still give answers
    // but leave the exit code at 0. Only the unknown arbitration court А99 turns it to 1.
    for (const auto &c : cases) {
        const CommandRun run = extract({QStringLiteral("--format=json")}, c.text);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.text.toStdString() << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out.size(), c.answers) << c.text.toStdString();
    }
}

TEST_F(ExtractCommandTest, TextIsTheWindowsLinesForEachNumber)
{
    const CommandRun run = extract({}, "А40-1234/08-101-503 и А41-5/2019");
    EXPECT_EQ(run.exitCode, 0);
    // As in decode mode: 13 lines per number and one blank line between them, 13 + 1 + 13 = 27.
    ASSERT_EQ(run.out.size(), 27);
    EXPECT_EQ(run.out[0], QStringLiteral("Название суда: Арбитражный суд города Москвы"));
    EXPECT_EQ(run.out[13], QString());
    EXPECT_EQ(run.out[14], QStringLiteral("Название суда: Арбитражный суд Московской области"));
}

} // namespace
