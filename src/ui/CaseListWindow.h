#pragma once

#include "documents/TextTable.h"
#include "widgets/Form.h"

#include <QStringList>

#include <memory>

class CaseList;
class CaseListJob;
class CaseListModel;
class CaseListView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

// «Список номеров дел»: every case number of pasted text or of documents
// (opened or dropped on the window), one row per case, decoded. Each reading
// adds to the table until «Очистить». Reading runs off the GUI thread and can
// be cancelled; the table sorts, filters, and goes to the clipboard or to a
// CSV or Excel file.
class CaseListWindow : public Form
{
    Q_OBJECT

public:
    explicit CaseListWindow(QWidget *parent = nullptr);
    ~CaseListWindow() override;

    // Each reading adds its rows to the table and its problems to the list.
    void readFiles(const QStringList &files);
    void readText(const QString &text);
    bool isReading() const { return m_job != nullptr; }

    void PasteClick();
    void OpenClick();
    void ClearClick();
    void CopyClick();
    void SaveClick();
    void CancelClick();

    QPushButton *PasteButton;
    QPushButton *OpenButton;
    QToolButton *RecentButton;
    QPushButton *ClearButton;
    QLabel *FilterLabel;
    QLineEdit *FilterEdit;
    QPushButton *CopyButton;
    QPushButton *SaveButton;
    QTableView *CaseTable;
    QPlainTextEdit *ProblemList;
    QLabel *SummaryLabel;
    QCheckBox *SelectedOnlyBox;
    QProgressBar *Progress;
    QPushButton *CancelButton;

signals:
    // A reading has ended, finished or cancelled, and the table shows its rows.
    void readingEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startReading(const QStringList &files, const QString &text);
    void showList(const CaseList &list, bool cancelled);
    void setReading(bool reading);
    // The rows as the table shows them, in its order and under its filter:
    // the selected ones only, or all.
    TextTable shownRows(bool selectedOnly) const;
    void copyRows(bool selectedOnly);

    QString lastFolder() const;
    void rememberFolderOf(const QString &file);
    void rememberRecent(const QStringList &files);
    void fillRecentMenu();

    CaseListModel *m_model;
    CaseListView *m_view;
    QMenu *m_recentMenu;
    std::unique_ptr<CaseListJob> m_job;
};
