#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The reference as one spreadsheet: a row per division with its composition
// and court, the way a court publishes its compositions and a team keeps its
// phone book. Export writes these columns in this order; import finds them
// by heading, in any order.
struct ReferenceSheetColumn
{
    QString heading;
    // Index into referenceTables(): 0 court, 1 composition, 2 division.
    int level;
    QString column;
    // The court's code, the composition's and the division's number: what a row is found by.
    bool identifies;
};

enum ReferenceLevel { CourtLevel = 0, CompositionLevel = 1, DivisionLevel = 2 };

const std::vector<ReferenceSheetColumn> &referenceSheetColumns();
QStringList referenceSheetHeadings();
// The identifying column of a level.
int identifyingSheetColumn(int level);
// How many of the columns belong to a level.
int levelColumnCount(int level);
// Where a column stands among the columns of its own level.
int placeInLevel(int column);

// One row of a sheet, its cells in referenceSheetColumns() order (empty
// where the sheet has no such column), and the line the user sees it on.
struct ReferenceSheetRow
{
    int line = 0;
    QStringList cells;
};

struct ReferenceSheet
{
    QList<ReferenceSheetRow> rows;
    // Headings of the sheet that are none of ours, ignored.
    QStringList unknownHeadings;
    // What the reading had to guess, such as lines read as Windows-1251.
    QStringList notices;
};

// Reads an .xlsx (its first sheet) or a CSV in any encoding the list window
// reads, separated by ";", "," or tabs. The first filled row holds the
// headings. Raises DocumentError naming what is wrong.
ReferenceSheet readReferenceSheet(const QString &path);
