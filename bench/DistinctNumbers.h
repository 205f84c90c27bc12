#pragma once

#include <QList>
#include <QString>

// A lawyer's list of cases: every number names another court and division
// than the one before, and no court and division comes twice, so no lookup
// is answered by a row already read.
struct DistinctNumber
{
    QString number;
    QString courtCode;
    QString division;
};

// The sizes of file the streams and documents of distinct numbers run on.
inline constexpr int DistinctNumberDivisionCounts[] = {100000, 1000000};

// How many numbers a stream or a document of distinct numbers holds.
inline constexpr int DistinctNumberCount = 20000;

// Read from the file once per run and kept: the courts in turn, each giving
// its next division number not yet used.
const QList<DistinctNumber> &distinctNumbers(const QString &path);

// A document's numbers to a line, as a list of cases in a letter holds them.
inline constexpr int DocumentNumbersPerLine = 10;

// The same numbers as a document, a word between them.
QString documentOfDistinctNumbers(const QString &path);
