/*
 * The case-number list window. It reads case numbers from pasted text, dropped files or opened
 * files through a CaseListJob, and appends each finished job's list to a CaseListModel shown
 * through a sorted, filtered CaseListView. It copies or saves the rows as shown. One job runs at a
 * time: startReading refuses while isReading, and setReading disables the buttons and drops that
 * would start another until showList takes the result. The last folder and the recent files live
 * in a per-user ini file that is opened afresh on each use.
 */
#include "CaseListWindow.h"

#include "CaseIndex.h"
#include "CaseListModel.h"
#include "TableFileDialog.h"
#include "data/ConfiguredLocation.h"
#include "decoder/DmDLLUnit.h"
#include "documents/CaseListJob.h"
#include "documents/DocumentError.h"
#include "documents/TableExport.h"
#include "widgets/AnchoredLayout.h"
#include "widgets/FormLook.h"
#include "widgets/ModalDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// The design size the AnchoredLayout rectangles below are given in.
const QSize ClientSize(760, 414);
constexpr int MaximumColumnWidth = 200;
// rememberRecent keeps this many of the newest files.
constexpr int RecentFileCount = 10;

const QString Hint = QStringLiteral("Вставьте текст (Ctrl+V), перетащите сюда файлы или нажмите «Открыть…»");
// Qt's ";;"-separated filter list; the first entry is the one selected when the dialog opens.
const QString OpenFilter = QStringLiteral("Документы (*.pdf *.docx *.xlsx *.txt *.csv);;PDF (*.pdf);;Word (*.docx);;Excel (*.xlsx);;"
                                          "Текст и CSV (*.txt *.csv);;Все файлы (*)");
const QString SaveCaption = QStringLiteral("Сохранить список");
const QString FolderKey = QStringLiteral("caseList/folder");
const QString RecentFilesKey = QStringLiteral("caseList/recentFiles");

// Sets the object name and returns the same control, so it can be created, named and stored in one
// member initializer.
template <typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Only URLs that are local files are kept; others in the drop are dropped.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

QString userListSettingsFile()
{
    return userConfigFile(QStringLiteral("case-list.ini"));
}

} // namespace

