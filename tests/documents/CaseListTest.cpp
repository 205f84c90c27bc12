/*
 * Checks CaseList, the table of case numbers collected from documents. Each test opens a scratch
 * copy of the courts fixture read-only. listOf reads a file with readDocument, passes each text
 * piece to a CaseExtractor over the shared decoder, and adds every case found to a list tagged
 * with the file's name. The tests check that one letter gives the same rows in plain text, DOCX,
 * XLSX and PDF. They also check the division detail columns, merging of differently written forms
 * of one case into one row, that appended lists add up counts, and that courts remembered by an
 * extractor are forgotten once it is gone.
 */
#include "documents/CaseList.h"
#include "decoder/DmDLLUnit.h"
#include "documents/CaseExtractor.h"
#include "documents/DocumentReader.h"
#include "support/DocumentFixtures.h"
#include "support/OfficeFiles.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same letter in every format a lawyer receives it in: three numbers of
// known courts (one twice, with another dash), one of an unknown court and
// one of the Supreme Court.
const QStringList LetterLines{
    QStringLiteral("Уважаемые коллеги! По делу № А40-1234/08-101-503 заседание отложено."),
    QStringLiteral("Связанные дела: А41–77866/19 (1н), дело № А99-5/2020 и определение ВС РФ 305-ЭС19-12345."),
    QStringLiteral("Повторно: A40\u20131234/08-101-503."), // Latin A, en dash: both in 1251
};

// Number, occurrences, court code, court name, serial, year, division, status.
using Expected = QStringList;
// The А40 number occurs twice, once written with a Latin A and an en dash, so its count is 2. А99
// is not in the fixture, so it keeps its serial and year but has no court name. For the Supreme
// Court number only the number and count are compared.
const QList<Expected> LetterRows{
    {QStringLiteral("А40-1234/08-101-503"), QStringLiteral("2"), QStringLiteral("А40"), QStringLiteral("Арбитражный суд города Москвы"),
     QStringLiteral("1234"), QStringLiteral("2008"), QStringLiteral("101"), QStringLiteral("найден")},
    {QStringLiteral("А41-77866/19"), QStringLiteral("1"), QStringLiteral("А41"), QStringLiteral("Арбитражный суд Московской области"),
     QStringLiteral("77866"), QStringLiteral("2019"), QString(), QStringLiteral("найден")},
    {QStringLiteral("А99-5/2020"), QStringLiteral("1"), QStringLiteral("А99"), QString(), QStringLiteral("5"), QStringLiteral("2020"),
     QString(), QStringLiteral("суд не найден")},
    {QStringLiteral("305-ЭС19-12345"), QStringLiteral("1"), QString(), QString(), QString(), QString(), QString(),
     QStringLiteral("Верховного Суда Российской Федерации")},
};

// database is declared before decoder, so it already exists when the constructor body points the
// decoder at its path. The connection is read-only, which the test of remembered courts relies on:
// it edits through the database object, not through the decoder.
class CaseListTest : public ::testing::Test
{
protected:
    CaseListTest()
        : database(QString::fromUtf8(CourtsFixtureSql))
    {
        decoder.UniConnection1->setDatabasePath(database.path());
        decoder.UniConnection1->setAccess(DatabaseConnection::Access::ReadOnly);
        decoder.UniConnection1->connectToDatabase();
    }

    CaseList listOf(const QString &path)
    {
        CaseExtractor extractor(decoder);
        CaseList list;
        readDocument(path,
                     {[&](const TextPiece &piece) {
                          // The file name, not the temporary path, is stored, so the File column
                          // reads "letter.txt" whatever the folder is.
                          extractor.extract(piece, [&](const ExtractedCase &found) { list.add(found, QFileInfo(path).fileName()); });
                          // Returning true asks the reader to go on with the next piece, so the
                          // whole document is scanned.
                          return true;
                      },
                      {}});
        return list;
    }

