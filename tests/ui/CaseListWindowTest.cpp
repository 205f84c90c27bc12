/*
 * Drives the case-number list window inside the whole program. Each test opens it with Ctrl+L from
 * the main window and feeds it pasted text, dropped files or chosen files through readText,
 * readFiles or its buttons. It then waits for readingEnded before checking the rows, one per
 * distinct number, and the copying, saving and cancelling. Modal questions and file choices come
 * from the fixture's scripted dialogs, and opened addresses go to its recording browser.
 */
#include "ui/CaseListWindow.h"
#include "documents/CaseList.h"
#include "documents/DocumentReader.h"
#include "support/OfficeFiles.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/Typing.h"
#include "ui/Unit6.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

class CaseListWindowTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The list window is looked up as a child of the main window, so it is owned by it and
        // deleted with it in TearDown.
        QTest::keyClick(Form6, Qt::Key_L, Qt::ControlModifier);
        window = Form6->findChild<CaseListWindow *>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Ctrl+V belongs to the active window; an earlier test may have left another one active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    template <typename T>
    T *control(const char *name) const
    {
        auto *found = window->findChild<T *>(QString::fromLatin1(name));
        // A missing control is a non-fatal failure that names it, and null is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void waitForTheReading() const
    {
        // Polled rather than waited for with a loop of its own: a test before
        // may have closed the main window, after which such loops end at once.
        QSignalSpy ended(window, &CaseListWindow::readingEnded);
        // The spy exists before the check, so an end signalled at any later moment is caught. An
        // ASSERT in a void helper only leaves the helper, which is why every caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(window->isReading()) << "no reading started";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 20000)) << "the reading did not end";
    }

    // Column 0 (the number) and the last (the status) of every row as the table shows them.
    QStringList shownRows() const
    {
        const QAbstractItemModel *model = control<QTableView>("CaseTable")->model();
        QStringList rows;
        // Each line joins number, occurrences and status with spaces, for example "А41-2/2019 1
        // найден".
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, CaseList::Number).data().toString() + QLatin1Char(' ')
                    + model->index(row, CaseList::Occurrences).data().toString() + QLatin1Char(' ')
                    + model->index(row, CaseList::Status).data().toString();
        return rows;
    }

    QString file(const char *name, const QByteArray &bytes) const
    {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile out(path);
        // A file that cannot be opened is a non-fatal failure, and its path is still returned.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    CaseListWindow *window = nullptr;
    QTemporaryDir folder;
};

TEST_F(CaseListWindowTest, OpensFromTheSplitButtonsMenuAndCtrlL)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Список номеров дел"));
    // Not modal, so the main window stays usable while the list is open.
    EXPECT_FALSE(window->isModal());
    window->close();
    ASSERT_TRUE(Form6->PopupMenu1->actions().contains(Form6->N2));
    EXPECT_EQ(Form6->N2->text(), QStringLiteral("Расшифровать список…"));
    // After close, the menu action shows the same window again instead of building a second one.
    Form6->N2->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Form6->findChildren<CaseListWindow *>().size(), 1) << "the window is made once";
}

TEST_F(CaseListWindowTest, PastedTextGivesOneRowPerNumberThatSortsAndFilters)
{
    // А40-1234/08-101-503 appears three times, once with an en dash, and all three count as one
    // number. That makes five numbers, three of them distinct. Court А99 is unknown, hence "суд не
    // найден".
    QApplication::clipboard()->setText(QStringLiteral(
        "По делу № А40-1234/08-101-503 и А41-2/2019.\nСнова А40\u20131234/08-101-503, а ещё А99-5/2020 и А40-1234/08-101-503"));
    // Ctrl+V on the table starts a reading of the clipboard text.
    QTest::keyClick(control<QTableView>("CaseTable"), Qt::Key_V, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    EXPECT_EQ(shownRows(),
              (QStringList{QStringLiteral("А40-1234/08-101-503 3 найден"), QStringLiteral("А41-2/2019 1 найден"),
                           QStringLiteral("А99-5/2020 1 суд не найден")}));
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Найдено номеров: 5, различных: 3."));

    // Ascending by occurrences puts the only row with 3 last.
    control<QTableView>("CaseTable")->sortByColumn(CaseList::Occurrences, Qt::AscendingOrder);
    EXPECT_EQ(shownRows().last(), QStringLiteral("А40-1234/08-101-503 3 найден"));
    // Serials are numbers: 2 and 5 before 1234.
    control<QTableView>("CaseTable")->sortByColumn(CaseList::Serial, Qt::AscendingOrder);
    EXPECT_EQ(shownRows(),
              (QStringList{QStringLiteral("А41-2/2019 1 найден"), QStringLiteral("А99-5/2020 1 суд не найден"),
                           QStringLiteral("А40-1234/08-101-503 3 найден")}));
    // "московской" appears in none of the three shown columns, yet the А41 row matches, so the
    // filter also searches columns shownRows does not return.
    typeText(control<QLineEdit>("FilterEdit"), QStringLiteral("московской"));
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("А41-2/2019 1 найден")});
    // A court code typed with Latin letters, in lower case, finds its rows.
    control<QLineEdit>("FilterEdit")->clear();
    typeText(control<QLineEdit>("FilterEdit"), QStringLiteral("a99-5"));
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("А99-5/2020 1 суд не найден")});
}

