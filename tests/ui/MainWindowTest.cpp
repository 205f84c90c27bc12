/*
 * Drives the main window Form6 through Qt Test as a user would: text is typed into Edit1, Button2
 * is clicked or Enter is pressed, and the answer is read back from Memo1 as lines. The answer is
 * compared with the fixture's example lines or with not-found and hint texts. ProgramFixture
 * supplies a scratch database that tests may alter, recorded error and about dialogs, and a
 * recorded browser. Subclasses change what the program meets: a state file written before a
 * restart, a database path that cannot be made, a file held locked by a second SQLite connection,
 * or an empty folder. Other tests cover anchoring on resize, the split button's menu and keys,
 * focus and selection, the clipboard, and exit through the program's own event loop.
 */
#include "data/DatabaseLocation.h"
#include "data/DmUnit.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/Typing.h"
#include "ui/StartUp.h"
#include "ui/Unit2.h"
#include "ui/Unit6.h"
#include "widgets/SplitButton.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <sqlite3.h>

namespace {

// Base fixture for every test here: it finds Form6's child widgets by object name and wraps the
// type-and-click step that most tests use.
class MainWindowTest : public ProgramFixture
{
protected:
    template <typename T>
    T *control(const char *name) const
    {
        // findChild searches all descendants, not only direct children, and matches both the
        // object name and the widget type T.
        auto *found = Form6->findChild<T *>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because ASSERT_* can only be used in functions returning
        // void; a miss is logged with the name and null is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit *edit1() const { return control<QLineEdit>("Edit1"); }
    QPlainTextEdit *memo1() const { return control<QPlainTextEdit>("Memo1"); }

    QStringList memoLines() const
    {
        const QString text = memo1()->toPlainText();
        // Splitting an empty string would give one empty element, so an empty memo maps to an
        // empty list. Comparisons with {} and line counts then stay correct.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // Types the number into Edit1 as a user would and presses "Расшифровать".
    QStringList decode(const QString &number)
    {
        // Cleared first so the typed number does not mix with whatever Edit1 already held, such as
        // the example or the last decoded number.
        edit1()->clear();
        typeText(edit1(), number);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        // mouseClick delivers the click synchronously, so the answer is already in Memo1 when it
        // is read here.
        return memoLines();
    }
};

// At start Edit1 holds the example and Memo1 is empty; one click must give exactly the fixture's
// thirteen lines and no error dialog.
TEST_F(MainWindowTest, StartsWithTheExampleAndDecodesItIntoThirteenLines)
{
    EXPECT_EQ(Form6->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(edit1()->text(), QStringLiteral("А40-1234/08-101-503"));
    EXPECT_TRUE(memo1()->toPlainText().isEmpty());

    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);

    EXPECT_EQ(memoLines(), CourtsFixtureExampleLines);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(MainWindowTest, LatinCapitalAIsTheCourtLetterAndEdit1ShowsTheCorrection)
{
    // The typed number begins with Latin A; the answer matches the Cyrillic example, and Edit1 is
    // rewritten with the Cyrillic letter.
    EXPECT_EQ(decode(QStringLiteral("A40-1234/08-101-503")), CourtsFixtureExampleLines);
    EXPECT_EQ(edit1()->text(), QStringLiteral("А40-1234/08-101-503"));
}

TEST_F(MainWindowTest, EnterInTheNumberBoxDecodesAsTheButtonDoes)
{
    edit1()->clear();
    typeText(edit1(), QStringLiteral("A40-1234/08-101-503"));
    // Return goes to Edit1 itself, so this checks that Enter there runs the same decode as
    // Button2, including the correction shown in the box.
    QTest::keyClick(edit1(), Qt::Key_Return);
    EXPECT_EQ(memoLines(), CourtsFixtureExampleLines);
    EXPECT_EQ(edit1()->text(), QStringLiteral("А40-1234/08-101-503"));
}

TEST_F(MainWindowTest, Edit1ShowsTheNumberTakenFromThePastedText)
{
    struct Case
    {
        QString typed;
        QString shown;
    };
    // The first two cases show the number cut out of surrounding text. A trailing letter is
    // dropped, and a lowercase a with a non-breaking hyphen (U+2011) is normalised. The later
    // cases keep their text unchanged.
    const QList<Case> cases{
        {QStringLiteral("A40-1234/08-101-503A"), QStringLiteral("А40-1234/08-101-503")},
        {QStringLiteral("г. Москва, дело № a40\u20111234/08-101-503 (судья Иванов)"), QStringLiteral("А40-1234/08-101-503")},
        // Nothing decoded: the box keeps exactly what was typed, for the user to mend.
        {QStringLiteral("AA40-1234/08-101-503"), QStringLiteral("AA40-1234/08-101-503")},
        {QStringLiteral("a40-A"), QStringLiteral("a40-A")},
        {QStringLiteral("Дело № Avanen - 12 / 5"), QStringLiteral("Дело № Avanen - 12 / 5")},
        // A half-typed number the decoder still answers shows as it was decoded.
        {QStringLiteral("Дело № A40 - 1234"), QStringLiteral("А40-1234")},
    };
    for (const Case &c : cases) {
        decode(c.typed);
        // Only the box is checked here; the streamed typed text names the failing case.
        EXPECT_EQ(edit1()->text(), c.shown) << c.typed.toStdString();
    }
    // Spaces around the hyphen and a closing full stop still give the whole thirteen-line example.
    EXPECT_EQ(decode(QStringLiteral("Дело № А40 - 1234/08-101-503.")), CourtsFixtureExampleLines);
}

TEST_F(MainWindowTest, AnOtherCourtNumberIsNamedAfterTheNotFoundLine)
{
    // A number in another court's format gives the not-found line, followed by one line naming
    // which court the number belongs to.
    EXPECT_EQ(decode(QStringLiteral("Определение от 24 августа 2020 г. N 305-ЭС19-17553")),
              (QStringList{QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела "),
                           QStringLiteral("Это номер дела Верховного Суда Российской Федерации, а не арбитражного суда.")}));
}

TEST_F(MainWindowTest, YearLineCompletesTwoDigitYearsOnly)
{
    struct Case
    {
        QString number;
        QString yearLine;
    };
    const QList<Case> cases{
        {QStringLiteral("А40-1234/08-101-503"), QStringLiteral("Год: 2008")},
        {QStringLiteral("А40-1234/2008-101-503"), QStringLiteral("Год: 2008")},
        {QStringLiteral("А40-1234/8-101-503"), QStringLiteral("Год: 8")},
        {QStringLiteral("А40-1234"), QStringLiteral("Год: ")},
        {QStringLiteral("А40-1234/97-101-503"), QStringLiteral("Год: 1997")},
    };
    for (const Case &c : cases) {
        const QStringList lines = decode(c.number);
        // ASSERT stops this case before lines.at(3) could be read from a shorter list.
        ASSERT_EQ(lines.size(), 13) << c.number.toStdString();
        EXPECT_EQ(lines.at(3), c.yearLine) << c.number.toStdString();
    }
}

TEST_F(MainWindowTest, EachDecodeReplacesTheWholeAnswer)
{
    decode(QStringLiteral("А40-1234/08-101-503"));
    // The second answer must carry only its own values: sequence 77, division 201 and composition
    // 2, with nothing left from the first decode.
    const QStringList second = decode(QStringLiteral("А40-77/09-201-1"));

    ASSERT_EQ(second.size(), 13);
    EXPECT_EQ(second.at(0), QStringLiteral("Название суда: Арбитражный суд города Москвы"));
    EXPECT_EQ(second.at(2), QStringLiteral("Порядковый номер дела с начала года: 77"));
    EXPECT_EQ(second.at(4), QStringLiteral("Отделение: 201"));
    EXPECT_EQ(second.at(8), QStringLiteral("Номер состава: 2"));

    // A court code that the reference lacks shrinks the answer to two lines. Nothing from the
    // earlier thirteen survives.
    const QStringList notFound = decode(QStringLiteral("А99-1/08-101-5"));
    EXPECT_EQ(notFound, (QStringList{QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела "),
                                     QStringLiteral("Суда с кодом А99 в справочнике нет")}));
}

TEST_F(MainWindowTest, OddInputNeverCrashesTheWindow)
{
    // Each input is set with setText rather than typed, so the empty string, the 5000 hyphens and
    // the emoji reach the decoder exactly as written.
    const QList<QString> inputs{
        QString(),
        QStringLiteral("-"),
        QStringLiteral("/-/-/-"),
        QStringLiteral("А40-'; drop table judgement; --"),
        QStringLiteral("А40-\"101\"-\"x\""),
        QString(5000, QLatin1Char('-')),
        QStringLiteral("😀-😀/😀-😀-😀"),
    };
    for (const QString &input : inputs) {
        edit1()->setText(input);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        // Every input must leave something in Memo1: an answer, a not-found line or a hint.
        // left(40) keeps the message short for the 5000-character input.
        EXPECT_FALSE(memo1()->toPlainText().isEmpty()) << input.left(40).toStdString();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // The input shaped like an SQL statement must not change the reference: the judgement table
    // still has its two fixture rows.
    EXPECT_EQ(database.rows(QStringLiteral("select count(*) from judgement")), QStringList{QStringLiteral("2")});
}

TEST_F(MainWindowTest, DatabaseErrorReachesTheHandlerAndKeepsTheMemo)
{
    const QStringList before = decode(QStringLiteral("А40-1234/08-101-503"));
    // Dropping a table under the open program makes the next lookup of a division fail inside the
    // database layer.
    database.execute(QStringLiteral("DROP TABLE separation"));

    // The division is 102, not 101, so this decode is not the same request as the one before.
    decode(QStringLiteral("А40-1234/08-102-503"));

    ASSERT_EQ(dialogs.errors.size(), 1);
    // The error text must name both the failing table and the database file, so the user can tell
    // which file is damaged.
    EXPECT_TRUE(dialogs.errors.at(0).text.contains(QStringLiteral("separation"))) << dialogs.errors.at(0).text.toStdString();
    EXPECT_TRUE(dialogs.errors.at(0).text.contains(database.path())) << dialogs.errors.at(0).text.toStdString();
    EXPECT_EQ(dialogs.errors.at(0).owner, QApplication::activeWindow());
    // On failure the previous answer stays in Memo1, and the window stays open.
    EXPECT_EQ(memoLines(), before);
    EXPECT_TRUE(Form6->isVisible());
}

TEST_F(MainWindowTest, AnchoredControlsFollowTheResizedWindow)
{
    // The window grows by 100 in width and 50 in height. processEvents lets the resize and the
    // layout of the children finish before the geometries are read.
    EXPECT_EQ(Form6->size(), QSize(339, 308));
    Form6->resize(339 + 100, 308 + 50);
    QApplication::processEvents();

    struct Place
    {
        const char *name;
        QRect geometry;
    };
    // Expected rectangles as the starting ones plus the growth along each anchored side. Edit1,
    // anchored left and right, keeps x 8 and widens from 217 to 317. Button2, anchored right,
    // moves from x 231 to 331 at the same width. Button1, anchored bottom, moves from y 279 to
    // 329.
    const QList<Place> places{
        {"Label1", {8, 8, 271, 13}}, // left, top
        {"Edit1", {8, 27, 217 + 100, 21}}, // left, top, right
        {"Button2", {231 + 100, 25, 98, 25}}, // top, right
        {"Memo1", {8, 67, 321 + 100, 206 + 50}}, // all four
        {"Button1", {8, 279 + 50, 175, 25}}, // left, bottom
        {"Button3", {256 + 100, 279 + 50, 75, 25}}, // right, bottom
    };
    for (const Place &place : places)
        EXPECT_EQ(control<QWidget>(place.name)->geometry(), place.geometry) << place.name;
}

TEST_F(MainWindowTest, AboutBoxIsOwnedByTheMainWindowAndNamesTheDatabaseFile)
{
    auto *button1 = control<SplitButton>("Button1");
    ASSERT_NE(button1->menu(), nullptr);
    QStringList texts;
    // Separators are listed as a dash so that the menu's whole order, gaps included, is checked in
    // one comparison.
    for (const QAction *item : button1->menu()->actions())
        texts << (item->isSeparator() ? QStringLiteral("—") : item->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Копировать ответ"), QStringLiteral("Открыть в картотеке"), QStringLiteral("—"),
                                  QStringLiteral("Расшифровать список…"), QStringLiteral("Выгрузить справочник…"),
                                  QStringLiteral("Загрузить справочник…"), QStringLiteral("—"), QStringLiteral("О программе")}));

    // N1 is triggered directly rather than through the menu. The recorded about box must be owned
    // by Form6 and not left without a parent.
    Form6->N1->trigger();

    ASSERT_EQ(dialogs.aboutBoxes.size(), 1);
    EXPECT_EQ(dialogs.aboutBoxes.at(0).owner, Form6);
    EXPECT_EQ(dialogs.aboutBoxes.at(0).caption, QStringLiteral("Velmora 1.0"));
    // The file in use, which may be beside the program or in the user's data folder.
    EXPECT_TRUE(dialogs.aboutBoxes.at(0).text.contains(database.path().toHtmlEscaped())) << dialogs.aboutBoxes.at(0).text.toStdString();
    EXPECT_FALSE(Form6->windowIcon().isNull());
}

TEST_F(MainWindowTest, StructureButtonShowsTheEditorAndOpensOnlyClosedDatasets)
{
    // UniQuery2 is closed first, so the click has one closed dataset to open and one open dataset
    // to leave alone.
    DM->UniQuery2->close();
    // Any open, close or re-run of the courts dataset emits stateChanged; the spy counts those
    // emissions.
    QSignalSpy courtsStates(DM->UniQuery1, &Dataset::stateChanged);

    // The point (20, 12) lies on the button's main part, left of the menu arrow whose width is
    // checked below, so this is a plain click and not the menu.
    QTest::mouseClick(control<SplitButton>("Button1"), Qt::LeftButton, {}, QPoint(20, 12));

    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(DM->UniQuery2->isOpen());
    // Zero signals means the already open courts query was not closed and re-run by the click.
    EXPECT_EQ(courtsStates.size(), 0) << "the open courts dataset was run again";

    Form2->hide();
    // A second click after hiding must show the editor again and must still leave UniQuery1
    // untouched.
    QTest::mouseClick(control<SplitButton>("Button1"), Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(courtsStates.size(), 0);
}

TEST_F(MainWindowTest, ExitEndsTheProgramEvenWithTheEditorOpen)
{
    // The slot is called directly to put the editor on screen before the event loop starts.
    Form6->Button1Click();
    ASSERT_TRUE(Form2->isVisible());

    // The program's own loop: "Выход" has to end it; otherwise the guard does, with another code.
    QTimer::singleShot(0, Form6, [this] { QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton); });
    // The first timer clicks Exit once the loop runs. The 5-second guard ends the loop with 99 if
    // Exit does not, so the test cannot hang and 99 marks that failure.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    const int exitCode = QCoreApplication::exec();

    // Exit code 0 means Exit ended the loop itself, even though Form2 was still open.
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(Form6->isVisible());
}

TEST_F(MainWindowTest, TypingAfterADecodeReplacesTheNumber)
{
    // At start the example is selected, so the first number typed replaces it.
    EXPECT_EQ(QApplication::focusWidget(), edit1());
    // The whole example is selected at start, so the first keystroke replaces it instead of adding
    // to it.
    EXPECT_EQ(edit1()->selectedText(), edit1()->text());

    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), edit1());
    // After a decode, focus returns to Edit1 with the decoded number selected, ready to be
    // overwritten.
    EXPECT_EQ(edit1()->selectedText(), QStringLiteral("А40-1234/08-101-503"));

