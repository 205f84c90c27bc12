/*
 * Holds at most one engine session, chosen by whether the location names a server, and routes
 * every query, transaction question and row-id lookup through it, raising DatabaseError when none
 * is open. Reused statements and per-table refusal answers are cached on the connection and
 * dropped on disconnect, after aboutToDisconnect lets dependents such as datasets close their
 * statements first.
 */
#include "DatabaseConnection.h"

#include "DatabaseError.h"
#include "EngineStatement.h"
#include "PreparedStatement.h"
#include "ServerSession.h"
#include "SqliteFile.h"

DatabaseConnection::DatabaseConnection(QObject *parent)
    : QObject(parent)
{
}

DatabaseConnection::~DatabaseConnection() = default;

const SqlDialect &DatabaseConnection::dialect() const
{
    // Decided from the location alone, so it works before connecting.
    return m_location.isServer() ? ServerSession::dialect() : SqliteFile::dialect();
}

void DatabaseConnection::connectToDatabase()
{
    // Connecting twice keeps the open session; a session whose construction throws is never
    // stored, so m_session stays empty and ensureConnected retries.
    if (isConnected())
        return;
    if (m_location.isServer())
        m_session = std::make_unique<ServerSession>(*this);
    else
        m_session = std::make_unique<SqliteFile>(*this);
}

void DatabaseConnection::ensureConnected()
{
    if (!isConnected())
        connectToDatabase();
}

void DatabaseConnection::disconnectFromDatabase()
{
    if (!isConnected())
        return;
    // The signal goes out while the session still exists, and the cached statements are destroyed
    // before the session they belong to.
    emit aboutToDisconnect();
    m_reusedStatements.clear();
    m_session.reset();
    m_refusedChanges.clear();
}

EngineSession &DatabaseConnection::session() const
{
    if (!m_session)
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных «%1».").arg(shownLocation()));
    return *m_session;
}

std::unique_ptr<EngineStatement> DatabaseConnection::prepare(const QString &sql) const
{
    return session().prepare(sql);
}

QString DatabaseConnection::rowIdName(const QString &table) const
{
    return session().rowIdName(table);
}

bool DatabaseConnection::isInTransaction() const
{
    return session().isInTransaction();
}

void DatabaseConnection::beginReadSnapshot() const
{
    reusedStatement(dialect().beginReadSnapshot).execute();
}

PreparedStatement &DatabaseConnection::reusedStatement(const QString &sql) const
{
    // operator[] adds an empty slot on first use; the statement is prepared once and reset before
    // each hand-out.
    std::unique_ptr<PreparedStatement> &statement = m_reusedStatements[sql];
    if (!statement)
        statement = std::make_unique<PreparedStatement>(*this, sql);
    statement->reset();
    return *statement;
}

qint64 DatabaseConnection::lastInsertedRowId() const
{
    return session().lastInsertedRowId();
}

bool DatabaseConnection::isConnectionLost() const
{
    return m_session && m_session->isLost();
}

QString DatabaseConnection::describeFailure(const QString &action, const QString &reason) const
{
    return QStringLiteral("База данных «%1»: %2: %3").arg(shownLocation(), action, reason);
}

QStringList DatabaseConnection::tableColumns(const QString &table) const
{
    PreparedStatement columns(*this, dialect().tableColumnsQuery);
    columns.bindText(1, table);
    QStringList names;
    while (columns.step())
        names << columns.columnText(0);
    return names;
}

QString DatabaseConnection::refusedChange(const QString &table, RowChange change) const
{
    auto known = m_refusedChanges.constFind(table);
    if (known == m_refusedChanges.cend()) {
        QStringList refusals;
        if (m_access == Access::ReadOnly) {
            // Three copies, one per RowChange (insert, update, delete), indexed by int(change)
            // below.
            refusals = QStringList(3, QStringLiteral("справочник «%1» открыт только для чтения").arg(shownLocation()));
        } else {
            try {
                refusals = session().refusedChanges(table);
            } catch (const DatabaseError &) {
                // Not cached, so the engine is asked again on the next call.
                return {};
            }
        }
        known = m_refusedChanges.insert(table, refusals);
    }
    return known->value(int(change));
}
