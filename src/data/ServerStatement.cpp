/*
 * Runs one SQL text, written with SQLite's ? placeholders, on the PostgreSQL server through libpq.
 * The constructor rewrites the text into $N form and sizes the parameter list, and the bind calls
 * fill it with text values. The first step asks the session for the server's prepared statement
 * name, runs it and keeps the whole result; later steps only walk its rows. Column questions asked
 * before that step are answered from a description of the prepared statement, and every failure
 * ends in fail.
 */
#include "ServerStatement.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"
#include "ServerSession.h"

#include <QStringList>
#include <libpq-fe.h>

namespace {

// The one SQLSTATE a user can act on by asking for another role.
constexpr char InsufficientPrivilege[] = "42501";
// The server lost the prepared statement, or cannot reuse it since a table changed.
constexpr char UnknownPreparedStatement[] = "26000";
constexpr char CachedPlanChangedResult[] = "0A000";

} // namespace

// Quoted spans and "--" comments are copied unchanged, so a ? inside them stays text. A bare ?
// takes one more than the highest number seen so far: "a = ? AND b = ?3 AND c = ?" becomes "a = $1
// AND b = $3 AND c = $4", with parameterCount 4.
ServerStatement::ServerText ServerStatement::serverText(const QString &sql)
{
    const QByteArray source = sql.toUtf8();
    ServerText text;
    QByteArray &result = text.sql;
    int nextPosition = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\'' || c == '"') {
            const qsizetype end = source.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the text, which is then copied as it stands.
            const qsizetype stop = end < 0 ? source.size() : end + 1;
            result += source.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '-' && i + 1 < source.size() && source[i + 1] == '-') {
            const qsizetype end = source.indexOf('\n', i);
            // The newline is left for the next pass, which copies it as an ordinary character.
            const qsizetype stop = end < 0 ? source.size() : end;
            result += source.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            qsizetype digits = i + 1;
            while (digits < source.size() && source[digits] >= '0' && source[digits] <= '9')
                ++digits;
            const int position = digits > i + 1 ? source.mid(i + 1, digits - i - 1).toInt() : ++nextPosition;
            nextPosition = std::max(nextPosition, position);
            text.parameterCount = std::max(text.parameterCount, position);
            result += '$' + QByteArray::number(position);
            i = digits - 1;
        } else {
            result += c;
        }
    }
    return text;
}

ServerStatement::ServerStatement(const DatabaseConnection &connection, ServerSession &session, const QString &sql)
    : m_connection(connection)
    , m_session(session)
    , m_sql(sql)
{
    ServerText text = serverText(sql);
    m_serverSql = std::move(text.sql);
    m_parameterCount = text.parameterCount;
    // There is one slot per number up to the highest, so a gap such as $2 in the example above is
    // still sent, as null unless it is bound.
    m_parameters.resize(m_parameterCount);
}

ServerStatement::~ServerStatement()
{
    PQclear(m_result);
    PQclear(m_description);
}

void ServerStatement::bindUtf8(int position, QByteArrayView utf8)
{
    // Server text cannot hold NUL and libpq would end the value at it, so pasted
    // "А40\0…" would match А40; the replacement character keeps the rest of the text counting.
    setParameter(position, utf8.toByteArray().replace('\0', QByteArray("\xEF\xBF\xBD")));
}

void ServerStatement::bindBlob(int position, QByteArrayView bytes)
{
    setParameter(position, bytes.toByteArray());
}

void ServerStatement::bindInt64(int position, qint64 value)
{
    setParameter(position, QByteArray::number(value));
}

void ServerStatement::bindDouble(int position, double value)
{
    setParameter(position, QByteArray::number(value, 'g', 17));
}

void ServerStatement::bindNull(int position)
{
    setParameter(position, std::nullopt);
}

void ServerStatement::setParameter(int position, std::optional<QByteArray> value)
{
    // Positions count from 1 up to the highest number in the text; any other position throws
    // before a slot is touched.
    if (position < 1 || position > m_parameterCount)
        fail(QStringLiteral("параметр %1 запроса «%2» не задан").arg(position).arg(shortenedForMessage(m_sql)));
    m_parameters[position - 1] = std::move(value);
}