    typeText(edit1(), QStringLiteral("А40-77/09-201-1"));
    QTest::keyClick(edit1(), Qt::Key_Return);
    EXPECT_EQ(memoLines().value(2), QStringLiteral("Порядковый номер дела с начала года: 77"));

    // Coming back to the box, by keyboard or by mouse, selects the number again.
    control<QPushButton>("Button3")->setFocus();
    // Four Backtab presses walk back from Button3 through the tab order to Edit1; the ASSERT below
    // confirms where focus landed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), edit1());
    // Lets any work queued by the focus change run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(edit1()->selectedText(), QStringLiteral("А40-77/09-201-1"));

    control<QPushButton>("Button3")->setFocus();
    // A plain click in a line edit normally just places the cursor. Here the number must still be
    // selected afterwards.
    QTest::mouseClick(edit1(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(edit1()->selectedText(), QStringLiteral("А40-77/09-201-1"));
}

TEST_F(MainWindowTest, AnswerIsReadOnlyAndTabLeavesIt)
{
    const QStringList answer = decode(QStringLiteral("А40-1234/08-101-503"));
    memo1()->setFocus();
    // Typing into the read-only answer must not change it; the comparison at the end checks this.
    typeText(memo1(), QStringLiteral("x"));
    QTest::keyClick(memo1(), Qt::Key_A, Qt::ControlModifier);
    // Only the lengths are compared, because selectedText marks line breaks with a paragraph
    // separator instead of newlines.
    EXPECT_EQ(memo1()->textCursor().selectedText().size(), memo1()->toPlainText().size()) << "Ctrl+A selects the answer";
    // Tab must move focus to Button1 instead of inserting a tab character into the answer.
    QTest::keyClick(memo1(), Qt::Key_Tab);

    EXPECT_EQ(memoLines(), answer);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("Button1"));
}

TEST_F(MainWindowTest, CopyAnswerPutsTheLinesOnTheClipboard)
{
    EXPECT_FALSE(Form6->CopyAnswer->isEnabled()) << "nothing to copy before a decode";
    // Division 999 is not in the reference, so the answer has 13 lines plus one hint, 14 in all;
    // the copy must include the hint.
    decode(QStringLiteral("А40-1234/08-999-503"));
    // The clipboard is cleared so the check below sees only what the action wrote.
    QApplication::clipboard()->clear();

    Form6->CopyAnswer->trigger();

    EXPECT_EQ(QApplication::clipboard()->text().split(QLatin1Char('\n')), memoLines());
    EXPECT_EQ(memoLines().size(), 14);

    // The answer's own context menu holds both actions beside the usual ones.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10));
    QApplication::sendEvent(memo1()->viewport(), &menuKey);
    // The menu has to be shown as an active popup without blocking this call, so it can be
    // inspected and closed here.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(Form6->CopyAnswer));
    EXPECT_TRUE(menu->actions().contains(Form6->OpenInCaseIndex));
    menu->close();
}

TEST_F(MainWindowTest, HintLinesSayWhatTheReferenceLacks)
{
    // Adds court А43 with one composition whose division columns are empty, giving a court with
    // compositions but no divisions.
    database.execute(QStringLiteral("INSERT INTO judgement VALUES ('{J43}', 'А43', 'Арбитражный суд Нижегородской области');"
                                    "INSERT INTO structures VALUES ('{S3}', '{J43}', '3', 'гражданский', '', '')"));
    const QString notFound = QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела ");
    const QString enterNumber = QStringLiteral("Введите номер дела, например А40-1234/08-101-503");
    const QString addInStructure = QStringLiteral(": составы и отделения суда добавляются в «Структура судов»");
    struct Case
    {
        QString typed;
        // The count 1 stands for the not-found line and 13 for a full answer; hints come after
        // either.
        int answerLines; // the thirteen lines, the not-found line, or none (a hint only follows them)
        QStringList hints;
    };
    const QList<Case> cases{
        {QString(), 1, {enterNumber}},
        {QStringLiteral("   "), 1, {enterNumber}},
        {QStringLiteral("asdf"), 1, {QStringLiteral("В тексте нет номера дела. ") + enterNumber}},
        {QStringLiteral("А85-100/2023"), 1, {QStringLiteral("Суда с кодом А85 в справочнике нет")}},
        {QStringLiteral("А40-1234/08-999-503"), 13, {QStringLiteral("Отделения 999 у суда А40 в справочнике нет")}},
        // No composition at all, and a composition without divisions.
        {QStringLiteral("А41-15/2024-302-7"), 13,
         {QStringLiteral("Отделения 302 у суда А41 в справочнике нет"), QStringLiteral("У суда А41 в справочнике нет отделений") + addInStructure}},
        {QStringLiteral("А41-15/2024"), 13, {QStringLiteral("У суда А41 в справочнике нет отделений") + addInStructure}},
        {QStringLiteral("А43-15/2024-1-7"), 13,
         {QStringLiteral("Отделения 1 у суда А43 в справочнике нет"), QStringLiteral("У суда А43 в справочнике нет отделений") + addInStructure}},
        // A whole answer, or one with no division asked for, needs no word more.
        {QStringLiteral("А40-1234/08-101-503"), 13, {}},
        {QStringLiteral("А40-1234/08"), 13, {}},
        // The decoder takes a division only with the number inside it after it: 101 here is not asked for.
        {QStringLiteral("А40-1234/08-101"), 13, {}},
    };
    for (const Case &c : cases) {
        const QStringList lines = decode(c.typed);
        const std::string typed = c.typed.toStdString();
        // The full answer text is added to the message so that a wrong count shows what was
        // actually written.
        ASSERT_EQ(lines.size(), c.answerLines + c.hints.size()) << typed << "\n" << lines.join(QLatin1Char('\n')).toStdString();
        if (c.answerLines == 1)
            EXPECT_EQ(lines.first(), notFound) << typed;
        else
            EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Название суда: "))) << typed;
        // mid skips the answer part, and whatever remains must be exactly the expected hints, in
        // order.
        EXPECT_EQ(lines.mid(c.answerLines), c.hints) << typed;
    }
    // The thirteen lines are what they always were: the missing division shows blank.
    const QStringList missingDivision = decode(QStringLiteral("А40-1234/08-999-503"));
    EXPECT_EQ(missingDivision.at(4), QStringLiteral("Отделение: "));
    EXPECT_EQ(missingDivision.at(0), QStringLiteral("Название суда: Арбитражный суд города Москвы"));
}

TEST_F(MainWindowTest, ArrowMenuOpensFromTheKeyboard)
{
    auto *button1 = control<SplitButton>("Button1");
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    };
    // Alt+Down, F4 and the Menu key must each open the arrow menu and must not trigger the button.
    const QList<Key> keys{{Qt::Key_Down, Qt::AltModifier, "Alt+Down"}, {Qt::Key_F4, {}, "F4"}, {Qt::Key_Menu, {}, "Menu"}};
    for (const Key &key : keys) {
        button1->setFocus();
        QWidget *opened = nullptr;
        // The menu runs a loop of its own; it is looked at and closed from inside it.
        QTimer::singleShot(0, button1, [&opened] {
            opened = QApplication::activePopupWidget();
            if (opened)
                opened->close();
        });
        QTest::keyClick(button1, key.key, key.modifiers);
        // If no menu loop ran, the timer fires here and finds no popup. It then cannot fire later
        // and close a menu opened in the next round.
        QApplication::processEvents();
        EXPECT_EQ(opened, button1->menu()) << key.name;
    }
    // Form2 appears only when the button is clicked, so it must still be hidden after all three
    // keys.
    EXPECT_FALSE(Form2->isVisible()) << "a key that opens the menu clicked the button";

