// Lines copied from published court acts, legal news and document lists,
// decoded as the main window decodes them, over the court list the program
// creates its database with.

#include "data/ReferenceDatabaseCreation.h"
#include "decoder/CaseYear.h"
#include "decoder/DmDLLUnit.h"
#include "decoder/PastedCaseNumber.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the pasted-numbers table: the line of the file it came from, so a failure can point
// at it, the pasted text, and the court code, serial and year it must decode to. A code of "-"
// marks a line the decoder must refuse.
struct PastedLine
{
    int lineNumber = 0;
    QString raw;
    QString code;
    QString serial;
    QString year;
};

// Returns an empty list when the file cannot be opened, and the test turns that into a failed
// assertion. The counter goes up for every physical line, skipped ones included, so lineNumber
// matches the file as a person reads it.
QList<PastedLine> pastedLines()
{
    QFile file(QStringLiteral(PASTED_CASE_NUMBERS_PATH));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<PastedLine> lines;
    int lineNumber = 0;
    bool header = true;
    while (!file.atEnd()) {
        ++lineNumber;
        // readLine keeps the line terminator, and chopped(1) takes one character off before the
        // tests for comments and empty lines.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        // std::exchange yields true only for the first line that is neither a comment nor empty,
        // so the column header alone is skipped and header stays false after it.
        if (std::exchange(header, false))
            continue;
        // value() gives an empty string for a missing cell, so a short row is compared with empty
        // expectations instead of reading past the list.
        const QStringList cells = line.split(QLatin1Char('\t'));
        lines << PastedLine{lineNumber, cells.value(0), cells.value(1), cells.value(2), cells.value(3)};
    }
    return lines;
}

// The other-court lines whose court the user is told; the rest of the "-"
// lines are only refused.
QString expectedExplanation(const QString &raw)
{
    const QString supremeCourt = QStringLiteral("Это номер дела Верховного Суда Российской Федерации, а не арбитражного суда.");
    const QString generalJurisdiction = QStringLiteral("Это номер дела суда общей юрисдикции, а не арбитражного суда.");
    // "-ЭС" and "АКПИ" are Cyrillic and "-KG" is Latin. A line like "305-ЭС19-12345" therefore
    // expects the Supreme Court text, and any refused line matching neither check expects an empty
    // explanation.
    if (raw.contains(QStringLiteral("-ЭС")) || raw.contains(QStringLiteral("-KG")) || raw.contains(QStringLiteral("АКПИ")))
        return supremeCourt;
    if (raw.contains(QStringLiteral("68RS0011")) || raw.contains(QStringLiteral("2-2292/2019")))
        return generalJurisdiction;
    return QString();
}

// Each test gets a fresh temporary folder. Because the folder is new, the database file is always
// created from the program's court list before the decoder connects to it.
class PastedCaseNumbersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(QStringLiteral("CaseNumber.db"));
        createReferenceDatabaseIfMissing(path);
        m_decoder.UniConnection1->setDatabasePath(path);
        m_decoder.UniConnection1->connectToDatabase();
    }

    // Declared before m_decoder, so the folder is built first and destroyed last: the decoder
    // closes its connection before the database file is removed.
    QTemporaryDir m_folder;
    TDMDLL m_decoder;
};

TEST_F(PastedCaseNumbersTest, EveryLineDecodesToItsCourtSerialAndYearOrIsRefused)
{
    const QList<PastedLine> lines = pastedLines();
    ASSERT_FALSE(lines.isEmpty()) << "cannot read " << PASTED_CASE_NUMBERS_PATH;
    // Read once, so every two-digit year in the table is widened against the same current year
    // even if the run crosses a new year.
    const int currentYear = thisYear();
    for (const PastedLine &line : lines) {
        SCOPED_TRACE(QStringLiteral("line %1: %2").arg(line.lineNumber).arg(line.raw).toStdString());
        const PastedCaseNumber decoded = decodePasted(m_decoder, line.raw);
        if (line.code == QLatin1String("-")) {
            EXPECT_NE(decoded.info.error, QStringLiteral("OK"));
            EXPECT_EQ(decoded.explanation, expectedExplanation(line.raw));
            continue;
        }
        EXPECT_EQ(decoded.info.error, QStringLiteral("OK"));
        EXPECT_FALSE(decoded.info.sudname.isEmpty());
        EXPECT_EQ(decoded.info.codsud, line.code);
        EXPECT_EQ(decoded.info.jobnum, line.serial);
        EXPECT_EQ(fullCaseYear(decoded.info.year, currentYear), line.year);
        EXPECT_TRUE(decoded.explanation.isEmpty());
    }
}

} // namespace

namespace {

// "псп" is lower case and is not shaped like the "А" plus digits codes. After the insert and a
// reopen, the pasted text comes back upper-cased as "ПСП-12/2020" with the new court's name.
TEST(PastedCourtCodesTest, ACourtAddedWithACodeOfAnotherShapeIsFoundOnceTheLookupIsReopened)
{
    ScratchDatabase database(QString::fromUtf8(CourtsFixtureSql));
    TDMDLL decoder;
    decoder.UniConnection1->setDatabasePath(database.path());
    decoder.UniConnection1->connectToDatabase();
    const QString pasted = QStringLiteral("Дело № псп-12/2020 (судья Иванов И.И.)");
    EXPECT_NE(decodePasted(decoder, pasted).info.error, QStringLiteral("OK"));

    // Another program adds the court; the editor reopens the decoder's lookup after each action.
    database.execute(QStringLiteral("INSERT INTO judgement VALUES ('{JP}', 'ПСП', 'Постоянное судебное присутствие')"));
    // Reopening only the lookup query, without reconnecting, is enough for the decoder to see the
    // court inserted by another connection.
    decoder.UniQuery1->open();
    const PastedCaseNumber decoded = decodePasted(decoder, pasted);
    EXPECT_EQ(decoded.number, QStringLiteral("ПСП-12/2020"));
    EXPECT_EQ(decoded.info.codsud, QStringLiteral("ПСП"));
    EXPECT_EQ(decoded.info.sudname, QStringLiteral("Постоянное судебное присутствие"));
    EXPECT_EQ(decoded.info.error, QStringLiteral("OK"));

    // And after a reconnect, when it is gone again.
    database.execute(QStringLiteral("DELETE FROM judgement WHERE GUID = '{JP}'"));
    // A full reconnect after the delete must drop the court again, so the pasted number no longer
    // decodes to that court.
    decoder.UniConnection1->disconnectFromDatabase();
    decoder.UniConnection1->connectToDatabase();
    EXPECT_NE(decodePasted(decoder, pasted).number, QStringLiteral("ПСП-12/2020"));
}

} // namespace
