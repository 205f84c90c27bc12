#include "SqliteFile.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"
#include "SqlNames.h"
#include "SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program (the sqlite3 shell, a second copy of Velmora) may hold a
// write lock for a moment; waiting a little spares the user a spurious error.
constexpr int BusyTimeoutMilliseconds = 3000;

QString fileOrder(const QStringList &)
{
    return {};
}

// A reading connection maps the file instead of copying each page it reads
// through a system call: a stream of numbers reads pages all over the
// indexes, far more than SQLite's own page cache holds.
constexpr const char *ReadOnlyMapping = "PRAGMA mmap_size = 1073741824";

// SQLite counts its memory under a lock shared by every connection, on every
// allocation; nothing here reads those counts. It can be set only before
// SQLite starts, which the first connection does.
void stopCountingMemory()
{
    static const bool stopped = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(stopped);
}

} // namespace

SqliteFile::SqliteFile(const DatabaseConnection &connection)
    : m_connection(connection)
{
    requireRegularFile();
    stopCountingMemory();

    const QString path = connection.databasePath();
    // A connection lives in one thread (a reading in the background opens its
    // own), so SQLite need not lock it around every call.
    const int flags =
        (connection.access() == DatabaseConnection::Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    // Debian's SQLite reads any name that begins with "file:" as a URI, which
    // would open another file (or apply its "?mode=" options); an absolute
    // path begins with "/" and is always taken as the path it is.
    const QByteArray openedPath = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(openedPath.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw DatabaseError(QStringLiteral("База данных «%1» не открыта: %2").arg(path, reason));
    }
    sqlite3_busy_timeout(handle, BusyTimeoutMilliseconds);

    // SQLite reads the file lazily; reading the schema now turns "not a
    // database" or "locked" into an error of the connect, not of a later query.
    char *message = nullptr;
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
        sqlite3_free(message);
        sqlite3_close_v2(handle);
        throw DatabaseError(QStringLiteral("База данных «%1» не открыта: %2").arg(path, reason));
    }
    // Only a speed-up: where mapping is not possible SQLite reads as before.
    if (connection.access() == DatabaseConnection::Access::ReadOnly)
        sqlite3_exec(handle, ReadOnlyMapping, nullptr, nullptr, nullptr);
    m_handle = handle;
}

SqliteFile::~SqliteFile()
{
    sqlite3_close_v2(m_handle);
}

const SqlDialect &SqliteFile::dialect()
{
    // The cast renders a stored number or blob exactly as the dataset read
    // it, and the binary collation keeps a NOCASE column from passing other text.
    static const SqlDialect dialect{
        QStringLiteral("CAST(%1 AS TEXT) IS ?%2 COLLATE BINARY"),
        QString(),
        QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
        QStringLiteral("BEGIN"),
        false,
        fileOrder,
    };
    return dialect;
}

// A FIFO or a device would make SQLite wait for a writer forever or fail
// with a bare "disk I/O error"; a symbolic link to a regular file is fine.
void SqliteFile::requireRegularFile() const
{
    const QString path = m_connection.databasePath();
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int failure = errno;
        if (failure == ENOENT)
            throw DatabaseError(QStringLiteral("База данных «%1» не найдена: такого файла нет.").arg(path));
        if (failure == EACCES) {
            throw DatabaseError(QStringLiteral("База данных «%1» не открыта: доступ запрещён — "
                                               "нет права войти в одну из папок на пути к файлу.")
                                    .arg(path));
        }
        throw DatabaseError(QStringLiteral("База данных «%1» не открыта: %2.").arg(path, QString::fromLocal8Bit(std::strerror(failure))));
    }
    if (S_ISDIR(status.st_mode))
        throw DatabaseError(QStringLiteral("База данных «%1» не открыта: это папка, а не файл.").arg(path));
    if (!S_ISREG(status.st_mode)) {
        throw DatabaseError(QStringLiteral("База данных «%1» не открыта: это не обычный файл "
                                           "(канал, устройство или сокет).")
                                .arg(path));
    }
}

std::unique_ptr<EngineStatement> SqliteFile::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(m_connection, m_handle, sql);
}

QString SqliteFile::rowIdName(const QString &table)
{
    QStringList tableColumns;
    for (const QString &name : m_connection.tableColumns(table))
        tableColumns << name.toLower();
    // A table may have a real column called rowid; SQLite then offers the
    // row identity under one of its other names.
    for (const QString &alias : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!tableColumns.contains(alias))
            return compiles(QStringLiteral("SELECT %1 FROM %2").arg(alias, quotedName(table))) ? alias : QString();
    }
    return {};
}

bool SqliteFile::compiles(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *handle = nullptr;
    const bool compiled = sqlite3_prepare_v2(m_handle, utf8.constData(), int(utf8.size()), &handle, nullptr) == SQLITE_OK;
    sqlite3_finalize(handle);
    return compiled;
}

bool SqliteFile::isInTransaction()
{
    return !sqlite3_get_autocommit(m_handle);
}

qint64 SqliteFile::lastInsertedRowId()
{
    return sqlite3_last_insert_rowid(m_handle);
}

QStringList SqliteFile::refusedChanges(const QString &)
{
    // SQLite opens a file the system will not let it write read-only, and
    // a write needs the folder too: the journal is made beside the file.
    const QString path = m_connection.databasePath();
    if (sqlite3_db_readonly(m_handle, "main") == 1)
        return QStringList(3, QStringLiteral("файл «%1» защищён от записи").arg(path));
    const QString folder = QFileInfo(QFileInfo(path).absoluteFilePath()).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringList(3, QStringLiteral("в папку «%1» нельзя записывать, а запись в файл ведёт там свой журнал").arg(folder));
    return QStringList(3, QString());
}

QString SqliteFile::lastMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_handle));
}
