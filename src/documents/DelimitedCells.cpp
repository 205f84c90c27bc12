#include "DelimitedCells.h"

#include <algorithm>

namespace {

bool breaksTsv(QChar c)
{
    // Every character that breaks a row comes before the blank; one comparison passes the rest.
    return c.unicode() < u' ' && (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'));
}

} // namespace

// Nearly every value is clean, and then it goes out as it is, without a copy.
QString tsvCell(const QString &value)
{
    if (std::none_of(value.cbegin(), value.cend(), breaksTsv))
        return value;
    QString cell = value;
    std::replace_if(cell.begin(), cell.end(), breaksTsv, QLatin1Char(' '));
    return cell;
}

QString csvCell(const QString &value, QChar separator)
{
    const bool needsQuotes = value.contains(separator) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n'))
        || value.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
