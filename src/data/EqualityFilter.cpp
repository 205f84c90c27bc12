#include "EqualityFilter.h"

#include "DatabaseError.h"

#include <QRegularExpression>

namespace {

// The column and the opening quote; the quoted text itself is scanned by
// hand, as a court code may be of any length.
const QRegularExpression &filterHeadPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'"));
    return pattern;
}

} // namespace

QString equalityFilter(const QString &column, const QString &value)
{
    return column + QStringLiteral(" = '") + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

EqualityFilter parseEqualityFilter(const QString &filter)
{
    // Matched up to the opening quote only: the quoted text may hold anything,
    // even broken UTF-16, which a regular expression refuses to look at.
    const auto head = filterHeadPattern().match(filter.left(filter.indexOf(QLatin1Char('\'')) + 1));
    QString value;
    bool closed = false;
    qsizetype position = head.hasMatch() ? head.capturedEnd() : filter.size();
    while (position < filter.size() && !closed) {
        const QChar c = filter.at(position++);
        if (c != QLatin1Char('\''))
            value += c;
        else if (position < filter.size() && filter.at(position) == QLatin1Char('\''))
            value += filter.at(position++);
        else
            closed = true;
    }
    closed = closed && filter.mid(position).trimmed().isEmpty();
    if (!head.hasMatch() || !closed)
        throw DatabaseError(QStringLiteral("Условие отбора «%1» не понято: ожидается Столбец = 'текст'.").arg(shortenedForMessage(filter)));
    return {head.captured(1), value};
}
