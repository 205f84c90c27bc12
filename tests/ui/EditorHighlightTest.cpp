// The editor as a clerk drives it from the keyboard and the mouse, on the
// file and on the server: the lists below follow the highlighted row, every
// row is filed under the parent on screen, and the dialogs take typing at once.

#include "data/DmUnit.h"
#include "support/EditorFixture.h"
#include "support/QtPrinters.h"
#include "support/TestReference.h"
#include "support/Typing.h"
#include "ui/Unit2.h"
#include "widgets/DataEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/ModalForm.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// The courts fixture with a composition (3, division 301) under А41 too, so
// that the lists of the two courts differ.
QString twoCourtsWithCompositionsSql()
{
    return QString::fromUtf8(CourtsFixtureSql) + QStringLiteral(R"sql(
INSERT INTO structures VALUES ('{S3}', '{J41}', '3', 'уголовный', '495-600-03-03', 'кражи');
INSERT INTO separation VALUES ('{D301}', '{S3}', '301', '495-444-44-44', '3301', '1001', '1');
)sql");
}

class EditorHighlightTest : public EditorFixture, public ::testing::WithParamInterface<TestReference::Engine>
{
protected:
    EditorHighlightTest()
        : reference(GetParam(), twoCourtsWithCompositionsSql())
    {
        setDatabasePath(reference.location());
    }

    QStringList rows(const char *query) const { return reference.rows(QString::fromUtf8(query)); }

    static QString court() { return DM->UniQuery1->fieldText(QStringLiteral("JudgementCode")); }

    TestReference reference;
};

TEST_P(EditorHighlightTest, ListsBelowFollowTheHighlightWhateverMovedIt)
{
    struct Move
    {
        const char *name;
        DataGrid *grid;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *typed;
        const char *court;
        QStringList compositions;
        QStringList divisions;
    };
    const QList<Move> moves{
        {"Down", Form2->DBGrid1, Qt::Key_Down, {}, "", "А41", {"3"}, {"301"}},
        {"Up", Form2->DBGrid1, Qt::Key_Up, {}, "", "А40", {"1", "2"}, {"101", "102"}},
        {"PageDown", Form2->DBGrid1, Qt::Key_PageDown, {}, "", "А41", {"3"}, {"301"}},
        {"PageUp", Form2->DBGrid1, Qt::Key_PageUp, {}, "", "А40", {"1", "2"}, {"101", "102"}},
        {"type-to-find", Form2->DBGrid1, Qt::Key_unknown, {}, "А41", "А41", {"3"}, {"301"}},
        {"Ctrl+Home", Form2->DBGrid1, Qt::Key_Home, Qt::ControlModifier, "", "А40", {"1", "2"}, {"101", "102"}},
        {"Down among compositions", Form2->DBGrid2, Qt::Key_Down, {}, "", "А40", {"1", "2"}, {"201"}},
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(move.name);
        move.grid->setFocus();
        if (move.key == Qt::Key_unknown)
            typeText(move.grid, QString::fromUtf8(move.typed));
        else
            QTest::keyClick(move.grid, move.key, move.modifiers);
        EXPECT_EQ(court(), QString::fromUtf8(move.court));
        EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), move.compositions);
        EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), move.divisions);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

// Opened and not clicked yet, the editor already shows the first court's
// compositions, and an add files under it and shows the new row there.
TEST_P(EditorHighlightTest, AddRightAfterOpeningFilesUnderTheHighlightedCourtAndShowsTheRow)
{
    saveNextDialog({{"DBEdit2", QStringLiteral("7")}});
    click(Form2->Button4);
    EXPECT_EQ(rows("select ref_Judgement from structures where StructureNum = '7'"), QStringList{"{J40}"});
    EXPECT_EQ(court(), QStringLiteral("А40"));
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), (QStringList{"1", "2", "7"}));
    EXPECT_EQ(DM->UniQuery2->fieldText(QStringLiteral("StructureNum")), QStringLiteral("7")) << "the cursor is on the new row";
}

