/*
 * Hides which engine holds a test's reference data. Every method goes to the ScratchDatabase when
 * one was made for Engine::File, and otherwise to this object's own database on the shared test
 * server, which starts on first use.
 */
#include "TestReference.h"

#include "data/ReferenceTables.h"
#include "support/PostgresTestServer.h"

TestReference::TestReference(Engine engine, const QString &sql)
    : m_engine(engine)
{
    if (engine == Engine::File) {
        m_file.emplace(sql);
        return;
    }
    PostgresTestServer &server = PostgresTestServer::instance();
    m_serverDatabase = server.createDatabase();
    // Empty SQL leaves the new server database with no tables.
    if (!sql.isEmpty())
        server.execute(m_serverDatabase, sql);
}

QString TestReference::location() const
{
    return m_file ? m_file->path() : PostgresTestServer::instance().uri(m_serverDatabase);
}

void TestReference::execute(const QString &sql) const
{
    if (m_file)
        m_file->execute(sql);
    else
        PostgresTestServer::instance().execute(m_serverDatabase, sql);
}

QStringList TestReference::rows(const QString &query) const
{
    return m_file ? m_file->rows(query) : PostgresTestServer::instance().rows(m_serverDatabase, query);
}

QStringList TestReference::everyRow() const
{
    QStringList all;
    for (const ReferenceTable &table : referenceTables()) {
        // Ordering by GUID gives the same row order on both engines, and the table-name prefix
        // keeps rows of different tables with equal columns apart.
        for (const QString &row : rows(QStringLiteral("select * from %1 order by GUID").arg(table.name)))
            all << table.name + QLatin1Char('|') + row;
    }
    return all;
}

std::string engineName(TestReference::Engine engine)
{
    return engine == TestReference::Engine::File ? "File" : "Server";
}
