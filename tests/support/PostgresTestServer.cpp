/*
 * Runs a private PostgreSQL cluster for the test run. The constructor finds the newest installed
 * server binaries, runs initdb in a temporary folder, puts a password rule for PasswordUser ahead
 * of initdb's trust rules, starts the server on a socket in that folder and launches a detached
 * watcher that cleans up if the process dies. instance() creates the one server lazily, and
 * shutDown() deletes it, so its destructor stops it. execute and rows open a fresh libpq
 * connection on each call through the local Connection guard. As root, every server command and
 * the watcher run as the postgres user through runuser.
 */
#include "PostgresTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <libpq-fe.h>

#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A function-local static shared by instance() and shutDown(); returning a reference lets both
// assign it. Null means no server exists, either not yet made or already shut down.
PostgresTestServer *&startedServer()
{
    static PostgresTestServer *server = nullptr;
    return server;
}

// The newest server Debian's packages put there; the test needs no particular one.
QString serverBinaries()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compares names as integers, newest first, so "16" comes before "9"; a name that is not a
    // number converts to 0 and sorts last. Example: {"9", "16", "15"} becomes {"16", "15", "9"}.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        // A version folder without initdb is skipped and the next older one is tried.
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    throw std::runtime_error("PostgreSQL server not installed (no /usr/lib/postgresql/*/bin/initdb): run tools/install-packages.sh");
}

// Owns one libpq connection for the length of a scope, so execute and rows close it on every path,
// including when a statement fails and they throw.
struct Connection
{
    explicit Connection(const QString &uri)
        : handle(PQconnectdb(uri.toUtf8().constData()))
    {
        // PQconnectdb hands back a handle even when connecting fails, so only the status tells
        // whether it can be used.
        if (PQstatus(handle) != CONNECTION_OK)
            throw std::runtime_error("test server connection failed: " + std::string(PQerrorMessage(handle)));
    }
    ~Connection() { PQfinish(handle); }
    PGconn *handle;
};

} // namespace

// The first call runs initdb and starts the server; later calls return the same object until
// shutDown().
PostgresTestServer &PostgresTestServer::instance()
{
    if (!startedServer())
        startedServer() = new PostgresTestServer;
    return *startedServer();
}

// Deleting a null pointer does nothing, so shutDown with no server started is a no-op; resetting
// to null lets a later instance() build a fresh server.
void PostgresTestServer::shutDown()
{
    delete startedServer();
    startedServer() = nullptr;
}

