/*
 * Loads the rows of one SELECT into memory, optionally widened with the engine's row identity as a
 * hidden first column, and serves them to views through a list of visible rows that a Column =
 * 'text' filter selects. Rows are read at open or, with fetch-on-first-read, by the first call
 * that needs them. Editing goes through a per-column buffer: insert or edit, setFieldText, then
 * post or cancel. Post writes inside a transaction, checks the row is unchanged, reads the written
 * row back and updates the lists, announcing each change by signals.
 */
#include "Dataset.h"

#include "DatabaseConnection.h"
#include "DatabaseError.h"
#include "PreparedStatement.h"
#include "SqlNames.h"
#include "Transaction.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>

namespace {

// The column and the opening quote; the quoted text itself is scanned by
// hand, as a court code may be of any length.
const QRegularExpression &filterHeadPattern()
{
    // Captures the column name in group 1; for "Code = 'A1'" the match runs up to and including
    // the quote, so capturedEnd points at A.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'"));
    return pattern;
}

} // namespace

Dataset::Dataset(DatabaseConnection *connection, const QString &statement, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_statement(statement)
{
    // Closing on disconnect frees any unread statement and the rows before the connection's
    // session is reset.
    connect(connection, &DatabaseConnection::aboutToDisconnect, this, &Dataset::close);
}

Dataset::~Dataset() = default;

void Dataset::setStatement(const QString &statement, const QStringList &parameters)
{
    // The new text takes effect at the next open; the dataset stays closed until then.
    close();
    m_statement = statement;
    m_parameters = parameters;
}

void Dataset::open()
{
    if (isOpen())
        return;
    m_connection->ensureConnected();
    std::unique_ptr<PreparedStatement> statement = prepareRows();
    m_state = State::Browsing;
    // Lazy mode keeps the prepared statement; the signals go out now, and the first call that
    // reads rows fetches them and applies the filter then.
    if (m_fetchOnFirstRead) {
        m_unreadRows = std::move(statement);
        emit rowsReset();
        emit currentRowChanged();
        emit fieldsChanged();
    } else {
        // Eager mode reads every row at once, then selects the visible ones and signals.
        readRows(*statement);
        applyFilter();
    }
    emit stateChanged();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_unreadRows.reset();
    m_columns.clear();
    m_columnByLowerName.clear();
    m_rows = {};
    m_rowIds = {};
    m_visibleRows = {};
    m_currentRow = -1;
    m_buffer.clear();
    m_modified.clear();
    m_identity = RowIdentity();
    // The statement, parameters, filter and row order survive closing, so open runs the same query
    // again.
    m_state = State::Closed;
    emit rowsReset();
    emit currentRowChanged();
    emit stateChanged();
    emit fieldsChanged();
}

std::unique_ptr<Dataset::Shown> Dataset::closeKeepingShown()
{
    std::unique_ptr<Shown> kept;
    // Only fully read rows are kept; with a statement still unread nothing is kept and the dataset
    // simply closes.
    if (isOpen() && !m_unreadRows) {
        kept.reset(new Shown{m_firstColumn, std::move(m_columns), std::move(m_columnByLowerName), std::move(m_rows), std::move(m_rowIds),
                             std::move(m_visibleRows), m_currentRow, std::move(m_identity)});
    }
    close();
    return kept;
}

void Dataset::showKept(std::unique_ptr<Shown> kept)
{
    if (!kept)
        return;
    // Clears whatever is open, then restores the kept rows in Browsing state without querying the
    // database.
    close();
    m_firstColumn = kept->firstColumn;
    m_columns = std::move(kept->columns);
    m_columnByLowerName = std::move(kept->columnByLowerName);
    m_rows = std::move(kept->rows);
    m_rowIds = std::move(kept->rowIds);
    m_visibleRows = std::move(kept->visibleRows);
    m_currentRow = kept->currentRow;
    m_identity = std::move(kept->identity);
    m_state = State::Browsing;
    emit rowsReset();
    emit currentRowChanged();
    emit fieldsChanged();
    emit stateChanged();
}

std::unique_ptr<PreparedStatement> Dataset::prepareRows()
{
    // The order clause is empty for a SQLite file, leaving rows in file order.
    const QString ordered = m_statement + m_connection->stableOrderClause(m_rowOrder);
    auto statement = std::make_unique<PreparedStatement>(*m_connection, ordered);
    m_identity = RowIdentity::find(*m_connection, *statement, ordered);

    m_firstColumn = 0;
    // When the engine has a row identity the statement is prepared again with it as column 0, and
    // every column index below is shifted by m_firstColumn.
    if (!m_identity.rowIdName().isEmpty()) {
        statement = std::make_unique<PreparedStatement>(*m_connection, m_identity.widenedWithRowId(ordered));
        m_firstColumn = 1;
    }
    // Parameters bind to the final statement, after any re-preparation.
    statement->bindTexts(m_parameters);

    m_columns.clear();
    m_columnByLowerName.clear();
    for (int column = 0; column < statement->columnCount() - m_firstColumn; ++column) {
        const QString name = statement->columnName(column + m_firstColumn);
        m_columns << name;
        // Lookup by name ignores case and the first of equal names wins: with columns Code then
        // CODE, both names resolve to index 0.
        if (!m_columnByLowerName.contains(name.toLower()))
            m_columnByLowerName.insert(name.toLower(), column);
    }
    return statement;
}

void Dataset::readRows(PreparedStatement &statement)
{
    std::vector<PackedRow> rows;
    std::vector<qint64> rowIds;
    const int columnCount = int(m_columns.size());
    while (statement.step()) {
        rows.push_back(PackedRow::fromStatement(statement, m_firstColumn, columnCount));
        // m_rowIds runs parallel to m_rows only when the row-id column exists; otherwise it stays
        // empty.
        if (m_firstColumn == 1)
            rowIds.push_back(statement.columnInt64(0));
    }
    m_rows = std::move(rows);
    m_rowIds = std::move(rowIds);
}

// Reading does not change what the dataset is, only when its rows arrive.
void Dataset::readUnreadRows() const
{
    if (!m_unreadRows)
        return;
    auto *self = const_cast<Dataset *>(this);
    // Moved out first, so m_unreadRows is empty from here on and the statement is released when
    // this call returns.
    const std::unique_ptr<PreparedStatement> statement = std::move(self->m_unreadRows);
    self->readRows(*statement);
    self->selectVisibleRows();
}

void Dataset::setFilter(const QString &filter)
{
    m_filter = filter;
    // Changing the text of an unused filter only stores it for later, without touching the rows.
    if (m_filtered && isOpen())
        applyFilter();
}

void Dataset::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isOpen())
        applyFilter();
}