    // The columns the letter's expectations name; the status of another
    // court's number is checked by the court it names.
    static QList<Expected> shown(const CaseList &list)
    {
        QList<Expected> rows;
        for (qsizetype row = 0; row < list.size(); ++row) {
            Expected cells;
            for (const CaseList::Column column : {CaseList::Number, CaseList::Occurrences, CaseList::CourtCode, CaseList::CourtName,
                                                  CaseList::Serial, CaseList::Year, CaseList::Division})
                cells << (list.caseAt(row).system == CourtSystem::Arbitration || column <= CaseList::Occurrences ? list.text(row, column)
                                                                                                                 : QString());
            const QString status = list.text(row, CaseList::Status);
            // Another court's status is reduced to the court it names, so the expectation does not
            // depend on the rest of that message.
            cells << (status.contains(QStringLiteral("Верховного Суда Российской Федерации"))
                          ? QStringLiteral("Верховного Суда Российской Федерации")
                          : status);
            rows << cells;
        }
        return rows;
    }

    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }

    ScratchDatabase database;
    TDMDLL decoder;
    QTemporaryDir folder;
};

TEST_F(CaseListTest, TheSameLetterInEveryFormatGivesTheSameRows)
{
    QFile cp1251(path("letter.txt"));
    ASSERT_TRUE(cp1251.open(QIODevice::WriteOnly));
    // Written in windows-1251 with CRLF line ends, so the reader must recognise that encoding
    // before the numbers can be found.
    cp1251.write(QStringEncoder("windows-1251")(LetterLines.join(QStringLiteral("\r\n"))));
    cp1251.close();
    OfficeFiles::writeDocx(path("letter.docx"), LetterLines);
    OfficeFiles::writeXlsx(path("letter.xlsx"),
                           {{QStringLiteral("Письмо"),
                             {{QStringLiteral("A1"), LetterLines[0]},
                              {QStringLiteral("B1"), LetterLines[1], false},
                              {QStringLiteral("A2"), LetterLines[2]}}}});
    // The first two letter lines are joined into one piece and the third is passed separately, so
    // numbers must be found across both pieces.
    DocumentFixtures::writeTextPdf(path("letter.pdf"), {LetterLines.mid(0, 2).join(u'\n'), LetterLines[2]});

    for (const char *name : {"letter.txt", "letter.docx", "letter.xlsx", "letter.pdf"})
        EXPECT_EQ(shown(listOf(path(name))), LetterRows) << name;
}