bool ServerStatement::step()
{
    if (!m_result) {
        std::vector<const char *> values;
        // A null pointer is libpq's SQL null, so an unbound parameter is sent as null.
        for (const auto &parameter : m_parameters)
            values.push_back(parameter ? parameter->constData() : nullptr);
        const QByteArray name = m_session.statementName(m_serverSql);
        if (name.isEmpty())
            fail(QStringLiteral("запрос «%1» не выполнен").arg(shortenedForMessage(m_sql)));
        // Parameters and results both go as text (null formats and lengths, result format 0), so
        // columnValue sees the server's text rendering of each value.
        m_result = PQexecPrepared(m_session.handle(), name.constData(), m_parameterCount, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QByteArray state = PQresultErrorField(m_result, PG_DIAG_SQLSTATE);
            PQclear(m_result);
            m_result = nullptr;
            if (state == InsufficientPrivilege)
                throw DatabaseError(
                    QStringLiteral("База данных «%1»: нет прав на изменение справочника.").arg(m_connection.shownLocation()));
            // Dropping the name makes the next step prepare the statement again; this run still
            // fails.
            if (state == UnknownPreparedStatement || state == CachedPlanChangedResult)
                m_session.forgetStatement(m_serverSql);
            fail(QStringLiteral("запрос «%1» не выполнен").arg(shortenedForMessage(m_sql)));
        }
        // The whole result is kept, and later steps move through it without asking the server.
        m_row = -1;
    }
    // m_row stops at the row count, so steps after the last row keep returning false: with 2 rows
    // the calls give true, true, false, false.
    if (m_row < PQntuples(m_result))
        ++m_row;
    return m_row < PQntuples(m_result);
}

void ServerStatement::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    // Every parameter is null again until it is rebound, and the next step runs the statement
    // anew.
    std::fill(m_parameters.begin(), m_parameters.end(), std::nullopt);
}

int ServerStatement::changedRows() const
{
    return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : 0;
}

const pg_result *ServerStatement::columns() const
{
    if (m_result)
        return m_result;
    // Before the first step the columns come from describing the prepared statement; this is done
    // once and kept in m_description.
    if (!m_description) {
        const QByteArray name = m_session.statementName(m_serverSql);
        if (name.isEmpty())
            fail(QStringLiteral("запрос «%1» не выполнен").arg(shortenedForMessage(m_sql)));
        m_description = PQdescribePrepared(m_session.handle(), name.constData());
        if (PQresultStatus(m_description) != PGRES_COMMAND_OK) {
            PQclear(m_description);
            m_description = nullptr;
            fail(QStringLiteral("запрос «%1» не выполнен").arg(shortenedForMessage(m_sql)));
        }
    }
    return m_description;
}

int ServerStatement::columnCount() const
{
    return PQnfields(columns());
}

QString ServerStatement::columnName(int column) const
{
    return QString::fromUtf8(PQfname(columns(), column));
}

QString ServerStatement::firstText(const QString &sql, const QStringList &parameters) const
{
    // The lookup is a second statement on the same session; libpq has already fetched this
    // statement's whole result, so the two runs do not overlap.
    ServerStatement statement(m_connection, m_session, sql);
    for (int i = 0; i < parameters.size(); ++i)
        statement.bindUtf8(i + 1, parameters.at(i).toUtf8());
    return statement.step() ? QString::fromUtf8(statement.columnValue(0).value_or(QByteArrayView())) : QString();
}

QString ServerStatement::columnTable(int column) const
{
    const Oid table = PQftable(columns(), column);
    if (table == InvalidOid)
        return {};
    return firstText(QStringLiteral("SELECT relname FROM pg_class WHERE oid = ?::oid"), {QString::number(table)});
}

QString ServerStatement::columnOrigin(int column) const
{
    const pg_result *described = columns();
    // For a computed column the table oid is 0, no attribute matches, and the answer is empty.
    return firstText(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = ?::oid AND attnum = ?::int2"),
                     {QString::number(PQftable(described, column)), QString::number(PQftablecol(described, column))});
}

std::optional<QByteArrayView> ServerStatement::columnValue(int column) const
{
    if (PQgetisnull(m_result, m_row, column))
        return std::nullopt;
    return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

qint64 ServerStatement::columnInt64(int column) const
{
    const auto value = columnValue(column);
    // A null value and text that is not a whole number both read as 0.
    return value ? QByteArray(value->data(), value->size()).toLongLong() : 0;
}

void ServerStatement::fail(const QString &action) const
{
    // A lost session is reported as such because the next call through handle() opens it again;
    // any other failure is worded by describeFailure.
    if (m_session.isLost())
        throw DatabaseError(QStringLiteral("Соединение с сервером базы данных «%1» прервано: %2: %3 Следующее действие соединится заново.")
                                .arg(m_connection.shownLocation(), action, m_session.lastMessage()));
    throw DatabaseError(m_connection.describeFailure(action, m_session.lastMessage()));
}
