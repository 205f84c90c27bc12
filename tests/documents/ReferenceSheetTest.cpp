/*
 * Checks the reference sheet path: exporting courts, compositions and divisions to a table with
 * referenceAsSheet, saving it as CSV or XLSX with saveTable, reading it back with
 * readReferenceSheet, planning an import against a database, then applying it. Each database comes
 * from SQL through TestReference and is opened by the Connected helper, and a round trip is judged
 * by decoding the same case numbers with TDMDLL against both references. Calls go read, then plan,
 * then apply. Planning writes nothing. Applying throws DatabaseError when the rows the plan relied
 * on changed in the meantime. Importing a refused sheet throws DocumentError. In both failure
 * cases, everyRow shows the database as it was before the call.
 */
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "decoder/DmDLLUnit.h"
#include "documents/DocumentError.h"
#include "documents/ReferenceExport.h"
#include "documents/ReferenceImport.h"
#include "documents/ReferenceSheet.h"
#include "documents/TableExport.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/TestFiles.h"
#include "support/TestReference.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// The fixture's tables, emptied: the courts and compositions here are this file's own.
const QString ReferenceTablesSql =
    QString::fromUtf8(CourtsFixtureSql) + QStringLiteral("DELETE FROM separation; DELETE FROM structures; DELETE FROM judgement;");

// Five courts. The doubled apostrophe is SQL quoting, so the stored code is А'1. А41 and 9АП get
// no compositions and А50 gets one with no divisions, which is how the export test sees rows for
// parents that have no children.
const char *const CourtsSql = R"sql(
INSERT INTO judgement VALUES ('{J40}', 'А40', 'Арбитражный суд города Москвы');
INSERT INTO judgement VALUES ('{J41}', 'А41', 'Арбитражный суд Московской области');
INSERT INTO judgement VALUES ('{JQ}', 'А''1', 'Суд с апострофом');
INSERT INTO judgement VALUES ('{J50}', 'А50', 'Суд без отделений');
INSERT INTO judgement VALUES ('{J9}', '9АП', 'Девятый арбитражный апелляционный суд');
)sql";

// Courts with compositions and divisions of every kind the sheet must carry:
// numbers that sort differently as text, a null, a quote, a ";" and a line
// break inside values, a composition without divisions.
const char *const StructureSql = R"sql(
INSERT INTO structures VALUES ('{S1}', '{J40}', '1', 'гражданский', '495-600-01-01', 'банкротство');
INSERT INTO structures VALUES ('{S10}', '{J40}', '10', 'административный', '+7 (495) 600-10-10', NULL);
INSERT INTO structures VALUES ('{S2}', '{J40}', '2', 'тип; с точкой с запятой', '', 'две
строки');
INSERT INTO structures VALUES ('{S50}', '{J50}', '9', 'тип', 'факс', '');
INSERT INTO structures VALUES ('{SQ}', '{JQ}', '3', 'тип "Q"', 'факс Q', '');
INSERT INTO separation VALUES ('{D101}', '{S1}', '101', '495-111-11-11', '1101', '5017', '5');
INSERT INTO separation VALUES ('{D99}', '{S1}', '99', '495-999-99-99', NULL, '99', '1');
INSERT INTO separation VALUES ('{D1001}', '{S10}', '1001', '495-100-10-01', '', 'зал 1', '10');
INSERT INTO separation VALUES ('{D201}', '{S2}', '201', '495-333-33-33', '2201', '7001', '7');
INSERT INTO separation VALUES ('{DQ}', '{SQ}', '7', 'тел Q', 'вн Q', 'зал Q', 'этаж Q');
)sql";

// The complete reference: it is the source of a round trip and the starting state of every import
// test.
QString fullSql()
{
    return ReferenceTablesSql + QString::fromUtf8(CourtsSql) + QString::fromUtf8(StructureSql);
}

// Only the courts, so importing a full sheet into it must add every composition and division,
// while matching the courts that are already there.
QString courtsOnlySql()
{
    return ReferenceTablesSql + QString::fromUtf8(CourtsSql);
}

// Opens a DatabaseConnection on a TestReference's file or server location in its constructor. The
// helpers below each make their own, so every plan or import runs on a fresh connection.
class Connected
{
public:
    explicit Connected(const TestReference &reference)
    {
        connection.setDatabasePath(reference.location());
        connection.connectToDatabase();
    }

    DatabaseConnection connection;
};

