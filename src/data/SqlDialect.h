#pragma once

#include <QString>
#include <QStringList>

// What SQL text differs between the two engines, for the code above them
// that writes statements of its own.
struct SqlDialect
{
    // A column's text equal to a parameter byte for byte, null equal only to
    // null, whatever the column's own collation: %1 the column, %2 the parameter's number.
    QString sameTextCondition;
    // What ends a "select * from" a table so its rows come in one order: by
    // key, byte by byte, where the engine keeps no order of its own; empty
    // where the rows come as they stand in the file.
    QString keyOrder;
    // The statement that lists a table's columns in table order, the table bound as its one parameter.
    QString tableColumnsQuery;
    // Begins a read-only transaction whose reads all see one moment: SQLite
    // takes it at the first read, the server's repeatable read at the first statement.
    QString beginReadSnapshot;
    // A text column holds text only (no number or blob stored in it).
    bool storesOnlyText;
    // What ends a "select" so that its rows come in an order that stays the
    // same across writes, by these columns then by the key; empty where the
    // engine keeps its own order (the rows as they stand in the file).
    QString (*stableOrderClause)(const QStringList &columns);
};
