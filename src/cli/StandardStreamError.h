#pragma once

#include "data/UserFacingError.h"

// A failed read of standard input or write of standard output. The answers
// are often all a script keeps, so output cut short must never end as success.
class StandardStreamError : public UserFacingError
{
public:
    StandardStreamError(const QString &message, bool readerGone)
        : UserFacingError(message)
        , m_readerGone(readerGone)
    {
    }

    // The program reading our output has closed it (`| head`): it wants no
    // more, which is no one's mistake and needs no message.
    bool readerGone() const { return m_readerGone; }

private:
    bool m_readerGone;
};