// Reads the sheet and plans against the reference without applying anything. The tests rely on
// this to show that planning alone leaves every row as it was.
ReferenceImportPlan plan(const TestReference &reference, const QString &path)
{
    Connected target(reference);
    return planReferenceImport(target.connection, readReferenceSheet(path));
}

// Reads, plans and applies on one connection. Whatever the reader, planner or applier throws
// reaches the caller, which the refused-sheet test uses to catch DocumentError.
void import(const TestReference &reference, const QString &path)
{
    Connected target(reference);
    applyReferenceImport(target.connection, planReferenceImport(target.connection, readReferenceSheet(path)));
}

// Writes the text's UTF-8 bytes to sheet.csv inside the folder and returns the path that
// writeTestFile gives back.
QString writeCsv(const QTemporaryDir &folder, const QString &text)
{
    return writeTestFile(folder.filePath(QStringLiteral("sheet.csv")), text.toUtf8());
}

// Every answer field of a decode, in record order.
QStringList answer(TDMDLL &decoder, const QString &number)
{
    // Passing a local copy means whatever DecodeJobNum does with its argument cannot touch the
    // caller's number.
    QString text = number;
    const StructInfo info = decoder.DecodeJobNum(text);
    // Every answer field goes into one list, so a difference in any one of them fails the
    // comparison and shows up in the failure output next to the number.
    return {info.codsud, info.jobnum, info.year, info.sepnum, info.jobnum_in_struct, info.sudname, info.error, info.snum,
            info.stype, info.sfaxnum, info.otdelphone, info.otdphone, info.vnphone, info.zal, info.floor};
}

// Numbers whose later parts name each division of StructureSql, one naming none (555), one with
// nothing after the year, the courts without compositions or divisions, the apostrophe court, the
// appellate code and a court found in neither reference.
const QStringList RoundTripNumbers = {
    QStringLiteral("А40-1234/08-101-503"), QStringLiteral("А40-1/2020-99-1"),  QStringLiteral("А40-1/20-1001-1"),
    QStringLiteral("А40-1/20-201-1"),      QStringLiteral("А40-1/20-555-1"),  QStringLiteral("А40-1/20"),
    QStringLiteral("А41-1234/08-101-503"), QStringLiteral("А50-1/97-1-1"),    QStringLiteral("А'1-5/08-7-2"),
    QStringLiteral("9АП-1/2020"),          QStringLiteral("А99-1234/08-101-503"),
};

// The parameter is a database engine and a file extension. The name generator at the instantiation
// joins them into the test name.
class ReferenceRoundTripTest : public ::testing::TestWithParam<std::tuple<TestReference::Engine, const char *>>
{
};

// A reference exported and imported into one that holds only the courts
// decodes every number as the original did; importing it again changes nothing.
TEST_P(ReferenceRoundTripTest, ImportedSheetDecodesAsTheOriginal)
{
    // Both references use the same engine, so any difference in decoding comes from the import
    // alone.
    const TestReference original(std::get<0>(GetParam()), fullSql());
    const TestReference target(std::get<0>(GetParam()), courtsOnlySql());
    QTemporaryDir folder;
    // The extension decides which format saveTable writes, so the same test covers CSV and XLSX.
    const QString path = folder.filePath(QStringLiteral("reference.") + QLatin1String(std::get<1>(GetParam())));
    {
        // The inner scope ends the source's Connected before anything is done to the target.
        Connected source(original);
        const ReferenceExport exported = referenceAsSheet(source.connection);
        // Export notes name stored rows that could not be placed in the sheet. Having none means
        // everything in the source reached the file.
        EXPECT_TRUE(exported.notes.isEmpty()) << exported.notes.join(QLatin1Char('\n')).toStdString();
        saveTable(exported.table, path);
    }
    import(target, path);

    // Each decoder is pointed at its own reference through UniConnection1, so the same number is
    // answered from the original and from the imported data.
    TDMDLL before;
    before.UniConnection1->setDatabasePath(original.location());
    before.UniConnection1->connectToDatabase();
    TDMDLL after;
    after.UniConnection1->setDatabasePath(target.location());
    after.UniConnection1->connectToDatabase();
    for (const QString &number : RoundTripNumbers)
        EXPECT_EQ(answer(after, number), answer(before, number)) << number.toStdString();

    // The rows are captured after the first import so that a second import can be shown to be a
    // no-op: the plan is empty and every row is identical afterwards.
    const QStringList imported = target.everyRow();
    EXPECT_TRUE(plan(target, path).changeCount() == 0);
    import(target, path);
    EXPECT_EQ(target.everyRow(), imported);
}

