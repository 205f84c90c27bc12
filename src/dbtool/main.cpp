// velmora-db: makes, copies and checks the reference, in a file or on a server.

#include "VelmoraVersion.h"
#include "cli/ExitStatus.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/ReferenceCheck.h"
#include "data/ReferenceCopy.h"
#include "data/ReferenceDatabaseCreation.h"
#include "data/ReferenceTables.h"
#include "data/ReferenceLocation.h"
#include "data/Transaction.h"
#include "decoder/CaseNumberFinder.h"
#include "documents/DocumentError.h"
#include "documents/ReferenceExport.h"
#include "documents/ReferenceImport.h"
#include "documents/ReferenceSheet.h"
#include "documents/TableExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// Writes one line to standard error, with newlines turned into spaces so a message of several
// lines stays on one. It returns Failure so callers can end with "return fail(...)".
ExitStatus fail(const QString &message)
{
    QTextStream(stderr) << "velmora-db: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    return ExitStatus::Failure;
}

// The path and access must be set before connectToDatabase, which opens the database with them.
void connect(DatabaseConnection &connection, const QString &location, DatabaseConnection::Access access)
{
    connection.setDatabasePath(location);
    connection.setAccess(access);
    connection.connectToDatabase();
}

// A new file is refused if the path already exists. A server database is refused if any reference
// table already has columns, so existing data is never overlaid.
ExitStatus create(const QString &location, QTextStream &out)
{
    if (!isServerLocation(location)) {
        if (QFileInfo::exists(location))
            return fail(QStringLiteral("файл «%1» уже есть; справочник не создан.").arg(location));
        createReferenceDatabaseIfMissing(location);
        out << "Справочник создан: " << location << '\n';
        return ExitStatus::Success;
    }
    DatabaseConnection connection;
    connect(connection, location, DatabaseConnection::Access::ReadWrite);
    // An empty column list is taken as the table being absent, and one table that is present is
    // enough to refuse.
    for (const ReferenceTable &table : referenceTables()) {
        if (!connection.tableColumns(table.name).isEmpty())
            return fail(
                QStringLiteral("в базе «%1» уже есть таблица %2; справочник не создан.").arg(connection.shownLocation(), table.name));
    }
    // The schema and the bundled courts are written in one Transaction; if either throws, its
    // destructor rolls both back, so the server is not left half made.
    Transaction transaction(connection);
    writeReferenceSchema(connection);
    writeBundledCourts(connection);
    transaction.commit();
    out << "Справочник создан: " << connection.shownLocation() << '\n';
    return ExitStatus::Success;
}

ExitStatus copy(const QString &sourceLocation, const QString &targetLocation, bool replace, QTextStream &out)
{
    // The source is opened read-only before any target file is made, so a source that cannot be
    // opened leaves nothing behind.
    DatabaseConnection source;
    connect(source, sourceLocation, DatabaseConnection::Access::ReadOnly);

    // A new target file is made empty first; if the copy then fails it goes again.
    const bool newFile = !isServerLocation(targetLocation) && !QFileInfo::exists(targetLocation);
    if (newFile)
        createEmptyReferenceFile(targetLocation);
    try {
        // The target is opened inside the try, so a failure to open it also removes a file this
        // call just made.
        DatabaseConnection target;
        connect(target, targetLocation, DatabaseConnection::Access::ReadWrite);
        const QStringList counts = copyReference(source, target, replace);
        out << "Скопировано из " << source.shownLocation() << " в " << target.shownLocation() << ":\n";
        for (const QString &line : counts)
            out << "  " << line << '\n';
    } catch (const DatabaseError &) {
        // Only a file made by this call is removed; an existing file or a server is left as
        // copyReference left it. Exceptions other than DatabaseError keep the file.
        if (newFile)
            QFile::remove(targetLocation);
        // Rethrown so that run prints the message and returns Failure.
        throw;
    }
    return ExitStatus::Success;
}

// Each problem goes to standard output, then a total. NotAllWell rather than Failure lets a script
// tell found problems apart from a tool that could not run.
ExitStatus check(const QString &location, QTextStream &out)
{
    DatabaseConnection connection;
    connect(connection, location, DatabaseConnection::Access::ReadOnly);
    const QStringList problems = referenceProblems(connection, readsAsItsOwnCourtCode);
    for (const QString &problem : problems)
        out << problem << '\n';
    out << (problems.isEmpty() ? QStringLiteral("Ошибок нет: %1").arg(connection.shownLocation())
                               : QStringLiteral("Ошибок: %1 в %2").arg(problems.size()).arg(connection.shownLocation()))
        << '\n';
    return problems.isEmpty() ? ExitStatus::Success : ExitStatus::NotAllWell;
}

