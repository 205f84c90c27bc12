/*
 * Backs the list window's table. CaseListModel holds the accumulated CaseList and gives each cell
 * as text, and under SortRole as text or a number by the column's kind. CaseListView sits over it
 * and keeps the rows in which any cell, after folding, contains the folded filter text. Every
 * change to the list resets the model, so attached views re-read all rows.
 */
#include "CaseListModel.h"

#include "decoder/LetterReading.h"

namespace {

// The one place the filter reads letters: it follows the finder's reading.
QString folded(const QString &text)
{
    return readLetters(text);
}

} // namespace

void CaseListModel::append(const CaseList &list)
{
    // A reset makes every attached view and the proxy re-read all rows and columns.
    beginResetModel();
    m_list.append(list);
    endResetModel();
}

void CaseListModel::clear()
{
    beginResetModel();
    m_list = CaseList();
    endResetModel();
}

int CaseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.size());
}

int CaseListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : CaseList::ColumnCount;
}

QVariant CaseListModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the list's rows or columns give an empty value.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QString text = m_list.text(index.row(), CaseList::Column(index.column()));
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text;
    if (role == SortRole) {
        if (CaseList::definition(index.column()).kind == CaseList::Kind::Text)
            return text;
        // A number of another court has no serial or year: it sorts first.
        bool isNumber = false;
        const qlonglong number = text.toLongLong(&isNumber);
        // Empty or non-numeric text gives -1, which sorts below any non-negative number.
        return isNumber ? number : qlonglong(-1);
    }
    return {};
}

QVariant CaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the column definitions are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= CaseList::ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Nineteen columns fit a screen only under short headings; the full ones
    // are the tooltips, and the exports carry them.
    const CaseList::ColumnDefinition &column = CaseList::definition(section);
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(column.shortHeading);
    if (role == Qt::ToolTipRole)
        return QString::fromUtf16(column.heading);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CaseListView::setFilterText(const QString &text)
{
    m_foldedFilter = folded(text);
    // Re-runs the row filter over all source rows.
    invalidateRowsFilter();
}

bool CaseListView::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // An empty filter accepts every row without folding any cell.
    if (m_foldedFilter.isEmpty())
        return true;
    const QAbstractItemModel *model = sourceModel();
    for (int column = 0; column < model->columnCount(sourceParent); ++column) {
        // Each cell's display text is folded the same way as the filter, so the match is a
        // substring test between two folded texts.
        if (folded(model->index(sourceRow, column, sourceParent).data().toString()).contains(m_foldedFilter))
            return true;
    }
    return false;
}