// Combine gives four instances, File and Server each crossed with csv and xlsx, named for example
// by engineName of the engine followed by csv.
INSTANTIATE_TEST_SUITE_P(EnginesAndFormats, ReferenceRoundTripTest,
                         ::testing::Combine(::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                                            ::testing::Values("csv", "xlsx")),
                         [](const auto &info) { return engineName(std::get<0>(info.param)) + std::get<1>(info.param); });

// Columns 0, 2 and 6 of a row are court code, composition number and division number, as the
// reading test also shows.
TEST(ReferenceExportTest, RowsGoByCourtThenNumbersAsNumbersWithARowForEveryEmptyParent)
{
    const TestReference reference(TestReference::Engine::File, fullSql());
    Connected source(reference);
    const ReferenceExport exported = referenceAsSheet(source.connection);
    EXPECT_EQ(exported.table.header, referenceSheetHeadings());
    QStringList keys;
    // Empty composition or division cells leave gaps in the key, so a court with no compositions
    // reads as А41//.
    for (const QStringList &row : exported.table.rows)
        keys << QStringList{row[0], row[2], row[6]}.join(QLatin1Char('/'));
    // Court codes are in text order (9АП, А'1, А40), but numbers sort by value: compositions go 1,
    // 2, 10 and divisions 99 before 101, where text order would give 1, 10, 2 and 101 before 99.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("9АП//"), QStringLiteral("А'1/3/7"), QStringLiteral("А40/1/99"), QStringLiteral("А40/1/101"),
                                 QStringLiteral("А40/2/201"), QStringLiteral("А40/10/1001"), QStringLiteral("А41//"),
                                 QStringLiteral("А50/9/")}));
}

TEST(ReferenceExportTest, EmptyReferenceIsTheHeadingRowAndOrphansAreNamed)
{
    // With every reference table emptied, the export still carries the full heading row but no
    // data rows.
    const TestReference empty(TestReference::Engine::File, ReferenceTablesSql);
    Connected connection(empty);
    const ReferenceExport exported = referenceAsSheet(connection.connection);
    EXPECT_EQ(exported.table.header, referenceSheetHeadings());
    EXPECT_TRUE(exported.table.rows.isEmpty());

    // Adds a composition whose court GUID matches no court, plus a division under that
    // composition. Neither can be placed under a court.
    empty.execute(QStringLiteral("INSERT INTO structures VALUES ('{S}', '{gone}', '1', '', '', '');"
                                 "INSERT INTO separation VALUES ('{D}', '{S}', '101', '', '', '', '')"));
    // The same connection is reused, so the export sees rows that execute wrote through another
    // path.
    const ReferenceExport orphans = referenceAsSheet(connection.connection);
    EXPECT_TRUE(orphans.table.rows.isEmpty());
    // Each orphan is left out of the rows and named in a note of its own, which gives two notes
    // here.
    EXPECT_EQ(orphans.notes.size(), 2) << orphans.notes.join(QLatin1Char('\n')).toStdString();
}

// Each test gets a full reference on the parameter's engine and a temporary folder of its own.
class ReferenceImportTest : public ::testing::TestWithParam<TestReference::Engine>
{
protected:
    // Exports the full reference and changes only the phone column (7) on the row for division 101
    // of А40. The saved sheet therefore differs from the database in exactly one value.
    QString sheetWithPhone(const QString &phone)
    {
        const QString path = folder.filePath(QStringLiteral("phones.csv"));
        Connected source(reference);
        ReferenceExport exported = referenceAsSheet(source.connection);
        // Only one row matches both conditions: А40 has a single division numbered 101, under
        // composition 1.
        for (QStringList &row : exported.table.rows) {
            if (row[0] == QStringLiteral("А40") && row[6] == QStringLiteral("101"))
                row[7] = phone;
        }
        saveTable(exported.table, path);
        return path;
    }

    TestReference reference{GetParam(), fullSql()};
    QTemporaryDir folder;
};

