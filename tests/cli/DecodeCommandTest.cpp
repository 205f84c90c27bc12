/*
 * Runs the decoder program as a child process against a reference database and checks its text,
 * TSV, CSV and JSON output, its exit codes and its error lines. For each test the fixture pipes
 * the courts fixture SQL into the sqlite3 shell, which builds a fresh SQLite file in a temporary
 * folder. decode() then runs the program with a chosen argument list, optional standard input and
 * the fixture's environment, and returns what runCommand collected. Tests that need redirection or
 * another working directory pass their own QProcess. Some tests change program or environment
 * first, so decode reads both fields at each call. Exit 0 means every number was found, 1 that
 * some number got the not-found answer, and 2 a usage, database or I/O error.
 */
#include "support/CommandRun.h"
#include "support/PostgresTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/TestReference.h"

#include "decoder/StructInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace {

// The reference database as a user would make it by hand: the sqlite3 shell.
class DecodeCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so no test runs against a
        // half-made folder.
        ASSERT_TRUE(folder.isValid());
        // The appended UPDATE puts a real tab character inside one structure type. Later tests use
        // it to see how each format carries a tab inside a value: TSV turns it into a space, while
        // CSV and JSON keep it.
        runSql(QByteArray(CourtsFixtureSql) + "UPDATE structures SET StructureType = 'с\ttабуляцией' WHERE GUID = '{S2}';");
    }

    void runSql(const QByteArray &sql)
    {
        // The SQL goes in on the shell's standard input, not as an argument. sqlite3 creates the
        // file at databasePath if it is missing, so a second call adds to the same database.
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {databasePath});
        ASSERT_TRUE(shell.waitForStarted());
        shell.write(sql);
        // Closing the write channel gives sqlite3 end of input. Without it the shell keeps waiting
        // for more statements and waitForFinished runs out of time.
        shell.closeWriteChannel();
        ASSERT_TRUE(shell.waitForFinished());
        // The shell's error stream becomes the failure message, so a bad statement in a fixture
        // shows sqlite3's own words.
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    CommandRun decode(const QStringList &arguments, const QByteArray &input = {})
    {
        // A fresh process for callers that need no redirection or working directory of their own.
        QProcess process;
        return decode(process, arguments, input);
    }

    // The process is the caller's, to send the output elsewhere or start elsewhere.
    CommandRun decode(QProcess &process, const QStringList &arguments, const QByteArray &input = {})
    {
        // The environment is set at each call, so an XDG_DATA_HOME inserted by a test takes effect
        // in every later run of that test.
        process.setProcessEnvironment(environment);
        // 10000 is the limit handed to runCommand for the whole run.
        return runCommand(process, program, arguments, input, 10000);
    }

    // folder must stay declared before databasePath: members are initialised in declaration order,
    // and databasePath's initialiser calls folder.filePath.
    QTemporaryDir folder;
    QString databasePath = folder.filePath(QStringLiteral("reference.db"));
    // The decoder's path comes from the build as the VELMORA_DECODE_PATH macro. One test points
    // this field at a copy instead, which lasts only for that test because gtest makes a new
    // fixture for each test.
    QString program = QStringLiteral(VELMORA_DECODE_PATH);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(DecodeCommandTest, TextIsWhatTheWindowShowsWithOneBlankLineBetweenNumbers)
{
    // The second number has a prefix and an en dash in place of the hyphen, so this test also
    // checks that the decoder finds the number inside the text.
    const CommandRun run =
        decode({QStringLiteral("--db"), databasePath, QStringLiteral("A40-1234/08-101-503"), QStringLiteral("Дело № А40\u20131/97-999-2")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each number gives 13 lines and one blank line separates them: 13 + 1 + 13 = 27.
    ASSERT_EQ(run.out.size(), 27);
    EXPECT_EQ(run.out[0], QStringLiteral("Название суда: Арбитражный суд города Москвы"));
    EXPECT_EQ(run.out[6], QStringLiteral("Телефон отделения: 495-111-11-11"));
    EXPECT_EQ(run.out[12], QStringLiteral("Этаж: 5"));
    EXPECT_EQ(run.out[13], QString());
    EXPECT_EQ(run.out[14], QStringLiteral("Название суда: Арбитражный суд города Москвы"));
    EXPECT_EQ(run.out[16], QStringLiteral("Порядковый номер дела с начала года: 1"));
    EXPECT_EQ(run.out[17], QStringLiteral("Год: 1997"));
    // Division 999 is not in the fixture, so the court's lines are filled while the division's
    // labels stay with empty values.
    EXPECT_EQ(run.out[18], QStringLiteral("Отделение: "));
    EXPECT_EQ(run.out[20], QStringLiteral("Телефон отделения: "));
}

TEST_F(DecodeCommandTest, UnknownCourtGivesTheNotFoundLineAndExitOne)
{
    // Uses the --db=path form instead of two arguments.
    const CommandRun run = decode({QStringLiteral("--db=") + databasePath, QStringLiteral("А40-1/08"), QStringLiteral("А99-1/08-101-1")});
    EXPECT_EQ(run.exitCode, 1);
    // mid(13) skips the first number's 13 lines. What remains is the blank separator and a single
    // not-found line, which ends in a space, for the unknown court А99.
    EXPECT_EQ(run.out.mid(13), (QStringList{QString(), QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела ")}));
}

TEST_F(DecodeCommandTest, ReadsStandardInputSkippingBlankLines)
{
    // The input mixes CR LF with LF and includes an empty line and a line of spaces. Only the two
    // lines that hold numbers give rows.
    const CommandRun run = decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("tsv")},
                                  "А40-1/08-102-1\r\n\n   \nА41-2/2019\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The header plus two rows.
    ASSERT_EQ(run.out.size(), 3);
    // The scripts' keys keep their places; the readable columns follow them.
    EXPECT_EQ(run.out[0],
              QStringLiteral("input\tsnum\tstype\tsfaxnum\tsudname\tjobnum\tyear\tjobnum_in_struct\tcodsud\t"
                             "sepnum\terror\totdelphone\tvnphone\tzal\tfloor\totdphone\tnumber\tfull_year\texplanation\t"
                             "found\tcourt_name\tcourt_code\tcase_in_year\tcase_year\tdivision\tcase_in_division\t"
                             "division_phone\tdivision_extension\tcomposition\tcomposition_type\tcomposition_fax\t"
                             "division_hall\tdivision_floor"));
    // Every row has as many cells as the header has names: 33.
    EXPECT_EQ(run.out[1].split(QLatin1Char('\t')).size(), 33);
    EXPECT_TRUE(run.out[1].startsWith(QStringLiteral("А40-1/08-102-1\t1\tгражданский\t"))) << run.out[1].toStdString();
    // The cells here read sudname, jobnum 2, year 2019, an empty jobnum_in_struct, codsud А41, an
    // empty sepnum and error OK, in header order.
    EXPECT_TRUE(run.out[2].contains(QStringLiteral("\tАрбитражный суд Московской области\t2\t2019\t\tА41\t\tOK\t")));
}

TEST_F(DecodeCommandTest, TsvKeepsOneRowPerNumberWhateverTheValuesHold)
{
    const CommandRun run =
        decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("tsv"), QStringLiteral("А40-1/08-201-1")});
    ASSERT_EQ(run.out.size(), 2);
    // stype is the third column (input, snum, stype). The fixture's tab comes out as a space, so
    // the row keeps its line and its 33 cells.
    EXPECT_EQ(run.out[1].split(QLatin1Char('\t')).value(2), QStringLiteral("с tабуляцией"));
}

TEST_F(DecodeCommandTest, JsonGivesOneObjectPerLineWithEveryField)
{
    const CommandRun run = decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("json"),
                                   QStringLiteral("А40-1234/08-101-503"), QStringLiteral("1234")});
    // "1234" names no court, so the whole run exits 1 even though the first number was found.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.out.size(), 2);
    const QJsonObject found = QJsonDocument::fromJson(run.out[0].toUtf8()).object();
    // The JSON object carries the same 33 keys as the TSV header.
    EXPECT_EQ(found.size(), 33);
    EXPECT_EQ(found.value(QStringLiteral("input")).toString(), QStringLiteral("А40-1234/08-101-503"));
    EXPECT_EQ(found.value(QStringLiteral("zal")).toString(), QStringLiteral("5017"));
    EXPECT_EQ(found.value(QStringLiteral("error")).toString(), QStringLiteral("OK"));
    const QJsonObject missing = QJsonDocument::fromJson(run.out[1].toUtf8()).object();
    EXPECT_EQ(missing.value(QStringLiteral("error")).toString(), QStringLiteral("NO Found !!!"));
    // A number that is not found still reports the parts it could read, such as jobnum.
    EXPECT_EQ(missing.value(QStringLiteral("jobnum")).toString(), QStringLiteral("1234"));
}