    // The arrow as the button draws it and answers clicks on it.
    QStyleOptionToolButton option;
    option.initFrom(button1);
    option.rect = button1->rect();
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    // Asks the style for the arrow rectangle with the same options the button paints with. The
    // width has to stay within 16 to 21 pixels.
    const QRect arrow = button1->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button1);
    EXPECT_GE(arrow.width(), 16);
    EXPECT_LE(arrow.width(), 21);
}

TEST_F(MainWindowTest, OpenInCaseIndexCopiesTheDecodedNumberAndOpensTheIndex)
{
    // The action needs a decoded number with a known court, so it starts disabled.
    EXPECT_FALSE(Form6->OpenInCaseIndex->isEnabled()) << "no number decoded yet";
    decode(QStringLiteral("дело № A40-1234/08-101-503 (судья Иванов)"));
    QApplication::clipboard()->clear();

    Form6->OpenInCaseIndex->trigger();

    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://kad.arbitr.ru/"))});
    // The clipboard gets the corrected number, with the Cyrillic letter and without the
    // surrounding words.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("А40-1234/08-101-503"));
    // The tooltip tells the user that the number is on the clipboard.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("А40-1234/08-101-503 скопирован в буфер обмена"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // No browser: the number still waits on the clipboard, and the user is told where to go.
    browser.starts = false;
    decode(QStringLiteral("А40-77/09-201-1"));
    Form6->OpenInCaseIndex->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("А40-77/09-201-1"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.at(0).text.contains(QStringLiteral("https://kad.arbitr.ru/"))) << dialogs.errors.at(0).text.toStdString();

    decode(QStringLiteral("А85-100/2023"));
    // Court А85 is not in the reference, so the action turns off again after that decode.
    EXPECT_FALSE(Form6->OpenInCaseIndex->isEnabled()) << "a number of no known court";
}