// A file that cannot be read or written is named in front of why.
template <typename Work>
auto namingTheFile(const QString &path, const Work &work)
{
    // The return type is deduced from work, so one wrapper serves both a save that returns nothing
    // and a read that returns a sheet. Only DocumentError is rewrapped, for example as "out.csv:
    // <reason>".
    try {
        return work();
    } catch (const DocumentError &error) {
        throw DocumentError(QStringLiteral("%1: %2").arg(path, error.message()));
    }
}

ExitStatus exportSheet(const QString &location, const QString &path, QTextStream &out)
{
    DatabaseConnection connection;
    connect(connection, location, DatabaseConnection::Access::ReadOnly);
    // The whole reference is read before saveTable is called.
    const ReferenceExport exported = referenceAsSheet(connection);
    namingTheFile(path, [&] { saveTable(exported.table, path); });
    out << "Справочник " << connection.shownLocation() << " выгружен в " << path << ": строк " << exported.table.rows.size() << '\n';
    for (const QString &note : exported.notes)
        out << "  " << note << '\n';
    return ExitStatus::Success;
}

ExitStatus importSheet(const QString &path, const QString &location, bool dryRun, QTextStream &out)
{
    // The sheet is read before any connection, so a sheet that cannot be read fails without
    // opening the database.
    ReferenceSheet sheet = namingTheFile(path, [&] { return readReferenceSheet(path); });
    DatabaseConnection connection;
    // A dry run opens the database read-only and skips applyReferenceImport below.
    connect(connection, location, dryRun ? DatabaseConnection::Access::ReadOnly : DatabaseConnection::Access::ReadWrite);
    // The plan is made the same way in both modes, so a dry run lists the changes a real run would
    // make against the same data.
    const ReferenceImportPlan plan = planReferenceImport(connection, std::move(sheet));
    if (!dryRun)
        applyReferenceImport(connection, plan);
    // The lines are printed only after applyReferenceImport returns; the flag tells each change
    // and the summary whether anything was written.
    for (int i = 0; i < plan.changeCount(); ++i)
        out << plan.change(i).text(!dryRun) << '\n';
    for (const QString &line : plan.summary(!dryRun))
        out << line << '\n';
    if (dryRun)
        out << "Ничего не записано (--dry-run).\n";
    return ExitStatus::Success;
}

// What a subcommand was given: its operands in order and its options.
struct Invocation
{
    // The subcommand's name has already been taken off the front of these.
    QStringList operands;
    QStringList options;
};

struct Subcommand
{
    const char *name;
    const char *operands; // as the help shows them, after the options, one word each
    // The options this subcommand accepts; run refuses any other.
    QStringList options;
    const char *description; // the help's lines, indented
    // run calls this only after counting the operands, so indexing them up to the synopsis's count
    // stays in range.
    std::function<ExitStatus(const Invocation &, QTextStream &)> run;
};

// Every subcommand, in the help's order; a new one is a row here.
const QList<Subcommand> &subcommands()
{
    // The table is built once, on the first call; run's find_if compares iterators from separate
    // calls, which is valid only because every call returns this same object.
    static const QList<Subcommand> table = {
        {"create",
         "БАЗА",
         {},
         "создаёт пустой справочник со всеми арбитражными судами: новый файл\n"
         "или таблицы, ключи и индексы в пустой базе на сервере;",
         [](const Invocation &given, QTextStream &out) { return create(given.operands[0], out); }},
        {"copy",
         "ИСТОЧНИК ЦЕЛЬ",
         {QStringLiteral("--replace")},
         "копирует три таблицы справочника с ключами одной транзакцией;\n"
         "цель — новый файл или база без строк справочника (--replace сначала\n"
         "удаляет строки цели);",
         [](const Invocation &given, QTextStream &out) {
             // --replace is on when it appears anywhere among the options.
             return copy(given.operands[0], given.operands[1], given.options.contains(QStringLiteral("--replace")), out);
         }},
        {"check",
         "БАЗА",
         {},
         "сообщает о составах и отделениях без родителя или без номера,\n"
         "строках без ключа или с повторяющимся ключом и кодах судов\n"
         "неизвестного вида;",
         [](const Invocation &given, QTextStream &out) { return check(given.operands[0], out); }},
        {"export",
         "БАЗА ФАЙЛ",
         {},
         "выгружает справочник в таблицу: книгу Excel (ФАЙЛ.xlsx) или CSV,\n"
         "строка на отделение, с его составом и судом;",
         [](const Invocation &given, QTextStream &out) { return exportSheet(given.operands[0], given.operands[1], out); }},
        {"import",
         "ФАЙЛ БАЗА",
         {QStringLiteral("--dry-run")},
         "приводит справочник в соответствие с такой таблицей: добавляет\n"
         "новые суды, составы и отделения и меняет значения, ничего не\n"
         "удаляя; пустая ячейка значения не стирает (--dry-run только\n"
         "показывает, что будет добавлено и изменено).",
         [](const Invocation &given, QTextStream &out) {
             return importSheet(given.operands[0], given.operands[1], given.options.contains(QStringLiteral("--dry-run")), out);
         }},
    };
    return table;
}

