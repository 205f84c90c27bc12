#include "ServerSession.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"
#include "ServerStatement.h"

#include <QStringList>
#include <libpq-fe.h>

namespace {

QString messageOf(const pg_conn *server)
{
    return QString::fromUtf8(PQerrorMessage(server)).trimmed();
}

// A server keeps no order of its own: a trailing run of digits compares as a
// number (А9 before А10), then the text, then the key.
QString serverOrder(const QStringList &columns)
{
    if (columns.isEmpty())
        return {};
    QStringList keys;
    for (const QString &column : columns) {
        keys << QStringLiteral("regexp_replace(%1, '[0-9]+$', '')").arg(column)
             << QStringLiteral("substring(%1 from '[0-9]+$')::numeric").arg(column) << column;
    }
    keys << QStringLiteral("GUID");
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

} // namespace

ServerSession::ServerSession(const DatabaseConnection &connection)
    : m_connection(connection)
{
    pg_conn *server = PQconnectdb(connection.location().connectionText().toUtf8().constData());
    if (PQstatus(server) != CONNECTION_OK) {
        const QString reason = messageOf(server);
        PQfinish(server);
        throw DatabaseError(QStringLiteral("Сервер базы данных «%1» недоступен: %2").arg(connection.shownLocation(), reason));
    }
    m_server = server;
    try {
        setUpSession();
    } catch (const DatabaseError &) {
        PQfinish(m_server);
        throw;
    }
}

// A new session and one made again after the server went away start alike.
void ServerSession::setUpSession()
{
    // Every value crosses as UTF-8 text, whatever the server's own encoding.
    if (PQsetClientEncoding(m_server, "UTF8") != 0)
        throw DatabaseError(
            QStringLiteral("Сервер базы данных «%1» не принял кодировку UTF-8: %2").arg(m_connection.shownLocation(), messageOf(m_server)));
    if (m_connection.access() == DatabaseConnection::Access::ReadOnly)
        run(QStringLiteral("SET default_transaction_read_only = on"));
}

ServerSession::~ServerSession()
{
    PQfinish(m_server);
}

const SqlDialect &ServerSession::dialect()
{
    // The server's text compares byte by byte under any deterministic collation.
    static const SqlDialect dialect{
        QStringLiteral("CAST(%1 AS TEXT) IS NOT DISTINCT FROM ?%2"),
        QStringLiteral(" ORDER BY guid COLLATE \"C\""),
        QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(quote_ident(?)) AND "
                       "attnum > 0 AND NOT attisdropped ORDER BY attnum"),
        QStringLiteral("BEGIN READ ONLY ISOLATION LEVEL REPEATABLE READ"),
        true,
        serverOrder,
    };
    return dialect;
}

void ServerSession::run(const QString &sql)
{
    ServerStatement statement(m_connection, *this, sql);
    while (statement.step()) {
    }
}

std::unique_ptr<EngineStatement> ServerSession::prepare(const QString &sql)
{
    handle();
    return std::make_unique<ServerStatement>(m_connection, *this, sql);
}

pg_conn *ServerSession::handle()
{
    // A server that went away since the last statement has closed the socket;
    // reading what is pending notices it, so that the statement goes to a new
    // session instead of failing. Never inside a transaction, which a new
    // session would silently lose.
    if (PQstatus(m_server) == CONNECTION_OK && PQtransactionStatus(m_server) == PQTRANS_IDLE)
        PQconsumeInput(m_server);
    if (PQstatus(m_server) == CONNECTION_BAD) {
        // A new session has none of the old one's prepared statements.
        m_statements.clear();
        PQreset(m_server);
        if (PQstatus(m_server) != CONNECTION_OK)
            throw DatabaseError(
                QStringLiteral("Сервер базы данных «%1» недоступен: %2").arg(m_connection.shownLocation(), messageOf(m_server)));
        setUpSession();
    }
    return m_server;
}

QByteArray ServerSession::statementName(const QByteArray &sql)
{
    pg_conn *server = handle();
    const auto known = m_statements.constFind(sql);
    if (known != m_statements.cend())
        return *known;
    const QByteArray name = "velmora_" + QByteArray::number(++m_statementCount);
    PGresult *prepared = PQprepare(server, name.constData(), sql.constData(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok)
        return {};
    m_statements.insert(sql, name);
    return name;
}

void ServerSession::forgetStatement(const QByteArray &sql)
{
    const QByteArray name = m_statements.take(sql);
    if (!name.isEmpty() && PQstatus(m_server) == CONNECTION_OK)
        PQclear(PQexec(m_server, ("DEALLOCATE " + name).constData()));
}

bool ServerSession::isInTransaction()
{
    return PQtransactionStatus(handle()) != PQTRANS_IDLE;
}

QStringList ServerSession::refusedChanges(const QString &table)
{
    ServerStatement rights(m_connection, *this,
                           QStringLiteral("SELECT has_table_privilege(t, 'INSERT'), has_table_privilege(t, 'UPDATE'), "
                                          "has_table_privilege(t, 'DELETE'), current_user FROM to_regclass(quote_ident(?)) AS t"));
    rights.bindUtf8(1, table.toUtf8());
    if (!rights.step())
        return QStringList(3, QString());
    const QString user = QString::fromUtf8(rights.columnValue(3).value_or(QByteArrayView()));
    const QStringList verbs{QStringLiteral("добавлять"), QStringLiteral("изменять"), QStringLiteral("удалять")};
    QStringList refusals;
    for (int change = 0; change < 3; ++change) {
        // No answer (no such table) is not a refusal: reading it fails on its own.
        const auto granted = rights.columnValue(change);
        const bool refused = granted && *granted == QByteArrayView("f");
        refusals
            << (refused
                    ? QStringLiteral("у пользователя «%1» нет права %2 строки таблицы «%3» на сервере").arg(user, verbs.at(change), table)
                    : QString());
    }
    return refusals;
}

bool ServerSession::isLost() const
{
    return PQstatus(m_server) == CONNECTION_BAD;
}

QString ServerSession::lastMessage() const
{
    return messageOf(m_server);
}