TEST_P(ReferenceImportTest, ChangedPhoneIsListedThenWrittenOnceAndNothingElse)
{
    const QStringList before = reference.everyRow();
    const QString path = sheetWithPhone(QStringLiteral("495-000-00-00"));

    const ReferenceImportPlan dryRun = plan(reference, path);
    // ASSERT stops the test here if the count is not one, so change(0) below is never called on an
    // empty plan.
    ASSERT_EQ(dryRun.changeCount(), 1);
    const ReferenceImportChange change = dryRun.change(0);
    EXPECT_FALSE(change.added);
    EXPECT_EQ(change.what, QStringLiteral("отделение 101 состава 1 суда А40"));
    // The old value is the phone given to division 101 in StructureSql.
    EXPECT_EQ(change.details, QStringList{QStringLiteral("Телефон: «495-111-11-11» → «495-000-00-00»")});
    EXPECT_EQ(reference.everyRow(), before) << "planning writes nothing";

    import(reference, path);
    QStringList expected = before;
    // everyRow lists each row as its table and values joined by bars. The prefix includes the
    // GUID, so only D101's row has its phone replaced.
    expected.replaceInStrings(QStringLiteral("separation|{D101}|{S1}|101|495-111-11-11|"), QStringLiteral("separation|{D101}|{S1}|101|495-000-00-00|"));
    EXPECT_EQ(reference.everyRow(), expected);
    // Planning again finds nothing, because the database now holds what the sheet says.
    EXPECT_TRUE(plan(reference, path).changeCount() == 0);
}

// An empty cell leaves a value as it is: a sheet that fills only some columns
// never wipes the others, and a sheet without a column never touches it.
TEST_P(ReferenceImportTest, EmptyCellsAndMissingColumnsLeaveValuesAlone)
{
    const QStringList before = reference.everyRow();
    // Only four columns are present. In the first row the phone is empty; in the second,
    // composition 10 has an empty division cell, which must not touch the composition or its
    // division 1001.
    const QString path = writeCsv(folder, QStringLiteral("Код суда;Номер состава;Номер отделения;Телефон\n"
                                                         "А40;1;101;\n"
                                                         "А40;10;;\n"));
    EXPECT_TRUE(plan(reference, path).changeCount() == 0);
    import(reference, path);
    EXPECT_EQ(reference.everyRow(), before);
}

TEST_P(ReferenceImportTest, AnotherProgramsChangeBetweenReadingAndWritingIsNotOverwritten)
{
    const QString path = sheetWithPhone(QStringLiteral("495-000-00-00"));
    // The sheet also adds a division, which must not stay behind alone.
    QFile sheet(path);
    ASSERT_TRUE(sheet.open(QIODevice::Append));
    // Eleven fields: the court code, empty court values, composition 1, then division 103 with its
    // phone in column 7. It ends in CR LF like the lines saveTable writes.
    sheet.write(QStringLiteral("А40;;1;;;;103;495-103;;;\r\n").toUtf8());
    sheet.close();

    Connected target(reference);
    const ReferenceImportPlan planned = planReferenceImport(target.connection, readReferenceSheet(path));
    // Two changes are planned: the phone of 101 and the new division 103.
    ASSERT_EQ(planned.changeCount(), 2);
    // Another writer changes the very value the plan is about to replace, after planning and
    // before applying.
    reference.execute(QStringLiteral("UPDATE separation SET Phone = 'другая программа' WHERE GUID = '{D101}'"));
    const QStringList changedByTheOther = reference.everyRow();

    // Applying refuses the stale plan. The following check shows that neither the phone change nor
    // the new division 103 was written, and that the other program's value stands.
    EXPECT_THROW(applyReferenceImport(target.connection, planned), DatabaseError);
    EXPECT_EQ(reference.everyRow(), changedByTheOther);
}

TEST_P(ReferenceImportTest, RowAddedMeanwhileByAnotherProgramIsNotAddedTwice)
{
    // A sheet that adds division 103 under composition 1, which the reference does not yet have.
    const QString path = writeCsv(folder, QStringLiteral("Код суда;Номер состава;Номер отделения;Телефон\nА40;1;103;495-103\n"));
    Connected target(reference);
    const ReferenceImportPlan planned = planReferenceImport(target.connection, readReferenceSheet(path));
    ASSERT_EQ(planned.changeCount(), 1);
    // Another writer adds a division 103 under the same composition after the plan was made.
    reference.execute(QStringLiteral("INSERT INTO separation VALUES ('{D103}', '{S1}', '103', 'чужой', '', '', '')"));
    const QStringList addedByTheOther = reference.everyRow();

    // Applying must throw instead of inserting a second 103, leaving the other writer's row as the
    // only one.
    EXPECT_THROW(applyReferenceImport(target.connection, planned), DatabaseError);
    EXPECT_EQ(reference.everyRow(), addedByTheOther);
}