std::optional<Dataset::ParsedFilter> Dataset::parseFilter() const
{
    if (!m_filtered || m_filter.trimmed().isEmpty())
        return std::nullopt;
    // Matched up to the opening quote only: the quoted text may hold anything,
    // even broken UTF-16, which a regular expression refuses to look at.
    const auto head = filterHeadPattern().match(m_filter.left(m_filter.indexOf(QLatin1Char('\'')) + 1));
    QString value;
    bool closed = false;
    // Without a head the scan starts past the end, finds no closing quote, and the error below is
    // raised.
    qsizetype position = head.hasMatch() ? head.capturedEnd() : m_filter.size();
    while (position < m_filter.size() && !closed) {
        // A doubled quote stands for one quote: "Code = 'it''s'" yields the value it's and closes
        // on the final quote.
        const QChar c = m_filter.at(position++);
        if (c != QLatin1Char('\''))
            value += c;
        else if (position < m_filter.size() && m_filter.at(position) == QLatin1Char('\''))
            value += m_filter.at(position++);
        else
            closed = true;
    }
    // Anything but whitespace after the closing quote makes the filter unreadable, as in "Code =
    // 'A' OR 1".
    closed = closed && m_filter.mid(position).trimmed().isEmpty();
    if (!head.hasMatch() || !closed)
        throw DatabaseError(
            QStringLiteral("Условие отбора «%1» не понято: ожидается Столбец = 'текст'.").arg(shortenedForMessage(m_filter)));
    ParsedFilter parsed;
    parsed.column = requireColumn(head.captured(1));
    // Compared byte for byte with the stored cell, so matching is exact and case-sensitive.
    parsed.value = value.toUtf8();
    return parsed;
}

void Dataset::selectVisibleRows()
{
    // No filter, or a blank one, leaves every row visible.
    const auto filter = parseFilter();
    m_visibleRows.clear();
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (filter) {
            const auto value = m_rows[row].value(filter->column);
            // A NULL cell never matches, not even an empty filter value.
            if (!value || *value != QByteArrayView(filter->value))
                continue;
        }
        m_visibleRows.push_back(row);
    }
    // Any filtering moves the current row back to the first visible row, or to -1 when none
    // remain.
    m_currentRow = m_visibleRows.empty() ? -1 : 0;
}

