#pragma once

#include "SqlDialect.h"

#include <QString>
#include <QStringList>

#include <memory>

class EngineStatement;

// One open session of one engine behind DatabaseConnection: the SQLite file
// or the server session. It makes the engine's statements and answers what
// only the engine knows.
class EngineSession
{
public:
    virtual ~EngineSession() = default;

    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    // The name a row of the table reads its own identity under (one that
    // outlives an update); empty where the engine keeps none.
    virtual QString rowIdName(const QString &table) = 0;
    // Why the session may not insert, update and delete rows of the table,
    // in that order, in words for the user; empty where it may.
    virtual QStringList refusedChanges(const QString &table) = 0;
    virtual bool isInTransaction() = 0;
    // The engine's row identity of the row the last INSERT made; 0 where rows have none.
    virtual qint64 lastInsertedRowId() = 0;
    // The connection to the engine is gone (a server that went away).
    virtual bool isLost() const = 0;
    // The engine's last message, as it gives it.
    virtual QString lastMessage() const = 0;
};
