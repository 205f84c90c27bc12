/*
 * Wraps the engine's own statement that the connection makes, and mostly forwards each call to it.
 * What it adds on top is small: text is bound as UTF-8, a list of texts is bound to positions 1, 2
 * and so on, execute steps until no rows are left, columns are looked up by name regardless of
 * case, and null column values are read as a null QString. The connection is held by reference, so
 * it must outlive the statement.
 */
#include "PreparedStatement.h"

#include "DatabaseConnection.h"
#include "EngineStatement.h"

// The engine statement comes from the connection. The reference is kept because dialect() reads
// the connection later.
PreparedStatement::PreparedStatement(const DatabaseConnection &connection, const QString &sql)
    : m_connection(connection)
    , m_statement(connection.prepare(sql))
{
}

PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::bindText(int position, const QString &text)
{
    // Every engine is given UTF-8 bytes, so a QString is converted here before binding.
    m_statement->bindUtf8(position, text.toUtf8());
}

void PreparedStatement::bindTexts(const QStringList &texts)
{
    // Positions start at 1, so {"a", "b"} binds "a" to 1 and "b" to 2.
    for (int i = 0; i < texts.size(); ++i)
        bindText(i + 1, texts.at(i));
}

void PreparedStatement::bindUtf8(int position, QByteArrayView utf8)
{
    m_statement->bindUtf8(position, utf8);
}

void PreparedStatement::bindBlob(int position, QByteArrayView bytes)
{
    m_statement->bindBlob(position, bytes);
}

void PreparedStatement::bindInt64(int position, qint64 value)
{
    m_statement->bindInt64(position, value);
}

void PreparedStatement::bindDouble(int position, double value)
{
    m_statement->bindDouble(position, value);
}

void PreparedStatement::bindNull(int position)
{
    m_statement->bindNull(position);
}

bool PreparedStatement::step()
{
    return m_statement->step();
}

void PreparedStatement::execute()
{
    // Any rows the statement returns are stepped over and discarded.
    while (step()) {
    }
}

void PreparedStatement::reset()
{
    m_statement->reset();
}

int PreparedStatement::changedRows() const
{
    return m_statement->changedRows();
}

const SqlDialect &PreparedStatement::dialect() const
{
    return m_connection.dialect();
}

sqlite3_stmt *PreparedStatement::handle() const
{
    return m_statement->sqliteHandle();
}

int PreparedStatement::columnCount() const
{
    return m_statement->columnCount();
}

QString PreparedStatement::columnName(int column) const
{
    return m_statement->columnName(column);
}

int PreparedStatement::columnIndex(const QString &name) const
{
    // This is a linear scan in which the first match wins. For example, "guid" finds a column
    // named "GUID", and -1 comes back when no name matches.
    for (int column = 0; column < columnCount(); ++column) {
        if (columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

QString PreparedStatement::columnTable(int column) const
{
    return m_statement->columnTable(column);
}

QString PreparedStatement::columnOrigin(int column) const
{
    return m_statement->columnOrigin(column);
}

std::optional<QByteArrayView> PreparedStatement::columnValue(int column) const
{
    return m_statement->columnValue(column);
}

QString PreparedStatement::columnText(int column) const
{
    const auto value = columnValue(column);
    // A null value becomes a default-constructed QString, so null and text stay apart only through
    // columnValue.
    return value ? QString::fromUtf8(*value) : QString();
}

qint64 PreparedStatement::columnInt64(int column) const
{
    return m_statement->columnInt64(column);
}
