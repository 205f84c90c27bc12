#pragma once

#include <QString>

// Where the reference database is, resolved once from what the user gave
// (`--db`, velmora.ini, the default file): a file path, or a PostgreSQL
// server in either of libpq's forms, a URI (`postgresql://…`, the scheme in
// any case) or keywords (`host=… dbname=…`). It knows which engine opens it,
// what that engine is handed, and how a message or the About box shows it:
// never with a password, whichever form carried it.
class ReferenceLocation
{
public:
    ReferenceLocation() = default;
    explicit ReferenceLocation(const QString &given);

    bool isServer() const { return m_server; }
    // As the user gave it.
    QString given() const { return m_given; }
    // What the engine opens: the path, or the server's connection text.
    QString connectionText() const { return m_connectionText; }
    QString shown() const { return m_shown; }

private:
    QString m_given;
    QString m_connectionText;
    QString m_shown;
    bool m_server = false;
};

bool isServerLocation(const QString &location);