void Dataset::applyFilter()
{
    // Rows not fetched yet are filtered as they arrive.
    if (m_unreadRows)
        return;
    selectVisibleRows();
    emit rowsReset();
    emit currentRowChanged();
    emit fieldsChanged();
}

int Dataset::rowCount() const
{
    // Asking for the count is what fetches lazily kept rows.
    readUnreadRows();
    return int(m_visibleRows.size());
}

int Dataset::currentRow() const
{
    readUnreadRows();
    return m_currentRow;
}

bool Dataset::locate(const QString &column, const QString &value)
{
    if (!isOpen())
        return false;
    readUnreadRows();
    const int index = requireColumn(column);
    const QByteArray wanted = value.toUtf8();
    // Searches only visible rows, in shown order, and stops at the first exact match; the index
    // passed on is a visible position.
    for (int row = 0; row < int(m_visibleRows.size()); ++row) {
        const auto cell = m_rows[m_visibleRows[row]].value(index);
        if (cell && *cell == QByteArrayView(wanted)) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

int Dataset::columnIndex(const QString &column) const
{
    // -1 for an unknown name; requireColumn turns that into a DatabaseError.
    return m_columnByLowerName.value(column.toLower(), -1);
}

int Dataset::requireColumn(const QString &column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        throw DatabaseError(missingColumnMessage(m_statement, column));
    return index;
}

int Dataset::currentRowIndex() const
{
    readUnreadRows();
    // Translates the visible position into the index in m_rows.
    return m_currentRow < 0 ? -1 : m_visibleRows[m_currentRow];
}

QString Dataset::fieldText(const QString &column) const
{
    return fieldValue(column).toString();
}

QVariant Dataset::fieldValue(const QString &column) const
{
    if (!isOpen())
        return {};
    const int index = requireColumn(column);
    readUnreadRows();
    // While inserting or editing, the buffer answers, so unsaved values show at once; an unset
    // cell reads as a null QVariant.
    if (m_state == State::Inserting || m_state == State::Editing) {
        const auto &value = m_buffer[index];
        return value ? QVariant(*value) : QVariant();
    }
    if (m_currentRow < 0)
        return {};
    // A NULL cell gives a null QVariant, which fieldText turns into an empty string.
    const PackedRow &row = m_rows[currentRowIndex()];
    return row.isNull(index) ? QVariant() : QVariant(row.text(index));
}

void Dataset::setFieldText(const QString &column, const QString &value)
{
    if (m_state != State::Inserting && m_state != State::Editing)
        throw DatabaseError(QStringLiteral("Набор данных «%1» не в режиме правки: значение «%2» не записано.")
                                .arg(shortenedForMessage(m_statement), column));
    const int index = requireColumn(column);
    // Only columns marked modified go into the INSERT or UPDATE.
    m_buffer[index] = value;
    m_modified[index] = true;
    emit fieldsChanged();
}

QString Dataset::textAt(int row, int column) const
{
    readUnreadRows();
    // Out-of-range positions give an empty string instead of raising.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[m_visibleRows[row]].text(column);
}

void Dataset::setCurrentRow(int row)
{
    readUnreadRows();
    // Ignored while editing, out of range, or unchanged, so no signal fires for a no-op.
    if (m_state != State::Browsing || row < 0 || row >= rowCount() || row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged();
    emit fieldsChanged();
}

void Dataset::requireWritable() const
{
    if (!m_identity.isWritable())
        throw DatabaseError(
            QStringLiteral("Набор данных «%1» только для чтения: %2.").arg(shortenedForMessage(m_statement), m_identity.readOnlyReason()));
}

void Dataset::requireCurrentRow(const QString &action) const
{
    readUnreadRows();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Набор данных «%1» закрыт: %2 невозможно.").arg(shortenedForMessage(m_statement), action));
    if (m_state != State::Browsing)
        throw DatabaseError(
            QStringLiteral("Набор данных «%1» уже в режиме правки: %2 невозможно.").arg(shortenedForMessage(m_statement), action));
    if (m_currentRow < 0)
        throw DatabaseError(
            QStringLiteral("В наборе данных «%1» нет текущей записи: %2 невозможно.").arg(shortenedForMessage(m_statement), action));
}

QString Dataset::refusedChange(DatabaseConnection::RowChange change) const
{
    if (!isOpen())
        return {};
    // A read-only identity answers for every kind of change before the connection is asked.
    if (!m_identity.isWritable())
        return m_identity.readOnlyReason();
    return m_connection->refusedChange(m_identity.table(), change);
}

QList<std::pair<QString, QString>> Dataset::writtenFields() const
{
    QList<std::pair<QString, QString>> fields;
    if (m_state != State::Inserting && m_state != State::Editing)
        return fields;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_modified[column])
            fields.append({m_columns[column], m_buffer[column].value_or(QString())});
    }
    return fields;
}

void Dataset::insert()
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Набор данных «%1» закрыт: добавить запись невозможно.").arg(shortenedForMessage(m_statement)));
    if (m_state != State::Browsing)
        throw DatabaseError(QStringLiteral("Набор данных «%1» уже в режиме правки.").arg(shortenedForMessage(m_statement)));
    requireWritable();
    readUnreadRows();
    // A new row starts all null and unmodified; columns never set are not named in the INSERT.
    m_buffer.assign(m_columns.size(), std::nullopt);
    m_modified.assign(m_columns.size(), false);
    setState(State::Inserting);
}

