#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table of texts with a header row, as the list window and the command
// line hand it to the exports.
struct TextTable
{
    QStringList header;
    QList<QStringList> rows;
    // For each column, whether its all-digit values are numbers (a
    // spreadsheet sums and sorts them); empty when every column is text.
    QList<bool> numberColumns;
};
