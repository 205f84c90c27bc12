/*
 * Tests the editor window Form2 against the courts fixture: three grids list courts, compositions
 * and divisions, each bound to its own dataset, and the buttons add, change or delete rows through
 * modal dialogs. Each test scripts the next dialog or question through the fixture's dialogs
 * object, clicks a button, and then checks the rows in the file or on the server, what the grids
 * show, and the errors and dialog results that were recorded. DatasetLog records the order in
 * which the four datasets close and reopen around an action. Derived fixtures run the same actions
 * on both engines, on a read-only file or folder, and on a file that a second SQLite connection
 * holds locked.
 */
#include "data/DmUnit.h"
#include "decoder/DmDLLUnit.h"
#include "support/EditorFixture.h"
#include "support/QtPrinters.h"
#include "support/TestReference.h"
#include "support/Typing.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "widgets/DataEdit.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Which of the four datasets opened or closed, in order, as "close courts".
class DatasetLog
{
public:
    // The log starts from the open state each dataset has when it is constructed, so only changes
    // made after construction produce entries.
    DatasetLog()
    {
        watch(DM->UniQuery1, QStringLiteral("courts"));
        watch(DM->UniQuery2, QStringLiteral("compositions"));
        watch(DM->UniQuery3, QStringLiteral("divisions"));
        watch(DMDLL->UniQuery1, QStringLiteral("lookup"));
    }
    // The watching lambdas capture this, so they are disconnected here; otherwise a state change
    // after the log is destroyed would append to freed entries.
    ~DatasetLog()
    {
        for (const auto &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }

    // One entry per change of openness, in signal order, such as "close compositions" followed by
    // "open compositions".
    QStringList entries;

private:
    // stateChanged also fires on changes that keep the dataset open, for example from browsing to
    // editing. Comparing against the last recorded openness drops those, so open, edit, browse
    // logs nothing.
    void watch(Dataset *dataset, const QString &name)
    {
        // The lambda is not mutable, so it cannot change a captured bool. Holding the flag through
        // a shared pointer lets each call update it.
        auto wasOpen = std::make_shared<bool>(dataset->isOpen());
        m_connections << QObject::connect(dataset, &Dataset::stateChanged, [this, dataset, name, wasOpen] {
            if (dataset->isOpen() != *wasOpen) {
                *wasOpen = dataset->isOpen();
                entries << (*wasOpen ? QStringLiteral("open ") : QStringLiteral("close ")) + name;
            }
        });
    }

    // Kept only so the destructor can disconnect every lambda it made.
    QList<QMetaObject::Connection> m_connections;
};

// A new key must be a braced GUID in uppercase hex with groups of 8-4-4-4-12 digits. A lowercase
// or unbraced key does not match.
const QRegularExpression NewKey(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

class EditorTest : public EditorFixture
{
protected:
    // Scripts the next dialog: types into its first box, then closes it by its close box.
    void closeNextDialog()
    {
        // Closing by close() and not by Button1 is a cancel, which is why the tests that use it
        // expect ModalForm::mrCancel.
        dialogs.actOnNextDialog([](QDialog &dialog) {
            typeText(dialog.findChild<DataEdit *>(QStringLiteral("DBEdit1")), QStringLiteral("брошено"));
            dialog.close();
        });
    }

    // What the next dialog's edit boxes show when it opens, by object name.
    void recordNextDialog(QMap<QString, QString> *shown, const QList<std::pair<const char *, QString>> &texts = {})
    {
        // The boxes are recorded before anything is typed, so shown holds what the dialog opened
        // with. selectAll makes each typed text replace the old one, and Button1 then saves.
        dialogs.actOnNextDialog([shown, texts](QDialog &dialog) {
            for (DataEdit *edit : dialog.findChildren<DataEdit *>())
                shown->insert(edit->objectName(), edit->text());
            for (const auto &[name, text] : texts) {
                auto *edit = dialog.findChild<DataEdit *>(QString::fromLatin1(name));
                edit->selectAll();
                typeText(edit, text);
            }
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
    }

    // Reads from the fixture's own database. EditorActionTest hides this with a version that reads
    // from its reference engine.
    QStringList table(const char *sql) const { return database.rows(QString::fromUtf8(sql)); }

    // Run after every action: each of the four datasets must be back in Browsing. The failure
    // message names the statement of the one that is not.
    static void expectAllOpenAndBrowsing()
    {
        for (Dataset *dataset : {DM->UniQuery1, DM->UniQuery2, DM->UniQuery3, DMDLL->UniQuery1})
            EXPECT_EQ(dataset->state(), Dataset::State::Browsing) << dataset->statement().toStdString();
    }
};

TEST_F(EditorTest, ClickingACourtListsItsCompositionsAndTheFirstCompositionsDivisions)
{
    // Opened, the editor lists the highlighted court's compositions and the
    // highlighted composition's divisions, not every row of the file.
    EXPECT_EQ(gridColumn(Form2->DBGrid1, 0), (QStringList{"А40", "А41"}));
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), (QStringList{"101", "102"}));

    // Row 0 is А40. The compositions dataset is then run with that court's key {J40} as its only
    // parameter.
    clickRow(Form2->DBGrid1, 0);
    EXPECT_EQ(DM->UniQuery2->statement(), QStringLiteral("select * from structures where ref_Judgement=?"));
    EXPECT_EQ(DM->UniQuery2->parameters(), QStringList{"{J40}"});
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), (QStringList{"101", "102"}));

