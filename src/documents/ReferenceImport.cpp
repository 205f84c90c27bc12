#include "documents/ReferenceImport.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/DmUnit.h"
#include "data/PreparedStatement.h"
#include "data/ReadSnapshot.h"
#include "data/ReferenceTables.h"
#include "data/RowIdentity.h"
#include "data/StoredForms.h"
#include "data/Transaction.h"
#include "decoder/CaseNumberFinder.h"
#include "documents/DocumentError.h"
#include "documents/ReferenceSheet.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// A sheet with thousands of faulty rows is one mistake repeated: the first
// ones say what it is.
constexpr int ShownFaults = 30;

const QString LevelWords[3][2] = {
    {QStringLiteral("судов"), QStringLiteral("суд")},
    {QStringLiteral("составов"), QStringLiteral("состав")},
    {QStringLiteral("отделений"), QStringLiteral("отделение")},
};

QString quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(text);
}

QString heading(int column)
{
    return referenceSheetColumns()[size_t(column)].heading;
}

// The rows of one table as read, with where our columns stand among them.
struct ReadLevel
{
    QList<PackedRow> rows;
    int keyColumn = -1;
    int parentColumn = -1;
    // Per referenceSheetColumns() index; -1 for columns of other levels.
    QList<int> columnOf;
    // Identity (parent key + identifying value) → rows holding it.
    QHash<QString, QList<int>> byIdentity;

    QString key(int row) const { return rows[row].text(keyColumn); }
    bool hasKey(int row) const { return !rows[row].isNull(keyColumn); }
};

QString identity(const QString &parentKey, const QString &value)
{
    return parentKey + QChar(0) + value;
}

ReadLevel readLevel(const DatabaseConnection &connection, int level)
{
    const ReferenceTable &table = referenceTables()[size_t(level)];
    PreparedStatement rows(connection, QStringLiteral("select * from %1").arg(table.name));
    ReadLevel read;
    auto columnNamed = [&](const QString &name) {
        const int index = rows.columnIndex(name);
        if (index < 0)
            throw DatabaseError(missingColumnMessage(QStringLiteral("select * from %1").arg(table.name), name));
        return index;
    };
    read.keyColumn = columnNamed(table.columns[0]);
    if (level != CourtLevel)
        read.parentColumn = columnNamed(table.columns[1]);
    const auto &columns = referenceSheetColumns();
    for (const ReferenceSheetColumn &column : columns)
        read.columnOf << (column.level == level ? columnNamed(column.column) : -1);
    const int identifying = read.columnOf[identifyingSheetColumn(level)];
    while (rows.step()) {
        read.rows.append(PackedRow::fromStatement(rows, 0, rows.columnCount()));
        const PackedRow &row = read.rows.last();
        const QString parent = read.parentColumn < 0 ? QString() : row.text(read.parentColumn);
        read.byIdentity[identity(parent, row.text(identifying))].append(int(read.rows.size()) - 1);
    }
    return read;
}

// Where a column stands among the columns of its own level.
int slotOf(int column)
{
    const auto &columns = referenceSheetColumns();
    int slot = 0;
    for (int c = 0; c < column; ++c)
        slot += columns[size_t(c)].level == columns[size_t(column)].level ? 1 : 0;
    return slot;
}

// One court, composition or division as the sheet gives it: the values of
// all its rows, which must agree wherever they are filled in.
struct SheetEntity
{
    int line = 0;
    QString parent;
    // Its code or number.
    QString value;
    QString what;
    // Its level's columns only, a hundred thousand divisions being many;
    // empty where no row fills it.
    QStringList values;
    QList<int> valueLines;

    QString valueOf(int column) const { return values[slotOf(column)]; }
};

class Faults
{
public:
    void add(int line, int column, const QString &what)
    {
        ++m_count;
        if (m_lines.size() < ShownFaults)
            m_lines << (column < 0 ? QStringLiteral("строка %1: %2").arg(line).arg(what)
                                   : QStringLiteral("строка %1, столбец «%2»: %3").arg(line).arg(heading(column), what));
    }