// What a state file in the user's configuration folder says before the program starts.
class RememberedStateTest : public MainWindowTest
{
protected:
    void writeState(const QPoint &position, const QSize &size, const QString &number)
    {
        QSettings state(configFolder.filePath(QStringLiteral("Velmora/state.ini")), QSettings::IniFormat);
        state.setValue(QStringLiteral("MainWindow/position"), position);
        state.setValue(QStringLiteral("MainWindow/size"), size);
        state.setValue(QStringLiteral("MainWindow/number"), number);
    }

    // Rebuilds every form and module, as a new start would, and waits until the window is exposed
    // so its position and size can be read.
    void restart()
    {
        destroyFormsAndModules();
        createFormsAndModules();
        Form6->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form6));
    }
};

TEST_F(RememberedStateTest, PlaceSizeAndNumberComeBackAfterARestart)
{
    Form6->move(40, 30);
    Form6->resize(500, 420);
    edit1()->setText(QStringLiteral("А40-77/09-201-1"));
    // Closing through Exit is what writes the state file checked next.
    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    ASSERT_FALSE(Form6->isVisible());
    EXPECT_TRUE(QFileInfo::exists(configFolder.filePath(QStringLiteral("Velmora/state.ini"))));
    // Neither in the reference, which others may share, nor beside the program.
    EXPECT_EQ(database.rows(QStringLiteral("select count(*) from sqlite_master where type = 'table'")), QStringList{QStringLiteral("3")});
    EXPECT_FALSE(database.bytes().contains(QByteArrayLiteral("А40-77/09-201-1")));
    EXPECT_FALSE(QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("state.ini"))));

    restart();

    EXPECT_EQ(Form6->pos(), QPoint(40, 30));
    EXPECT_EQ(Form6->size(), QSize(500, 420));
    EXPECT_EQ(edit1()->text(), QStringLiteral("А40-77/09-201-1"));
    // The restored number starts selected, like the example on a first start.
    EXPECT_EQ(edit1()->selectedText(), edit1()->text());
}

