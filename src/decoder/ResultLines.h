#pragma once

#include "decoder/StructInfo.h"

#include <QList>
#include <QStringList>

// One of the thirteen lines of a decode: the name other programs read it by,
// the window's label and the value.
struct ResultLine
{
    QString name;
    QString label;
    QString value;
};

// The thirteen lines in the window's order, whatever the record's status. A
// two-digit year above the current year's last two digits belongs to the
// last century.
QList<ResultLine> resultLineFields(const StructInfo &info, int currentYear);

// The lines the main window lists for a decode (and the command-line decoder
// prints): the thirteen labelled lines, or the single not-found line.
QStringList resultLines(const StructInfo &info, int currentYear);

// The same, for the year the program's clock reads now.
QStringList resultLines(const StructInfo &info);