// The window's thirteen lines, in its order, under names a script can read;
// a court not found has none of them.
const QStringList ReadableColumns = {
    QStringLiteral("court_name"),       QStringLiteral("court_code"),         QStringLiteral("case_in_year"),
    QStringLiteral("case_year"),        QStringLiteral("division"),           QStringLiteral("case_in_division"),
    QStringLiteral("division_phone"),   QStringLiteral("division_extension"), QStringLiteral("composition"),
    QStringLiteral("composition_type"), QStringLiteral("composition_fax"),    QStringLiteral("division_hall"),
    QStringLiteral("division_floor"),
};

// What follows "Label: " on each of the window's lines for one number.
QStringList windowValues(const QStringList &lines)
{
    // section(": ", 1) keeps everything after the first ": ", so a value that itself contains ": "
    // stays whole. A line without the separator gives an empty value.
    QStringList values;
    for (const QString &line : lines)
        values << line.section(QStringLiteral(": "), 1);
    return values;
}

TEST_F(DecodeCommandTest, ReadableColumnsHoldTheWindowsLinesAndWhetherTheCourtWasFound)
{
    const struct
    {
        QString number;
        bool found;
    } cases[] = {
        {QStringLiteral("А40-1234/08-101-503"), true},
        {QStringLiteral("А40-1/97-999-2"), true}, // the court without that division
        {QStringLiteral("А99-1/08"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // Each case runs all three formats so that their answers can be compared with one another.
        const CommandRun text = decode({QStringLiteral("--db"), databasePath, c.number});
        const CommandRun tsv = decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format=tsv"), c.number});
        const CommandRun json = decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format=json"), c.number});
        ASSERT_EQ(tsv.out.size(), 2);
        ASSERT_EQ(json.out.size(), 1);
        const QStringList header = tsv.out[0].split(QLatin1Char('\t'));
        const QStringList row = tsv.out[1].split(QLatin1Char('\t'));
        const QJsonObject object = QJsonDocument::fromJson(json.out[0].toUtf8()).object();

        // TSV writes the flag as the words true and false, while JSON must give a real boolean,
        // which the next assert checks.
        EXPECT_EQ(row.value(header.indexOf(QStringLiteral("found"))), c.found ? QStringLiteral("true") : QStringLiteral("false"));
        ASSERT_TRUE(object.value(QStringLiteral("found")).isBool()) << json.out[0].toStdString();
        EXPECT_EQ(object.value(QStringLiteral("found")).toBool(), c.found);
        EXPECT_EQ(object.value(QStringLiteral("error")).toString(), c.found ? StructInfo::FoundStatus : StructInfo::NotFoundStatus);

        QStringList fromTsv;
        QStringList fromJson;
        for (const QString &name : ReadableColumns) {
            // The "(missing)" defaults make a column that is absent differ from one that is
            // present but empty. A not-found court must still have all 13 columns, each empty.
            fromTsv << row.value(header.indexOf(name), QStringLiteral("(missing)"));
            fromJson << object.value(name).toString(QStringLiteral("(missing)"));
        }
        EXPECT_EQ(fromTsv, fromJson);
        // For a found court the 13 values equal the text output's values in the same order. For an
        // unknown court, all 13 are empty strings.
        EXPECT_EQ(fromTsv, c.found ? windowValues(text.out) : QStringList(ReadableColumns.size(), QString()));
    }

    // The lines as the window words them: a two-digit year in full, the division's telephone.
    const CommandRun json =
        decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format=json"), QStringLiteral("А40-1234/08-101-503")});
    const QJsonObject object = QJsonDocument::fromJson(json.out.value(0).toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("court_name")).toString(), QStringLiteral("Арбитражный суд города Москвы"));
    // The number's two-digit year 08 is shown in full as 2008.
    EXPECT_EQ(object.value(QStringLiteral("case_year")).toString(), QStringLiteral("2008"));
    EXPECT_EQ(object.value(QStringLiteral("division_phone")).toString(), QStringLiteral("495-111-11-11"));
    EXPECT_EQ(object.value(QStringLiteral("division_hall")).toString(), QStringLiteral("5017"));
}

// RFC 4180 as a reader of it takes it apart: fields between commas, quoted
// fields with doubled quotes and line breaks inside, records ended by CR LF.
QList<QStringList> csvRecords(const QString &text, bool *wellFormed)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    *wellFormed = true;
    // next returns a null QChar past the end, so a quote or CR at the very end never reads out of
    // range.
    const auto next = [&](qsizetype i) { return i + 1 < text.size() ? text[i + 1] : QChar(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes every character is kept, CR and LF included. A doubled quote gives one
        // quote, and a single quote closes the field. For example, "Суд ""Север"", запад" in
        // quotes gives Суд "Север", запад.
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (next(i) == u'"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens quoting only at the start of a field, as RFC 4180 requires.
            quoted = true;
        } else if (c == u',') {
            // std::exchange moves the finished field into the record and leaves an empty field for
            // the next one.
            record << std::exchange(field, QString());
        } else if (c == u'\r' && next(i) == u'\n') {
            record << std::exchange(field, QString());
            records << std::exchange(record, QStringList());
            // Skips the LF of the CR LF pair that ends this record.
            ++i;
        } else if (c == u'"' || c == u'\r' || c == u'\n') {
            *wellFormed = false;
        } else {
            field += c;
        }
    }
    *wellFormed = *wellFormed && !quoted && field.isEmpty() && record.isEmpty();
    return records;
}

TEST_F(DecodeCommandTest, CsvQuotesWhatTsvMustBlankAndHasTheSameColumns)
{
    // Gives one court name quotes and a comma, and one division phone a CR LF. With the fixture's
    // tab, each character that CSV must quote now sits in some row.
    runSql("UPDATE judgement SET JudgementName = 'Суд \"Север\", запад' WHERE GUID = '{J41}';"
           "UPDATE separation SET Phone = '495' || char(13, 10) || '111' WHERE GUID = '{D101}';");
    const QStringList numbers{QStringLiteral("А40-1234/08-101-503"), QStringLiteral("А41-1/08"), QStringLiteral("А40-1/08-201-1")};
    const CommandRun tsv =
        decode(QStringList{QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("tsv")} + numbers);
    const CommandRun csv =
        decode(QStringList{QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("csv")} + numbers);
    EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // The header plus one row for each of the three numbers: no value may split a TSV row.
    ASSERT_EQ(tsv.out.size(), 4) << "one line a number, whatever the values hold";

    bool wellFormed = false;
    // The lines are joined back with newlines and one is added at the end, so that csvRecords sees
    // the last record ended.
    const QList<QStringList> records = csvRecords(csv.out.join(QLatin1Char('\n')) + QLatin1Char('\n'), &wellFormed);
    EXPECT_TRUE(wellFormed) << csv.out.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(records.size(), 4);
    const QStringList header = tsv.out[0].split(QLatin1Char('\t'));
    // The CSV header is the same list of columns, in the same order, as the TSV header.
    EXPECT_EQ(records[0], header);
    const auto cell = [&](int record, const char *name) { return records[record].value(header.indexOf(QLatin1String(name))); };
    // CSV keeps the raw CR LF inside the quoted field.
    EXPECT_EQ(cell(1, "division_phone"), QStringLiteral("495\r\n111"));
    EXPECT_EQ(cell(2, "court_name"), QStringLiteral("Суд \"Север\", запад"));
    EXPECT_EQ(cell(3, "composition_type"), QStringLiteral("с\ttабуляцией"));
    EXPECT_EQ(cell(3, "found"), QStringLiteral("true"));
    // Turning each tab, CR and LF of a CSV value into a space gives the TSV row. So TSV puts one
    // space for each such character: 495, CR LF, 111 becomes 495, two spaces, 111.
    for (int i = 1; i < 4; ++i) {
        QStringList blanked = records[i];
        for (QString &value : blanked)
            value.replace(QLatin1Char('\t'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(blanked, tsv.out[i].split(QLatin1Char('\t'))) << "record " << i;
    }
}

TEST_F(DecodeCommandTest, EachLineDecodesItsFirstNumberAndSaysWhoseAnOtherCourtNumberIs)
{
    // The first line holds two numbers and the second holds only a Supreme Court number.
    const CommandRun run = decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("tsv")},
                                  "Постановление № А41-77866/19 от 13.12.2021, А40-1/2020\n"
                                  "от 24 августа 2020 г. N 305-ЭС19-17553\n");
    // The Supreme Court line is not found, so the run exits 1.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.out.size(), 3);
    const QStringList header = run.out[0].split(QLatin1Char('\t'));
    const QStringList found = run.out[1].split(QLatin1Char('\t'));
    const QStringList other = run.out[2].split(QLatin1Char('\t'));
    const auto cell = [&](const QStringList &row, const char *name) { return row.value(header.indexOf(QLatin1String(name))); };
    // input keeps the whole line, while number holds only the first case number found in it.
    EXPECT_EQ(cell(found, "input"), QStringLiteral("Постановление № А41-77866/19 от 13.12.2021, А40-1/2020"));
    EXPECT_EQ(cell(found, "number"), QStringLiteral("А41-77866/19"));
    EXPECT_EQ(cell(found, "year"), QStringLiteral("19"));
    // The two-digit year 19 becomes 2019 in full_year.
    EXPECT_EQ(cell(found, "full_year"), QStringLiteral("2019"));
    EXPECT_EQ(cell(found, "sudname"), QStringLiteral("Арбитражный суд Московской области"));
    EXPECT_EQ(cell(found, "explanation"), QString());
    EXPECT_EQ(cell(other, "error"), QStringLiteral("NO Found !!!"));
    EXPECT_EQ(cell(other, "explanation"), QStringLiteral("Это номер дела Верховного Суда Российской Федерации, а не арбитражного суда."));

    const CommandRun text = decode({QStringLiteral("--db"), databasePath, QStringLiteral("2-521/2023")});
    // In text mode an unknown number gives the not-found line followed by the explanation line,
    // and nothing else.
    EXPECT_EQ(text.out,
              (QStringList{QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела "),
                           QStringLiteral("Это номер дела суда общей юрисдикции, а не арбитражного суда.")}));
}

TEST_F(DecodeCommandTest, UsageAndDatabaseErrorsExitTwoWithOneLineNamingTheProblem)
{
    const QString missing = folder.filePath(QStringLiteral("missing.db"));
    const struct
    {
        QStringList arguments;
        QString mentioned;
    } cases[] = {
        {{QStringLiteral("--db"), missing, QStringLiteral("А40-1")}, missing},
        {{QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("А40-1")},
         QStringLiteral("xml")},
        {{QStringLiteral("--db"), databasePath, QStringLiteral("--colour")}, QStringLiteral("--colour")},
        {{QStringLiteral("--db")}, QStringLiteral("--db")},
    };
    // Each case must exit 2, print nothing on standard output and write exactly one error line
    // that names the argument or path at fault.
    for (const auto &c : cases) {
        const CommandRun run = decode(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.mentioned.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.mentioned)) << run.err.toStdString();
    }
    // The first case asks for a file that does not exist; opening it must not leave a new one
    // behind.
    EXPECT_FALSE(QFile::exists(missing)) << "the decoder must never create a database";
}

