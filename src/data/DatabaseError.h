#pragma once

#include "UserFacingError.h"

#include <QString>

// Every failure of the data layer: opening the database, running a
// statement, writing a row. The text names the location and carries the
// engine's own message.
class DatabaseError : public UserFacingError
{
public:
    using UserFacingError::UserFacingError;
};

// Statements and filters carry what the user typed, which may be a whole
// pasted page; a message shows only its start.
inline QString shortenedForMessage(const QString &text)
{
    constexpr qsizetype Shown = 200;
    return text.size() <= Shown ? text : text.left(Shown) + QStringLiteral("…");
}

// Every path that reads a column by name says the same when it is not there.
inline QString missingColumnMessage(const QString &statement, const QString &column)
{
    return QStringLiteral("В наборе данных «%1» нет столбца «%2».").arg(shortenedForMessage(statement), column);
}
