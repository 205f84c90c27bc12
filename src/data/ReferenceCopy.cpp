/*
 * Copies every reference table from a source connection into a target, reading the source under
 * one snapshot and writing the target inside one transaction. copyReference first lets
 * prepareTarget check the target: with none of the tables it gets the schema, with only some it is
 * refused, and with rows it is refused unless replace is set, in which case every table is
 * emptied. Each table is then copied in referenceTables() order. Columns are matched by name
 * without regard to case, and the result is one "name: count" line per table.
 */
#include "ReferenceCopy.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"
#include "PreparedStatement.h"
#include "ReadSnapshot.h"
#include "ReferenceDatabaseCreation.h"
#include "ReferenceTables.h"
#include "SqlNames.h"
#include "Transaction.h"

namespace {

// Stops at the first table holding any row, so a single row anywhere counts as a filled reference.
bool targetHasRows(const DatabaseConnection &target)
{
    for (const ReferenceTable &table : referenceTables()) {
        PreparedStatement any(target, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table.name));
        if (any.step())
            return true;
    }
    return false;
}

void prepareTarget(DatabaseConnection &target, bool replace)
{
    // An empty column list means the table is absent. With three reference tables and two present,
    // for example, the copy is refused below.
    int present = 0;
    for (const ReferenceTable &table : referenceTables())
        present += target.tableColumns(table.name).isEmpty() ? 0 : 1;
    if (present == 0) {
        writeReferenceSchema(target);
        return;
    }
    if (present < int(referenceTables().size()))
        throw DatabaseError(QStringLiteral("База данных «%1»: в ней только часть таблиц справочника; копировать в неё нельзя.")
                                .arg(target.shownLocation()));
    // A complete but empty schema is copied into as it stands, so replace is not needed for it.
    if (!targetHasRows(target))
        return;
    if (!replace)
        throw DatabaseError(QStringLiteral("База данных «%1» не пуста: в ней уже есть справочник. "
                                           "Чтобы заменить его, добавьте --replace.")
                                .arg(target.shownLocation()));
    // Children first, and rows are written parents first, so that a target
    // with foreign keys of its own takes them.
    for (auto table = referenceTables().rbegin(); table != referenceTables().rend(); ++table)
        PreparedStatement(target, QStringLiteral("DELETE FROM %1").arg(table->name)).execute();
}

// Where column sits among names, whichever case each engine spelled it in.
int columnIndex(const DatabaseConnection &connection, const QStringList &names, const QString &table, const QString &column)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Reached when the source or target lacks a column that the reference table lists. The first
    // name matching without regard to case wins.
    throw DatabaseError(
        QStringLiteral("База данных «%1»: в таблице «%2» нет столбца «%3».").arg(connection.shownLocation(), table, column));
}

int copyTable(const DatabaseConnection &source, const DatabaseConnection &target, const ReferenceTable &table)
{
    // Rows without an order of their engine's own are copied in the order of their keys.
    PreparedStatement rows(source, QStringLiteral("SELECT * FROM %1%2").arg(table.name, source.dialect().keyOrder));
    QStringList sourceNames;
    for (int i = 0; i < rows.columnCount(); ++i)
        sourceNames << rows.columnName(i);
    // Maps each reference column to its position in the source's SELECT *, so extra source columns
    // are skipped and a different column order does no harm.
    QList<int> sourceColumns;
    for (const QString &column : table.columns)
        sourceColumns << columnIndex(source, sourceNames, table.name, column);

    // A server folds unquoted names to lower case: the target's own spelling is the one to quote.
    const QStringList targetNames = target.tableColumns(table.name);
    QStringList names;
    for (const QString &column : table.columns)
        names << quotedName(targetNames[columnIndex(target, targetNames, table.name, column)]);
    PreparedStatement insert(
        target,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table.name, names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    int copied = 0;
    while (rows.step()) {
        // Parameters are numbered from 1, so column i goes to position i + 1. A null value is
        // bound as NULL, not as empty text.
        for (int i = 0; i < sourceColumns.size(); ++i) {
            const auto value = rows.columnValue(sourceColumns[i]);
            if (value)
                insert.bindUtf8(i + 1, *value);
            else
                insert.bindNull(i + 1);
        }
        insert.execute();
        // Reset lets the one compiled insert serve every row.
        insert.reset();
        ++copied;
    }
    return copied;
}

} // namespace

QStringList copyReference(const DatabaseConnection &source, DatabaseConnection &target, bool replace)
{
    // All tables are read from one snapshot, so the copy matches a single moment of the source.
    const ReadSnapshot snapshot(source);
    Transaction transaction(target);
    prepareTarget(target, replace);
    QStringList report;
    for (const ReferenceTable &table : referenceTables())
        report << QStringLiteral("%1: %2").arg(table.name).arg(copyTable(source, target, table));
    // Commit is reached only after every table is copied. A throw from prepareTarget or copyTable
    // skips it.
    transaction.commit();
    return report;
}
