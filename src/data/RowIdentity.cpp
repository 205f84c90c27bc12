/*
 * Decides how rows read by one compiled statement can be written back. find requires every column
 * to come from the same table and records each column's table name and the first GUID column. For
 * a plain select * it also asks the connection for the table's rowid name. Each condition method
 * builds placeholder text numbered from firstPosition, and its bind twin must be called with the
 * same position to fill those placeholders in the same order.
 */
#include "RowIdentity.h"

#include "DatabaseConnection.h"
#include "PackedRow.h"
#include "PreparedStatement.h"
#include "SqlNames.h"
#include "StoredForms.h"

#include <QRegularExpression>

namespace {

// Only a plain "select * from <table> ..." can be widened with the rowid
// without understanding the rest of the statement.
const QRegularExpression &selectAllPattern()
{
    // Anchored at the start, with leading spaces allowed and any letter case: "SELECT * FROM t"
    // matches, "select a, *" does not.
    static const QRegularExpression pattern(QStringLiteral("^\\s*select\\s+\\*"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isGuid(const QString &name)
{
    // Case-insensitive, so a "guid" column spelled in lower case by a server still counts.
    return name.compare(QLatin1String("GUID"), Qt::CaseInsensitive) == 0;
}

} // namespace

RowIdentity RowIdentity::find(const DatabaseConnection &connection, const PreparedStatement &statement, const QString &statementText)
{
    RowIdentity identity;
    const int columnCount = statement.columnCount();
    for (int column = 0; column < columnCount; ++column) {
        const QString name = statement.columnTable(column);
        // An empty table name marks a computed column, such as an expression or an aggregate.
        if (name.isEmpty()) {
            identity.m_readOnlyReason = QStringLiteral("его столбец «%1» вычислен, а не взят из таблицы").arg(statement.columnName(column));
            return identity;
        }
        // The first column fixes the table. Clearing it on a mismatch leaves table() empty for a
        // read-only identity.
        if (identity.m_table.isEmpty()) {
            identity.m_table = name;
        } else if (identity.m_table != name) {
            identity.m_readOnlyReason = QStringLiteral("он собран из нескольких таблиц");
            identity.m_table.clear();
            return identity;
        }
        identity.m_columns << statement.columnOrigin(column);
        // Only the first GUID column found is used.
        if (identity.m_guidColumn < 0 && isGuid(identity.m_columns.last()))
            identity.m_guidColumn = column;
    }
    // Only a statement with no columns gets here with an empty table.
    if (identity.m_table.isEmpty()) {
        identity.m_readOnlyReason = QStringLiteral("в нём нет столбцов");
        return identity;
    }

    identity.m_sameText = connection.dialect().sameTextCondition;
    // Only this shape is asked for a rowid, because widenedWithRowId can rewrite nothing else.
    if (selectAllPattern().match(statementText).hasMatch())
        identity.m_rowIdName = connection.rowIdName(identity.m_table);

    // GUID is preferred because a freed rowid may be given to another row.
    if (identity.m_guidColumn >= 0)
        identity.m_kind = Kind::Guid;
    else if (!identity.m_rowIdName.isEmpty())
        identity.m_kind = Kind::RowId;
    else
        identity.m_readOnlyReason =
            QStringLiteral("у строк таблицы «%1» нет ключа, по которому можно изменить ровно одну строку").arg(identity.m_table);
    return identity;
}

QString RowIdentity::widenedWithRowId(const QString &statementText) const
{
    const auto match = selectAllPattern().match(statementText);
    // capturedEnd is just past "*": with rowIdName "rowid", "select * from t" becomes "SELECT
    // rowid, * from t".
    return QStringLiteral("SELECT %1, *").arg(m_rowIdName) + statementText.mid(match.capturedEnd());
}

QString RowIdentity::keyCondition(int firstPosition) const
{
    // The rowid takes one position, while the GUID form takes StoredFormCount positions.
    if (!m_rowIdName.isEmpty())
        return QStringLiteral("%1 = ?%2").arg(m_rowIdName).arg(firstPosition);
    return storedFormsCondition(quotedName(m_columns.value(m_guidColumn)), firstPosition);
}

void RowIdentity::bindKey(PreparedStatement &statement, int firstPosition, qint64 rowId, QByteArrayView guid) const
{
    // This must make the same choice as keyCondition so that the positions line up.
    if (!m_rowIdName.isEmpty())
        statement.bindInt64(firstPosition, rowId);
    else
        bindStoredForms(statement, firstPosition, guid);
}

// A row the editor did not make may lack its GUID; its rowid names it then.
bool RowIdentity::isNamedByGuid(const PackedRow &read) const
{
    // With a rowid, a null GUID falls back to the rowid. Without a rowid, a Guid identity always
    // names the row by GUID.
    return m_kind == Kind::Guid && (m_rowIdName.isEmpty() || !read.isNull(m_guidColumn));
}

QString RowIdentity::unchangedRowCondition(int firstPosition, const PackedRow &read) const
{
    QStringList conditions;
    int position = firstPosition;
    if (isNamedByGuid(read)) {
        conditions << storedFormsCondition(quotedName(m_columns.value(m_guidColumn)), position);
        position += StoredFormCount;
    } else {
        conditions << QStringLiteral("%1 = ?%2").arg(m_rowIdName).arg(position++);
    }
    // Compared as the dataset read them, byte by byte: another program's
    // change of case or of null to empty is a change. The key above has
    // already narrowed the search to one row.
    for (const QString &column : m_columns)
        conditions << m_sameText.arg(quotedName(column)).arg(position++);
    return conditions.join(QStringLiteral(" AND "));
}

void RowIdentity::bindUnchangedRow(PreparedStatement &statement, int firstPosition, qint64 rowId, const PackedRow &read) const
{
    int position = firstPosition;
    if (isNamedByGuid(read)) {
        // A null GUID reaches this only for a table without a rowid, where it is bound as empty.
        bindStoredForms(statement, position, read.value(m_guidColumn).value_or(QByteArrayView()));
        position += StoredFormCount;
    } else {
        statement.bindInt64(position++, rowId);
    }
    // Values are bound in m_columns order, after the key, to match the conditions built above. A
    // null is bound as NULL so the null-safe comparison matches only null.
    for (int column = 0; column < m_columns.size(); ++column) {
        const auto value = read.value(column);
        if (value)
            statement.bindUtf8(position++, *value);
        else
            statement.bindNull(position++);
    }
}

QString changedByAnotherProgramMessage()
{
    return QStringLiteral("Запись изменена или удалена другой программой. Изменение не сохранено, таблица показана заново.");
}

QString notDeletedBecauseChangedMessage()
{
    return QStringLiteral("Запись изменена или удалена другой программой. Запись не удалена, таблица показана заново.");
}
