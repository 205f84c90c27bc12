/*
 * Wraps one SQLite prepared statement on a connection owned elsewhere. The constructor compiles
 * the text or throws, the bind calls hand their values to SQLite, and step reports rows until the
 * statement is done. Every error goes through fail, which words it with the connection's
 * describeFailure and resets the statement so it can run again.
 */
#include "SqliteStatement.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(const DatabaseConnection &connection, sqlite3 *database, const QString &sql)
    : m_connection(connection)
    , m_database(database)
    , m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(database, utf8.constData(), int(utf8.size()), &m_statement, nullptr) != SQLITE_OK) {
        const QString message = connection.describeFailure(QStringLiteral("запрос «%1» не выполнен").arg(shortenedForMessage(sql)),
                                                           QString::fromUtf8(sqlite3_errmsg(database)));
        // A failed prepare leaves m_statement null, which finalize accepts.
        sqlite3_finalize(m_statement);
        throw DatabaseError(message);
    }
    // Text that is empty or holds only a comment compiles without error but yields no statement.
    if (!m_statement)
        throw DatabaseError(connection.describeFailure(QStringLiteral("запрос «%1» пуст").arg(shortenedForMessage(sql)),
                                                       QString::fromUtf8(sqlite3_errmsg(database))));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bindUtf8(int position, QByteArrayView utf8)
{
    // A null view would bind SQL null; an empty text stays an empty text.
    check(sqlite3_bind_text(m_statement, position, utf8.isNull() ? "" : utf8.data(), int(utf8.size()), SQLITE_TRANSIENT), position);
}

void SqliteStatement::bindBlob(int position, QByteArrayView bytes)
{
    // As in bindUtf8, a null view binds a zero-length blob, not null; SQLITE_TRANSIENT makes
    // SQLite copy the bytes, so the view may end after the call.
    check(sqlite3_bind_blob(m_statement, position, bytes.isNull() ? "" : bytes.data(), int(bytes.size()), SQLITE_TRANSIENT), position);
}

void SqliteStatement::bindInt64(int position, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, position, value), position);
}

void SqliteStatement::bindDouble(int position, double value)
{
    check(sqlite3_bind_double(m_statement, position, value), position);
}

void SqliteStatement::bindNull(int position)
{
    check(sqlite3_bind_null(m_statement, position), position);
}

void SqliteStatement::check(int rc, int position) const
{
    // A position outside 1 up to the highest parameter number makes SQLite return a range error,
    // which ends here.
    if (rc != SQLITE_OK)
        fail(QStringLiteral("параметр %1 запроса «%2» не задан").arg(position).arg(shortenedForMessage(m_sql)));
}

bool SqliteStatement::step()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        // fail throws, so no value is needed past the switch.
        fail(QStringLiteral("запрос «%1» не выполнен").arg(shortenedForMessage(m_sql)));
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // Reset alone keeps the bound values; clearing them makes every parameter null until it is
    // rebound, as on the server.
    sqlite3_clear_bindings(m_statement);
}

int SqliteStatement::changedRows() const
{
    // SQLite counts per connection: this is the last insert, update or delete finished on
    // m_database, whichever statement ran it.
    return sqlite3_changes(m_database);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QString SqliteStatement::columnTable(int column) const
{
    const char *table = sqlite3_column_table_name(m_statement, column);
    // An attached database's table is not ours to write.
    return table && qstrcmp(sqlite3_column_database_name(m_statement, column), "main") == 0 ? QString::fromUtf8(table) : QString();
}

QString SqliteStatement::columnOrigin(int column) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(m_statement, column));
}

std::optional<QByteArrayView> SqliteStatement::columnValue(int column) const
{
    // The type is read before the text because reading a value as text converts the stored value.
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    // Every value is handled as text; SQLite renders numbers the way the shell shows them.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text ? text : "", sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteStatement::columnInt64(int column) const
{
    // SQLite converts stored text itself, taking a leading number or 0 where there is none.
    return sqlite3_column_int64(m_statement, column);
}

void SqliteStatement::fail(const QString &action) const
{
    const QString message = m_connection.describeFailure(action, QString::fromUtf8(sqlite3_errmsg(m_database)));
    // The message is taken before the reset so that it belongs to the failing call.
    sqlite3_reset(m_statement);
    throw DatabaseError(message);
}
