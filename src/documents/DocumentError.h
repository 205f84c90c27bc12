#pragma once

#include "data/UserFacingError.h"

// A document that cannot be read: the text says why in words the user can act
// on (a password, a scan without text, a damaged file), without the file name,
// which whoever lists the error already shows beside it.
class DocumentError : public UserFacingError
{
public:
    using UserFacingError::UserFacingError;
};
