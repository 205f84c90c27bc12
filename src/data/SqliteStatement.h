/*
 * Binds, steps and reads one compiled SQLite statement through the engine-neutral statement
 * interface, so callers need not know which engine they use.
 */
#pragma once

#include "EngineStatement.h"

class DatabaseConnection;
struct sqlite3;

// A statement compiled by SQLite; values are read as SQLite renders them as text.
class SqliteStatement : public EngineStatement
{
public:
    SqliteStatement(const DatabaseConnection &connection, sqlite3 *database, const QString &sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bindUtf8(int position, QByteArrayView utf8) override;
    void bindBlob(int position, QByteArrayView bytes) override;
    void bindInt64(int position, qint64 value) override;
    void bindDouble(int position, double value) override;
    void bindNull(int position) override;

    bool step() override;
    void reset() override;
    int changedRows() const override;

    int columnCount() const override;
    QString columnName(int column) const override;
    QString columnTable(int column) const override;
    QString columnOrigin(int column) const override;
    std::optional<QByteArrayView> columnValue(int column) const override;
    qint64 columnInt64(int column) const override;
    // The compiled statement stays owned by this object and is finalized in its destructor;
    // callers must not finalize it.
    sqlite3_stmt *sqliteHandle() const override { return m_statement; }

private:
    void check(int rc, int position) const;
    [[noreturn]] void fail(const QString &action) const;

    const DatabaseConnection &m_connection;
    // This handle is not owned: it is shared with the session that opened it and is read for
    // change counts and error messages.
    sqlite3 *m_database;
    QString m_sql;
    sqlite3_stmt *m_statement = nullptr;
};
