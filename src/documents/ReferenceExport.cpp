/*
 * Reads the court, composition and division tables within one read snapshot, sorts each level and
 * flattens them into sheet rows. Courts are walked in order, then each court's compositions, then
 * each composition's divisions. Children are found through hashes from a parent key to indices in
 * the sorted level lists, so they come out in sorted order. Compositions or divisions the walk
 * never reaches, because no reached node carries their parent key, are only counted into notes.
 */
#include "documents/ReferenceExport.h"

#include "data/PreparedStatement.h"
#include "data/ReadSnapshot.h"
#include "data/ReferenceTables.h"
#include "documents/ReferenceSheet.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// One row of a level as text: its GUID key, its parent's key (null for courts, which select NULL),
// and its sheet cells.
struct Node
{
    QString key;
    QString parentKey;
    // This level's cells, in referenceSheetColumns() order.
    QStringList cells;
};

// Every row of one level, keys and values read as text, as the datasets read them.
QList<Node> readLevel(const DatabaseConnection &connection, int level)
{
    const ReferenceTable &table = referenceTables()[size_t(level)];
    // Result columns are the key at 0, the parent key at 1, then this level's sheet columns from 2
    // on; the row loop below reads them by those positions.
    QStringList columns{QStringLiteral("CAST(GUID AS TEXT)")};
    // The parent's key is the table's second column; courts have none.
    columns << (level == CourtLevel ? QStringLiteral("NULL") : QStringLiteral("CAST(%1 AS TEXT)").arg(table.columns[1]));
    for (const ReferenceSheetColumn &column : referenceSheetColumns()) {
        if (column.level == level)
            columns << QStringLiteral("CAST(%1 AS TEXT)").arg(column.column);
    }
    PreparedStatement rows(connection, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table.name));
    QList<Node> nodes;
    // Must equal the number of sheet columns of this level added to the query above, since cells
    // are read from positions 2 to 2 + cellCount - 1.
    const int cellCount = levelColumnCount(level);
    while (rows.step()) {
        Node node{rows.columnText(0), rows.columnText(1), {}};
        for (int i = 0; i < cellCount; ++i)
            node.cells << rows.columnText(2 + i);
        nodes.append(node);
    }
    return nodes;
}

// Numbers before other text and in their numeric order, other text as text.
int compareNumbersFirst(const QString &left, const QString &right)
{
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    const qlonglong leftNumber = left.toLongLong(&leftIsNumber);
    const qlonglong rightNumber = right.toLongLong(&rightIsNumber);
    // Two numbers compare by value, so "9" sorts before "10" even though text order would put "10"
    // first.
    if (leftIsNumber && rightIsNumber && leftNumber != rightNumber)
        return leftNumber < rightNumber ? -1 : 1;
    // Exactly one is a number: it goes first, so "10" comes before "A40". Empty text never parses
    // as a number.
    if (leftIsNumber != rightIsNumber)
        return leftIsNumber ? -1 : 1;
    // Equal numbers written differently, such as "7" and "007", fall back to text order.
    return left.compare(right);
}

void sortLevel(QList<Node> &nodes, int level)
{
    // Index, within a level's cells, of its identifying column. Ties on that value are broken by
    // GUID key, so equal codes still come out in one fixed order.
    const int id = placeInLevel(identifyingSheetColumn(level));
    std::stable_sort(nodes.begin(), nodes.end(), [id](const Node &a, const Node &b) {
        const int byNumber = compareNumbersFirst(a.cells[id], b.cells[id]);
        return byNumber != 0 ? byNumber < 0 : a.key < b.key;
    });
}

// Parent key to indices of that parent's children within the sorted list.
QMultiHash<QString, int> byParent(const QList<Node> &nodes)
{
    QMultiHash<QString, int> children;
    // Inserted backwards so that values() lists them in the sorted order.
    for (int i = int(nodes.size()) - 1; i >= 0; --i)
        children.insert(nodes[i].parentKey, i);
    return children;
}

} // namespace

ReferenceExport referenceAsSheet(const DatabaseConnection &connection)
{
    QList<Node> levels[3];
    {
        // All three levels are read from one database state, so parent keys agree across levels.
        // Sorting waits until the snapshot has ended.
        const ReadSnapshot snapshot(connection);
        for (int level = CourtLevel; level <= DivisionLevel; ++level)
            levels[level] = readLevel(connection, level);
    }
    for (int level = CourtLevel; level <= DivisionLevel; ++level)
        sortLevel(levels[level], level);
    // Courts need no such hash, since every court is a root of the walk.
    const QMultiHash<QString, int> compositionsOf = byParent(levels[CompositionLevel]);
    const QMultiHash<QString, int> divisionsOf = byParent(levels[DivisionLevel]);

    ReferenceExport result;
    result.table.header = referenceSheetHeadings();
    const int compositionCells = levelColumnCount(CompositionLevel);
    const int divisionCells = levelColumnCount(DivisionLevel);
    QSet<int> placedCompositions;
    QSet<int> placedDivisions;
    for (const Node &court : std::as_const(levels[CourtLevel])) {
        const QList<int> compositions = compositionsOf.values(court.key);
        // A court without compositions gets one row, padded with empty strings for every
        // composition and division column.
        if (compositions.isEmpty())
            result.table.rows.append(court.cells + QStringList(compositionCells + divisionCells));
        for (const int c : compositions) {
            const Node &composition = levels[CompositionLevel][c];
            // A composition is counted once however many rows it yields, so the set sizes below
            // count distinct nodes.
            placedCompositions.insert(c);
            const QList<int> divisions = divisionsOf.values(composition.key);
            if (divisions.isEmpty())
                result.table.rows.append(court.cells + composition.cells + QStringList(divisionCells));
            for (const int d : divisions) {
                placedDivisions.insert(d);
                result.table.rows.append(court.cells + composition.cells + levels[DivisionLevel][d].cells);
            }
        }
    }
    // Nodes never placed are those whose parent key matches no placed node. For example, 5
    // compositions with 4 placed give a note of 1.
    const qsizetype lostCompositions = levels[CompositionLevel].size() - placedCompositions.size();
    const qsizetype lostDivisions = levels[DivisionLevel].size() - placedDivisions.size();
    if (lostCompositions > 0)
        result.notes << QStringLiteral("не выгружены составы без суда: %1 (см. velmora-db check)").arg(lostCompositions);
    if (lostDivisions > 0)
        result.notes << QStringLiteral("не выгружены отделения без состава или суда: %1 (см. velmora-db check)").arg(lostDivisions);
    return result;
}