    // Row 1 of А40's compositions is composition 2, key {S2}, whose only division is 201.
    clickRow(Form2->DBGrid2, 1);
    EXPECT_EQ(DM->UniQuery3->statement(), QStringLiteral("select * from separation where ref_structures=?"));
    EXPECT_EQ(DM->UniQuery3->parameters(), QStringList{"{S2}"});
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), QStringList{"201"});
}

TEST_F(EditorTest, CourtWithoutCompositionsRunsTheNullStatement)
{
    // The division refers to the text 'null', so it is listed only by the statement run for a
    // court that has no compositions.
    database.execute(QStringLiteral("INSERT INTO separation (GUID, ref_structures, SeparationName) VALUES ('{DN}', 'null', '999')"));

    // Row 1 is А41, which has no compositions in the plain courts fixture.
    clickRow(Form2->DBGrid1, 1);

    EXPECT_EQ(Form2->DBGrid2->model()->rowCount(), 0);
    EXPECT_EQ(DM->UniQuery3->parameters(), QStringList{"null"});
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), QStringList{"999"});
    // No composition to add a division to, or to change or delete.
    EXPECT_TRUE(Form2->Button4->isEnabled());
    // Adding, changing and deleting a composition need a composition row, so these three buttons
    // are off while the compositions grid is empty.
    EXPECT_FALSE(Form2->Button7->isEnabled());
    EXPECT_FALSE(Form2->Button6->isEnabled());
    EXPECT_FALSE(Form2->Button5->isEnabled());
    EXPECT_TRUE(Form2->Button9->isEnabled()) << "the division listed by the null statement can still be changed";
}