// A copy of the command in a folder of its own, with a data folder of its own,
// shows where it looks without --db.
TEST_F(DecodeCommandTest, WithoutDbReadsTheFileBesideItselfAndNeverCreatesOne)
{
    // The copy's own folder lets the test see which files the decoder looks for or creates beside
    // itself.
    QTemporaryDir portable;
    ASSERT_TRUE(portable.isValid());
    program = portable.filePath(QStringLiteral("velmora-decode"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_DECODE_PATH), program));
    // Points the per-user data location at a folder that does not exist, so no real user data
    // takes part and any creation of it can be seen.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    const QString besideCommand = portable.filePath(QStringLiteral("CaseNumber.db"));

    const CommandRun missing = decode({QStringLiteral("А40-1234/08-101-503")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(besideCommand)) << missing.err.toStdString();
    // QDir::Hidden also lists dot files, so a hidden file made beside the command would fail this
    // check too.
    EXPECT_EQ(QDir(portable.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("velmora-decode")});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("data"))));

    // With the database copied beside the command, the same number now decodes.
    ASSERT_TRUE(QFile::copy(databasePath, besideCommand));
    const CommandRun found = decode({QStringLiteral("А40-1234/08-101-503")});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(found.out.value(0), QStringLiteral("Название суда: Арбитражный суд города Москвы"));
}

