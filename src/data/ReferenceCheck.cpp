/*
 * Gathers problem lines, in words for the user, about the reference tables. These cover child rows
 * whose reference matches no parent GUID, rows with no GUID or a repeated one, compositions or
 * divisions with an empty number, and court codes that the caller's rule rejects. All four checks
 * append to one list in that order, and they run under one ReadSnapshot so that every check sees
 * the same state of the database. Keys and values are cast to text before they are compared or
 * shown.
 */
#include "ReferenceCheck.h"

#include "DatabaseConnection.h"
#include "PreparedStatement.h"
#include "ReadSnapshot.h"
#include "ReferenceTables.h"

namespace {

// Each entry gives a child table, its reference column, the parent table whose GUID that column
// must equal, and the words that open the problem line.
struct Parent
{
    QString child;
    QString reference;
    QString parent;
    QString what;
};

// Keys and references are compared as text, as the datasets read them.
const Parent Parents[] = {
    {QStringLiteral("structures"), QStringLiteral("ref_Judgement"), QStringLiteral("judgement"), QStringLiteral("состав без суда")},
    {QStringLiteral("separation"), QStringLiteral("ref_structures"), QStringLiteral("structures"), QStringLiteral("отделение без состава")},
};

// Text is shown in «» and null as NULL, so an empty value («») stays distinguishable from a
// missing one.
QString shown(const std::optional<QByteArrayView> &value)
{
    return value ? QStringLiteral("«%1»").arg(QString::fromUtf8(*value)) : QStringLiteral("NULL");
}

void findOrphans(const DatabaseConnection &connection, QStringList &problems)
{
    for (const Parent &parent : Parents) {
        // A null reference makes the comparison null, so NOT EXISTS holds and the row is reported
        // with its reference shown as NULL.
        PreparedStatement orphans(connection,
                                  QStringLiteral("SELECT CAST(c.GUID AS TEXT), CAST(c.%1 AS TEXT) FROM %2 c WHERE NOT EXISTS "
                                                 "(SELECT 1 FROM %3 p WHERE CAST(p.GUID AS TEXT) = CAST(c.%1 AS TEXT))")
                                      .arg(parent.reference, parent.child, parent.parent));
        while (orphans.step()) {
            problems << QStringLiteral("%1: %2 %3 ссылается на %4 %5, которой нет")
                            .arg(parent.what, parent.child, shown(orphans.columnValue(0)), parent.parent, shown(orphans.columnValue(1)));
        }
    }
}

void findKeyFaults(const DatabaseConnection &connection, QStringList &problems)
{
    for (const ReferenceTable &table : referenceTables()) {
        // count(*) always yields exactly one row, so the step only guards against a failed read.
        PreparedStatement missing(connection, QStringLiteral("SELECT count(*) FROM %1 WHERE GUID IS NULL").arg(table.name));
        if (missing.step() && missing.columnInt64(0) > 0)
            problems << QStringLiteral("строки без ключа GUID: %1, %2 шт.").arg(table.name).arg(missing.columnInt64(0));
        // Rows are grouped by their text key. For example, three rows whose GUID reads as the same
        // text produce one line ending "3 строки".
        PreparedStatement duplicates(
            connection,
            QStringLiteral(
                "SELECT CAST(GUID AS TEXT), count(*) FROM %1 WHERE GUID IS NOT NULL GROUP BY CAST(GUID AS TEXT) HAVING count(*) > 1")
                .arg(table.name));
        while (duplicates.step()) {
            problems << QStringLiteral("повторяющийся ключ: %1 %2, %3 строки")
                            .arg(table.name, shown(duplicates.columnValue(0)))
                            .arg(duplicates.columnInt64(1));
        }
    }
}

// A composition or division without its number can never be found by a
// case number, and the editor lists it as an empty line.
void findEmptyNumbers(const DatabaseConnection &connection, QStringList &problems)
{
    const struct
    {
        QString table;
        QString column;
        QString what;
    } numbers[] = {
        {QStringLiteral("structures"), QStringLiteral("StructureNum"), QStringLiteral("состав без номера")},
        {QStringLiteral("separation"), QStringLiteral("SeparationName"), QStringLiteral("отделение без номера")},
    };
    for (const auto &number : numbers) {
        // A number counts as empty when it is NULL or when it is blank after trimming, so a value
        // of only spaces is reported as well.
        PreparedStatement empty(connection, QStringLiteral("SELECT CAST(GUID AS TEXT) FROM %1 WHERE %2 IS NULL OR TRIM(CAST(%2 AS TEXT)) = ''")
                                                .arg(number.table, number.column));
        while (empty.step())
            problems << QStringLiteral("%1: %2 %3").arg(number.what, number.table, shown(empty.columnValue(0)));
    }
}

void findOddCourtCodes(const DatabaseConnection &connection, const CourtCodeShapeRule &isKnownCourtCode, QStringList &problems)
{
    PreparedStatement courts(connection, QStringLiteral("SELECT CAST(GUID AS TEXT), CAST(JudgementCode AS TEXT) FROM judgement"));
    while (courts.step()) {
        const auto code = courts.columnValue(1);
        // A null code is reported without calling the rule, because the rule takes text only.
        if (!code || !isKnownCourtCode(QString::fromUtf8(*code)))
            problems << QStringLiteral("код суда неизвестного вида: %1 у суда %2").arg(shown(code), shown(courts.columnValue(0)));
    }
}

} // namespace

QStringList referenceProblems(const DatabaseConnection &connection, const CourtCodeShapeRule &isKnownCourtCode)
{
    // The snapshot starts here unless a transaction is already open, and it ends when the function
    // returns or throws.
    const ReadSnapshot snapshot(connection);
    QStringList problems;
    findOrphans(connection, problems);
    findKeyFaults(connection, problems);
    findEmptyNumbers(connection, problems);
    findOddCourtCodes(connection, isKnownCourtCode, problems);
    return problems;
}