    void raiseIfAny() const
    {
        if (m_count == 0)
            return;
        QStringList lines = m_lines;
        if (m_count > m_lines.size())
            lines << QStringLiteral("и ещё ошибок: %1").arg(m_count - m_lines.size());
        throw DocumentError(QStringLiteral("таблица не загружена, в справочник ничего не записано:\n") + lines.join(QLatin1Char('\n')));
    }

private:
    QStringList m_lines;
    int m_count = 0;
};

bool hasValuesOfLevel(const ReferenceSheetRow &row, int level)
{
    const auto &columns = referenceSheetColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columns[size_t(c)].level == level && !columns[size_t(c)].identifies && !row.cells[c].isEmpty())
            return true;
    }
    return false;
}

// The three levels of the sheet in the order their rows first appear, each
// entity known by its identity among its parent's children.
struct SheetLevels
{
    QList<SheetEntity> entities[3];
    QHash<QString, int> index[3];
};

SheetEntity &entityOf(SheetLevels &levels, int level, const QString &parent, const QString &value, int line, const QString &what)
{
    const QString id = identity(parent, value);
    auto found = levels.index[level].constFind(id);
    if (found != levels.index[level].constEnd())
        return levels.entities[level][*found];
    levels.index[level].insert(id, int(levels.entities[level].size()));
    const auto &columns = referenceSheetColumns();
    const int slotCount = int(std::count_if(columns.begin(), columns.end(), [level](const ReferenceSheetColumn &c) { return c.level == level; }));
    levels.entities[level].append({line, parent, value, what, QStringList(slotCount), QList<int>(slotCount, 0)});
    return levels.entities[level].last();
}

void takeValues(SheetEntity &entity, const ReferenceSheetRow &row, int level, Faults &faults)
{
    const auto &columns = referenceSheetColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columns[size_t(c)].level != level || columns[size_t(c)].identifies || row.cells[c].isEmpty())
            continue;
        const int slot = slotOf(c);
        if (entity.values[slot].isEmpty()) {
            entity.values[slot] = row.cells[c];
            entity.valueLines[slot] = row.line;
        } else if (entity.values[slot] != row.cells[c]) {
            faults.add(row.line, c,
                       QStringLiteral("%1 у %2, а в строке %3 — %4")
                           .arg(quoted(row.cells[c]), entity.what)
                           .arg(entity.valueLines[slot])
                           .arg(quoted(entity.values[slot])));
        }
    }
}

SheetLevels readSheetLevels(ReferenceSheet &sheet, Faults &faults)
{
    const int code = identifyingSheetColumn(CourtLevel);
    const int compositionNumber = identifyingSheetColumn(CompositionLevel);
    const int divisionNumber = identifyingSheetColumn(DivisionLevel);
    SheetLevels levels;
    for (ReferenceSheetRow &row : sheet.rows) {
        // What the levels keep of a row is shared with it; the rest goes now.
        const auto done = qScopeGuard([&row] { row.cells = {}; });
        const bool hasDivision = !row.cells[divisionNumber].isEmpty() || hasValuesOfLevel(row, DivisionLevel);
        const bool hasComposition = hasDivision || !row.cells[compositionNumber].isEmpty() || hasValuesOfLevel(row, CompositionLevel);
        if (row.cells[code].isEmpty()) {
            faults.add(row.line, code, QStringLiteral("нет кода суда"));
            continue;
        }
        if (hasComposition && row.cells[compositionNumber].isEmpty()) {
            faults.add(row.line, compositionNumber, QStringLiteral("нет номера состава, а в строке есть сведения о составе или отделении"));
            continue;
        }
        if (hasDivision && row.cells[divisionNumber].isEmpty()) {
            faults.add(row.line, divisionNumber, QStringLiteral("нет номера отделения, а в строке есть сведения об отделении"));
            continue;
        }
        const QString courtWhat = QStringLiteral("суда %1").arg(row.cells[code]);
        SheetEntity &court = entityOf(levels, CourtLevel, QString(), row.cells[code], row.line, courtWhat);
        takeValues(court, row, CourtLevel, faults);
        if (!hasComposition)
            continue;
        const QString compositionId = identity(QString(), row.cells[code]);
        const QString compositionWhat = QStringLiteral("состава %1 %2").arg(row.cells[compositionNumber], courtWhat);
        SheetEntity &composition =
            entityOf(levels, CompositionLevel, compositionId, row.cells[compositionNumber], row.line, compositionWhat);
        takeValues(composition, row, CompositionLevel, faults);
        if (!hasDivision)
            continue;
        const QString divisionParent = identity(compositionId, row.cells[compositionNumber]);
        const auto earlier = levels.index[DivisionLevel].constFind(identity(divisionParent, row.cells[divisionNumber]));
        if (earlier != levels.index[DivisionLevel].constEnd()) {
            faults.add(row.line, divisionNumber,
                       QStringLiteral("отделение %1 %2 уже есть в строке %3")
                           .arg(row.cells[divisionNumber], compositionWhat)
                           .arg(levels.entities[DivisionLevel][*earlier].line));
            continue;
        }
        SheetEntity &division = entityOf(levels, DivisionLevel, divisionParent, row.cells[divisionNumber], row.line,
                                         QStringLiteral("отделения %1 %2").arg(row.cells[divisionNumber], compositionWhat));
        takeValues(division, row, DivisionLevel, faults);
    }
    return levels;
}