TEST_F(DecodeCommandTest, BrokenDatabaseStopsWithExitTwo)
{
    // A database that has the courts table but none of the others the decoder queries.
    ScratchDatabase courtsOnly(QStringLiteral("CREATE TABLE judgement (GUID, JudgementCode, JudgementName)"));
    const CommandRun run = decode({QStringLiteral("--db"), courtsOnly.path(), QStringLiteral("А40-1/08-101-1")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(courtsOnly.path()));
    // The error line carries both the path and SQLite's own message.
    EXPECT_TRUE(run.err.contains(QStringLiteral("no such table"))) << run.err.toStdString();
}

TEST_F(DecodeCommandTest, NumbersAfterDoubleDashMayBeginWithADash)
{
    // "--" ends the options, so "-1234/08" is read as a number and not as an option.
    const CommandRun run = decode({QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("tsv"),
                                   QStringLiteral("--"), QStringLiteral("-1234/08")});
    // It names no court, so the answer is the not-found row and exit 1.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.out.size(), 2);
    EXPECT_TRUE(run.out[1].startsWith(QStringLiteral("-1234/08\t")));
}

TEST_F(DecodeCommandTest, AnswersEachLineBeforeTheNextArrives)
{
    QProcess process;
    // Started directly rather than through decode, since the test must write and read between the
    // number lines.
    process.start(program, {QStringLiteral("--db"), databasePath, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_TRUE(process.waitForStarted());
    // A script that writes a number and waits for its answer before the next.
    for (const QString &number : {QStringLiteral("А40-1/08-101-1"), QStringLiteral("А41-2/08")}) {
        process.write(number.toUtf8() + '\n');
        QByteArray answer;
        // Reads until a full line arrives. If the decoder held its answer until end of input, each
        // wait would time out after 5000 ms, the answer would stay empty and the checks below
        // would fail.
        while (!answer.endsWith('\n') && process.waitForReadyRead(5000))
            answer += process.readAllStandardOutput();
        const QJsonObject object = QJsonDocument::fromJson(answer).object();
        EXPECT_EQ(object.value(QStringLiteral("input")).toString(), number) << answer.toStdString();
        EXPECT_EQ(object.value(QStringLiteral("error")).toString(), QStringLiteral("OK"));
    }
    process.closeWriteChannel();
    // Once standard input is closed the decoder must end with 0 and nothing left unread.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

// Output cut short must never look like success to the script that runs us.
TEST_F(DecodeCommandTest, OutputThatCannotBeWrittenIsAnErrorWithExitTwo)
{
    const QStringList numbers{QStringLiteral("--db"), databasePath, QStringLiteral("А40-1234/08-101-503")};
    {
        SCOPED_TRACE("full device");
        QProcess process;
        // Every write to /dev/full fails with ENOSPC, and the error line must carry the system's
        // text for it.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        const CommandRun run = decode(process, numbers);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << run.err.toStdString();
    }
    {
        SCOPED_TRACE("standard output closed");
        QProcess process;
        process.setProgram(QStringLiteral("sh"));
        // sh sets $0 to program and $@ to the remaining arguments, and >&- starts the decoder with
        // standard output closed.
        process.setArguments(QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-"), program} + numbers);
        process.start();
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2);
        // The error must name standard output ("стандартный вывод").
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("стандартный вывод")));
    }
}

TEST_F(DecodeCommandTest, InputThatCannotBeReadIsAnErrorWithExitTwo)
{
    QProcess shell;
    // Standard input is redirected from the test folder, a directory: the shell opens it, but
    // reading from it fails.
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --db \"$1\" < \"$2\""), program, databasePath, folder.path()});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 2);
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("стандартный ввод не прочитан"))) << err.toStdString();
}