// m_folder is declared first, so the temporary folder exists before the binaries are looked up;
// QTemporaryDir replaces XXXXXX with a unique suffix. An effective uid of 0 means root, which
// switches every server command to the postgres user.
PostgresTestServer::PostgresTestServer()
    : m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmora-pg-XXXXXX")))
    , m_binaries(serverBinaries())
    , m_asPostgresUser(geteuid() == 0)
{
    if (!m_folder->isValid())
        throw std::runtime_error("no temporary folder for the test server");
    if (m_asPostgresUser) {
        const passwd *postgres = getpwnam("postgres");
        if (!postgres)
            throw std::runtime_error("running as root, but there is no `postgres` user to run the test server");
        // initdb and the server run as postgres and must write into the folder, so it is handed to
        // that user's uid and gid.
        if (chown(m_folder->path().toUtf8().constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            throw std::runtime_error("cannot hand the test server's folder to `postgres`");
    }
    // Trust on the socket only: the folder is private, and roles are what the tests exercise, not passwords.
    run({m_binaries + QStringLiteral("/initdb"), QStringLiteral("--pgdata=") + m_folder->filePath(QStringLiteral("data")),
         QStringLiteral("--username=velmora"), QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
         QStringLiteral("--locale=C"), QStringLiteral("--no-sync")});
    // pg_hba.conf exists only after initdb and is read when the server starts, so the rule goes in
    // between the two.
    requirePasswordOf(PasswordUser);
    start();
    // Started last, once there is a running cluster for the watcher to stop.
    watchOwner();
}

// One role must give its password, so that a wrong one can be shown to fail;
// the first matching line of the file wins.
void PostgresTestServer::requirePasswordOf(const QString &role) const
{
    QFile rules(m_folder->filePath(QStringLiteral("data/pg_hba.conf")));
    if (!rules.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test server's pg_hba.conf");
    // The whole file is held in memory because reopening with Truncate empties it.
    const QByteArray trusted = rules.readAll();
    rules.close();
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the test server's pg_hba.conf");
    // The new line is written ahead of initdb's trust lines. Because the first matching line wins,
    // only this role needs a password, and every other role stays trusted.
    rules.write("local all " + role.toUtf8() + " scram-sha-256\n" + trusted);
}

// A test program that crashes or is killed runs no destructor: a watcher of
// its own stops the server and removes the folder once the program is gone.
void PostgresTestServer::watchOwner() const
{
    // Positional parameters $1 to $3 are the program's pid, the binaries folder and the temporary
    // folder; the word "watcher" fills $0. The script polls /proc once a second until the pid's
    // entry is gone, then stops the cluster immediately and deletes the folder. After a normal
    // end, pg_ctl finds no server and its output is discarded.
    const QString script = QStringLiteral(
        "while [ -d /proc/$1 ]; do sleep 1; done; \"$2/pg_ctl\" stop --pgdata=\"$3/data\" --mode=immediate >/dev/null 2>&1; rm -rf \"$3\"");
    // setsid gives the watcher a session of its own, so it is not ended together with the test
    // program's session.
    QStringList program{QStringLiteral("setsid"),
                        QStringLiteral("sh"),
                        QStringLiteral("-c"),
                        script,
                        QStringLiteral("watcher"),
                        QString::number(QCoreApplication::applicationPid()),
                        m_binaries,
                        m_folder->path()};
    if (m_asPostgresUser)
        program = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + program;
    // A detached process keeps running after this program exits; whether it started is not
    // checked.
    QProcess::startDetached(program.first(), program.mid(1));
}

PostgresTestServer::~PostgresTestServer()
{
    // Only a started server is stopped. An exception leaving a destructor would terminate the
    // program, so a failed stop is swallowed; the QTemporaryDir member then removes the folder.
    if (m_running) {
        try {
            stop();
        } catch (const std::exception &) {
            // Nothing more to do at the end of a run; the folder goes anyway.
        }
    }
}

void PostgresTestServer::run(const QStringList &command) const
{
    QStringList program = command;
    if (m_asPostgresUser)
        program = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
    QProcess process;
    // Merged channels let the failure report carry stdout and stderr in the order they were
    // written.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program.first(), program.mid(1));
    // Waits up to 120000 ms, two minutes. A timeout, a crash or a nonzero exit code all throw,
    // with the full command line and its output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("test server command failed: " + program.join(QLatin1Char(' ')).toStdString() + "\n"
                                 + process.readAll().toStdString());
}

void PostgresTestServer::start()
{
    // An empty listen_addresses opens no TCP port, so the socket in the private folder is the only
    // way in. fsync is off because the cluster is thrown away at the end of the run.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off").arg(m_folder->path());
    // With --wait, pg_ctl returns only once the server accepts connections; run throws on failure,
    // so m_running is set only after a start that worked.
    run({m_binaries + QStringLiteral("/pg_ctl"), QStringLiteral("start"), QStringLiteral("--wait"), QStringLiteral("--silent"),
         QStringLiteral("--pgdata=") + m_folder->filePath(QStringLiteral("data")),
         QStringLiteral("--log=") + m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("--options=") + options});
    m_running = true;
}

void PostgresTestServer::stop()
{
    // Fast mode ends open sessions before stopping. m_running turns false only after pg_ctl
    // reports the server down, so a connected program sees it vanish.
    run({m_binaries + QStringLiteral("/pg_ctl"), QStringLiteral("stop"), QStringLiteral("--wait"), QStringLiteral("--silent"),
         QStringLiteral("--mode=fast"), QStringLiteral("--pgdata=") + m_folder->filePath(QStringLiteral("data"))});
    m_running = false;
}

QString PostgresTestServer::uri(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3").arg(user, database, QString::fromUtf8(QUrl::toPercentEncoding(m_folder->path())));
}

QStringList PostgresTestServer::locationsWithPassword(const QString &database, const QString &password) const
{
    QString quoted = password;
    // Doubles single quotes for the SQL string literal, so it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    // The DO block ignores duplicate_object, so later calls reuse the existing role, and ALTER
    // ROLE sets the new password on each call. The grant covers only the tables that exist when it
    // runs.
    execute(database, QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$;"
                                     "ALTER ROLE %1 PASSWORD '%2';"
                                     "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1")
                          .arg(PasswordUser, quoted));
    // Fully percent-encoded, for the forms that carry the password as a query parameter.
    const QString escaped = QString::fromUtf8(QUrl::toPercentEncoding(password));
    const QString folder = QString::fromUtf8(QUrl::toPercentEncoding(socketFolder()));
    // libpq ends the user part at its first "@" only: "?" and "#" stay as they are there.
    QString inUserPart = password;
    // Only "%" and "@" are escaped, "%" first so the "%40" it adds is not escaped again.
    // PasswordWithEveryDelimiter, "pa?ss#1@x%y&z", becomes "pa?ss#1%40x%25y&z".
    inUserPart.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('@'), QLatin1String("%40"));
    QString inKeywords = password;
    // Backslashes are doubled before quotes get their backslash, otherwise the added backslash
    // would be doubled too; a'b\c becomes a\'b\\c inside the single quotes.
    inKeywords.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    // The fourth form spells "password" as "%70assword", so libpq must decode parameter names as
    // well. The keyword form takes the plain folder path, which is not percent-decoded.
    return {
        QStringLiteral("postgresql://%1:%2@/%3?host=%4").arg(PasswordUser, inUserPart, database, folder),
        QStringLiteral("POSTGRESQL://%1:%2@/%3?host=%4").arg(PasswordUser, inUserPart, database, folder),
        QStringLiteral("postgres://%1@/%3?host=%4&password=%2").arg(PasswordUser, escaped, database, folder),
        QStringLiteral("postgresql://%1@/%3?%70assword=%2&host=%4").arg(PasswordUser, escaped, database, folder),
        QStringLiteral("host=%4 dbname=%3 user=%1 password='%2'").arg(PasswordUser, inKeywords, database, socketFolder()),
    };
}