// «состава 2 суда А40» → «состав 2 суда А40»: how a change is named in the list.
QString changeName(int level, const QString &what)
{
    return LevelWords[level][1] + what.mid(what.indexOf(QLatin1Char(' ')));
}

} // namespace

QString ReferenceImportChange::text(bool written) const
{
    const QString verb = added ? (written ? QStringLiteral("добавлено:") : QStringLiteral("добавить"))
                               : (written ? QStringLiteral("изменено:") : QStringLiteral("изменить"));
    QString shown = QStringLiteral("строка %1: %2 %3").arg(line).arg(verb, what);
    if (!details.isEmpty())
        shown += QStringLiteral(": ") + details.join(QStringLiteral("; "));
    return shown;
}

int ReferenceImportPlan::count(int level, bool added) const
{
    int n = 0;
    for (const Write &write : m_writes)
        n += write.level == level && write.add == added ? 1 : 0;
    return n;
}

ReferenceImportChange ReferenceImportPlan::change(int index) const
{
    const Write &write = m_writes[m_shownOrder[index]];
    ReferenceImportChange change{write.add, write.level, write.line, write.what, {}};
    for (int i = 0; i < write.columns.size(); ++i) {
        const ReferenceSheetColumn &column = referenceSheetColumns()[size_t(write.columns[i])];
        if (write.add && (column.identifies || write.values[i].isEmpty()))
            continue;
        change.details << (write.add ? QStringLiteral("%1: %2").arg(column.heading, quoted(write.values[i]))
                                     : QStringLiteral("%1: %2 → %3").arg(column.heading, quoted(write.oldValues[i]), quoted(write.values[i])));
    }
    return change;
}

QStringList ReferenceImportPlan::summary(bool done) const
{
    auto counts = [this](bool added) {
        QStringList parts;
        for (int level = CourtLevel; level <= DivisionLevel; ++level)
            parts << QStringLiteral("%1 %2").arg(LevelWords[level][0]).arg(count(level, added));
        return parts.join(QStringLiteral(", "));
    };
    QStringList lines;
    lines << (done ? QStringLiteral("Добавлено: %1.") : QStringLiteral("Будет добавлено: %1.")).arg(counts(true));
    lines << (done ? QStringLiteral("Изменено: %1.") : QStringLiteral("Будет изменено: %1.")).arg(counts(false));
    return lines + notes;
}

