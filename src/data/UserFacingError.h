#pragma once

#include <QString>
#include <stdexcept>

// An error whose text is for the user as it stands: Russian, naming what
// failed and why. Each layer throws its own kind; whoever shows it to the
// user (the application's handler, the command-line tools) catches this one
// and adds nothing.
class UserFacingError : public std::runtime_error
{
public:
    explicit UserFacingError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};