// `| head` closes the pipe once it has enough: the decoder stops without a
// word, whether the signal ends it or, with the signal ignored, the failed write.
TEST_F(DecodeCommandTest, ReaderThatClosesThePipeEndsItQuietly)
{
    QByteArray numbers;
    // 20000 numbers give output far larger than the two lines head reads, so the decoder is still
    // writing when head exits.
    for (int i = 0; i < 20000; ++i)
        numbers += "А40-1234/08-101-503\n";
    // The second round ignores SIGPIPE in the shell. An ignored signal stays ignored across exec,
    // so the decoder sees its write fail instead of being ended by the signal.
    for (const QString &signalSetting : {QString(), QStringLiteral("trap '' PIPE; ")}) {
        SCOPED_TRACE(signalSetting.toStdString());
        QProcess shell;
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), signalSetting + QStringLiteral("\"$0\" --db \"$1\" 2>\"$2\" | head -n 2"), program, databasePath,
                     folder.filePath(QStringLiteral("err"))});
        ASSERT_TRUE(shell.waitForStarted());
        shell.write(numbers);
        shell.closeWriteChannel();
        ASSERT_TRUE(shell.waitForFinished(20000));
        EXPECT_EQ(shell.readAllStandardOutput().count('\n'), 2);
        QFile err(folder.filePath(QStringLiteral("err")));
        ASSERT_TRUE(err.open(QIODevice::ReadOnly));
        // No message at all may reach the error file.
        EXPECT_EQ(err.readAll(), QByteArray());
    }
}