ReferenceImportPlan planReferenceImport(const DatabaseConnection &connection, ReferenceSheet sheet)
{
    Faults faults;
    const SheetLevels levels = readSheetLevels(sheet, faults);
    // Every value the plan needs now lives in the levels.
    sheet.rows = {};

    ReadLevel read[3];
    {
        const ReadSnapshot snapshot(connection);
        for (int level = CourtLevel; level <= DivisionLevel; ++level)
            read[level] = readLevel(connection, level);
    }

    ReferenceImportPlan plan;
    // Sheet identity of an entity → its key in the reference, read or new.
    QHash<QString, QString> keyOf[3];
    QList<int> matched[3];
    const auto &columns = referenceSheetColumns();
    for (int level = CourtLevel; level <= DivisionLevel; ++level) {
        const int identifying = identifyingSheetColumn(level);
        for (const SheetEntity &entity : levels.entities[level]) {
            const QString &value = entity.value;
            QString parentKey;
            if (level != CourtLevel) {
                parentKey = keyOf[level - 1].value(entity.parent);
                if (parentKey.isNull())
                    continue; // its parent was refused below
            }
            const QList<int> rows = parentKey.isEmpty() && level != CourtLevel ? QList<int>()
                                                                                 : read[level].byIdentity.value(identity(parentKey, value));
            const QString sheetId = identity(entity.parent, value);
            const QString name = changeName(level, entity.what);
            if (rows.size() > 1) {
                faults.add(entity.line, identifying,
                           QStringLiteral("в справочнике %1 таких строк (%2); исправьте это в «Структуре судов»").arg(rows.size()).arg(name));
                continue;
            }
            if (rows.size() == 1) {
                const int row = rows.first();
                matched[level] << row;
                if (!read[level].hasKey(row)) {
                    faults.add(entity.line, identifying, QStringLiteral("у строки справочника (%1) нет ключа GUID").arg(name));
                    continue;
                }
                keyOf[level].insert(sheetId, read[level].key(row));
                ReferenceImportPlan::Write write{level, false, read[level].key(row), {}, {}, {}, read[level].rows[row], {}, name, entity.line};
                for (int c = 0; c < int(columns.size()); ++c) {
                    if (columns[size_t(c)].level != level || entity.valueOf(c).isEmpty())
                        continue;
                    const QString old = read[level].rows[row].text(read[level].columnOf[c]);
                    if (old == entity.valueOf(c))
                        continue;
                    write.columns << c;
                    write.values << entity.valueOf(c);
                    write.oldValues << old;
                }
                if (!write.columns.isEmpty())
                    plan.m_writes << write;
                continue;
            }
            if (level == CourtLevel && !readsAsItsOwnCourtCode(value)) {
                faults.add(entity.line, identifying,
                           QStringLiteral("%1 — не код арбитражного суда, и в справочнике такого суда нет").arg(quoted(value)));
                continue;
            }
            if (level == CourtLevel && entity.valueOf(identifying + 1).isEmpty()) {
                faults.add(entity.line, identifying + 1,
                           QStringLiteral("суда %1 в справочнике нет, а его название не указано").arg(value));
                continue;
            }
            const QString key = TDM::newguid();
            keyOf[level].insert(sheetId, key);
            ReferenceImportPlan::Write write{level, true, key, parentKey, {}, {}, {}, {}, name, entity.line};
            for (int c = 0; c < int(columns.size()); ++c) {
                if (columns[size_t(c)].level != level)
                    continue;
                write.columns << c;
                write.values << (columns[size_t(c)].identifies ? value : entity.valueOf(c));
            }
            plan.m_writes << write;
        }
    }
    faults.raiseIfAny();
    // Row by row, as the user reads the sheet; a row's court before its composition.
    plan.m_shownOrder.reserve(plan.m_writes.size());
    for (int i = 0; i < plan.m_writes.size(); ++i)
        plan.m_shownOrder << i;
    std::stable_sort(plan.m_shownOrder.begin(), plan.m_shownOrder.end(), [&plan](int a, int b) {
        const auto &left = plan.m_writes[a];
        const auto &right = plan.m_writes[b];
        return left.line != right.line ? left.line < right.line : left.level < right.level;
    });

    plan.notes << sheet.notices;
    if (!sheet.unknownHeadings.isEmpty()) {
        QStringList names;
        for (const QString &unknown : sheet.unknownHeadings)
            names << quoted(unknown);
        plan.notes << QStringLiteral("Столбцы не из справочника пропущены: %1.").arg(names.join(QStringLiteral(", ")));
    }
    QStringList untouched;
    for (int level = CourtLevel; level <= DivisionLevel; ++level) {
        const qsizetype absent = read[level].rows.size() - QSet<int>(matched[level].begin(), matched[level].end()).size();
        if (absent > 0)
            untouched << QStringLiteral("%1 %2").arg(LevelWords[level][0]).arg(absent);
    }
    if (!untouched.isEmpty())
        plan.notes << QStringLiteral("Нет в таблице и остаются как были: %1.").arg(untouched.join(QStringLiteral(", ")));
    return plan;
}

