#pragma once

#include "EngineStatement.h"

#include <QByteArray>

#include <vector>

class DatabaseConnection;
class ServerSession;
struct pg_result;

// A statement run on the server as its own prepared statement. The server
// runs it at its first step and keeps its rows; before that it describes it
// without running it.
class ServerStatement : public EngineStatement
{
public:
    ServerStatement(const DatabaseConnection &connection, ServerSession &session, const QString &sql);
    ~ServerStatement() override;
    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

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

private:
    struct ServerText
    {
        QByteArray sql;
        int parameterCount = 0;
    };
    // SQLite's "?" and "?N" written as the server's "$N", leaving quoted
    // text, quoted names and comments alone.
    static ServerText serverText(const QString &sql);

    void setParameter(int position, std::optional<QByteArray> value);
    [[noreturn]] void fail(const QString &action) const;
    const pg_result *columns() const;
    QString firstText(const QString &sql, const QStringList &parameters) const;

    const DatabaseConnection &m_connection;
    ServerSession &m_session;
    QString m_sql;
    QByteArray m_serverSql;
    int m_parameterCount = 0;
    std::vector<std::optional<QByteArray>> m_parameters;
    pg_result *m_result = nullptr;
    mutable pg_result *m_description = nullptr;
    int m_row = -1;
};
