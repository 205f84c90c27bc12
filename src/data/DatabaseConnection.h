#pragma once

#include "ReferenceLocation.h"
#include "SqlDialect.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

class EngineSession;
class EngineStatement;
class PreparedStatement;

// One connection to the reference database: a SQLite file given by path, or
// a PostgreSQL database given in libpq's forms. The engine's own session
// (SqliteFile or ServerSession) does the work; everything above asks this
// class what differs between the engines, never the engine itself.
class DatabaseConnection : public QObject
{
    Q_OBJECT

public:
    enum class Access { ReadWrite, ReadOnly };
    enum class Engine { Sqlite, Postgres };
    enum class RowChange { Insert, Update, Delete };

    explicit DatabaseConnection(QObject *parent = nullptr);
    ~DatabaseConnection() override;

    QString databasePath() const { return m_location.given(); }
    void setDatabasePath(const QString &path) { setLocation(ReferenceLocation(path)); }
    void setLocation(const ReferenceLocation &location) { m_location = location; }
    const ReferenceLocation &location() const { return m_location; }
    // What messages name: the location without any password in it.
    QString shownLocation() const { return m_location.shown(); }
    Engine engine() const { return m_location.isServer() ? Engine::Postgres : Engine::Sqlite; }
    // The SQL that differs between the engines, known before connecting.
    const SqlDialect &dialect() const;

    Access access() const { return m_access; }
    void setAccess(Access access) { m_access = access; }

    void connectToDatabase();
    // Connects again, to the same path, when an earlier connect failed or the
    // connection was closed: a user who has closed the program that held the
    // file goes on without a restart, and a failure raises as connect does.
    void ensureConnected();
    void disconnectFromDatabase();
    bool isConnected() const { return m_session != nullptr; }

    // The engine's statement for this text; raises when not connected or
    // when the engine refuses the text.
    std::unique_ptr<EngineStatement> prepare(const QString &sql) const;
    // The name a row of the table reads its own identity under; empty where the engine keeps none.
    QString rowIdName(const QString &table) const;
    bool isInTransaction() const;
    // Starts a read-only transaction whose statements all read one moment.
    void beginReadSnapshot() const;
    // The engine's row identity of the row the last INSERT made; 0 where rows have none.
    qint64 lastInsertedRowId() const;
    // A server connection that went away; the next statement opens it again.
    bool isConnectionLost() const;

    // Builds the error for a failed call on this connection: what we were
    // doing, the location, and the engine's own message.
    QString describeFailure(const QString &action, const QString &reason) const;

    // A statement run again and again on this connection (a snapshot's BEGIN
    // and COMMIT), prepared once and kept until the connection closes.
    PreparedStatement &reusedStatement(const QString &sql) const;

    // Column names of a table in table order.
    QStringList tableColumns(const QString &table) const;

    // Why this connection may not make that change to the rows of the table,
    // in words for the user; empty when it may. The engine is asked once per
    // table and connection. An answer that cannot be had is empty: the write
    // itself then says what is wrong.
    QString refusedChange(const QString &table, RowChange change) const;
    // What ends a "select" so that its rows come in an order that stays the
    // same across writes: by these columns (a trailing run of digits compared
    // as a number, so А9 comes before А10), then by the key. Empty for a file,
    // which keeps its own order: the rows as they stand in the file.
    QString stableOrderClause(const QStringList &columns) const { return dialect().stableOrderClause(columns); }

signals:
    void aboutToDisconnect();

private:
    EngineSession &session() const;

    ReferenceLocation m_location;
    Access m_access = Access::ReadWrite;
    std::unique_ptr<EngineSession> m_session;
    // Declared after the session, so they go before it: they are its statements.
    mutable std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_reusedStatements;
    // Per table: why insert, update and delete are refused (empty: allowed).
    mutable QHash<QString, QStringList> m_refusedChanges;
};
