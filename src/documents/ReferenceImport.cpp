/*
 * Turns a parsed reference sheet into a plan of inserts and updates on the three reference tables,
 * then applies that plan in one transaction. planReferenceImport first groups sheet rows into
 * courts, compositions and divisions, each known by its parent and code or number, and collects
 * conflicting or missing values as faults. It then reads the tables in one snapshot and matches
 * each entity by parent key and identifying value. A match yields an update of the changed
 * columns; no match yields an insert with a new GUID. Any fault throws before a plan is returned,
 * and applyReferenceImport throws before commit whenever a guarded write does not change exactly
 * one row.
 */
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

// How a level is counted, named, and named as the parent of another.
const QString LevelWords[3][3] = {
    {QStringLiteral("судов"), QStringLiteral("суд"), QStringLiteral("суда")},
    {QStringLiteral("составов"), QStringLiteral("состав"), QStringLiteral("состава")},
    {QStringLiteral("отделений"), QStringLiteral("отделение"), QStringLiteral("отделения")},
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
    // Set by readLevel. parentColumn stays -1 for courts, which readLevel then files under a null
    // parent.
    int keyColumn = -1;
    int parentColumn = -1;
    // Per referenceSheetColumns() index; -1 for columns of other levels.
    QList<int> columnOf;
    // (parent key, identifying value) → rows holding it.
    QHash<std::pair<QString, QString>, QList<int>> byIdentity;

    // Callers check hasKey first, since a row may hold a null GUID.
    QString key(int row) const { return rows[row].text(keyColumn); }
    bool hasKey(int row) const { return !rows[row].isNull(keyColumn); }
};

// Selects every column and finds the needed ones by name, throwing DatabaseError for a missing
// one. Whole rows are kept so that applying can check a row is still exactly as read.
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
        // The null parent of a court matches the null parentKey the planner looks courts up with.
        const QString parent = read.parentColumn < 0 ? QString() : row.text(read.parentColumn);
        // All rows sharing a parent and identifying value are collected under one key, so the
        // planner can refuse duplicates instead of picking one.
        read.byIdentity[{parent, row.text(identifying)}].append(int(read.rows.size()) - 1);
    }
    return read;
}

// «отделение 101 состава 1 суда А40»; as a parent, «отделения 101 …».
QString named(int level, const ReferencePath &path, bool asParent = false)
{
    // Each level above is added in its parent form, nearest first, ending at the court.
    QString text = LevelWords[level][asParent ? 2 : 1] + QLatin1Char(' ') + path.values[level];
    for (int above = level - 1; above >= CourtLevel; --above)
        text += QLatin1Char(' ') + LevelWords[above][2] + QLatin1Char(' ') + path.values[above];
    return text;
}

// One court, composition or division as the sheet gives it: the values of
// all its rows, which must agree wherever they are filled in.
struct SheetEntity
{
    // Sheet line where the entity first appeared; used in fault messages and as the plan line of
    // its write.
    int line = 0;
    // Its parent among the level above; -1 for a court.
    int parent = -1;
    // Its code or number.
    QString value;
    // Its level's columns only, a hundred thousand divisions being many;
    // empty where no row fills it.
    QStringList values;
    // Per slot, the sheet line that filled it, quoted when a later row disagrees.
    QList<int> valueLines;

    // Takes a sheet column index; placeInLevel maps it to a slot, so only columns of this entity's
    // level are valid.
    QString valueOf(int column) const { return values[placeInLevel(column)]; }
};