void Dataset::edit()
{
    requireCurrentRow(QStringLiteral("изменить запись"));
    requireWritable();
    const PackedRow &row = m_rows[currentRowIndex()];
    m_buffer.assign(m_columns.size(), std::nullopt);
    for (int column = 0; column < m_columns.size(); ++column) {
        // The buffer starts as a copy of the current row, but nothing counts as modified until
        // setFieldText marks it.
        if (!row.isNull(column))
            m_buffer[column] = row.text(column);
    }
    m_modified.assign(m_columns.size(), false);
    setState(State::Editing);
}

void Dataset::setState(State state)
{
    m_state = state;
    emit stateChanged();
    emit fieldsChanged();
}

qint64 Dataset::rowIdAt(int rowIndex) const
{
    // 0 stands for no row identity and is what reread and the key bindings then receive.
    return m_firstColumn == 1 ? m_rowIds[rowIndex] : 0;
}

PackedRow Dataset::reread(qint64 rowId, const QString &guid) const
{
    // Selects the row by its key, with the row-id column first when the dataset has one, so the
    // result lines up with m_firstColumn like the rows read at open.
    const QString sql = QStringLiteral("SELECT %1* FROM %2 WHERE %3")
                            .arg(m_firstColumn == 1 ? m_identity.rowIdName() + QStringLiteral(", ") : QString(),
                                 quotedName(m_identity.table()), m_identity.keyCondition(1));
    PreparedStatement statement(*m_connection, sql);
    m_identity.bindKey(statement, 1, rowId, guid.toUtf8());
    if (!statement.step())
        throw DatabaseError(QStringLiteral("База данных «%1»: записанная строка таблицы «%2» не найдена.")
                                .arg(m_connection->shownLocation(), m_identity.table()));
    return PackedRow::fromStatement(statement, m_firstColumn, int(m_columns.size()));
}

void Dataset::post()
{
    if (m_state == State::Inserting)
        postInsert();
    else if (m_state == State::Editing)
        postEdit();
    else
        throw DatabaseError(
            QStringLiteral("Набор данных «%1» не в режиме правки: сохранять нечего.").arg(shortenedForMessage(m_statement)));
}

void Dataset::postInsert()
{
    QStringList names;
    QStringList values;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_modified[column]) {
            names << quotedName(m_columns[column]);
            values << m_buffer[column].value_or(QString());
        }
    }
    const int guidColumn = m_identity.guidColumn();
    const QString table = quotedName(m_identity.table());
    // A GUID-keyed table needs the key set before posting, as the written row is read back by that
    // GUID.
    if (m_identity.kind() == RowIdentity::Kind::Guid && !m_buffer[guidColumn])
        throw DatabaseError(QStringLiteral("Новая строка таблицы «%1» не записана: у неё нет ключа GUID.").arg(m_identity.table()));

    // With no field set the row gets the table's defaults; otherwise one ? per modified column,
    // bound in column order.
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    // The insert and the read-back share one transaction; commit is reached only after the written
    // row is found.
    Transaction transaction(*m_connection);
    PreparedStatement statement(*m_connection, sql);
    statement.bindTexts(values);
    statement.execute();

    // Only a dataset widened with SQLite's rowid reads its rows back by it.
    const qint64 rowId = m_firstColumn == 1 ? sqlite3_last_insert_rowid(m_connection->handle()) : 0;
    const QString guid = guidColumn >= 0 ? m_buffer[guidColumn].value_or(QString()) : QString();
    PackedRow written = reread(rowId, guid);
    transaction.commit();

    // The read-back row is appended to storage and shown as the last visible row, whether or not
    // the filter would match it, and becomes current.
    m_rows.push_back(std::move(written));
    if (m_firstColumn == 1)
        m_rowIds.push_back(rowId);
    m_visibleRows.push_back(int(m_rows.size()) - 1);
    m_currentRow = rowCount() - 1;
    // Set before the reset signals so their slots see Browsing; setState then sends stateChanged
    // and fieldsChanged.
    m_state = State::Browsing;
    emit rowsReset();
    emit currentRowChanged();
    setState(State::Browsing);
}