QString PostgresTestServer::createDatabase()
{
    // The counter starts at 0, so names run test_1, test_2 and so on, unique for the server's
    // life. The database is made from the postgres maintenance database.
    const QString name = QStringLiteral("test_%1").arg(++m_databases);
    execute(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name));
    return name;
}

void PostgresTestServer::execute(const QString &database, const QString &sql) const
{
    // uri's default user is velmora, the superuser initdb was told to create.
    Connection connection(uri(database));
    PGresult *result = PQexec(connection.handle, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // Status and message are copied before PQclear frees the result they belong to.
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    // Tuples OK is accepted as well, so fixture SQL may end in a SELECT.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("fixture SQL failed on the test server: " + error);
}

QStringList PostgresTestServer::rows(const QString &database, const QString &query) const
{
    Connection connection(uri(database));
    PGresult *result = PQexec(connection.handle, query.toUtf8().constData());
    // Only a result with rows passes; a statement that returns none fails here.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error("check query failed on the test server: " + error);
    }
    QStringList lines;
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList cells;
        for (int column = 0; column < PQnfields(result); ++column)
            cells << (PQgetisnull(result, row, column) ? QStringLiteral("NULL") : QString::fromUtf8(PQgetvalue(result, row, column)));
        lines << cells.join(QLatin1Char('|'));
    }
    PQclear(result);
    return lines;
}