// For copy this gives "copy [--replace] ИСТОЧНИК ЦЕЛЬ".
QString synopsis(const Subcommand &subcommand)
{
    QString line = QLatin1String(subcommand.name);
    for (const QString &option : subcommand.options)
        line += QStringLiteral(" [%1]").arg(option);
    return line + QLatin1Char(' ') + QString::fromUtf8(subcommand.operands);
}

QString helpText()
{
    QString help;
    // The first synopsis line carries the usage prefix, and later lines get spaces of the same
    // width so the commands line up.
    for (const Subcommand &subcommand : subcommands())
        help += (help.isEmpty() ? QStringLiteral("Использование: velmora-db ") : QStringLiteral("               velmora-db "))
            + synopsis(subcommand) + QLatin1Char('\n');
    help += QStringLiteral("               velmora-db -h | --help | --version\n"
                           "БАЗА — путь к файлу SQLite или адрес сервера PostgreSQL (postgresql://… или postgres://…).\n");
    for (const Subcommand &subcommand : subcommands()) {
        const QStringList lines = QString::fromUtf8(subcommand.description).split(QLatin1Char('\n'));
        // The width -8 left-justifies the name in eight columns. The continuation indent of 11 is
        // two spaces, eight columns and one space, so wrapped lines align with the first.
        help += QStringLiteral("  %1 %2\n").arg(QLatin1String(subcommand.name), -8).arg(lines[0]);
        for (const QString &line : lines.mid(1))
            help += QString(11, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    // Ends with the explanations of this tool's exit statuses.
    return help + exitStatusHelp(DatabaseToolExitStatuses);
}

// Options may stand anywhere before "--"; the first other word names the subcommand.
ExitStatus run(const QStringList &words, QTextStream &out)
{
    Invocation given;
    bool onlyOperands = false;
    // A lone "-" counts as an operand because of the size check. After the first "--", every word
    // is an operand, including another "--" or "-x": "copy -- -a b" gives the operands copy, -a
    // and b.
    for (const QString &word : words) {
        if (!onlyOperands && word == QLatin1String("--"))
            onlyOperands = true;
        else if (!onlyOperands && word.size() > 1 && word.startsWith(QLatin1Char('-')))
            given.options << word;
        else
            given.operands << word;
    }
    // Help and then version are handled before the subcommand is looked up, so "foo --help" prints
    // the help instead of failing on foo.
    if (given.options.contains(QStringLiteral("-h")) || given.options.contains(QStringLiteral("--help"))) {
        out << helpText();
        return ExitStatus::Success;
    }
    if (given.options.contains(QStringLiteral("--version"))) {
        out << "velmora-db " << VelmoraVersion << '\n';
        return ExitStatus::Success;
    }
    if (given.operands.isEmpty())
        return fail(QStringLiteral("не указана команда; см. velmora-db --help"));
    // The name is taken off so that the remaining operands can be counted against the synopsis.
    const QString name = given.operands.takeFirst();
    const auto subcommand = std::find_if(subcommands().begin(), subcommands().end(),
                                         [&](const Subcommand &candidate) { return name == QLatin1String(candidate.name); });
    if (subcommand == subcommands().end())
        return fail(QStringLiteral("неизвестная команда %1; см. velmora-db --help").arg(name));
    // An option that another subcommand accepts is still refused here, as in "check --replace".
    for (const QString &option : given.options) {
        if (!subcommand->options.contains(option))
            return fail(QStringLiteral("у команды %1 нет параметра %2; см. velmora-db --help").arg(name, option));
    }
    // The expected count comes from splitting the operand words on spaces: "БАЗА" gives 1 and
    // "ИСТОЧНИК ЦЕЛЬ" gives 2.
    if (given.operands.size() != QString::fromUtf8(subcommand->operands).split(QLatin1Char(' ')).size())
        return fail(QStringLiteral("нужно: velmora-db %1; см. velmora-db --help").arg(synopsis(*subcommand)));
    try {
        return subcommand->run(given, out);
    } catch (const DatabaseError &error) {
        // Standard output is flushed first, so anything a subcommand already printed appears
        // before the error.
        out.flush();
        return fail(error.message());
    } catch (const DocumentError &error) {
        out.flush();
        // A refused sheet lists its faulty lines, one fault a line.
        QStringList lines = error.message().split(QLatin1Char('\n'));
        QTextStream err(stderr);
        err << "velmora-db: " << lines.takeFirst() << '\n';
        for (const QString &line : lines)
            err << "  " << line << '\n';
        return ExitStatus::Failure;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object is made first so that arguments() is available; mid(1) drops the
    // program's own path.
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    // The ExitStatus becomes the process's exit code.
    return int(run(application.arguments().mid(1), out));
}
