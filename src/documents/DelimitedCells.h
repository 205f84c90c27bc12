#pragma once

#include <QChar>
#include <QString>

// One value as a cell of tab-separated text. TSV has no quoting, so a tab or
// a line break inside the value would break its row apart: each becomes a blank.
QString tsvCell(const QString &value);

// One value as a cell of comma- or semicolon-separated text, quoted as
// RFC 4180 says when it holds the separator, a quote or a line break; the
// value itself is kept whole.
QString csvCell(const QString &value, QChar separator);