TEST_F(RememberedStateTest, APlaceOffEveryScreenIsIgnored)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A position 2000 by 1500 beyond the bottom-right corner of the primary screen lies off every
    // screen, so it must be ignored.
    writeState(screen.bottomRight() + QPoint(2000, 1500), QSize(420, 360), QStringLiteral("А41-5/2020"));

    restart();

    EXPECT_EQ(Form6->size(), QSize(420, 360));
    // Centred on the screen to within 2 pixels of Manhattan distance, as on a first start. The
    // stored size and number are still used.
    EXPECT_LE((Form6->frameGeometry().center() - screen.center()).manhattanLength(), 2) << "not placed as on a first start";
    EXPECT_EQ(edit1()->text(), QStringLiteral("А41-5/2020"));

    writeState(screen.topLeft() + QPoint(25, 15), QSize(420, 360), QStringLiteral("А41-5/2020"));
    restart();
    // A position inside the screen is used as stored.
    EXPECT_EQ(Form6->pos(), screen.topLeft() + QPoint(25, 15));

    // Kept on a larger monitor: no bigger than this screen.
    writeState(screen.topLeft(), screen.size() + QSize(600, 400), QStringLiteral("А41-5/2020"));
    restart();
    // A stored size 600 by 400 larger than the screen is cut to the screen's available size.
    EXPECT_EQ(Form6->size(), screen.size());
}

