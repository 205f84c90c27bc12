#pragma once

#include <QtGlobal>

#include <memory>

class DatabaseConnection;
class PreparedStatement;

// The file's data version changes whenever another program commits to it, so
// what was read at one version stays true while it holds. Read inside a
// snapshot, it is that snapshot's version. Only SQLite keeps one.
class DataVersion
{
public:
    explicit DataVersion(const DatabaseConnection &connection);
    ~DataVersion();

    qint64 read();
    // Its statement belongs to one SQLite handle: it goes before the handle closes.
    void forget();

private:
    const DatabaseConnection &m_connection;
    std::unique_ptr<PreparedStatement> m_statement;
};