// Counts every fault but keeps the text of only the first ShownFaults. For example, 45 faults give
// 30 lines and "и ещё ошибок: 15" in the one DocumentError thrown.
class Faults
{
public:
    void add(int line, int column, const QString &what)
    {
        ++m_count;
        if (m_lines.size() < ShownFaults)
            m_lines << QStringLiteral("строка %1, столбец «%2»: %3").arg(line).arg(heading(column), what);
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

// Whether the row fills any non-identifying column of the level. This lets a row with composition
// details but no composition number be caught.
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
// entity known by its parent and its own code or number.
struct SheetLevels
{
    // Per level, entities in the order of first appearance, and (parent entity index, code or
    // number) to entity index; courts use parent -1.
    QList<SheetEntity> entities[3];
    QHash<std::pair<int, QString>, int> index[3];

    // Walks up through parent indices, filling the path from the given level up to the court.
    ReferencePath pathOf(int level, int entity) const
    {
        ReferencePath path;
        for (; level >= CourtLevel; --level) {
            path.values[level] = entities[level][entity].value;
            entity = entities[level][entity].parent;
        }
        return path;
    }
};

// Returns the existing entity, or appends one with every slot empty and its line set to this row.
int entityOf(SheetLevels &levels, int level, int parent, const QString &value, int line)
{
    const auto found = levels.index[level].constFind({parent, value});
    if (found != levels.index[level].constEnd())
        return *found;
    const int entity = int(levels.entities[level].size());
    levels.index[level].insert({parent, value}, entity);
    const int slotCount = levelColumnCount(level);
    levels.entities[level].append({line, parent, value, QStringList(slotCount), QList<int>(slotCount, 0)});
    return entity;
}

void takeValues(SheetLevels &levels, int level, int index, const ReferenceSheetRow &row, Faults &faults)
{
    SheetEntity &entity = levels.entities[level][index];
    const auto &columns = referenceSheetColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columns[size_t(c)].level != level || columns[size_t(c)].identifies || row.cells[c].isEmpty())
            continue;
        const int slot = placeInLevel(c);
        if (entity.values[slot].isEmpty()) {
            entity.values[slot] = row.cells[c];
            entity.valueLines[slot] = row.line;
        } else if (entity.values[slot] != row.cells[c]) {
            faults.add(row.line, c,
                       QStringLiteral("%1 у %2, а в строке %3 — %4")
                           .arg(quoted(row.cells[c]), named(level, levels.pathOf(level, index), true))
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
        // A row belongs to a division if it has a division number or any division detail, and to a
        // composition if it has a division or composition data.
        const bool hasDivision = !row.cells[divisionNumber].isEmpty() || hasValuesOfLevel(row, DivisionLevel);
        const bool hasComposition = hasDivision || !row.cells[compositionNumber].isEmpty() || hasValuesOfLevel(row, CompositionLevel);
        // A row failing any of these checks is skipped whole and adds no entity at any level.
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
        // Courts and compositions repeat across rows, one row per division, and are merged here.
        const int court = entityOf(levels, CourtLevel, -1, row.cells[code], row.line);
        takeValues(levels, CourtLevel, court, row, faults);
        if (!hasComposition)
            continue;
        const int composition = entityOf(levels, CompositionLevel, court, row.cells[compositionNumber], row.line);
        takeValues(levels, CompositionLevel, composition, row, faults);
        if (!hasDivision)
            continue;
        // A division is meant to have one row, so a second row for the same division under the
        // same composition is a fault rather than a merge.
        const auto earlier = levels.index[DivisionLevel].constFind({composition, row.cells[divisionNumber]});
        if (earlier != levels.index[DivisionLevel].constEnd()) {
            faults.add(row.line, divisionNumber,
                       QStringLiteral("%1 уже есть в строке %2")
                           .arg(named(DivisionLevel, levels.pathOf(DivisionLevel, *earlier)))
                           .arg(levels.entities[DivisionLevel][*earlier].line));
            continue;
        }
        const int division = entityOf(levels, DivisionLevel, composition, row.cells[divisionNumber], row.line);
        takeValues(levels, DivisionLevel, division, row, faults);
    }
    return levels;
}

} // namespace

QString ReferenceImportChange::text(bool written) const
{
    // written picks the past form for a report and the infinitive for a preview, as in "строка 12:
    // добавить отделение …".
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

// index counts in shown order. Additions leave out identifying and empty columns, whose values are
// already in the name or absent; changes show each column as old → new.
ReferenceImportChange ReferenceImportPlan::change(int index) const
{
    const Write &write = m_writes[m_shownOrder[index]];
    ReferenceImportChange change{write.add, write.line, named(write.level, write.path), {}};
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
    // Notes follow the two count lines.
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
    // Each entity's key in the reference, read or new; null when it was refused.
    QList<QString> keyOf[3];
    // Reference rows matched by some entity, possibly repeated; only used for the untouched count
    // below.
    QList<int> matched[3];
    const auto &columns = referenceSheetColumns();
    // Levels are done top-down so that keyOf of the level above is filled before children look up
    // their parent's key.
    for (int level = CourtLevel; level <= DivisionLevel; ++level) {
        const int identifying = identifyingSheetColumn(level);
        keyOf[level].resize(levels.entities[level].size());
        for (int index = 0; index < levels.entities[level].size(); ++index) {
            const SheetEntity &entity = levels.entities[level][index];
            const QString &value = entity.value;
            QString parentKey;
            if (level != CourtLevel) {
                parentKey = keyOf[level - 1][entity.parent];
                // A new parent has a fresh GUID that no reference row carries, so all its children
                // become additions too.
                if (parentKey.isNull())
                    continue; // its parent was refused
            }
            const QList<int> rows = read[level].byIdentity.value({parentKey, value});
            const ReferencePath path = levels.pathOf(level, index);
            // Several rows with one identity are refused, and the entity's key stays null, so its
            // children are skipped as well.
            if (rows.size() > 1) {
                faults.add(entity.line, identifying,
                           QStringLiteral("в справочнике %1 таких строк (%2); исправьте это в «Структуре судов»")
                               .arg(rows.size())
                               .arg(named(level, path)));
                continue;
            }
            if (rows.size() == 1) {
                const int row = rows.first();
                matched[level] << row;
                if (!read[level].hasKey(row)) {
                    faults.add(entity.line, identifying, QStringLiteral("у строки справочника (%1) нет ключа GUID").arg(named(level, path)));
                    continue;
                }
                keyOf[level][index] = read[level].key(row);
                // The update keeps the whole row as read; applying matches on it, so a row changed
                // since this read is not overwritten.
                ReferenceImportPlan::Write write{level, false, keyOf[level][index], {}, {}, {}, read[level].rows[row], {}, path, entity.line};
                for (int c = 0; c < int(columns.size()); ++c) {
                    // Empty sheet cells leave stored values alone. Only filled cells whose text
                    // differs become columns, and an entity with none gets no write.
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
            // An unmatched court is added only if its code passes readsAsItsOwnCourtCode and the
            // column after the code, which the message calls its name, is filled.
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
            keyOf[level][index] = TDM::newguid();
            // An addition carries every column of its level, the identifying one from the entity's
            // value; empty ones are stored as NULL when applied.
            ReferenceImportPlan::Write write{level, true, keyOf[level][index], parentKey, {}, {}, {}, {}, path, entity.line};
            for (int c = 0; c < int(columns.size()); ++c) {
                if (columns[size_t(c)].level != level)
                    continue;
                write.columns << c;
                write.values << (columns[size_t(c)].identifies ? value : entity.valueOf(c));
            }
            plan.m_writes << write;
        }
    }
    // Raised only after every level is checked, so sheet and reference faults are reported
    // together and no plan with faults escapes.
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
        // Reference rows of a level that no entity matched, counted once each. For example, 10
        // courts with 8 distinct matched give "судов 2".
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
    // Prepared statements cached by SQL text, so writes of one shape share one statement; it is
    // reset before each use.
    QHash<QString, std::shared_ptr<PreparedStatement>> statements;
    auto statement = [&](const QString &sql) -> PreparedStatement & {
        auto &prepared = statements[sql];
        if (!prepared)
            prepared = std::make_shared<PreparedStatement>(connection, sql);
        prepared->reset();
        return *prepared;
    };
    // Row identities are found for each table before the transaction starts; updates use them to
    // recognise an unchanged row.
    RowIdentity identities[3];
    for (int level = CourtLevel; level <= DivisionLevel; ++level) {
        const QString all = QStringLiteral("select * from %1").arg(referenceTables()[size_t(level)].name);
        identities[level] = RowIdentity::find(connection, PreparedStatement(connection, all), all);
    }

    // Every write runs inside this transaction, and commit is reached only if none of them threw.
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
            // Identity parameters follow the inserted values. A division with key, parent and
            // three columns uses ?1 to ?5, so its code forms start at ?6 and its parent's forms at
            // ?6 + StoredFormCount.
            const int first = int(inserted.size()) + 1;
            const int identifying = identifyingSheetColumn(write.level);
            // Guards against a row of the same identity written by another program since the
            // snapshot; the parent is part of a composition's or division's identity.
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
            // write.values is in write.columns order, which is the order of names inserted above.
            for (const QString &value : write.values) {
                if (value.isEmpty())
                    insert.bindNull(position++);
                else
                    insert.bindText(position++, value);
            }
            // An addition always includes its identifying column, so indexOf finds it.
            bindStoredForms(insert, first, write.values[write.columns.indexOf(identifying)].toUtf8());
            if (write.level != CourtLevel)
                bindStoredForms(insert, first + StoredFormCount, write.parentKey.toUtf8());
            insert.execute();
            // No row inserted means NOT EXISTS found a matching row.
            if (insert.changedRows() != 1)
                throw DatabaseError(QStringLiteral("Другая программа уже добавила %1, пока таблица читалась. В справочник ничего не "
                                                   "записано; загрузите таблицу снова.")
                                        .arg(named(write.level, write.path)));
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
        // Update values are never empty, because the plan skips empty sheet cells.
        for (int i = 0; i < write.values.size(); ++i)
            update.bindText(i + 1, write.values[i]);
        rowIdentity.bindUnchangedRow(update, first, 0, write.read);
        update.execute();
        // No row updated means the row no longer holds what was read, or is gone.
        if (update.changedRows() != 1)
            throw DatabaseError(QStringLiteral("Другая программа изменила или удалила %1, пока таблица читалась. В справочник ничего "
                                               "не записано; загрузите таблицу снова.")
                                    .arg(named(write.level, write.path)));
    }
    transaction.commit();
}