// A folder under a regular file: the database can be neither found nor made,
// not even by root, and the missing folder cannot be made either.
class MissingDatabaseTest : public MainWindowTest
{
protected:
    // The path puts a folder inside the database file, which is a regular file, so neither the
    // folder nor the database can be created. It is set in the constructor, ahead of SetUp.
    MissingDatabaseTest() { setDatabasePath(database.path() + QStringLiteral("/missing/CaseNumber.db")); }
};

TEST_F(MissingDatabaseTest, StartUpReportsTheErrorsAndTheWindowStillOpens)
{
    // Making the database, DMDLL connecting on creation, the main window reconnecting.
    ASSERT_EQ(dialogs.errors.size(), 3);
    for (const auto &error : dialogs.errors)
        EXPECT_TRUE(error.text.contains(QStringLiteral("missing/CaseNumber.db"))) << error.text.toStdString();
    EXPECT_TRUE(dialogs.errors.front().text.contains(QStringLiteral("не создана"))) << dialogs.errors.front().text.toStdString();
    EXPECT_TRUE(Form6->isVisible());

    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    // A decode without a database adds a fourth error and writes nothing to Memo1.
    EXPECT_EQ(dialogs.errors.size(), 4);
    EXPECT_TRUE(memo1()->toPlainText().isEmpty());
}

