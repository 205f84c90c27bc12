/*
 * Reads SQLite's data version through one statement, prepared on first read and kept until forget
 * drops it; the next read prepares it again.
 */
#include "DataVersion.h"

#include "data/PreparedStatement.h"

DataVersion::DataVersion(const DatabaseConnection &connection)
    : m_connection(connection)
{
}

DataVersion::~DataVersion() = default;

qint64 DataVersion::read()
{
    if (!m_statement)
        m_statement = std::make_unique<PreparedStatement>(m_connection, QStringLiteral("PRAGMA data_version"));
    m_statement->reset();
    m_statement->step();
    const qint64 version = m_statement->columnInt64(0);
    // Reset again so the statement is not left mid-step between calls.
    m_statement->reset();
    return version;
}

void DataVersion::forget()
{
    m_statement.reset();
}