// Debian's SQLite takes a name beginning with "file:" for a URI; here it is a file name.
TEST_F(DecodeCommandTest, DatabaseNamedLikeAUriIsThatFile)
{
    // The real database is copied under a name that starts with "file:".
    ASSERT_TRUE(QFile::copy(databasePath, folder.filePath(QStringLiteral("file:courts.db"))));
    QFile decoy(folder.filePath(QStringLiteral("courts.db")));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    // The decoy holds 4096 bytes of 'x' where a URI reading would look, so opening it instead
    // would fail as not a database.
    decoy.write(QByteArray(4096, 'x'));
    decoy.close();

    QProcess process;
    // Relative names resolve in the test folder.
    process.setWorkingDirectory(folder.path());
    const CommandRun run =
        decode(process, {QStringLiteral("--db"), QStringLiteral("file:courts.db"), QStringLiteral("А40-1234/08-101-503")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.value(6), QStringLiteral("Телефон отделения: 495-111-11-11"));

    // Taken as a URI this would create made.db. Taken as a plain file name, it is a file that does
    // not exist.
    const CommandRun options = decode(process, {QStringLiteral("--db"), QStringLiteral("file:made.db?mode=rwc"), QStringLiteral("А40-1")});
    EXPECT_EQ(options.exitCode, 2);
    EXPECT_TRUE(options.err.contains(QStringLiteral("не найдена"))) << options.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("made.db"))));
}