CaseListWindow::CaseListWindow(QWidget *parent)
    : Form(ClientSize, parent)
    , PasteButton(named(new QPushButton(QStringLiteral("Вставить")), "PasteButton"))
    , OpenButton(named(new QPushButton(QStringLiteral("Открыть…")), "OpenButton"))
    , RecentButton(named(new QToolButton, "RecentButton"))
    , ClearButton(named(new QPushButton(QStringLiteral("Очистить")), "ClearButton"))
    , FilterLabel(named(new QLabel(QStringLiteral("Фильтр:")), "FilterLabel"))
    , FilterEdit(named(new QLineEdit, "FilterEdit"))
    , CopyButton(named(new QPushButton(QStringLiteral("Копировать")), "CopyButton"))
    , SaveButton(named(new QPushButton(QStringLiteral("Сохранить…")), "SaveButton"))
    , CaseTable(named(new QTableView, "CaseTable"))
    , ProblemList(named(new QPlainTextEdit, "ProblemList"))
    , SummaryLabel(named(new QLabel(Hint), "SummaryLabel"))
    , SelectedOnlyBox(named(new QCheckBox(QStringLiteral("только выделенные")), "SelectedOnlyBox"))
    , Progress(named(new QProgressBar, "Progress"))
    , CancelButton(named(new QPushButton(QStringLiteral("Отмена")), "CancelButton"))
    , m_model(new CaseListModel(this))
    , m_view(new CaseListView(this))
    , m_recentMenu(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Список номеров дел"));
    setAcceptDrops(true);

    // SortRole makes number columns sort by value, so 9 comes before 10; locale-aware sorting
    // applies to the text columns.
    m_view->setSourceModel(m_model);
    m_view->setSortRole(CaseListModel::SortRole);
    m_view->setSortLocaleAware(true);
    CaseTable->setModel(m_view);
    CaseTable->setSortingEnabled(true);
    // Until the user sorts, the rows stay in the order the numbers were first seen.
    CaseTable->sortByColumn(-1, Qt::AscendingOrder);
    CaseTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CaseTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    CaseTable->setAlternatingRowColors(true);
    CaseTable->setWordWrap(false);
    CaseTable->verticalHeader()->hide();
    // Rows are one font line plus 4 pixels high.
    CaseTable->verticalHeader()->setDefaultSectionSize(CaseTable->fontMetrics().height() + 4);
    // The style gives headers a font of their own; the grids of this program show the form's.
    CaseTable->horizontalHeader()->setFont(FormLook::formFont());
    CaseTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CaseTable->horizontalHeader()->setStretchLastSection(true);
    // Ctrl+C copies the selected rows, not the one cell the view would copy.
    CaseTable->installEventFilter(this);

    RecentButton->setArrowType(Qt::DownArrow);
    RecentButton->setToolTip(QStringLiteral("Недавние файлы"));
    RecentButton->setPopupMode(QToolButton::InstantPopup);
    RecentButton->setMenu(m_recentMenu);
    FilterEdit->setPlaceholderText(QStringLiteral("часть номера, суда, телефона…"));
    FilterEdit->setClearButtonEnabled(true);
    SelectedOnlyBox->setToolTip(QStringLiteral("«Копировать» и «Сохранить…» возьмут только выделенные строки"));
    ProblemList->setReadOnly(true);
    ProblemList->setPlaceholderText(QStringLiteral("Здесь появятся файлы, которые не удалось прочитать, и строки, прочитанные не в своей кодировке."));
    // The job's progressed values are set straight onto this 0–1000 range.
    Progress->setRange(0, 1000);
    Progress->setTextVisible(false);
    Progress->setVisible(false);
    CancelButton->setEnabled(false);

    using A = AnchoredLayout;
    // Each rectangle is in ClientSize coordinates. Edges named in the anchors keep their distance
    // to the window's edges as it resizes, so the table, anchored on all four, takes up any
    // growth.
    auto *layout = new AnchoredLayout(this, ClientSize);
    layout->addControl(PasteButton, {8, 8, 90, 25}, A::Left | A::Top);
    layout->addControl(OpenButton, {104, 8, 76, 25}, A::Left | A::Top);
    layout->addControl(RecentButton, {180, 8, 18, 25}, A::Left | A::Top);
    layout->addControl(ClearButton, {204, 8, 80, 25}, A::Left | A::Top);
    layout->addControl(FilterLabel, {294, 14, 48, 13}, A::Left | A::Top);
    layout->addControl(FilterEdit, {344, 10, 222, 21}, A::Left | A::Top | A::Right);
    layout->addControl(CopyButton, {574, 8, 86, 25}, A::Top | A::Right);
    layout->addControl(SaveButton, {666, 8, 86, 25}, A::Top | A::Right);
    layout->addControl(CaseTable, {8, 40, 744, 282}, A::AllEdges);
    layout->addControl(ProblemList, {8, 328, 744, 46}, A::Left | A::Right | A::Bottom);
    layout->addControl(SelectedOnlyBox, {8, 384, 130, 17}, A::Left | A::Bottom);
    // The progress bar covers the label's end while reading, when the label is short.
    layout->addControl(SummaryLabel, {144, 386, 514, 13}, A::Left | A::Right | A::Bottom);
    layout->addControl(Progress, {476, 382, 184, 21}, A::Right | A::Bottom);
    layout->addControl(CancelButton, {666, 380, 86, 25}, A::Right | A::Bottom);

    connect(PasteButton, &QPushButton::clicked, this, &CaseListWindow::PasteClick);
    connect(OpenButton, &QPushButton::clicked, this, &CaseListWindow::OpenClick);
    connect(ClearButton, &QPushButton::clicked, this, &CaseListWindow::ClearClick);
    connect(CopyButton, &QPushButton::clicked, this, &CaseListWindow::CopyClick);
    connect(SaveButton, &QPushButton::clicked, this, &CaseListWindow::SaveClick);
    connect(CancelButton, &QPushButton::clicked, this, &CaseListWindow::CancelClick);
    connect(FilterEdit, &QLineEdit::textChanged, m_view, &CaseListView::setFilterText);
    // The row's next step is often its public case card.
    auto *openInCaseIndexAction = named(new QAction(QStringLiteral("Открыть в картотеке"), CaseTable), "OpenInCaseIndex");
    CaseTable->addAction(openInCaseIndexAction);
    CaseTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    // currentIndex is a proxy row, so the number is read through m_view in the sorted, filtered
    // order the user sees.
    connect(openInCaseIndexAction, &QAction::triggered, this, [this] {
        const QModelIndex current = CaseTable->currentIndex();
        if (current.isValid())
            openInCaseIndex(m_view->index(current.row(), CaseList::Number).data().toString(), CaseTable);
    });
    // The filter box pastes into itself when it has the focus; anywhere else Ctrl+V reads the clipboard.
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, &CaseListWindow::PasteClick);
    // The menu is filled once at start and again after each rememberRecent.
    fillRecentMenu();
}

CaseListWindow::~CaseListWindow() = default;

void CaseListWindow::readFiles(const QStringList &files)
{
    startReading(files, QString());
}