// One instance per engine, each named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceImportTest, ::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                         [](const auto &info) { return engineName(info.param); });

// One sheet the import must refuse. The name becomes the test name.
struct RefusedSheet
{
    const char *name;
    const char *csv;
    // Every line of the message the user must see.
    std::vector<const char *> faults;
};

// Covered cases: a missing court code, a division or composition values without a composition
// number, a duplicate division, malformed codes, a new court without a name, one composition given
// two types, a missing code column, and a heading given twice in different case.
const RefusedSheet RefusedSheets[] = {
    {"NoCourtCode", "Код суда;Номер состава\nА40;1\n;2\n", {"строка 3, столбец «Код суда»: нет кода суда"}},
    {"DivisionWithoutComposition",
     "Код суда;Номер состава;Номер отделения;Зал\nА40;;105;1\nА40;1;;9\n",
     {"строка 2, столбец «Номер состава»: нет номера состава",
      "строка 3, столбец «Номер отделения»: нет номера отделения"}},
    {"CompositionValuesWithoutItsNumber", "Код суда;Номер состава;Тип состава\nА40;;гражданский\n",
     {"строка 2, столбец «Номер состава»: нет номера состава"}},
    {"SameDivisionTwice", "Код суда;Номер состава;Номер отделения\nА40;1;101\nА41;1;5\nА40;1;101\n",
     {"строка 4, столбец «Номер отделения»: отделение 101 состава 1 суда А40 уже есть в строке 2"}},
    {"CodeOfNoKnownShape", "Код суда;Название суда\nB40;Латинская буква\nА40-1;Суд\n",
     {"строка 2, столбец «Код суда»: «B40» — не код арбитражного суда", "строка 3, столбец «Код суда»: «А40-1» — не код"}},
    {"NewCourtWithoutItsName", "Код суда;Номер состава\nА77;1\n",
     {"строка 2, столбец «Название суда»: суда А77 в справочнике нет, а его название не указано"}},
    {"OneCompositionTwoTypes", "Код суда;Номер состава;Тип состава;Номер отделения\nА40;1;гражданский;101\nА40;1;уголовный;102\n",
     {"строка 3, столбец «Тип состава»: «уголовный» у состава 1 суда А40, а в строке 2 — «гражданский»"}},
    {"NoCourtCodeColumn", "Номер состава;Номер отделения\n1;101\n", {"строка 1: нет столбца «Код суда»"}},
    {"HeadingTwice", "Код суда;Телефон;телефон\nА40;1;2\n", {"строка 1: столбец «телефон» встречается дважды"}},
};

// gtest prints a parameter with PrintTo, so a failure names the case instead of dumping the
// struct's bytes.
void PrintTo(const RefusedSheet &sheet, std::ostream *out)
{
    *out << sheet.name;
}

class RefusedSheetTest : public ::testing::TestWithParam<RefusedSheet>
{
};

