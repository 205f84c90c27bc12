#pragma once

#include <QString>

#include <optional>

// What libpq makes of a location, asked of libpq itself so that no form it
// accepts is taken for a file name or shown with its password.

// The text to hand libpq: a URI with its scheme in lower case (libpq reads
// only that), or the keyword form as given. Nothing when the location is not
// a server's.
std::optional<QString> serverConnectionText(const QString &location);

// The connection text as a message may show it: without the password,
// whether it came in the user part of a URI, as a URI parameter (the name
// percent-escaped or not) or as a keyword.
QString serverTextWithoutPassword(const QString &connectionText);