void CaseListWindow::readText(const QString &text)
{
    startReading({}, text);
}

void CaseListWindow::PasteClick()
{
    // Ctrl+V still fires while reading, so the guard is needed here as well as in startReading.
    if (isReading())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard with no text, or only whitespace, starts no job.
    if (text.trimmed().isEmpty()) {
        SummaryLabel->setText(QStringLiteral("В буфере обмена нет текста."));
        return;
    }
    readText(text);
}

void CaseListWindow::OpenClick()
{
    const QStringList files =
        ModalDialogs::current().chooseFilesToOpen(this, QStringLiteral("Открыть документы"), OpenFilter, lastFolder());
    // An empty list means the dialog was cancelled.
    if (files.isEmpty())
        return;
    // Only the first file's folder is remembered.
    rememberFolderOf(files.first());
    readFiles(files);
}

void CaseListWindow::ClearClick()
{
    if (isReading())
        return;
    m_model->clear();
    ProblemList->clear();
    SummaryLabel->setText(Hint);
}

// Rows are proxy rows, so both the filter and the current sort order apply.
TextTable CaseListWindow::shownRows(bool selectedOnly) const
{
    QList<int> rows;
    if (selectedOnly) {
        for (const QModelIndex &index : CaseTable->selectionModel()->selectedRows())
            rows << index.row();
        // selectedRows comes in selection order; sorting puts the rows back in the order they are
        // shown.
        std::sort(rows.begin(), rows.end());
    } else {
        for (int row = 0; row < m_view->rowCount(); ++row)
            rows << row;
    }
    // Rows are added to CaseList::emptyTable(), so the table carries the header and column kinds
    // that it gives.
    TextTable shown = CaseList::emptyTable();
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < m_view->columnCount(); ++column)
            cells << m_view->index(row, column).data().toString();
        shown.rows << cells;
    }
    return shown;
}

void CaseListWindow::copyRows(bool selectedOnly)
{
    const TextTable rows = shownRows(selectedOnly);
    if (rows.rows.isEmpty()) {
        SummaryLabel->setText(selectedOnly ? QStringLiteral("Не выделено ни одной строки.") : QStringLiteral("Список пуст."));
        return;
    }
    // Plain tab-separated text for editors and HTML for rich targets; the clipboard takes
    // ownership of the QMimeData.
    auto *data = new QMimeData;
    data->setText(tableAsTsv(rows));
    data->setHtml(tableAsHtml(rows));
    QGuiApplication::clipboard()->setMimeData(data);
    SummaryLabel->setText(QStringLiteral("Скопировано строк: %1.").arg(rows.rows.size()));
}

void CaseListWindow::CopyClick()
{
    copyRows(SelectedOnlyBox->isChecked());
}

void CaseListWindow::SaveClick()
{
    const bool selectedOnly = SelectedOnlyBox->isChecked();
    const TextTable rows = shownRows(selectedOnly);
    // An empty selection is refused, but with the box unchecked an empty list is still written, as
    // a table with no rows.
    if (selectedOnly && rows.rows.isEmpty()) {
        SummaryLabel->setText(QStringLiteral("Не выделено ни одной строки."));
        return;
    }
    const QString path = chooseTableFileToSave(this, SaveCaption, lastFolder());
    if (path.isEmpty())
        return;
    // The folder is remembered even when the save then fails.
    rememberFolderOf(path);
    try {
        // saveTable reports failure as a DocumentError; the summary line and a dialog both show
        // it.
        saveTable(rows, path);
    } catch (const DocumentError &error) {
        SummaryLabel->setText(QStringLiteral("Список не сохранён."));
        ModalDialogs::current().showError(this, QStringLiteral("Список не сохранён в %1: %2").arg(path, error.message()));
        return;
    }
    SummaryLabel->setText(QStringLiteral("Записано строк: %1 в %2.").arg(rows.rows.size()).arg(QFileInfo(path).fileName()));
}

void CaseListWindow::CancelClick()
{
    // Only asks the job to stop; m_job stays set until showList takes the result.
    if (m_job)
        m_job->cancel();
}

void CaseListWindow::startReading(const QStringList &files, const QString &text)
{
    if (isReading())
        return;
    // Files go on the recent list when the reading starts, before it is known whether they can be
    // read.
    if (!files.isEmpty())
        rememberRecent(files);
    SummaryLabel->setText(QStringLiteral("Идёт чтение…"));
    // The job is given the path of the database the connection currently uses.
    m_job = std::make_unique<CaseListJob>(DMDLL->UniConnection1->databasePath(), files, text);
    connect(m_job.get(), &CaseListJob::progressed, Progress, &QProgressBar::setValue);
    // Each failure line the job reports is appended to the problem list as it comes.
    connect(m_job.get(), &CaseListJob::failed, ProblemList, &QPlainTextEdit::appendPlainText);
    connect(m_job.get(), &CaseListJob::finished, this, &CaseListWindow::showList);
    setReading(true);
    // Started only after the connections, so no early signal is lost.
    m_job->start();
}

