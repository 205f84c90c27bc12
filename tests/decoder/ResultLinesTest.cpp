/*
 * Checks resultLines, which turns a decoded StructInfo and the current year into the labelled
 * lines the program shows. exampleRecord supplies a fully filled record with status "OK". One test
 * compares it with the shared fixture's thirteen lines, and another shows that any status other
 * than exactly "OK" collapses to a single not-found line. A parameterised test changes only the
 * year and reads the fourth line, showing how two-digit years are placed in a century.
 */
#include "decoder/ResultLines.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace {

StructInfo exampleRecord()
{
    StructInfo info;
    info.sudname = QStringLiteral("Арбитражный суд города Москвы");
    info.codsud = QStringLiteral("А40");
    info.jobnum = QStringLiteral("1234");
    info.year = QStringLiteral("08");
    info.sepnum = QStringLiteral("101");
    info.jobnum_in_struct = QStringLiteral("503");
    // otdelphone is filled with a marker: the expected lines show otdphone, so this copy must not
    // appear in the output.
    info.otdelphone = QStringLiteral("first copy, not shown");
    info.otdphone = QStringLiteral("495-111-11-11");
    info.vnphone = QStringLiteral("1101");
    info.snum = QStringLiteral("1");
    info.stype = QStringLiteral("гражданский");
    info.sfaxnum = QStringLiteral("495-600-01-01");
    info.zal = QStringLiteral("5017");
    info.floor = QStringLiteral("5");
    info.error = QStringLiteral("OK");
    return info;
}

TEST(ResultLinesTest, ListsThirteenLabelledLinesInOrder)
{
    EXPECT_EQ(resultLines(exampleRecord(), 2026), CourtsFixtureExampleLines);
}

TEST(ResultLinesTest, AnyStatusButOkGivesTheSingleNotFoundLine)
{
    // The lower-case "ok" row shows that the status check is case-sensitive, and the empty row
    // that a missing status is not taken as success.
    for (const QString &status : {QStringLiteral("NO Found !!!"), QString(), QStringLiteral("ok")}) {
        StructInfo info = exampleRecord();
        info.error = status;
        EXPECT_EQ(resultLines(info, 2026), QStringList{QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела ")});
    }
}

struct YearCase
{
    const char *year;
    int currentYear;
    const char *line;
};

// Lets gtest print a failing row as its year, current year and expected line instead of raw bytes.
void PrintTo(const YearCase &row, std::ostream *out)
{
    *out << '"' << row.year << "\" in " << row.currentYear << " -> \"" << row.line << '"';
}

class YearLineTest : public ::testing::TestWithParam<YearCase>
{
};

TEST_P(YearLineTest, ReadsTwoDigitYearsIntoTheRightCentury)
{
    StructInfo info = exampleRecord();
    info.year = QString::fromUtf8(GetParam().year);
    // Index 3 is the year line among the thirteen.
    EXPECT_EQ(resultLines(info, GetParam().currentYear).at(3), QString::fromUtf8(GetParam().line));
}

// Worked rows: in 2026, "26" gives 2026 and "27" gives 1927, while "27" in 2031 gives 2027. A
// two-digit year no later than the current year's last two digits stays in the current century,
// and a larger one falls into the previous century. "8" and "2008" pass unchanged. Two characters
// that are not ASCII digits, such as "ab" or the Arabic-Indic "٩٧", just get "20" in front.
INSTANTIATE_TEST_SUITE_P(Years, YearLineTest,
                         ::testing::Values(YearCase{"08", 2026, "Год: 2008"}, YearCase{"2008", 2026, "Год: 2008"},
                                           YearCase{"8", 2026, "Год: 8"}, YearCase{"", 2026, "Год: "}, YearCase{"97", 2026, "Год: 1997"},
                                           YearCase{"26", 2026, "Год: 2026"}, YearCase{"27", 2026, "Год: 1927"},
                                           YearCase{"27", 2031, "Год: 2027"}, YearCase{"00", 2000, "Год: 2000"},
                                           YearCase{"ab", 2026, "Год: 20ab"}, YearCase{"9a", 2026, "Год: 209a"},
                                           YearCase{"٩٧", 2026, "Год: 20٩٧"}));

} // namespace