// The clerk moves by keyboard and adds twice: both rows go under the court on
// screen, which stays highlighted, and appear in the list shown. The same
// one level down, and a delete leaves the cursor on the neighbour.
TEST_P(EditorHighlightTest, RowsAddedAfterAKeyboardMoveGoUnderTheHighlightedParent)
{
    Form2->DBGrid1->setFocus();
    QTest::keyClick(Form2->DBGrid1, Qt::Key_Down);
    saveNextDialog({{"DBEdit2", QStringLiteral("7")}});
    click(Form2->Button4);
    saveNextDialog({{"DBEdit2", QStringLiteral("8")}});
    click(Form2->Button4);
    EXPECT_EQ(rows("select StructureNum, ref_Judgement from structures where StructureNum in ('7', '8') order by StructureNum"),
              (QStringList{"7|{J41}", "8|{J41}"}));
    EXPECT_EQ(court(), QStringLiteral("А41"));
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), (QStringList{"3", "7", "8"}));

    QTest::keyClick(Form2->DBGrid1, Qt::Key_Up);
    Form2->DBGrid2->setFocus();
    QTest::keyClick(Form2->DBGrid2, Qt::Key_Down);
    saveNextDialog({{"DBEdit1", QStringLiteral("205")}});
    click(Form2->Button7);
    EXPECT_EQ(rows("select ref_structures from separation where SeparationName = '205'"), QStringList{"{S2}"});
    EXPECT_EQ(gridColumn(Form2->DBGrid3, 0), (QStringList{"201", "205"}));
    EXPECT_EQ(court(), QStringLiteral("А40"));
    EXPECT_EQ(DM->UniQuery2->fieldText(QStringLiteral("StructureNum")), QStringLiteral("2"));

    // A change of a division reopens the courts: every cursor comes back.
    saveNextDialog({{"DBEdit5", QStringLiteral("9")}});
    click(Form2->Button9);
    EXPECT_EQ(court(), QStringLiteral("А40"));
    EXPECT_EQ(DM->UniQuery2->fieldText(QStringLiteral("StructureNum")), QStringLiteral("2"));
    EXPECT_EQ(DM->UniQuery3->fieldText(QStringLiteral("SeparationName")), QStringLiteral("205"));

    // Deleting the first court leaves the cursor on its neighbour, whose
    // compositions are then the ones listed.
    QTest::keyClick(Form2->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    dialogs.answerNextQuestion(true);
    click(Form2->Button2);
    EXPECT_EQ(court(), QStringLiteral("А41"));
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), (QStringList{"3", "7", "8"}));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

// Each change dialog is opened, saved from its button, and opened again: both times the focus is in its first box with the text selected,
// so what the clerk types replaces it.
TEST_P(EditorHighlightTest, DialogOpenedAgainTakesTypingInItsFirstBox)
{
    const struct
    {
        QPushButton *change;
        const char *typedRow;
    } changes[] = {
        {Form2->Button3, "select count(*) from judgement where JudgementCode = 'напечатано 2'"},
        {Form2->Button6, "select count(*) from structures where StructureType = 'напечатано 2'"},
        {Form2->Button9, "select count(*) from separation where SeparationName = 'напечатано 2'"},
    };
    for (const auto &[change, typedRow] : changes) {
        SCOPED_TRACE(change->objectName().toStdString());
        for (const QString &typed : {QStringLiteral("напечатано 1"), QStringLiteral("напечатано 2")}) {
            dialogs.actOnNextDialog([typed](QDialog &dialog) {
                auto *first = dialog.findChild<DataEdit *>(QStringLiteral("DBEdit1"));
                ASSERT_EQ(dialog.focusWidget(), first);
                EXPECT_EQ(first->selectedText(), first->text());
                typeText(dialog.focusWidget(), typed);
                // Left with the focus on the button, as after Tab and Enter.
                auto *save = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
                save->setFocus();
                QTest::keyClick(save, Qt::Key_Return);
            });
            click(change);
        }
        EXPECT_EQ(rows(typedRow), QStringList{"1"});
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

// A court without its code, a composition without its number, a division
// without its number (blanks are nothing either): the dialog says what is
// missing and stays open, and nothing is written.
TEST_P(EditorHighlightTest, EmptyIdentifyingFieldIsRefusedAndTheDialogStaysOpen)
{
    const struct
    {
        QPushButton *add;
        const char *identifying;
        QString typed;
        const char *other;
        QString message;
        const char *count;
    } adds[] = {
        {Form2->Button1, "DBEdit1", QString(), "DBEdit2", QStringLiteral("Не указан код суда: без него запись не сохраняется."),
         "select count(*) from judgement"},
        {Form2->Button4, "DBEdit2", QStringLiteral("  "), "DBEdit1",
         QStringLiteral("Не указан номер состава: без него запись не сохраняется."), "select count(*) from structures"},
        {Form2->Button7, "DBEdit1", QString(), "DBEdit2", QStringLiteral("Не указан номер отделения: без него запись не сохраняется."),
         "select count(*) from separation"},
    };
    for (const auto &[add, identifying, typed, other, message, count] : adds) {
        SCOPED_TRACE(add->objectName().toStdString());
        const QStringList before = rows(count);
        dialogs.errors.clear();
        dialogs.actOnNextDialog([&, identifying = identifying, typed = typed, other = other](QDialog &dialog) {
            auto *box = dialog.findChild<DataEdit *>(QString::fromLatin1(identifying));
            typeText(box, typed);
            typeText(dialog.findChild<DataEdit *>(QString::fromLatin1(other)), QStringLiteral("без номера"));
            auto *save = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
            save->setFocus();
            QTest::keyClick(save, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), box) << "the focus goes to what is missing";
            dialog.close();
        });
        click(add);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(dialogs.errors.at(0).text, message);
        EXPECT_EQ(rows(count), before);
    }
    EXPECT_EQ(dialogs.dialogResults, QList<int>(3, ModalForm::mrCancel));
}

INSTANTIATE_TEST_SUITE_P(Engines, EditorHighlightTest, ::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                         [](const ::testing::TestParamInfo<TestReference::Engine> &info) { return engineName(info.param); });

} // namespace