TEST_F(DecodeCommandTest, FifoGivenAsTheDatabaseFailsAtOnce)
{
    const QString fifo = folder.filePath(QStringLiteral("fifo.db"));
    // Opening a FIFO for reading blocks until a writer appears, so the decoder must reject it by
    // type before opening it, within the run limit.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const CommandRun run = decode({QStringLiteral("--db"), fifo, QStringLiteral("А40-1")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(fifo)) << run.err.toStdString();
    // The error must say it is not a regular file ("не обычный файл").
    EXPECT_TRUE(run.err.contains(QStringLiteral("не обычный файл"))) << run.err.toStdString();
}

TEST_F(DecodeCommandTest, HelpTellsWhereTheDefaultDatabaseComesFrom)
{
    const CommandRun run = decode({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    const QString help = run.out.join(QLatin1Char('\n'));
    // Help must name the options, the formats, the default database file and the first-run
    // wording.
    for (const char *word : {"--db", "--format", "tsv", "json", "CaseNumber.db", "при первом запуске"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(word))) << word;
}

// The same answers from the server as from the file; a server that is not
// there is a database error naming the location, without its password.
TEST_F(DecodeCommandTest, ServerLocationDecodesLikeTheFileAndAMissingOneExitsTwo)
{
    // The server database is filled from the same SQL, with the same tab update, so both sources
    // hold identical rows.
    const TestReference server(TestReference::Engine::Server,
                               QString::fromUtf8(CourtsFixtureSql)
                                   + QStringLiteral("UPDATE structures SET StructureType = 'с\ttабуляцией' WHERE GUID = '{S2}';"));
    const QStringList numbers = {QStringLiteral("--format"),       QStringLiteral("tsv"),      QStringLiteral("А40-1234/08-101-503"),
                                 QStringLiteral("А40-1/08-201-1"), QStringLiteral("А41-1/08"), QStringLiteral("А99-1/08")};
    const CommandRun fromFile = decode(QStringList{QStringLiteral("--db"), databasePath} + numbers);
    const CommandRun fromServer = decode(QStringList{QStringLiteral("--db"), server.location()} + numbers);
    EXPECT_EQ(fromServer.exitCode, 1) << fromServer.err.toStdString();
    EXPECT_EQ(fromServer.out, fromFile.out);
    // The header plus four numbers. А99 is unknown, so both runs exit 1.
    EXPECT_EQ(fromServer.out.size(), 5);

    const QString missing =
        QStringLiteral("postgresql://velmora:s3cret@/no_such_database?host=%1").arg(PostgresTestServer::instance().socketFolder());
    const CommandRun failed = decode({QStringLiteral("--db"), missing, QStringLiteral("А40-1/08")});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("no_such_database"))) << failed.err.toStdString();
    // The error line names the database but must not reveal the password.
    EXPECT_FALSE(failed.err.contains(QStringLiteral("s3cret")));
}

} // namespace
