#include "CaseYear.h"

#include <atomic>
#include <limits>

namespace {

using namespace std::chrono;

constexpr hours EasternmostCourtsOffset{12};

constexpr system_clock::rep SystemClock = std::numeric_limits<system_clock::rep>::min();
// Read from any thread: documents are read away from the window's.
std::atomic<system_clock::rep> fixedInstant{SystemClock};

bool allAsciiDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

} // namespace

QString fullCaseYear(const QString &year, int currentYear)
{
    if (!allAsciiDigits(year))
        return QString();
    if (year.size() == 4)
        return year;
    if (year.size() != 2)
        return QString();
    return (year.toInt() > currentYear % 100 ? QStringLiteral("19") : QStringLiteral("20")) + year;
}

// A fixed offset needs no time-zone file, so asking costs a few arithmetic
// steps and a long document can ask once a number.
int caseYearAt(system_clock::time_point instant)
{
    return int(year_month_day(floor<days>(instant + EasternmostCourtsOffset)).year());
}

int thisYear()
{
    const system_clock::rep fixed = fixedInstant.load();
    return caseYearAt(fixed == SystemClock ? system_clock::now() : system_clock::time_point(system_clock::duration(fixed)));
}

FixedCaseYearClock::FixedCaseYearClock(system_clock::time_point instant)
{
    fixedInstant = instant.time_since_epoch().count();
}

FixedCaseYearClock::~FixedCaseYearClock()
{
    fixedInstant = SystemClock;
}
