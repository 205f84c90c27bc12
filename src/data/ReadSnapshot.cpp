#include "ReadSnapshot.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"
#include "PreparedStatement.h"

ReadSnapshot::ReadSnapshot(const DatabaseConnection &connection)
    : m_connection(connection)
{
    // Inside a caller's transaction its snapshot already holds.
    if (connection.isInTransaction())
        return;
    connection.beginReadSnapshot();
    m_began = true;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_began)
        return;
    try {
        // Nothing was written, so ending it either way is the same; a lost connection has ended it already.
        if (m_connection.isConnected() && !m_connection.isConnectionLost())
            m_connection.reusedStatement(QStringLiteral("COMMIT")).execute();
    } catch (const DatabaseError &) {
        // An exception is already on its way, or the connection went; the next snapshot starts afresh.
    }
}
