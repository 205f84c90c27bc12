#pragma once

#include "documents/CaseList.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

// The list window's table: a case list, read-only, that readings add to.
// Number columns sort as numbers under SortRole; everything else as text.
class CaseListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void append(const CaseList &list);
    void clear();
    const CaseList &list() const { return m_list; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CaseList m_list;
};

// The table as shown: sorted, and filtered to the rows with the filter's
// text in any column, letters compared as the finder reads them, so "a40"
// typed with a Latin a finds А40.
class CaseListView : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilterText(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_foldedFilter;
};