TEST_F(EditorTest, EachActionClosesAndReopensTheOtherDatasetsInItsOrder)
{
    // C is the order for court actions, S for composition actions, D for division actions. Each
    // list closes the other datasets and then reopens them in the same order.
    const QStringList closeC{"close compositions", "close divisions", "close lookup"};
    const QStringList openC{"open compositions", "open divisions", "open lookup"};
    const QStringList closeS{"close divisions", "close lookup", "close courts"};
    const QStringList openS{"open divisions", "open lookup", "open courts"};
    const QStringList closeD{"close compositions", "close lookup", "close courts"};
    const QStringList openD{"open compositions", "open lookup", "open courts"};
    struct Action
    {
        QPushButton *button;
        bool isDelete;
        QStringList log;
    };
    // Adding a court is the only action that also closes and reopens the courts dataset itself,
    // and it reopens everything in reverse order.
    const QList<Action> actions{
        {Form2->Button1, false, closeC + QStringList{"close courts", "open courts", "open lookup", "open divisions", "open compositions"}},
        {Form2->Button3, false, closeC + openC},
        {Form2->Button4, false, closeS + openS},
        {Form2->Button6, false, closeS + openS},
        {Form2->Button7, false, closeD + openD},
        {Form2->Button9, false, closeD + openD},
        {Form2->Button8, true, closeD + openD},
        {Form2->Button5, true, closeS + openS},
        {Form2->Button2, true, closeC + openC},
    };
    for (const Action &action : actions) {
        // Each action starts from А40. Deletes answer yes to the question; the other six are
        // cancelled by the close box.
        clickRow(Form2->DBGrid1, 0);
        if (action.isDelete)
            dialogs.answerNextQuestion(true);
        else
            closeNextDialog();
        // Created after the dialog is scripted and just before the click, so the log holds only
        // what the click caused.
        DatasetLog log;
        click(action.button);
        EXPECT_EQ(log.entries, action.log) << action.button->objectName().toStdString();
        expectAllOpenAndBrowsing();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Six, one for each non-delete action, all cancelled through closeNextDialog.
    EXPECT_EQ(dialogs.dialogResults, QList<int>(6, ModalForm::mrCancel));
}

TEST_F(EditorTest, AnsweringNoChangesNothingAndClosesNothing)
{
    // UNION ALL needs the same number of columns in every part, so this snapshot takes three
    // columns from each table.
    const QStringList before = table("select * from judgement union all select GUID, ref_Judgement, StructureNum from structures "
                                     "union all select GUID, ref_structures, SeparationName from separation");
    for (QPushButton *button : {Form2->Button2, Form2->Button5, Form2->Button8}) {
        dialogs.answerNextQuestion(false);
        DatasetLog log;
        click(button);
        EXPECT_TRUE(log.entries.isEmpty()) << button->objectName().toStdString();
    }
    // One question per delete button, each owned by the editor window.
    ASSERT_EQ(dialogs.questions.size(), 3);
    for (const auto &question : dialogs.questions) {
        EXPECT_EQ(question.caption, QStringLiteral("Удаление записи"));
        EXPECT_EQ(question.text, QStringLiteral("Вы действительно хотите удалить эту запись?\r\n"));
        EXPECT_EQ(question.owner, Form2);
    }
    EXPECT_EQ(table("select * from judgement union all select GUID, ref_Judgement, StructureNum from structures "
                    "union all select GUID, ref_structures, SeparationName from separation"),
              before);
}

// The editor's actions on the file and on the server: one body each, the
// engine its parameter.
class EditorActionTest : public EditorTest, public ::testing::WithParamInterface<TestReference::Engine>
{
protected:
    // The reference member is built before this body runs, so its location is already known here.
    EditorActionTest() { setDatabasePath(reference.location()); }

    QStringList table(const char *sql) const { return reference.rows(QString::fromUtf8(sql)); }

    // GetParam picks File or Server, and each engine gets the same courts fixture.
    TestReference reference{GetParam(), QString::fromUtf8(CourtsFixtureSql)};
};

TEST_P(EditorActionTest, CourtsAreAddedChangedAndDeleted)
{
    // Add: the key is given before the dialog opens, yet the dialog shows empty boxes.
    QMap<QString, QString> shown;
    // The keys typed here are shown to land in the file, while shown proves the boxes opened
    // empty.
    recordNextDialog(&shown, {{"DBEdit1", QStringLiteral("А50")}, {"DBEdit2", QStringLiteral("Арбитражный суд Пермского края")}});
    click(Form2->Button1);
    EXPECT_EQ(shown, (QMap<QString, QString>{{"DBEdit1", ""}, {"DBEdit2", ""}}));
    const QStringList added = table("select GUID, JudgementName from judgement where JudgementCode = 'А50'");
    ASSERT_EQ(added.size(), 1) << table("select * from judgement").join(" ; ").toStdString();
    // The row reads as "GUID|JudgementName", so the first section is the new key.
    const QString key = added.at(0).section(QLatin1Char('|'), 0, 0);
    EXPECT_TRUE(NewKey.match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(added.at(0).section(QLatin1Char('|'), 1), QStringLiteral("Арбитражный суд Пермского края"));
    // The new court А50 is listed after the two courts of the fixture, at row 2.
    EXPECT_EQ(gridColumn(Form2->DBGrid1, 0), (QStringList{"А40", "А41", "А50"}));

    // Change: the dialog shows the current row.
    clickRow(Form2->DBGrid1, 2);
    shown.clear();
    recordNextDialog(&shown, {{"DBEdit2", QStringLiteral("Пермский суд")}});
    click(Form2->Button3);
    // The change dialog opens on the current row, А50, with both boxes filled in.
    EXPECT_EQ(shown, (QMap<QString, QString>{{"DBEdit1", "А50"}, {"DBEdit2", "Арбитражный суд Пермского края"}}));
    EXPECT_EQ(table("select JudgementCode, JudgementName from judgement where GUID in (select GUID from judgement "
                    "where JudgementCode = 'А50')"),
              QStringList{"А50|Пермский суд"});

    // The close box cancels an addition and a change alike.
    closeNextDialog();
    // Neither the cancelled add nor the cancelled change of А40 alters the three courts.
    click(Form2->Button1);
    clickRow(Form2->DBGrid1, 0);
    closeNextDialog();
    click(Form2->Button3);
    EXPECT_EQ(table("select JudgementCode, JudgementName from judgement"),
              (QStringList{"А40|Арбитражный суд города Москвы", "А41|Арбитражный суд Московской области", "А50|Пермский суд"}));

    // Delete: the court goes, its compositions and divisions stay in the file
    // but leave the lookup join.
    clickRow(Form2->DBGrid1, 0);
    // After the delete the structures and separation counts stay at 2 and 3, but the lookup
    // dataset lists no rows.
    dialogs.answerNextQuestion(true);
    click(Form2->Button2);
    EXPECT_EQ(table("select JudgementCode from judgement"), (QStringList{"А41", "А50"}));
    EXPECT_EQ(table("select count(*) from structures"), QStringList{"2"});
    EXPECT_EQ(table("select count(*) from separation"), QStringList{"3"});
    EXPECT_EQ(DMDLL->UniQuery1->rowCount(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_P(EditorActionTest, CompositionsAreAddedUnderTheClickedCourtChangedAndDeleted)
{
    // Rows added here must refer to {J41} even though А41 has no compositions to copy a key from.
    clickRow(Form2->DBGrid1, 1); // А41, no compositions yet
    QMap<QString, QString> shown;
    recordNextDialog(&shown,
                     {{"DBEdit1", QStringLiteral("гражданский")},
                      {"DBEdit2", QStringLiteral("7")},
                      {"DBEdit3", QStringLiteral("495-700-07-07")},
                      {"DBEdit4", QStringLiteral("аренда")}});
    click(Form2->Button4);
    EXPECT_EQ(shown, (QMap<QString, QString>{{"DBEdit1", ""}, {"DBEdit2", ""}, {"DBEdit3", ""}, {"DBEdit4", ""}}));
    const QStringList added = table("select GUID, ref_Judgement, StructureNum, StructureType, StructureFAXNum, "
                                    "StructureSpecification from structures where StructureNum = '7'");
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(NewKey.match(added.at(0).section(QLatin1Char('|'), 0, 0)).hasMatch()) << added.at(0).toStdString();
    // section(…, 1) returns every field from the second to the end, so one comparison covers the
    // court key and all four typed values.
    EXPECT_EQ(added.at(0).section(QLatin1Char('|'), 1), QStringLiteral("{J41}|7|гражданский|495-700-07-07|аренда"));
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), QStringList{"7"});
    // The courts grid stays on the court whose compositions are shown.
    EXPECT_EQ(DM->UniQuery1->fieldText(QStringLiteral("JudgementCode")), QStringLiteral("А41"));

    shown.clear();
    recordNextDialog(&shown, {{"DBEdit4", QStringLiteral("земля")}});
    click(Form2->Button6);
    EXPECT_EQ(shown.value(QStringLiteral("DBEdit4")), QStringLiteral("аренда"));
    EXPECT_EQ(table("select StructureSpecification from structures where StructureNum = '7'"), QStringList{"земля"});

    closeNextDialog();
    click(Form2->Button4);
    // The cancelled add leaves the count at the fixture's two compositions plus composition 7.
    EXPECT_EQ(table("select count(*) from structures"), QStringList{"3"});

    dialogs.answerNextQuestion(true);
    click(Form2->Button5);
    // Composition 7 was highlighted, so it is the one deleted, and А41's list becomes empty again.
    EXPECT_EQ(table("select StructureNum from structures"), (QStringList{"1", "2"}));
    EXPECT_EQ(Form2->DBGrid2->model()->rowCount(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_P(EditorActionTest, DivisionsAreAddedUnderTheClickedCompositionChangedAndDeleted)
{
    // А40 asked twice: the decoder keeps what it read of the court until the file changes.
    for (int ask = 0; ask < 2; ++ask) {
        // The same code is decoded twice before the file changes, so the second pass runs on what
        // was read the first time.
        Form6->Edit1->setText(QStringLiteral("А40-5/21-201-9"));
        QTest::mouseClick(Form6->Button2, Qt::LeftButton);
    }
    clickRow(Form2->DBGrid1, 0);
    clickRow(Form2->DBGrid2, 1); // composition 2 of А40
    QMap<QString, QString> shown;
    recordNextDialog(&shown,
                     {{"DBEdit1", QStringLiteral("777")},
                      {"DBEdit2", QStringLiteral("495-777-77-77")},
                      {"DBEdit3", QStringLiteral("7777")},
                      {"DBEdit4", QStringLiteral("7007")},
                      {"DBEdit5", QStringLiteral("7")}});
    click(Form2->Button7);
    // Five boxes, all shown empty for a new division.
    EXPECT_EQ(shown.size(), 5);
    for (const QString &text : std::as_const(shown))
        EXPECT_EQ(text, QString());
    const QStringList added = table("select GUID, ref_structures, SeparationName, Phone, vnphone, zal, floor "
                                    "from separation where SeparationName = '777'");
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(NewKey.match(added.at(0).section(QLatin1Char('|'), 0, 0)).hasMatch()) << added.at(0).toStdString();
    // The fields after the key are the parent composition {S2} and the five typed values, in the
    // column order of the select.
    EXPECT_EQ(added.at(0).section(QLatin1Char('|'), 1), QStringLiteral("{S2}|777|495-777-77-77|7777|7007|7"));
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), (QStringList{"201", "777"}));

    // The next decode sees the new division.
    Form6->Edit1->setText(QStringLiteral("А40-5/21-777-9"));
    QTest::mouseClick(Form6->Button2, Qt::LeftButton);
    // The decoder's text has 13 lines; only the lines carrying the new division's values are
    // checked.
    const QStringList lines = Form6->Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.at(4), QStringLiteral("Отделение: 777"));
    EXPECT_EQ(lines.at(6), QStringLiteral("Телефон отделения: 495-777-77-77"));
    EXPECT_EQ(lines.at(8), QStringLiteral("Номер состава: 2"));
    EXPECT_EQ(lines.at(11), QStringLiteral("Зал: 7007"));
    EXPECT_EQ(lines.at(12), QStringLiteral("Этаж: 7"));

    // Row 1 of composition 2's divisions is the new 777, after 201.
    clickRow(Form2->DBGrid3, 1);
    shown.clear();
    recordNextDialog(&shown, {{"DBEdit5", QStringLiteral("8")}});
    click(Form2->Button9);
    EXPECT_EQ(shown.value(QStringLiteral("DBEdit1")), QStringLiteral("777"));
    EXPECT_EQ(shown.value(QStringLiteral("DBEdit4")), QStringLiteral("7007"));
    EXPECT_EQ(shown.value(QStringLiteral("DBEdit5")), QStringLiteral("7"));
    EXPECT_EQ(table("select floor from separation where SeparationName = '777'"), QStringList{"8"});

    clickRow(Form2->DBGrid3, 1);
    dialogs.answerNextQuestion(true);
    click(Form2->Button8);
    // Only the fixture's three divisions remain once 777 is deleted.
    EXPECT_EQ(table("select SeparationName from separation"), (QStringList{"101", "102", "201"}));
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), QStringList{"201"});
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, EditorActionTest, ::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                         [](const auto &info) { return engineName(info.param); });

// The dialog's edit boxes from top to bottom, the order a user fills them in.
QList<DataEdit *> boxesTopToBottom(QDialog &dialog)
{
    // Sorted by y only. std::sort is not stable, so boxes that share a y come back in any order.
    QList<DataEdit *> boxes = dialog.findChildren<DataEdit *>();
    std::sort(boxes.begin(), boxes.end(), [](DataEdit *a, DataEdit *b) { return a->y() < b->y(); });
    return boxes;
}

TEST_F(EditorTest, EnterGoesToTheNextBoxAndOnlyTheButtonSaves)
{
    // A court is highlighted so that the composition and division dialogs have a parent.
    clickRow(Form2->DBGrid1, 0);
    const struct
    {
        QPushButton *add;
        const char *rows;
    } dialogsToFill[] = {
        {Form2->Button1, "select JudgementCode, JudgementName from judgement where JudgementCode = 'ввод1'"},
        {Form2->Button4,
         "select StructureType, StructureNum, StructureFAXNum, StructureSpecification from structures "
         "where StructureType = 'ввод1'"},
        {Form2->Button7, "select SeparationName, Phone, vnphone, floor, zal from separation where SeparationName = 'ввод1'"},
    };
    // The selects list the columns in the top-to-bottom order of the boxes, so the typed texts
    // joined with '|' form the expected row. For a court that is "ввод1|ввод2".
    for (const auto &[add, rows] : dialogsToFill) {
        SCOPED_TRACE(add->objectName().toStdString());
        QStringList typed;
        // ASSERT inside the lambda returns only from the lambda, and the later row check then
        // reports the failure.
        dialogs.actOnNextDialog([this, rows, &typed](QDialog &dialog) {
            const QList<DataEdit *> boxes = boxesTopToBottom(dialog);
            boxes.first()->setFocus();
            for (DataEdit *box : boxes) {
                ASSERT_EQ(dialog.focusWidget(), box);
                // The text for each box is numbered from one more than the count typed so far:
                // ввод1, ввод2 and so on.
                typed << QStringLiteral("ввод%1").arg(typed.size() + 1);
                typeText(box, typed.last());
                QTest::keyClick(box, Qt::Key_Return);
                ASSERT_TRUE(dialog.isVisible()) << "Enter in " << box->objectName().toStdString() << " closed the dialog";
            }
            EXPECT_TRUE(table(rows).isEmpty()) << "nothing is written before the button";
            auto *button = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
            // Enter in the last box moves the focus to Button1, and only Enter on the button
            // saves.
            ASSERT_EQ(dialog.focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Return);
        });
        click(add);
        EXPECT_EQ(table(rows), QStringList{typed.join(QLatin1Char('|'))});
    }
    // All three dialogs closed with mrOk after saving.
    EXPECT_EQ(dialogs.dialogResults, QList<int>(3, ModalForm::mrOk));
}

TEST_F(EditorTest, EscapeInADialogCancelsLikeTheCloseBox)
{
    const QStringList before = table("select * from judgement");
    dialogs.actOnNextDialog([](QDialog &dialog) {
        auto *box = dialog.findChild<DataEdit *>(QStringLiteral("DBEdit2"));
        box->selectAll();
        typeText(box, QStringLiteral("брошено"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // The court row stays unchanged in the file and in the dataset, which still shows the name it
    // had before the edit.
    click(Form2->Button3);
    EXPECT_EQ(dialogs.dialogResults, QList<int>{ModalForm::mrCancel});
    EXPECT_EQ(table("select * from judgement"), before);
    EXPECT_EQ(DM->UniQuery1->fieldText(QStringLiteral("JudgementName")), QStringLiteral("Арбитражный суд города Москвы"));
}

TEST_F(EditorTest, ButtonsWaitForTheRowTheyWorkOn)
{
    // Courts dataset without a row: filter on a code no court has.
    DM->UniQuery1->setFilter(QStringLiteral("JudgementCode = 'нет'"));
    DM->UniQuery1->setFiltered(true);
    EXPECT_FALSE(Form2->Button4->isEnabled());
    EXPECT_FALSE(Form2->Button3->isEnabled());
    EXPECT_FALSE(Form2->Button2->isEnabled());
    EXPECT_TRUE(Form2->Button1->isEnabled()) << "a court can always be added";
    DM->UniQuery1->setFiltered(false);
    // With the filter off, the first court is current again, and its first composition enables the
    // division add.
    EXPECT_TRUE(Form2->Button4->isEnabled());
    EXPECT_TRUE(Form2->Button3->isEnabled());
    EXPECT_TRUE(Form2->Button7->isEnabled());

    DM->UniQuery3->setFilter(QStringLiteral("SeparationName = 'нет'"));
    // With no division row, only adding a division is possible.
    DM->UniQuery3->setFiltered(true);
    EXPECT_FALSE(Form2->Button9->isEnabled());
    EXPECT_FALSE(Form2->Button8->isEnabled());
    EXPECT_TRUE(Form2->Button7->isEnabled());
}

// A file, or the folder that holds it, that the user may not write: the
// editor says so on its buttons before anything is typed. Root writes
// whatever the permission bits say, so for root the place is made immutable.
class ReadOnlyPlaceTest : public EditorTest, public ::testing::WithParamInterface<bool>
{
protected:
    // With true the folder is left read and search only; with false the file is made read-only.
    // When the user can still write, as root can, the place is made immutable with chattr. If it
    // is writable even then, the test is skipped. EditorTest::SetUp runs last, so the editor opens
    // on a place that is already read-only.
    void SetUp() override
    {
        m_place = GetParam() ? database.folder() : database.path();
        QFile::setPermissions(m_place, GetParam() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        if (::access(QFile::encodeName(m_place).constData(), W_OK) == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_place}) == 0;
        if (::access(QFile::encodeName(m_place).constData(), W_OK) == 0)
            GTEST_SKIP() << "this user can write " << m_place.toStdString() << " whatever its permissions";
        EditorTest::SetUp();
    }
    // The immutable flag is cleared before the permissions are restored, because chattr +i would
    // make setPermissions fail.
    void TearDown() override
    {
        EditorTest::TearDown();
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_place});
        QFile::setPermissions(m_place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString m_place;
    // True only when chattr +i succeeded, so TearDown undoes only what SetUp did.
    bool m_immutable = false;
};

TEST_P(ReadOnlyPlaceTest, WritingButtonsAreOffAndSayWhyAndDecodingGoesOn)
{
    // Checked once as opened and again after rows are highlighted, because the buttons are
    // re-enabled as rows change.
    expectEveryChangeButtonOff(m_place);
    clickRow(Form2->DBGrid1, 0);
    clickRow(Form2->DBGrid2, 1);
    expectEveryChangeButtonOff(m_place);
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), QStringList{"201"});
    // Reading still works: the decoder gives the fixture's example lines.
    Form6->Edit1->setText(QStringLiteral("А40-1234/08-101-503"));
    QTest::mouseClick(Form6->Button2, Qt::LeftButton);
    EXPECT_EQ(Form6->Memo1->toPlainText().split(QLatin1Char('\n')), CourtsFixtureExampleLines);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

// The parameter names the instances Folder and File in test names.
INSTANTIATE_TEST_SUITE_P(Places, ReadOnlyPlaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return std::string(info.param ? "Folder" : "File"); });

// Another program holds the write lock; the write fails after the busy wait.
class LockedDatabaseTest : public EditorTest
{
protected:
    // An immediate lock stops writes only; an exclusive one stops reads too.
    void lock(const char *begin = "BEGIN IMMEDIATE")
    {
        // A second SQLite connection to the same file that opens a transaction and keeps it open,
        // holding that lock until unlock or TearDown.
        ASSERT_EQ(sqlite3_open(database.path().toUtf8().constData(), &m_other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_other, begin, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Rolling back ends the transaction and frees the lock. The pointer is cleared so that
    // TearDown does not close the connection twice.
    void unlock()
    {
        sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_other);
        m_other = nullptr;
    }
    // The lock is freed before EditorTest::TearDown so that the fixture's cleanup of the file is
    // not blocked.
    void TearDown() override
    {
        if (m_other) {
            sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_other);
        }
        EditorTest::TearDown();
    }

private:
    sqlite3 *m_other = nullptr;
};

TEST_F(LockedDatabaseTest, FailedWriteIsShownCancelledAndEverythingReopened)
{
    clickRow(Form2->DBGrid1, 0);
    const QStringList before = table("select GUID, StructureNum, StructureType from structures");
    // Locked after the first court is highlighted and its lists are read, so only the write meets
    // the lock.
    lock();

    QMap<QString, QString> shown;
    recordNextDialog(&shown, {{"DBEdit1", QStringLiteral("уголовный")}});
    click(Form2->Button6);

    ASSERT_EQ(dialogs.errors.size(), 1);
    // The error names the database path, and the compositions grid still shows the types of the
    // file.
    EXPECT_TRUE(dialogs.errors.at(0).text.contains(database.path())) << dialogs.errors.at(0).text.toStdString();
    expectAllOpenAndBrowsing();
    EXPECT_EQ(table("select GUID, StructureNum, StructureType from structures"), before);
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 1), (QStringList{"гражданский", "административный"}));

    // Deleting fails the same way and leaves the division in place and listed.
    dialogs.answerNextQuestion(true);
    click(Form2->Button8);
    // The delete adds a second error; division 102 stays in the file and in the grid.
    ASSERT_EQ(dialogs.errors.size(), 2);
    expectAllOpenAndBrowsing();
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), (QStringList{"101", "102"}));
    EXPECT_EQ(table("select count(*) from separation"), QStringList{"3"});
}