// Another program holds the file locked while the program starts; the user
// closes it and goes on without a restart.
class LockedAtStartTest : public MainWindowTest
{
protected:
    LockedAtStartTest()
    {
        // A second SQLite connection stands for the other program holding the same file.
        sqlite3_open(database.path().toUtf8().constData(), &m_otherProgram);
        // Exclusive: even reading the schema waits, and gives up after the busy timeout.
        m_locked = sqlite3_exec(m_otherProgram, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // closeOtherProgram may already have run in the test; sqlite3_close on a null handle does
    // nothing, so the second call does no harm.
    ~LockedAtStartTest() override { closeOtherProgram(); }

    void closeOtherProgram()
    {
        sqlite3_close(m_otherProgram); // an open transaction is rolled back
        m_otherProgram = nullptr;
    }

    // Checked first by the test, so a lock that was never taken fails clearly instead of producing
    // confusing error counts.
    bool m_locked = false;

private:
    sqlite3 *m_otherProgram = nullptr;
};

TEST_F(LockedAtStartTest, DecodeAndEditorConnectAgainOnceTheFileIsFree)
{
    ASSERT_TRUE(m_locked);
    // DMDLL connecting on creation, the main window connecting DM.
    ASSERT_EQ(dialogs.errors.size(), 2);
    for (const auto &error : dialogs.errors)
        EXPECT_TRUE(error.text.contains(QStringLiteral("locked"))) << error.text.toStdString();
    closeOtherProgram();

    // No restart happens: decoding must connect again by itself once the other connection has
    // closed.
    EXPECT_EQ(decode(QStringLiteral("А40-1234/08-101-503")), CourtsFixtureExampleLines);

    QTest::mouseClick(control<SplitButton>("Button1"), Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(Form2->isVisible());
    // The editor's courts dataset loads the fixture's two courts. The error count stays at 2, so
    // reconnecting raised no new dialog.
    EXPECT_EQ(DM->UniQuery1->rowCount(), 2);
    EXPECT_EQ(dialogs.errors.size(), 2);
}

// An empty folder, as on a new user's first start.
class FirstStartTest : public MainWindowTest
{
protected:
    // freshFolder is a member, so it is constructed before this constructor body runs and its path
    // is already valid here.
    FirstStartTest() { setDatabasePath(freshFolder.filePath(QStringLiteral("CaseNumber.db"))); }

    // The temporary folder and the database made in it are removed when the fixture is destroyed.
    QTemporaryDir freshFolder;
};

TEST_F(FirstStartTest, MakesTheDatabaseAndDecodesEveryCourtAtOnce)
{
    EXPECT_TRUE(dialogs.errors.empty());
    // The only file in the new folder is the database. No error is shown, and the reference must
    // already hold the courts needed to decode the example.
    EXPECT_EQ(QDir(freshFolder.path()).entryList(QDir::Files), QStringList{QStringLiteral("CaseNumber.db")});
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    EXPECT_EQ(memo1()->toPlainText().split(QLatin1Char('\n')).value(0), QStringLiteral("Название суда: Арбитражный суд города Москвы"));
}

} // namespace