void applyReferenceImport(DatabaseConnection &connection, const ReferenceImportPlan &plan)
{
    const auto &columns = referenceSheetColumns();
    QHash<QString, std::shared_ptr<PreparedStatement>> statements;
    auto statement = [&](const QString &sql) -> PreparedStatement & {
        auto &prepared = statements[sql];
        if (!prepared)
            prepared = std::make_shared<PreparedStatement>(connection, sql);
        prepared->reset();
        return *prepared;
    };
    RowIdentity identities[3];
    for (int level = CourtLevel; level <= DivisionLevel; ++level) {
        const QString all = QStringLiteral("select * from %1").arg(referenceTables()[size_t(level)].name);
        identities[level] = RowIdentity::find(connection, PreparedStatement(connection, all), all);
    }

    Transaction transaction(connection);
    for (const ReferenceImportPlan::Write &write : plan.m_writes) {
        const ReferenceTable &table = referenceTables()[size_t(write.level)];
        QStringList names;
        for (const int c : write.columns)
            names << columns[size_t(c)].column;
        if (write.add) {
            // Names are the tables' own, unquoted, so a server folds them as it made them.
            QStringList inserted{table.columns[0]};
            if (write.level != CourtLevel)
                inserted << table.columns[1];
            inserted << names;
            QStringList values;
            for (int i = 1; i <= inserted.size(); ++i)
                values << QStringLiteral("CAST(?%1 AS TEXT)").arg(i);
            const int first = int(inserted.size()) + 1;
            const int identifying = identifyingSheetColumn(write.level);
            QString sameIdentity = storedFormsCondition(columns[size_t(identifying)].column, first);
            if (write.level != CourtLevel)
                sameIdentity += QStringLiteral(" AND ") + storedFormsCondition(table.columns[1], first + StoredFormCount);
            PreparedStatement &insert = statement(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4)")
                                                      .arg(table.name, inserted.join(QStringLiteral(", ")),
                                                           values.join(QStringLiteral(", ")), sameIdentity));
            int position = 1;
            insert.bindText(position++, write.key);
            if (write.level != CourtLevel)
                insert.bindText(position++, write.parentKey);
            for (const QString &value : write.values) {
                if (value.isEmpty())
                    insert.bindNull(position++);
                else
                    insert.bindText(position++, value);
            }
            bindStoredForms(insert, first, write.values[write.columns.indexOf(identifying)].toUtf8());
            if (write.level != CourtLevel)
                bindStoredForms(insert, first + StoredFormCount, write.parentKey.toUtf8());
            insert.execute();
            if (insert.changedRows() != 1)
                throw DatabaseError(QStringLiteral("Другая программа уже добавила %1, пока таблица читалась. В справочник ничего не "
                                                   "записано; загрузите таблицу снова.")
                                        .arg(write.what));
            continue;
        }
        QStringList assignments;
        for (int i = 0; i < names.size(); ++i)
            assignments << QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1);
        const int first = int(names.size()) + 1;
        const RowIdentity &rowIdentity = identities[write.level];
        PreparedStatement &update = statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                  .arg(table.name, assignments.join(QStringLiteral(", ")),
                                                       rowIdentity.unchangedRowCondition(first, write.read)));
        for (int i = 0; i < write.values.size(); ++i)
            update.bindText(i + 1, write.values[i]);
        rowIdentity.bindUnchangedRow(update, first, 0, write.read);
        update.execute();
        if (update.changedRows() != 1)
            throw DatabaseError(QStringLiteral("Другая программа изменила или удалила %1, пока таблица читалась. В справочник ничего "
                                               "не записано; загрузите таблицу снова.")
                                    .arg(write.what));
    }
    transaction.commit();
}