// The file is locked against reading too while the dialog is open: the grids
// cannot be read again, so they keep what they showed, and once the file is
// free the user adds under the same court as if nothing had happened.
TEST_F(LockedDatabaseTest, FailedAddKeepsTheGridsAndTheSameAddWorksOnceTheFileIsFree)
{
    clickRow(Form2->DBGrid1, 0);
    const QStringList courts = gridColumn(Form2->DBGrid1, 0);
    dialogs.actOnNextDialog([this](QDialog &dialog) {
        // Locked only once the dialog is open, so the grids were read before the lock and cannot
        // be read again until it is freed.
        lock("BEGIN EXCLUSIVE");
        typeText(dialog.findChild<DataEdit *>(QStringLiteral("DBEdit1")), QStringLiteral("уголовный"));
        typeText(dialog.findChild<DataEdit *>(QStringLiteral("DBEdit2")), QStringLiteral("9"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    click(Form2->Button4);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.at(0).text.contains(database.path())) << dialogs.errors.at(0).text.toStdString();
    EXPECT_EQ(gridColumn(Form2->DBGrid1, 0), courts);
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 1), (QStringList{"гражданский", "административный"}));
    EXPECT_TRUE(Form2->Button4->isEnabled());

    // Once the lock is freed, the same add must succeed without a new error, so the count stays at
    // 1.
    unlock();
    QMap<QString, QString> shown;
    recordNextDialog(&shown, {{"DBEdit1", QStringLiteral("уголовный")}, {"DBEdit2", QStringLiteral("9")}});
    click(Form2->Button4);
    EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.value(1).text.toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("DBEdit1")), QString()) << "the new row starts empty, not with the failed one's text";
    // The new composition refers to {J40}, the court highlighted before the failure.
    EXPECT_EQ(table("select ref_Judgement from structures where StructureType = 'уголовный'"), QStringList{"{J40}"});
    expectAllOpenAndBrowsing();
}