// Runs an UPDATE or DELETE whose WHERE is the unchanged-row condition; it
// counts only if it touched that one row, else nothing of it stays.
void Dataset::writeUnchangedRow(PreparedStatement &statement, const QString &refusal) const
{
    statement.execute();
    const int changes = statement.changedRows();
    // Zero changed rows means the row no longer holds the values that were read, so the caller's
    // refusal text is raised before any commit.
    if (changes == 0)
        throw DatabaseError(refusal);
    // Only rows with the same GUID and the very same values can be touched
    // together; writing one of them would still write them all.
    if (changes > 1)
        throw DatabaseError(QStringLiteral("В таблице «%1» несколько одинаковых строк с одним ключом GUID: изменить одну из них нельзя.")
                                .arg(m_identity.table()));
}

void Dataset::postEdit()
{
    QStringList assignments;
    QStringList values;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_modified[column]) {
            assignments << quotedName(m_columns[column]) + QStringLiteral(" = ?");
            values << m_buffer[column].value_or(QString());
        }
    }
    const int rowIndex = currentRowIndex();
    // When nothing was modified no SQL runs; the dataset just returns to Browsing.
    if (!assignments.isEmpty()) {
        const PackedRow &read = m_rows[rowIndex];
        // Condition parameters follow the SET values: with two modified columns the SET uses 1 and
        // 2 and the condition starts at 3.
        const int conditionStart = int(values.size()) + 1;
        Transaction transaction(*m_connection);
        PreparedStatement statement(*m_connection,
                                    QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(quotedName(m_identity.table()), assignments.join(QStringLiteral(", ")),
                                             m_identity.unchangedRowCondition(conditionStart, read)));
        statement.bindTexts(values);
        m_identity.bindUnchangedRow(statement, conditionStart, rowIdAt(rowIndex), read);
        writeUnchangedRow(statement, changedByAnotherProgramMessage());
        const int guidColumn = m_identity.guidColumn();
        const QString guid = guidColumn >= 0 ? m_buffer[guidColumn].value_or(QString()) : QString();
        PackedRow written = reread(rowIdAt(rowIndex), guid);
        transaction.commit();
        // The stored row is replaced by what the database now holds, not by the buffer.
        m_rows[rowIndex] = std::move(written);
    }
    m_buffer.clear();
    m_modified.clear();
    emit rowsReset();
    emit currentRowChanged();
    setState(State::Browsing);
}

void Dataset::cancel()
{
    if (m_state != State::Inserting && m_state != State::Editing)
        return;
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browsing);
}

void Dataset::remove()
{
    requireCurrentRow(QStringLiteral("удалить запись"));
    requireWritable();
    const int rowIndex = currentRowIndex();
    const PackedRow &read = m_rows[rowIndex];
    {
        Transaction transaction(*m_connection);
        PreparedStatement statement(
            *m_connection,
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedName(m_identity.table()), m_identity.unchangedRowCondition(1, read)));
        m_identity.bindUnchangedRow(statement, 1, rowIdAt(rowIndex), read);
        writeUnchangedRow(statement, notDeletedBecauseChangedMessage());
        transaction.commit();
    }

    // Storage and row ids lose the row, and visible indices above it shift down: deleting storage
    // row 4 with visible [2, 4, 7] and current 1 leaves [2, 6].
    m_rows.erase(m_rows.begin() + rowIndex);
    if (m_firstColumn == 1)
        m_rowIds.erase(m_rowIds.begin() + rowIndex);
    m_visibleRows.erase(m_visibleRows.begin() + m_currentRow);
    for (int &row : m_visibleRows) {
        if (row > rowIndex)
            --row;
    }
    // The next row takes the current position; after deleting the last one it moves back, and with
    // none left it becomes -1.
    m_currentRow = std::min(m_currentRow, rowCount() - 1);
    emit rowsReset();
    emit currentRowChanged();
    emit fieldsChanged();
}
