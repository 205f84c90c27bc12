#pragma once

#include <QString>

// The one filter a dataset understands, written and read here alone:
// `Column = 'text'`, each single quote inside the text doubled, meaning
// exact, case-sensitive equality of the column's text.
QString equalityFilter(const QString &column, const QString &value);

struct EqualityFilter
{
    QString column;
    QString value;
};

// Reads a filter written so; raises DatabaseError naming the filter when it is not.
EqualityFilter parseEqualityFilter(const QString &filter);
