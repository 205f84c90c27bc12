#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DatabaseConnection;
class EngineStatement;
struct SqlDialect;
struct sqlite3_stmt;

// One statement on either engine, with its rows read one at a time. Every
// value travels as text. Placeholders are written as SQLite writes them
// ("?" in order, or "?N"); on the server they become "$N". The connection
// makes the engine's own statement behind it. Failures raise DatabaseError
// naming the location and the statement.
class PreparedStatement
{
public:
    PreparedStatement(const DatabaseConnection &connection, const QString &sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Positions start at 1, as in SQLite.
    void bindText(int position, const QString &text);
    void bindTexts(const QStringList &texts);
    void bindInt64(int position, qint64 value);
    void bindDouble(int position, double value);
    void bindNull(int position);
    // Bytes already in UTF-8, bound as text or as a blob, as they are.
    void bindUtf8(int position, QByteArrayView utf8);
    void bindBlob(int position, QByteArrayView bytes);

    // True while there is a row to read; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void execute();
    void reset();
    // Rows the last run inserted, changed or deleted.
    int changedRows() const;

    // The SQL that differs between the engines, for binding as the engine stores values.
    const SqlDialect &dialect() const;
    // SQLite's own statement, for the code that reads SQLite's query plans; null on the server.
    sqlite3_stmt *handle() const;
    int columnCount() const;
    QString columnName(int column) const;
    // Like the dataset: the first column of that name, whatever its case; -1 when there is none.
    int columnIndex(const QString &name) const;
    // The table a column is read from; empty for a computed column.
    QString columnTable(int column) const;
    // The table's own name for a column read straight from it.
    QString columnOrigin(int column) const;
    // The UTF-8 text of a column of the current row; nothing for null.
    std::optional<QByteArrayView> columnValue(int column) const;
    QString columnText(int column) const;
    qint64 columnInt64(int column) const;

private:
    const DatabaseConnection &m_connection;
    std::unique_ptr<EngineStatement> m_statement;
};