// Every fault of the sheet is named by line and column, and nothing at all is
// written, not even the sheet's good rows.
TEST_P(RefusedSheetTest, IsNamedByLineAndColumnAndNothingIsWritten)
{
    const TestReference reference(TestReference::Engine::File, fullSql());
    const QStringList before = reference.everyRow();
    QTemporaryDir folder;
    // A valid row is appended to every sheet. Its absence after the refusal shows that good rows
    // are not written either.
    const QString path = writeCsv(folder, QString::fromUtf8(GetParam().csv) + QStringLiteral("А41;5;501\n"));
    // The import must end in DocumentError. If it returns, the test fails; any other exception
    // escapes and fails the test as an uncaught exception.
    try {
        import(reference, path);
        ADD_FAILURE() << "the sheet was taken";
    } catch (const DocumentError &error) {
        // Each expected line must appear somewhere in the one message, so several faults are
        // reported together and none may be missing.
        for (const char *fault : GetParam().faults)
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(fault))) << error.message().toStdString() << "\nlacks: " << fault;
    }
    // Compared with the rows taken before the import.
    EXPECT_EQ(reference.everyRow(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedSheetTest, ::testing::ValuesIn(RefusedSheets), [](const auto &info) { return std::string(info.param.name); });

TEST(ReferenceSheetTest, WorkbookWithoutCourtCodesAndAPdfAreRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("letter.xlsx"));
    // A workbook that saves and opens fine but has only a case number column, so it is refused for
    // lacking the court code heading.
    saveTable({{QStringLiteral("Номер дела")}, {{QStringLiteral("А40-1/2020")}}}, path);
    EXPECT_THROW(readReferenceSheet(path), DocumentError) << "a workbook without the court code column";
    // Bytes that start like a PDF, which is not a sheet the reader accepts.
    const QString pdf = writeTestFile(folder.filePath(QStringLiteral("scan.pdf")), QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    EXPECT_THROW(readReferenceSheet(pdf), DocumentError);
    // A CSV whose lines are only a blank line and empty cells, with no headings at all.
    const QString blank = writeTestFile(folder.filePath(QStringLiteral("blank.csv")), QByteArrayLiteral("\r\n;;\r\n"));
    EXPECT_THROW(readReferenceSheet(blank), DocumentError);
}

TEST(ReferenceSheetTest, HeadingsInAnyOrderAndCaseAndAnUnknownColumnIsNamed)
{
    QTemporaryDir folder;
    // Headings in a different order and case, plus one the sheet does not know.
    const QString path = writeCsv(folder, QStringLiteral("ЗАЛ;Примечание;номер отделения;Код Суда;Номер состава\n"
                                                         "5017;проверить;101;А40;1\n"));
    const ReferenceSheet sheet = readReferenceSheet(path);
    // The unknown heading is reported back as it was written.
    EXPECT_EQ(sheet.unknownHeadings, QStringList{QStringLiteral("Примечание")});
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_EQ(sheet.rows[0].line, 2);
    EXPECT_EQ(sheet.rows[0].cells[0], QStringLiteral("А40"));
    EXPECT_EQ(sheet.rows[0].cells[2], QStringLiteral("1"));
    EXPECT_EQ(sheet.rows[0].cells[6], QStringLiteral("101"));
    EXPECT_EQ(sheet.rows[0].cells[9], QStringLiteral("5017"));
    // Cells come back in the standard column order no matter how the file ordered them. Columns
    // the file lacks, such as the phone, are empty.
    EXPECT_TRUE(sheet.rows[0].cells[7].isEmpty());

    const TestReference reference(TestReference::Engine::File, fullSql());
    const ReferenceImportPlan planned = plan(reference, path);
    EXPECT_TRUE(planned.changeCount() == 0);
    // The unknown column causes no change, yet the plan's summary still names it.
    EXPECT_TRUE(planned.summary(false).join(QLatin1Char('\n')).contains(QStringLiteral("«Примечание»")));
}

// As offices save them: Windows-1251 with commas, values quoted around the
// separator and around a line break, blank lines between rows; each row keeps
// the line it starts on.
TEST(ReferenceSheetTest, CsvAsOfficesSaveItKeepsValuesAndLines)
{
    QTemporaryDir folder;
    // Commas separate the fields. Values containing a comma, a CR LF or doubled quotes are quoted,
    // and a blank line sits between the two rows.
    const QString text = QStringLiteral("Код суда,Номер состава,Специализация состава,Номер отделения,Телефон\r\n"
                                        "А40,1,\"банкротство,\r\nналоги\",101,\"495, доб. 1\"\r\n"
                                        "\r\n"
                                        "А40,1,,102,\"\"\"Горячая\"\" линия\"\r\n");
    // The text is encoded as Windows-1251 bytes, so the reader has to recognise that encoding
    // without a byte order mark.
    const QString cp1251 = writeTestFile(folder.filePath(QStringLiteral("cp1251.csv")), QStringEncoder("windows-1251").encode(text));
    const ReferenceSheet sheet = readReferenceSheet(cp1251);
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0].line, 2);
    // The quoted CR LF comes back as a single line feed, and the comma stays inside the value.
    EXPECT_EQ(sheet.rows[0].cells[5], QStringLiteral("банкротство,\nналоги"));
    EXPECT_EQ(sheet.rows[0].cells[7], QStringLiteral("495, доб. 1"));
    EXPECT_EQ(sheet.rows[1].line, 5);
    EXPECT_EQ(sheet.rows[1].cells[6], QStringLiteral("102"));
    EXPECT_EQ(sheet.rows[1].cells[7], QStringLiteral("\"Горячая\" линия"));
}

} // namespace
