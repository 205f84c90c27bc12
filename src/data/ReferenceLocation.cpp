/*
 * Resolves the given location once into a server flag, the text the engine opens and a
 * password-free shown form.
 */
#include "ReferenceLocation.h"

#include "ServerConnectionText.h"

ReferenceLocation::ReferenceLocation(const QString &given)
    : m_given(given)
{
    const std::optional<QString> server = serverConnectionText(given);
    m_server = server.has_value();
    m_connectionText = server.value_or(given);
    // A file path is opened and shown exactly as given.
    m_shown = m_server ? serverTextWithoutPassword(m_connectionText) : given;
}

bool isServerLocation(const QString &location)
{
    return ReferenceLocation(location).isServer();
}
