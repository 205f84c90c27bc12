#pragma once

#include "EngineSession.h"

class DatabaseConnection;
struct sqlite3;

// The reference as an SQLite file, opened for one DatabaseConnection. It
// never creates a missing file: the reference database is supplied (or made
// on first start under a temporary name), so a wrong path is an error.
class SqliteFile : public EngineSession
{
public:
    explicit SqliteFile(const DatabaseConnection &connection);
    ~SqliteFile() override;
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    static const SqlDialect &dialect();

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    QString rowIdName(const QString &table) override;
    QStringList refusedChanges(const QString &table) override;
    bool isInTransaction() override;
    qint64 lastInsertedRowId() override;
    bool isLost() const override { return false; }
    QString lastMessage() const override;

private:
    void requireRegularFile() const;
    bool compiles(const QString &sql);

    const DatabaseConnection &m_connection;
    sqlite3 *m_handle = nullptr;
};