TEST_F(CaseListTest, RowsCarryTheDivisionsDetails)
{
    OfficeFiles::writeDocx(path("one.docx"), {QStringLiteral("Дело А40-7/2008-201-9")});
    const CaseList list = listOf(path("one.docx"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.table().header, CaseList::header());
    // Worked row: division 201 with composition 9 of А40 brings that division's phone, internal
    // number, composition, type, fax, room and floor. It ends with the form as written, the file
    // and the place "абзац 1".
    EXPECT_EQ(list.table().rows.first(),
              (QStringList{QStringLiteral("А40-7/2008-201-9"), QStringLiteral("1"), QStringLiteral("А40"),
                           QStringLiteral("Арбитражный суд города Москвы"), QStringLiteral("7"), QStringLiteral("2008"),
                           QStringLiteral("201"), QStringLiteral("9"), QStringLiteral("495-333-33-33"), QStringLiteral("2201"),
                           QStringLiteral("2"), QStringLiteral("административный"), QStringLiteral("495-600-02-02"), QStringLiteral("7001"),
                           QStringLiteral("7"), QStringLiteral("найден"), QStringLiteral("А40-7/2008-201-9"), QStringLiteral("one.docx"),
                           QStringLiteral("абзац 1")}));
}

// The same case however it is written: a two- or four-digit year, with or
// without the division's tail, in several files. Its row keeps the first
// place and the fullest decode, and lists the forms seen.
TEST_F(CaseListTest, OneRowPerCaseWithEveryFormAndTheFirstPlace)
{
    // А40-123456 appears as /2019, /19-101-7 and /2019-55-1244. They merge into one row counted 3,
    // listed in the order seen, and the row shows the form whose division 101 is in the reference.
    // А41-77/20 and А41-077/2020 merge too, despite the leading zero. Division 55 is not in the
    // reference, so that row's status says so. А40-123456/2018 is a different year and therefore a
    // separate case.
    OfficeFiles::writeDocx(path("a.docx"), {QStringLiteral("Дело А40-123456/2019 и А41-77/20."),
                                            QStringLiteral("Снова А40-123456/19-101-7 и А41-77/2020-55-3")});
    OfficeFiles::writeDocx(path("b.docx"), {QStringLiteral("А41-077/2020, А40-123456/2019-55-1244 и А40-123456/2018")});
    CaseList list = listOf(path("a.docx"));
    list.append(listOf(path("b.docx")));
    QList<QStringList> rows;
    for (qsizetype row = 0; row < list.size(); ++row) {
        QStringList cells;
        for (const CaseList::Column column : {CaseList::Number, CaseList::Occurrences, CaseList::Division, CaseList::DivisionPhone,
                                              CaseList::Status, CaseList::Forms, CaseList::File, CaseList::Place})
            cells << list.text(row, column);
        rows << cells;
    }
    EXPECT_EQ(rows,
              (QList<QStringList>{
                  {QStringLiteral("А40-123456/19-101-7"), QStringLiteral("3"), QStringLiteral("101"), QStringLiteral("495-111-11-11"),
                   QStringLiteral("найден"), QStringLiteral("А40-123456/2019, А40-123456/19-101-7, А40-123456/2019-55-1244"),
                   QStringLiteral("a.docx"), QStringLiteral("абзац 1")},
                  {QStringLiteral("А41-77/2020-55-3"), QStringLiteral("3"), QStringLiteral("55"), QString(),
                   QStringLiteral("суд найден, отделения 55 нет в справочнике"),
                   QStringLiteral("А41-77/20, А41-77/2020-55-3, А41-077/2020"), QStringLiteral("a.docx"), QStringLiteral("абзац 1")},
                  {QStringLiteral("А40-123456/2018"), QStringLiteral("1"), QString(), QString(), QStringLiteral("найден"),
                   QStringLiteral("А40-123456/2018"), QStringLiteral("b.docx"), QStringLiteral("абзац 1")},
              }));
}

// А41-2/2020 occurs once in a.docx and twice in b.docx, so appending gives 3. Rows keep the order
// in which their cases first appeared.
TEST_F(CaseListTest, AppendedListsAddUpTheirCounts)
{
    OfficeFiles::writeDocx(path("a.docx"), {QStringLiteral("А40-1/2020 и А41-2/2020")});
    OfficeFiles::writeDocx(path("b.docx"), {QStringLiteral("А41-2/2020, А41-2/2020 и А40-3/2020")});
    CaseList both = listOf(path("a.docx"));
    both.append(listOf(path("b.docx")));
    QStringList numbersAndCounts;
    for (qsizetype row = 0; row < both.size(); ++row)
        numbersAndCounts << both.text(row, CaseList::Number) + QLatin1Char(' ') + both.text(row, CaseList::Occurrences);
    EXPECT_EQ(numbersAndCounts,
              (QStringList{QStringLiteral("А40-1/2020 1"), QStringLiteral("А41-2/2020 3"), QStringLiteral("А40-3/2020 1")}));
}

// A document's numbers are decoded with the courts remembered; once it is
// done, the decoder sees an edit made meanwhile again.
TEST_F(CaseListTest, RememberedCourtsAreForgottenAfterTheDocument)
{
    {
        // While this extractor lives it keeps the courts it has looked up. The rename made at the
        // next step is therefore not seen for А41-2/2020, but a plain decode after the block, once
        // the extractor is destroyed, returns the new name.
        CaseExtractor extractor(decoder);
        const auto courtNameOf = [&](const QString &text) {
            QStringList names;
            extractor.extract({text, {}}, [&](const ExtractedCase &found) { names << found.info.sudname; });
            return names;
        };
        EXPECT_EQ(courtNameOf(QStringLiteral("А41-1/2020")), QStringList{QStringLiteral("Арбитражный суд Московской области")});
        database.execute(QStringLiteral("UPDATE judgement SET JudgementName = 'Новое имя' WHERE GUID = '{J41}'"));
        EXPECT_EQ(courtNameOf(QStringLiteral("А41-2/2020")), QStringList{QStringLiteral("Арбитражный суд Московской области")});
    }
    QString number = QStringLiteral("А41-3/2020");
    EXPECT_EQ(decoder.DecodeJobNum(number).sudname, QStringLiteral("Новое имя"));
}

} // namespace