TEST_F(CaseListWindowTest, ARowOpensInTheCaseIndexWithItsNumberOnTheClipboard)
{
    // readText starts a reading directly, without the clipboard.
    window->readText(QStringLiteral("Дела А40-1234/08-101-503 и А41-2/2019"));
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    auto *table = control<QTableView>("CaseTable");
    // Sorted the other way, so the row on screen is not the row of the list.
    table->sortByColumn(CaseList::Number, Qt::DescendingOrder);
    ASSERT_EQ(shownRows().first(), QStringLiteral("А41-2/2019 1 найден"));
    EXPECT_EQ(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction *open = table->findChild<QAction *>(QStringLiteral("OpenInCaseIndex"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(table->actions().contains(open));
    EXPECT_EQ(open->text(), QStringLiteral("Открыть в картотеке"));

    // The right click lands on view row 1, which after the descending sort is А40-1234/08-101-503.
    // The clipboard must hold that number, so the view row is mapped through the sort to the right
    // list row.
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    open->trigger();

    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://kad.arbitr.ru/"))});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("А40-1234/08-101-503"));
}

TEST_F(CaseListWindowTest, AFileThatFailsIsOneLineAndTheOthersAreRead)
{
    const QString first = file("first.txt", "А40-1/2019");
    // A zip signature followed by nothing valid, so the reader fails on this file alone.
    const QString broken = file("broken.docx", "PK\x03\x04 cut short");
    const QString last = file("last.txt", "А41-2/2019");
    dialogs.chooseNextFiles({first, broken, last});
    QTest::mouseClick(control<QPushButton>("OpenButton"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    EXPECT_EQ(shownRows(), (QStringList{QStringLiteral("А40-1/2019 1 найден"), QStringLiteral("А41-2/2019 1 найден")}));
    const QStringList problems = control<QPlainTextEdit>("ProblemList")->toPlainText().split(u'\n');
    ASSERT_EQ(problems.size(), 1);
    // The problem line begins with the file's name, not its full path.
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("broken.docx: "))) << problems[0].toStdString();
}

TEST_F(CaseListWindowTest, CopyTakesEveryRowShownInTheTablesOrderUnlessAskedForTheSelection)
{
    // Three numbers, each found once; a descending sort by serial shows them as 3, 2, 1.
    window->readText(QStringLiteral("А40-1/2019; А41-2/2019; А40-3/2019"));
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    auto *table = control<QTableView>("CaseTable");
    table->sortByColumn(CaseList::Serial, Qt::DescendingOrder);
    // A row clicked to be read is not a choice of what to copy.
    table->selectRow(1);

    QTest::mouseClick(control<QPushButton>("CopyButton"), Qt::LeftButton);
    QStringList copied = QApplication::clipboard()->text().split(u'\n');
    // Header plus three rows, plus the empty piece after the final newline, gives 5.
    ASSERT_EQ(copied.size(), 5);
    EXPECT_EQ(copied[0], CaseList::header().join(u'\t'));
    // Columns begin with number, occurrences, court code, court name, serial and year.
    EXPECT_TRUE(copied[1].startsWith(QStringLiteral("А40-3/2019\t1\tА40\tАрбитражный суд города Москвы\t3\t2019\t"))) << copied[1].toStdString();
    EXPECT_TRUE(copied[2].startsWith(QStringLiteral("А41-2/2019\t")));
    EXPECT_TRUE(copied[3].startsWith(QStringLiteral("А40-1/2019\t")));
    // The row ends with status, the forms found, the source ("Вставленный текст" for text read
    // directly) and the line it came from.
    EXPECT_TRUE(copied[3].endsWith(QStringLiteral("\tнайден\tА40-1/2019\tВставленный текст\tстрока 1")));
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Скопировано строк: 3."));
    // A spreadsheet takes the HTML as cells, without asking how to split the text.
    const QString html = QApplication::clipboard()->mimeData()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Номер дела</th>"))) << html.toStdString();
    EXPECT_LT(html.indexOf(QStringLiteral("<td>А40-3/2019</td>")), html.indexOf(QStringLiteral("<td>А40-1/2019</td>")));

    control<QCheckBox>("SelectedOnlyBox")->setChecked(true);
    QTest::mouseClick(control<QPushButton>("CopyButton"), Qt::LeftButton);
    copied = QApplication::clipboard()->text().split(u'\n');
    // With the box checked, only the selected row is copied: header, one row and the trailing
    // empty piece.
    ASSERT_EQ(copied.size(), 3);
    EXPECT_TRUE(copied[1].startsWith(QStringLiteral("А41-2/2019\t")));
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Скопировано строк: 1."));

    // Ctrl+C in the table copies the selected rows with the header, not one cell.
    control<QCheckBox>("SelectedOnlyBox")->setChecked(false);
    // Adds view row 0 to the earlier selection of row 1, so two rows are copied in view order.
    table->selectionModel()->select(table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Cleared so the check sees what Ctrl+C wrote, not the earlier button copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(copied.size(), 4);
    EXPECT_EQ(copied[0], CaseList::header().join(u'\t'));
    EXPECT_TRUE(copied[1].startsWith(QStringLiteral("А40-3/2019\t")));
    EXPECT_TRUE(copied[2].startsWith(QStringLiteral("А41-2/2019\t")));
}

TEST_F(CaseListWindowTest, SaveWritesTheTypeChosenAndAsksBeforeReplacing)
{
    window->readText(QStringLiteral("А40-1/2019; А41-2/2019; А40-3/2019"));
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    control<QTableView>("CaseTable")->selectRow(1);
    const QString csvType = QStringLiteral("Таблица CSV (*.csv)");
    const QString workbookType = QStringLiteral("Книга Excel (*.xlsx)");

    // A name typed without its ending gets the chosen type's, and that type.
    dialogs.chooseNextSave(folder.filePath(QStringLiteral("все")), workbookType);
    QTest::mouseClick(control<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("все.csv"))));
    QStringList firstColumn;
    // Reads the saved workbook back and keeps only column A cells. The list is unsorted, so the
    // rows come in reading order, and all three are saved because the box is unchecked.
    readDocument(folder.filePath(QStringLiteral("все.xlsx")),
                 {[&](const TextPiece &piece) {
                      if (piece.place.contains(QRegularExpression(QStringLiteral("!A[0-9]+$"))))
                          firstColumn << piece.text;
                      return true;
                  },
                  {}});
    EXPECT_EQ(firstColumn,
              (QStringList{QStringLiteral("Номер дела"), QStringLiteral("А40-1/2019"), QStringLiteral("А41-2/2019"),
                           QStringLiteral("А40-3/2019")}));
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Записано строк: 3 в все.xlsx."));
    EXPECT_TRUE(dialogs.questions.isEmpty());

    // An existing file is replaced only after the question, asked of the name with its ending.
    const QString old = file("старый.csv", "old");
    dialogs.chooseNextSave(folder.filePath(QStringLiteral("старый")), csvType);
    // Answering no must leave the existing file's bytes untouched.
    dialogs.answerNextQuestion(false);
    QTest::mouseClick(control<QPushButton>("SaveButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].text.contains(QStringLiteral("«старый.csv»"))) << dialogs.questions[0].text.toStdString();
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();

    control<QCheckBox>("SelectedOnlyBox")->setChecked(true);
    // The full name with its ending is asked about too. Answering yes replaces the file with only
    // the selected row.
    dialogs.chooseNextSave(old, csvType);
    dialogs.answerNextQuestion(true);
    QTest::mouseClick(control<QPushButton>("SaveButton"), Qt::LeftButton);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // CSV lines end in CRLF and cells are separated by ";": header, one row and a trailing empty
    // piece make 3.
    const QStringList lines = QString::fromUtf8(kept.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("А41-2/2019;"))) << lines[1].toStdString();
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Записано строк: 1 в старый.csv."));

    // A failed save says so, and nothing claims it was written.
    dialogs.chooseNextSave(folder.filePath(QStringLiteral("нет/такой")), csvType);
    QTest::mouseClick(control<QPushButton>("SaveButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].text.startsWith(QStringLiteral("Список не сохранён в "))) << dialogs.errors[0].text.toStdString();
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Список не сохранён."));
}

TEST_F(CaseListWindowTest, ReadingsAddUpDropsAreTakenWhenIdleAndClearStartsAgain)
{
    window->readText(QStringLiteral("А40-1/2019"));
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());

    // "А40-1/19" is a short-year spelling of А40-1/2019 and counts as the same number, giving it 2
    // occurrences and both spellings in Forms.
    const QString dropped = file("письмо.txt", QStringLiteral("А41-2/2019 и снова А40-1/19").toUtf8());
    ASSERT_TRUE(window->acceptDrops()) << "an idle window refuses dropped files";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(dropped)});
    // The events are sent straight to the window; the enter event must be accepted before a real
    // drop would follow.
    QDragEnterEvent enter(QPoint(20, 60), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 60), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // A drop starts reading at once, and further drops are refused until it ends.
    EXPECT_TRUE(window->isReading());
    EXPECT_FALSE(window->acceptDrops()) << "a drop while reading would be lost";
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    EXPECT_TRUE(window->acceptDrops());

    EXPECT_EQ(shownRows(), (QStringList{QStringLiteral("А40-1/2019 2 найден"), QStringLiteral("А41-2/2019 1 найден")}));
    const QAbstractItemModel *model = control<QTableView>("CaseTable")->model();
    // A number keeps the source it was first found in, even after the drop finds it again.
    EXPECT_EQ(model->index(0, CaseList::File).data().toString(), QStringLiteral("Вставленный текст"));
    EXPECT_EQ(model->index(0, CaseList::Forms).data().toString(), QStringLiteral("А40-1/2019, А40-1/19"));
    EXPECT_EQ(model->index(1, CaseList::File).data().toString(), QStringLiteral("письмо.txt"));
    EXPECT_EQ(control<QLabel>("SummaryLabel")->text(), QStringLiteral("Найдено номеров: 3, различных: 2."));

    // A file that does not exist leaves a problem line; Clear then empties both the rows and the
    // problems.
    window->readFiles({folder.filePath(QStringLiteral("нет такого.txt"))});
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    EXPECT_FALSE(control<QPlainTextEdit>("ProblemList")->toPlainText().isEmpty());
    QTest::mouseClick(control<QPushButton>("ClearButton"), Qt::LeftButton);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(control<QPlainTextEdit>("ProblemList")->toPlainText().isEmpty());
}

TEST_F(CaseListWindowTest, RemembersTheLastFolderAndOffersRecentFiles)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("письма")));
    const QString letter = file("письма/первое.txt", QStringLiteral("А40-1/2019").toUtf8());
    dialogs.chooseNextFiles({letter});
    QTest::mouseClick(control<QPushButton>("OpenButton"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    // An empty choice is a cancel: nothing is read, but the folder the dialog was opened on is
    // still recorded.
    dialogs.chooseNextFiles({});
    QTest::mouseClick(control<QPushButton>("OpenButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.fileDialogFolders.size(), 2);
    // The second dialog opens on the folder of the last file read.
    EXPECT_EQ(dialogs.fileDialogFolders[1], folder.filePath(QStringLiteral("письма")));

    // Another window over the same settings, as after a restart, offers the file again.
    CaseListWindow later;
    ASSERT_TRUE(later.RecentButton->isEnabled());
    const QList<QAction *> recent = later.RecentButton->menu()->actions();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_TRUE(recent[0]->text().startsWith(QStringLiteral("первое.txt"))) << recent[0]->text().toStdString();

    const QList<QAction *> own = control<QToolButton>("RecentButton")->menu()->actions();
    ASSERT_EQ(own.size(), 1);
    // Re-reading the recent file adds to the rows already there, so the count becomes 2.
    own[0]->trigger();
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("А40-1/2019 2 найден")});
}

TEST_F(CaseListWindowTest, CancelHalfwayLeavesAWindowThatReadsAgain)
{
    QString longText;
    // 200000 lines with two distinct numbers each, 400000 in all: long enough that the reading is
    // still running when Cancel is clicked.
    for (int line = 1; line <= 200000; ++line)
        longText += QStringLiteral("Строка %1: дело А40-%1/2019 и дело А41-%1/2020\n").arg(line);
    window->readText(longText);
    EXPECT_TRUE(window->isReading());
    EXPECT_FALSE(control<QPushButton>("OpenButton")->isEnabled());
    // Waiting for visible progress makes the cancel land partway through the reading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QProgressBar>("Progress")->value() > 0; }, 20000)) << "no progress shown";
    QTest::mouseClick(control<QPushButton>("CancelButton"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());

    EXPECT_FALSE(window->isReading());
    EXPECT_TRUE(control<QLabel>("SummaryLabel")->text().startsWith(QStringLiteral("Чтение прервано.")));
    const qsizetype partRead = shownRows().size();
    EXPECT_GT(partRead, 0);
    // Rows read before the cancel stay, and fewer than all 400000 shows the reading stopped early.
    EXPECT_LT(partRead, 400000);
    EXPECT_TRUE(control<QPushButton>("OpenButton")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("CancelButton")->isEnabled());

    window->readText(QStringLiteral("А41-7/2019"));
    ASSERT_NO_FATAL_FAILURE(waitForTheReading());
    const QStringList rows = shownRows();
    // A reading after a cancel adds to the kept rows; unsorted, the new number comes last.
    EXPECT_EQ(rows.size(), partRead + 1);
    EXPECT_EQ(rows.last(), QStringLiteral("А41-7/2019 1 найден"));
}

} // namespace
