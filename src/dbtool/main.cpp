// velmora-db: makes, copies and checks the reference, in a file or on a server.

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/ReferenceCheck.h"
#include "data/ReferenceCopy.h"
#include "data/ReferenceDatabaseCreation.h"
#include "data/ReferenceTables.h"
#include "data/ServerLocation.h"
#include "data/Transaction.h"
#include "documents/DocumentError.h"
#include "documents/ReferenceExport.h"
#include "documents/ReferenceImport.h"
#include "documents/ReferenceSheet.h"
#include "documents/TableExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

enum ExitStatus { Done = 0, ProblemsFound = 1, UsageOrDatabaseError = 2 };

const char HelpText[] = "Использование: velmora-db create БАЗА\n"
                        "               velmora-db copy [--replace] ИСТОЧНИК ЦЕЛЬ\n"
                        "               velmora-db check БАЗА\n"
                        "               velmora-db export БАЗА ФАЙЛ\n"
                        "               velmora-db import [--dry-run] ФАЙЛ БАЗА\n"
                        "БАЗА — путь к файлу SQLite или адрес сервера PostgreSQL (postgresql://… или postgres://…).\n"
                        "  create   создаёт пустой справочник со всеми арбитражными судами: новый файл\n"
                        "           или таблицы, ключи и индексы в пустой базе на сервере;\n"
                        "  copy     копирует три таблицы справочника с ключами одной транзакцией;\n"
                        "           цель — новый файл или база без строк справочника (--replace сначала\n"
                        "           удаляет строки цели);\n"
                        "  check    сообщает о составах и отделениях без родителя или без номера,\n"
                        "           строках без ключа или с повторяющимся ключом и кодах судов\n"
                        "           неизвестного вида;\n"
                        "  export   выгружает справочник в таблицу: книгу Excel (ФАЙЛ.xlsx) или CSV,\n"
                        "           строка на отделение, с его составом и судом;\n"
                        "  import   приводит справочник в соответствие с такой таблицей: добавляет\n"
                        "           новые суды, составы и отделения и меняет значения, ничего не\n"
                        "           удаляя; пустая ячейка значения не стирает. --dry-run только\n"
                        "           показывает, что будет добавлено и изменено.\n"
                        "Код выхода: 0 — сделано (check: ошибок нет), 1 — check нашёл ошибки,\n"
                        "2 — ошибка в параметрах или в базе данных.\n";

int fail(const QString &message)
{
    QTextStream(stderr) << "velmora-db: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    return UsageOrDatabaseError;
}

void connect(DatabaseConnection &connection, const QString &location, DatabaseConnection::Access access)
{
    connection.setDatabasePath(location);
    connection.setAccess(access);
    connection.connectToDatabase();
}

int create(const QString &location, QTextStream &out)
{
    if (!isServerLocation(location)) {
        if (QFileInfo::exists(location))
            return fail(QStringLiteral("файл «%1» уже есть; справочник не создан.").arg(location));
        createReferenceDatabaseIfMissing(location);
        out << "Справочник создан: " << location << '\n';
        return Done;
    }
    DatabaseConnection connection;
    connect(connection, location, DatabaseConnection::Access::ReadWrite);
    for (const ReferenceTable &table : referenceTables()) {
        if (!connection.tableColumns(table.name).isEmpty())
            return fail(
                QStringLiteral("в базе «%1» уже есть таблица %2; справочник не создан.").arg(connection.shownLocation(), table.name));
    }
    Transaction transaction(connection);
    writeReferenceSchema(connection);
    writeBundledCourts(connection);
    transaction.commit();
    out << "Справочник создан: " << connection.shownLocation() << '\n';
    return Done;
}

int copy(const QString &sourceLocation, const QString &targetLocation, bool replace, QTextStream &out)
{
    DatabaseConnection source;
    connect(source, sourceLocation, DatabaseConnection::Access::ReadOnly);

    // A new target file is made empty first; if the copy then fails it goes again.
    const bool newFile = !isServerLocation(targetLocation) && !QFileInfo::exists(targetLocation);
    if (newFile)
        createEmptyReferenceFile(targetLocation);
    try {
        DatabaseConnection target;
        connect(target, targetLocation, DatabaseConnection::Access::ReadWrite);
        const QStringList counts = copyReference(source, target, replace);
        out << "Скопировано из " << source.shownLocation() << " в " << target.shownLocation() << ":\n";
        for (const QString &line : counts)
            out << "  " << line << '\n';
    } catch (const DatabaseError &) {
        if (newFile)
            QFile::remove(targetLocation);
        throw;
    }
    return Done;
}

