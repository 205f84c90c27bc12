#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

struct sqlite3_stmt;

// One engine's own statement behind PreparedStatement: made by the engine's
// session, it binds, runs and reads as that engine does. Failures raise
// DatabaseError naming the location and the statement.
class EngineStatement
{
public:
    virtual ~EngineStatement() = default;

    virtual void bindUtf8(int position, QByteArrayView utf8) = 0;
    virtual void bindBlob(int position, QByteArrayView bytes) = 0;
    virtual void bindInt64(int position, qint64 value) = 0;
    virtual void bindDouble(int position, double value) = 0;
    virtual void bindNull(int position) = 0;

    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual int changedRows() const = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QString columnTable(int column) const = 0;
    virtual QString columnOrigin(int column) const = 0;
    virtual std::optional<QByteArrayView> columnValue(int column) const = 0;
    virtual qint64 columnInt64(int column) const = 0;

    // SQLite's own statement, for code that reads its query plans; null on the server.
    virtual sqlite3_stmt *sqliteHandle() const { return nullptr; }
};
