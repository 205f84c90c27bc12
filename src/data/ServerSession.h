#pragma once

#include "EngineSession.h"

#include <QByteArray>
#include <QHash>

class DatabaseConnection;
struct pg_conn;

// The reference on a PostgreSQL server: one libpq session for one
// DatabaseConnection, opened again when the server went away meanwhile.
class ServerSession : public EngineSession
{
public:
    explicit ServerSession(const DatabaseConnection &connection);
    ~ServerSession() override;
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    static const SqlDialect &dialect();

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    // A server has no row identity that outlives an update: there the GUID is the only way.
    QString rowIdName(const QString &) override { return {}; }
    QStringList refusedChanges(const QString &table) override;
    bool isInTransaction() override;
    qint64 lastInsertedRowId() override { return 0; }
    bool isLost() const override;
    QString lastMessage() const override;

    // A session lost since the last statement is opened again here, so the
    // action after a dropped connection works once the server is back.
    pg_conn *handle();

    // The server's own prepared statement for this text, prepared on its
    // first run in this session: planning costs the server more than a point
    // query runs. Empty when the server refused it (lastMessage says why).
    QByteArray statementName(const QByteArray &sql);
    // A statement the server no longer has, or whose plan it cannot reuse
    // after the table changed, is prepared again at its next run.
    void forgetStatement(const QByteArray &sql);

private:
    void run(const QString &sql);
    void setUpSession();

    const DatabaseConnection &m_connection;
    pg_conn *m_server = nullptr;
    QHash<QByteArray, QByteArray> m_statements;
    int m_statementCount = 0;
};
