#include "decoder/CaseYear.h"
#include "decoder/CaseNumberFinder.h"
#include "decoder/ResultLines.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

// An instant in UTC, as the clock reads it.
struct ClockCase
{
    const char *when; // for the failure message
    sys_seconds instant;
    int year;
    const char *yearLine; // for a case year "27"
};

void PrintTo(const ClockCase &row, std::ostream *out)
{
    *out << row.when << " -> " << row.year;
}

constexpr sys_seconds utc(year_month_day day, hours hour, minutes minute = minutes(0))
{
    return sys_days(day) + hour + minute;
}

class CaseYearClockTest : public ::testing::TestWithParam<ClockCase>
{
};

// The finder (and the list window and exports that take its years), the
// result lines of the main window and velmora-decode read one clock.
TEST_P(CaseYearClockTest, EveryReaderOfTheYearAgreesOnEitherSideOfMidnight)
{
    const FixedCaseYearClock clock(GetParam().instant);
    EXPECT_EQ(thisYear(), GetParam().year);

    const auto found = CaseNumberFinder().findFirst(QStringLiteral("А40-1/27"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(QStringLiteral("Год: ") + found->fullYear, QString::fromUtf8(GetParam().yearLine));

    StructInfo info;
    info.error = StructInfo::FoundStatus;
    info.year = QStringLiteral("27");
    EXPECT_EQ(resultLines(info).at(3), QString::fromUtf8(GetParam().yearLine));
}

INSTANTIATE_TEST_SUITE_P(NewYear, CaseYearClockTest,
                         ::testing::Values(
                             // Midnight in Kamchatka and Chukotka (UTC+12), the first courts of the new year.
                             ClockCase{"2026-12-31 11:59 UTC", utc(2026y / 12 / 31, hours(11), minutes(59)), 2026, "Год: 1927"},
                             ClockCase{"2026-12-31 12:00 UTC", utc(2026y / 12 / 31, hours(12)), 2027, "Год: 2027"},
                             // 1 January, 01:00 in Moscow: the new year everywhere in Russia, whatever the machine's zone.
                             ClockCase{"2026-12-31 22:00 UTC", utc(2026y / 12 / 31, hours(22)), 2027, "Год: 2027"},
                             ClockCase{"2027-12-31 11:59 UTC", utc(2027y / 12 / 31, hours(11), minutes(59)), 2027, "Год: 2027"}));

TEST(CaseYearClockTest, TheSystemClockCountsAgainOnceNoInstantIsFixed)
{
    const int now = thisYear();
    {
        const FixedCaseYearClock clock(utc(1999y / 6 / 1, hours(0)));
        EXPECT_EQ(thisYear(), 1999);
    }
    EXPECT_EQ(thisYear(), now);
    EXPECT_GE(now, 2026);
}

} // namespace
