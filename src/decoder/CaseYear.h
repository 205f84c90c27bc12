#pragma once

#include <QString>

#include <chrono>

// The four-digit year of a case year written with two or four digits, empty
// for anything else. Court files of the last century still come up; a
// two-digit year that lies ahead of this year cannot be a case already
// filed, so it is read as 19xx.
QString fullCaseYear(const QString &year, int currentYear);

// The year a case can have been filed in at this instant: the year on the
// calendar of Russia's easternmost courts (Kamchatka and Chukotka, UTC+12,
// no daylight saving), the first to enter a new year. So "27" is 2027 from
// the first minute any court can number a case of 2027, on every machine
// whatever its time zone, in every window and tool alike.
int caseYearAt(std::chrono::system_clock::time_point instant);

// caseYearAt the clock's present instant: the program's one clock for the
// current year.
int thisYear();

// While one lives, thisYear() reads this instant instead of the system
// clock, so a test can stand on either side of New Year's midnight.
class FixedCaseYearClock
{
public:
    explicit FixedCaseYearClock(std::chrono::system_clock::time_point instant);
    ~FixedCaseYearClock();
    FixedCaseYearClock(const FixedCaseYearClock &) = delete;
    FixedCaseYearClock &operator=(const FixedCaseYearClock &) = delete;
};