int check(const QString &location, QTextStream &out)
{
    DatabaseConnection connection;
    connect(connection, location, DatabaseConnection::Access::ReadOnly);
    const QStringList problems = referenceProblems(connection);
    for (const QString &problem : problems)
        out << problem << '\n';
    out << (problems.isEmpty() ? QStringLiteral("Ошибок нет: %1").arg(connection.shownLocation())
                               : QStringLiteral("Ошибок: %1 в %2").arg(problems.size()).arg(connection.shownLocation()))
        << '\n';
    return problems.isEmpty() ? Done : ProblemsFound;
}

int exportSheet(const QString &location, const QString &path, QTextStream &out)
{
    DatabaseConnection connection;
    connect(connection, location, DatabaseConnection::Access::ReadOnly);
    const ReferenceExport exported = referenceAsSheet(connection);
    saveTable(exported.table, path);
    out << "Справочник " << connection.shownLocation() << " выгружен в " << path << ": строк " << exported.table.rows.size() << '\n';
    for (const QString &note : exported.notes)
        out << "  " << note << '\n';
    return Done;
}

QString changeLine(const ReferenceImportChange &change, bool done)
{
    const QString verb = change.added ? (done ? QStringLiteral("добавлено:") : QStringLiteral("добавить"))
                                      : (done ? QStringLiteral("изменено:") : QStringLiteral("изменить"));
    QString line = QStringLiteral("строка %1: %2 %3").arg(change.line).arg(verb, change.what);
    if (!change.details.isEmpty())
        line += QStringLiteral(": ") + change.details.join(QStringLiteral("; "));
    return line;
}

int importSheet(const QString &path, const QString &location, bool dryRun, QTextStream &out)
{
    ReferenceSheet sheet = readReferenceSheet(path);
    DatabaseConnection connection;
    connect(connection, location, dryRun ? DatabaseConnection::Access::ReadOnly : DatabaseConnection::Access::ReadWrite);
    const ReferenceImportPlan plan = planReferenceImport(connection, std::move(sheet));
    if (!dryRun)
        applyReferenceImport(connection, plan);
    for (int i = 0; i < plan.changeCount(); ++i)
        out << changeLine(plan.change(i), !dryRun) << '\n';
    for (const QString &line : plan.summary(!dryRun))
        out << line << '\n';
    if (dryRun)
        out << "Ничего не записано (--dry-run).\n";
    return Done;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList words = application.arguments().mid(1);
    QTextStream out(stdout);
    if (words.contains(QStringLiteral("--help"))) {
        out << QString::fromUtf8(HelpText);
        return Done;
    }
    const bool replace = words.removeAll(QStringLiteral("--replace")) > 0;
    const bool dryRun = words.removeAll(QStringLiteral("--dry-run")) > 0;
    const QString command = words.value(0);
    const QStringList locations = words.mid(1);
    const bool fits = (command == QLatin1String("create") && locations.size() == 1 && !replace && !dryRun)
        || (command == QLatin1String("copy") && locations.size() == 2 && !dryRun)
        || (command == QLatin1String("check") && locations.size() == 1 && !replace && !dryRun)
        || (command == QLatin1String("export") && locations.size() == 2 && !replace && !dryRun)
        || (command == QLatin1String("import") && locations.size() == 2 && !replace);
    if (!fits)
        return fail(QStringLiteral("неверные параметры; см. velmora-db --help"));
    try {
        if (command == QLatin1String("create"))
            return create(locations[0], out);
        if (command == QLatin1String("copy"))
            return copy(locations[0], locations[1], replace, out);
        if (command == QLatin1String("export"))
            return exportSheet(locations[0], locations[1], out);
        if (command == QLatin1String("import"))
            return importSheet(locations[0], locations[1], dryRun, out);
        return check(locations[0], out);
    } catch (const DatabaseError &error) {
        out.flush();
        return fail(error.message());
    } catch (const DocumentError &error) {
        out.flush();
        // A refused sheet lists its faulty lines, one fault a line.
        QStringList lines = error.message().split(QLatin1Char('\n'));
        const QString file = command == QLatin1String("import") ? locations[0] : locations[1];
        QTextStream(stderr) << "velmora-db: " << file << ": " << lines.takeFirst() << '\n';
        for (const QString &line : lines)
            QTextStream(stderr) << "  " << line << '\n';
        return UsageOrDatabaseError;
    }
}