// Another program changes the court while its dialog is open: the editor's
// change must not overwrite it, and the grid must show what the file holds.
TEST_F(EditorTest, RowChangedByAnotherProgramIsNotOverwrittenAndShownAgain)
{
    clickRow(Form2->DBGrid1, 0);
    dialogs.actOnNextDialog([this](QDialog &dialog) {
        // The second writer changes the row after the dialog has read it and before the save.
        database.execute(QStringLiteral("UPDATE judgement SET JudgementName = 'Имя от другой программы' WHERE GUID = '{J40}'"));
        auto *name = dialog.findChild<DataEdit *>(QStringLiteral("DBEdit2"));
        name->selectAll();
        typeText(name, QStringLiteral("Имя из редактора"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    click(Form2->Button3);

    ASSERT_EQ(dialogs.errors.size(), 1);
    // What the clerk typed is in the message, to be typed again over the other program's row.
    EXPECT_EQ(dialogs.errors.at(0).text,
              QStringLiteral("Запись изменена или удалена другой программой. Изменение не сохранено, таблица показана заново.\n\n"
                             "Введённое вами (не сохранено):\nНазвание суда: Имя из редактора"));
    expectAllOpenAndBrowsing();
    // After the refusal the datasets are reopened, and the cursor returns to {J40} rather than to
    // the first row.
    EXPECT_EQ(DM->UniQuery1->fieldText(QStringLiteral("GUID")), QStringLiteral("{J40}")) << "the cursor is back on the court";
    EXPECT_EQ(table("select JudgementName from judgement where GUID = '{J40}'"), QStringList{"Имя от другой программы"});
    EXPECT_TRUE(gridColumn(Form2->DBGrid1, 1).contains(QStringLiteral("Имя от другой программы")))
        << gridColumn(Form2->DBGrid1, 1).join(QLatin1Char(',')).toStdString();
}

TEST_F(EditorTest, ControlsKeepTheirPlacesAndFollowTheResizedEditor)
{
    EXPECT_EQ(Form2->DBGrid1->columnWidth(1), 149);
    EXPECT_EQ(Form2->DBGrid2->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Специализация состава"));
    EXPECT_EQ(Form2->DBGrid3->columnWidth(4), 32);
    // The courts grid shows about four rows below its titles.
    const int visibleRows = (Form2->DBGrid1->viewport()->height()) / Form2->DBGrid1->rowHeight(0);
    EXPECT_GE(visibleRows, 3);
    EXPECT_LE(visibleRows, 5);

    // The window grows by 100 in width and 50 in height. Controls anchored right or bottom gain
    // those amounts in size or position, and the third group box moves right by 100.
    Form2->resize(757 + 100, 354 + 50);
    QApplication::processEvents();
    struct Place
    {
        QWidget *control;
        QRect geometry;
    };
    const QList<Place> places{
        {Form2->GroupBox1, {8, 8, 393 + 100, 145}},
        {Form2->DBGrid1, {9, 15, 375 + 100, 89}},
        {Form2->Button2, {231, 110, 105, 25}},
        {Form2->GroupBox2, {8, 159, 393 + 100, 187 + 50}},
        {Form2->DBGrid2, {9, 17, 375 + 100, 128 + 50}},
        {Form2->Button5, {231, 151 + 50, 105, 25}},
        {Form2->GroupBox3, {407 + 100, 8, 342, 338 + 50}},
        {Form2->DBGrid3, {9, 15, 325, 281 + 50}},
        {Form2->Button8, {224, 302 + 50, 89, 25}},
    };
    for (const Place &place : places)
        EXPECT_EQ(place.control->geometry(), place.geometry) << place.control->objectName().toStdString();
}

TEST_F(EditorTest, EachGridColumnShowsItsOwnField)
{
    // Every column of the fixture's rows holds a value of its own, so a column
    // bound to a neighbour's field shows the wrong text.
    const struct
    {
        DataGrid *grid;
        Dataset *dataset;
        int column;
        const char *field;
    } columns[] = {
        {Form2->DBGrid1, DM->UniQuery1, 0, "JudgementCode"},   {Form2->DBGrid1, DM->UniQuery1, 1, "JudgementName"},
        {Form2->DBGrid2, DM->UniQuery2, 0, "StructureNum"},    {Form2->DBGrid2, DM->UniQuery2, 1, "StructureType"},
        {Form2->DBGrid2, DM->UniQuery2, 2, "StructureFAXNum"}, {Form2->DBGrid2, DM->UniQuery2, 3, "StructureSpecification"},
        {Form2->DBGrid3, DM->UniQuery3, 0, "SeparationName"},  {Form2->DBGrid3, DM->UniQuery3, 1, "Phone"},
        {Form2->DBGrid3, DM->UniQuery3, 2, "vnphone"},         {Form2->DBGrid3, DM->UniQuery3, 3, "zal"},
        {Form2->DBGrid3, DM->UniQuery3, 4, "floor"},
    };
    for (const auto &[grid, dataset, column, field] : columns) {
        // The cell is read at the dataset's current row, so each column is checked against that
        // row's field text.
        const QString shown = grid->model()->index(dataset->currentRow(), column).data().toString();
        EXPECT_EQ(shown, dataset->fieldText(QString::fromLatin1(field))) << grid->objectName().toStdString() << " " << field;
        // Empty text would match an unbound column too, so every field of the fixture's current
        // rows is non-empty.
        EXPECT_FALSE(shown.isEmpty()) << grid->objectName().toStdString() << " " << field;
    }
}

TEST_F(EditorTest, ClosingTheEditorHidesIt)
{
    // Closing the editor leaves Form6 shown, and Form6's Button1Click shows the editor again.
    Form2->close();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form6->isVisible());
    Form6->Button1Click();
    EXPECT_TRUE(Form2->isVisible());
}

} // namespace