void CaseListWindow::showList(const CaseList &list, bool cancelled)
{
    // The job is done with; it goes once its signal has returned.
    m_job.release()->deleteLater();
    setReading(false);
    // Appended to what is already listed; only Clear empties the model.
    m_model->append(list);
    // Columns are fitted to their contents first, then each is capped at MaximumColumnWidth.
    CaseTable->resizeColumnsToContents();
    // A long court name is cut short rather than pushing the status out of sight.
    for (int column = 0; column < m_model->columnCount(); ++column)
        CaseTable->setColumnWidth(column, std::min(CaseTable->columnWidth(column), MaximumColumnWidth));
    // The counts cover the whole list window, not just this reading.
    const CaseList &all = m_model->list();
    QString summary = all.size() == 0 ? QStringLiteral("Номеров дел не найдено.")
                                      : QStringLiteral("Найдено номеров: %1, различных: %2.").arg(all.occurrences()).arg(all.size());
    if (cancelled)
        summary = QStringLiteral("Чтение прервано. ") + summary;
    SummaryLabel->setText(summary);
    // Emitted after the table and summary are up to date.
    emit readingEnded();
}

void CaseListWindow::setReading(bool reading)
{
    PasteButton->setEnabled(!reading);
    OpenButton->setEnabled(!reading);
    // The recent button also stays disabled while the menu has no entries.
    RecentButton->setEnabled(!reading && !m_recentMenu->isEmpty());
    ClearButton->setEnabled(!reading);
    CancelButton->setEnabled(reading);
    // Reset on both start and end, so a new reading's bar starts from zero.
    Progress->setValue(0);
    Progress->setVisible(reading);
    // One reading at a time: the buttons that start one wait, and so do drops.
    setAcceptDrops(!reading);
}

QString CaseListWindow::lastFolder() const
{
    return QSettings(userListSettingsFile(), QSettings::IniFormat).value(FolderKey).toString();
}

void CaseListWindow::rememberFolderOf(const QString &file)
{
    QSettings(userListSettingsFile(), QSettings::IniFormat).setValue(FolderKey, QFileInfo(file).absolutePath());
}

void CaseListWindow::rememberRecent(const QStringList &files)
{
    QSettings settings(userListSettingsFile(), QSettings::IniFormat);
    QStringList recent = settings.value(RecentFilesKey).toStringList();
    // Walking the files backwards and prepending each one leaves them at the front in their given
    // order. For example, recent [B, C] and files [A, B] give [A, B, C]. removeAll keeps each path
    // listed once.
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        const QString path = QFileInfo(*file).absoluteFilePath();
        recent.removeAll(path);
        recent.prepend(path);
    }
    settings.setValue(RecentFilesKey, QStringList(recent.mid(0, RecentFileCount)));
    // Written out before fillRecentMenu opens the file again to read the list.
    settings.sync();
    fillRecentMenu();
}

void CaseListWindow::fillRecentMenu()
{
    m_recentMenu->clear();
    const QStringList recent = QSettings(userListSettingsFile(), QSettings::IniFormat).value(RecentFilesKey).toStringList();
    for (const QString &file : recent) {
        QAction *action = m_recentMenu->addAction(QFileInfo(file).fileName() + QStringLiteral("  —  ") + QFileInfo(file).absolutePath());
        // file is captured by value, so each action reads its own file.
        connect(action, &QAction::triggered, this, [this, file] { readFiles({file}); });
    }
    RecentButton->setEnabled(!isReading() && !recent.isEmpty());
}

bool CaseListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+C on the table always copies the selected rows, whatever the check box says; returning
    // true keeps the view from copying its single cell.
    if (watched == CaseTable && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copyRows(true);
        return true;
    }
    return Form::eventFilter(watched, event);
}

void CaseListWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted when it carries local files or text.
    if (!localFiles(event->mimeData()).isEmpty() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CaseListWindow::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    // When a drop carries both files and text, the files are read.
    if (!files.isEmpty())
        readFiles(files);
    else if (event->mimeData()->hasText())
        readText(event->mimeData()->text());
    event->acceptProposedAction();
}

void CaseListWindow::closeEvent(QCloseEvent *event)
{
    // A closed window has nobody to show the rows to.
    CancelClick();
    Form::closeEvent(event);
}
