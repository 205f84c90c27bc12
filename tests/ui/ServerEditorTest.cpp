// The court structure editor and the main window over a reference on the
// test's own PostgreSQL server, as a clerk and a reader use them.

#include "data/Dataset.h"
#include "data/DmUnit.h"
#include "decoder/DmDLLUnit.h"
#include "support/EditorFixture.h"
#include "support/PostgresTestServer.h"
#include "support/QtPrinters.h"
#include "support/TestReference.h"
#include "support/Typing.h"
#include "ui/Unit2.h"
#include "ui/Unit6.h"
#include "widgets/DataEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/ModalForm.h"

#include <QDialog>
#include <QLineEdit>
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Every test starts with the editor open over a server reference that was built from the courts
// fixture.
class ServerEditorTest : public EditorFixture
{
protected:
    // As the clerk (the server's owner) or as a reader that may only select;
    // roles belong to the whole server, so each database has its own reader.
    explicit ServerEditorTest(bool asReader = false)
    {
        const QString database = reference.location().section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
        const QString reader = QStringLiteral("reader_") + database;
        // The role is granted SELECT only, and only on the three reference tables, so any attempt
        // to write with it is refused by the server.
        reference.execute(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT SELECT ON judgement, structures, separation TO %1").arg(reader));
        // Which role connects is decided here, before the forms read anything, so a reader fixture
        // never sees the reference as its owner.
        setDatabasePath(PostgresTestServer::instance().uri(database, asReader ? reader : QStringLiteral("velmora")));
    }

    // Drives the main window as a user would: the number is typed, the decode button is pressed,
    // and the memo's text is returned.
    QString decodeInTheMainWindow(const QString &number)
    {
        Form6->Edit1->setText(number);
        Form6->Button2Click();
        return Form6->Memo1->toPlainText();
    }

    // Declared with a default initialiser so that it exists before the constructor body reads its
    // location.
    TestReference reference{TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql)};
};

TEST_F(ServerEditorTest, ClerkAddsChangesAndDeletesAndTheMainWindowDecodesWhatTheServerHolds)
{
    // The next dialog has its court code and name filled in and is then saved; Button1 is what
    // opens it.
    saveNextDialog({{"DBEdit1", QStringLiteral("А50")}, {"DBEdit2", QStringLiteral("Арбитражный суд Пермского края")}});
    click(Form2->Button1);
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where JudgementCode = 'А50'")),
              QStringList{QStringLiteral("Арбитражный суд Пермского края")});
    EXPECT_TRUE(gridColumn(Form2->DBGrid1, 0).contains(QStringLiteral("А50")));

    // A division added under composition 1 of А40 decodes at once.
    clickRow(Form2->DBGrid1, int(gridColumn(Form2->DBGrid1, 0).indexOf(QStringLiteral("А40"))));
    clickRow(Form2->DBGrid2, 0);
    saveNextDialog({{"DBEdit1", QStringLiteral("105")}, {"DBEdit2", QStringLiteral("495-555-55-55")}});
    click(Form2->Button7);
    EXPECT_EQ(reference.rows(QStringLiteral("select Phone from separation where SeparationName = '105'")),
              QStringList{QStringLiteral("495-555-55-55")});
    // The decoded number carries А40 and 105, so the phone can only come from the row just written
    // to the server.
    EXPECT_TRUE(decodeInTheMainWindow(QStringLiteral("А40-1234/08-105-1")).contains(QStringLiteral("495-555-55-55")));

    clickRow(Form2->DBGrid1, int(gridColumn(Form2->DBGrid1, 0).indexOf(QStringLiteral("А50"))));
    // The delete asks for confirmation first; answering yes lets it go ahead.
    dialogs.answerNextQuestion(true);
    click(Form2->Button2);
    EXPECT_EQ(reference.rows(QStringLiteral("select count(*) from judgement where JudgementCode = 'А50'")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

TEST_F(ServerEditorTest, SecondClerksChangeToTheSameCourtIsRefusedAndTheGridShowsTheFirst)
{
    clickRow(Form2->DBGrid1, 0);
    // The other clerk's update runs while the edit dialog is open, after the editor has read the
    // row, so the later save meets a row that is no longer the one it read.
    dialogs.actOnNextDialog([this](QDialog &dialog) {
        reference.execute(QStringLiteral("UPDATE judgement SET JudgementName = 'Имя первого клерка' WHERE GUID = '{J40}'"));
        auto *name = dialog.findChild<DataEdit *>(QStringLiteral("DBEdit2"));
        name->selectAll();
        typeText(name, QStringLiteral("Имя второго клерка"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    click(Form2->Button3);

    ASSERT_EQ(dialogs.errors.size(), 1);
    // The refusal repeats what the second clerk typed, labelled by field, because the save did not
    // keep it.
    EXPECT_EQ(dialogs.errors.at(0).text,
              QStringLiteral("Запись изменена или удалена другой программой. Изменение не сохранено, таблица показана заново.\n\n"
                             "Введённое вами (не сохранено):\nНазвание суда: Имя второго клерка"));
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where GUID = '{J40}'")),
              QStringList{QStringLiteral("Имя первого клерка")});
    // The grid has been read again, so column 1, the court names, shows the first clerk's value.
    EXPECT_TRUE(gridColumn(Form2->DBGrid1, 1).contains(QStringLiteral("Имя первого клерка")));
}

TEST_F(ServerEditorTest, StoppedServerIsAMessageAndTheNextActionReconnects)
{
    // The server is stopped before any action, so both the row click and the delete must fail on
    // it.
    PostgresTestServer::instance().stop();
    clickRow(Form2->DBGrid1, 0);
    dialogs.answerNextQuestion(true);
    click(Form2->Button2);
    // The click on the row and the delete each meet the stopped server.
    EXPECT_FALSE(dialogs.errors.isEmpty());
    // Every error, not only the first, has to name the server the program was using.
    for (const auto &error : dialogs.errors)
        EXPECT_TRUE(error.text.contains(QStringLiteral("velmora-pg"))) << "names the server: " << error.text.toStdString();
    PostgresTestServer::instance().start();
    // Errors from the outage are cleared so the check below sees only what happened after the
    // restart.
    dialogs.errors.clear();

    saveNextDialog({{"DBEdit1", QStringLiteral("А51")}, {"DBEdit2", QStringLiteral("суд после перезапуска")}});
    click(Form2->Button1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
    EXPECT_EQ(reference.rows(QStringLiteral("select JudgementName from judgement where JudgementCode = 'А51'")),
              QStringList{QStringLiteral("суд после перезапуска")});
    // The fixture holds two courts; adding А51 makes 3, whereas a delete that had gone through
    // while the server was down would have left 2.
    EXPECT_EQ(reference.rows(QStringLiteral("select count(*) from judgement")), QStringList{QStringLiteral("3")})
        << "the delete tried while the server was down wrote nothing";
    EXPECT_TRUE(decodeInTheMainWindow(QStringLiteral("А40-1234/08-101-1")).contains(QStringLiteral("495-111-11-11")));
}

// An add that meets the stopped server, either as it starts (a new court
// needs the courts read first, so no dialog opens) or when its dialog saves;
// once the server is back the same add opens its dialog and writes, and the
// failed one left nothing.
struct FailedAdd
{
    // Serves both as the test-name suffix and as the printed form of the parameter.
    const char *name;
    // False stops the server before the button is clicked; true stops it from inside the dialog,
    // after it has opened on a live server.
    bool stopWhileDialogIsOpen;
    // Picks the add button on the editor form, so one test body can drive courts, compositions and
    // divisions.
    QPushButton *TForm2::*button;
    // Edit object names paired with the text to type into each edit, used on the failed attempt
    // and again on the retry.
    QList<std::pair<const char *, QString>> texts;
    // The table whose total row count must grow by exactly one over the whole test.
    const char *table;
    // Counts the rows that hold what the script typed.
    const char *newRow;
};

// Gives the parameter a readable name in test output.
void PrintTo(const FailedAdd &add, std::ostream *out)
{
    *out << add.name;
}

class ServerEditorFailedAddTest : public ServerEditorTest, public ::testing::WithParamInterface<FailedAdd>
{
};

TEST_P(ServerEditorFailedAddTest, TheSameAddWorksOnceTheServerIsBack)
{
    const FailedAdd &add = GetParam();
    // A40 and its first composition are selected so that compositions and divisions have a parent;
    // newRow checks {J40} and {S1}.
    clickRow(Form2->DBGrid1, int(gridColumn(Form2->DBGrid1, 0).indexOf(QStringLiteral("А40"))));
    clickRow(Form2->DBGrid2, 0);
    const QString count = QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(add.table));
    const QStringList before = reference.rows(count);

    // With the dialog open, the stop happens inside the handler, so it is the save that fails;
    // otherwise the click itself fails.
    if (add.stopWhileDialogIsOpen) {
        dialogs.actOnNextDialog([&add](QDialog &dialog) {
            PostgresTestServer::instance().stop();
            for (const auto &[name, text] : add.texts)
                typeText(dialog.findChild<DataEdit *>(QString::fromLatin1(name)), text);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
    } else {
        PostgresTestServer::instance().stop();
    }
    click(Form2->*add.button);
    ASSERT_FALSE(dialogs.errors.isEmpty()) << "the failed add is shown";
    for (const auto &error : dialogs.errors)
        EXPECT_TRUE(error.text.contains(QStringLiteral("velmora-pg"))) << error.text.toStdString();
    // The number of results recorded so far, so that only the dialogs opened by the retry are
    // compared.
    const qsizetype dialogsBefore = dialogs.dialogResults.size();
    // A failed add must not leave the button off, otherwise the clerk could not retry without
    // selecting a row again.
    EXPECT_TRUE((Form2->*add.button)->isEnabled()) << "the grids still show the row to add under";

    PostgresTestServer::instance().start();
    dialogs.errors.clear();
    saveNextDialog(add.texts);
    click(Form2->*add.button);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
    // The retry has to open exactly one dialog and close it with OK, so the failed add left no
    // dialog or state half finished.
    EXPECT_EQ(dialogs.dialogResults.mid(dialogsBefore), QList<int>{ModalForm::mrOk}) << "the dialog opened and saved";
    // Counts only grow by one, which proves the failed attempt wrote nothing that the retry then
    // added to.
    EXPECT_EQ(reference.rows(count).value(0).toInt(), before.value(0).toInt() + 1) << "one row added, none by the failed add";
    EXPECT_EQ(reference.rows(QString::fromUtf8(add.newRow)), QStringList{QStringLiteral("1")});
    // Each dataset has to be back in browsing, not left inserting or editing after the failure.
    for (Dataset *dataset : {DM->UniQuery1, DM->UniQuery2, DM->UniQuery3, DMDLL->UniQuery1})
        EXPECT_EQ(dataset->state(), Dataset::State::Browsing) << dataset->statement().toStdString();
}

const QList<std::pair<const char *, QString>> NewCourt{{"DBEdit1", QStringLiteral("А51")},
                                                       {"DBEdit2", QStringLiteral("суд после перезапуска")}};
const QList<std::pair<const char *, QString>> NewComposition{{"DBEdit1", QStringLiteral("уголовный")}, {"DBEdit2", QStringLiteral("7")}};
const QList<std::pair<const char *, QString>> NewDivision{{"DBEdit1", QStringLiteral("107")}, {"DBEdit2", QStringLiteral("495-777-77-77")}};

// The first case fails on starting the add, because a new court needs the courts read first; the
// other three fail when the dialog is saved.
INSTANTIATE_TEST_SUITE_P(
    Adds, ServerEditorFailedAddTest,
    ::testing::Values(FailedAdd{"CourtWithTheServerStopped", false, &TForm2::Button1, NewCourt, "judgement",
                                "select count(*) from judgement where JudgementCode = 'А51' and JudgementName = 'суд после перезапуска'"},
                      FailedAdd{"CourtStoppedWhileItsDialogIsOpen", true, &TForm2::Button1, NewCourt, "judgement",
                                "select count(*) from judgement where JudgementCode = 'А51' and JudgementName = 'суд после перезапуска'"},
                      FailedAdd{"CompositionStoppedWhileItsDialogIsOpen", true, &TForm2::Button4, NewComposition, "structures",
                                "select count(*) from structures where StructureType = 'уголовный' and ref_Judgement = '{J40}'"},
                      FailedAdd{"DivisionStoppedWhileItsDialogIsOpen", true, &TForm2::Button7, NewDivision, "separation",
                                "select count(*) from separation where SeparationName = '107' and ref_structures = '{S1}'"}),
    [](const ::testing::TestParamInfo<FailedAdd> &info) { return std::string(info.param.name); });

// Connects as the per-database role that may only select.
class ReaderEditorTest : public ServerEditorTest
{
protected:
    ReaderEditorTest()
        : ServerEditorTest(true)
    {
    }
};

// A reader is told before typing anything, not after saving: every button
// that writes is off and says why; reading and decoding go on.
// Loading a sheet is refused before any file is chosen or read: no file
// dialog is scripted, so one would fail the test.
TEST_F(ReaderEditorTest, ReaderIsRefusedLoadingASheetBeforeAnythingIsRead)
{
    Form6->ImportReference->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].text.startsWith(QStringLiteral("Справочник нельзя загрузить из таблицы: у пользователя «reader_")))
        << dialogs.errors[0].text.toStdString();
}

TEST_F(ReaderEditorTest, ReaderSeesTheWritingButtonsOffWithTheReasonAndDecodingGoesOn)
{
    // Checked before any row is chosen: every button that writes is off and its tooltip gives the
    // reason.
    expectEveryChangeButtonOff(QStringLiteral("нет права"));
    EXPECT_TRUE(Form2->Button4->toolTip().contains(QStringLiteral("reader_"))) << "names the user";
    EXPECT_TRUE(Form2->Button8->toolTip().contains(QStringLiteral("удалять строки таблицы «separation»")))
        << Form2->Button8->toolTip().toStdString();
    // After selecting another court the buttons are still off, so choosing a row must not turn
    // them back on.
    clickRow(Form2->DBGrid1, 1);
    expectEveryChangeButtonOff(QStringLiteral("нет права"));
    // Reading goes on as usual: both fixture courts still show.
    EXPECT_EQ(gridColumn(Form2->DBGrid1, 0), (QStringList{QStringLiteral("А40"), QStringLiteral("А41")}));
    EXPECT_TRUE(decodeInTheMainWindow(QStringLiteral("А40-1234/08-101-1")).contains(QStringLiteral("495-111-11-11")));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

// The server keeps no order of its own, and a changed row moves to its end:
// the grids hold theirs (codes and numbers by their digits as numbers) across
// edits that read them again, and each cursor comes back to its row.
class ServerGridOrderTest : public ServerEditorTest
{
protected:
    // The rows are chosen so that text order and numeric order differ: courts А100 and А9, and
    // composition 10 under {J40}.
    ServerGridOrderTest()
    {
        reference.execute(QStringLiteral("INSERT INTO judgement VALUES ('{J100}', 'А100', 'Сотый суд');"
                                         "INSERT INTO judgement VALUES ('{J9}', 'А9', 'Девятый суд');"
                                         "INSERT INTO structures VALUES ('{S10}', '{J40}', '10', 'десятый', '', '');"));
    }
};

TEST_F(ServerGridOrderTest, GridsKeepTheirOrderAcrossEdits)
{
    // Sorted as text the codes would be А100, А40, А41, А9, and the compositions 1, 10, 2; the
    // grids must show the numeric order 9, 40, 41, 100 and 1, 2, 10.
    const QStringList courts{QStringLiteral("А9"), QStringLiteral("А40"), QStringLiteral("А41"), QStringLiteral("А100")};
    const QStringList compositions{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")};
    EXPECT_EQ(gridColumn(Form2->DBGrid1, 0), courts);
    // Row 1 is А40 in that order, and it is the court whose compositions include 10.
    clickRow(Form2->DBGrid1, 1);
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), compositions);

    // The court is edited with Button3, then the composition with Button6 and the division with
    // Button9; each save reads its grid again.
    saveNextDialog({{"DBEdit2", QStringLiteral("Арбитражный суд Москвы")}});
    click(Form2->Button3);
    saveNextDialog({{"DBEdit3", QStringLiteral("495-600-09-09")}});
    click(Form2->Button6);
    saveNextDialog({{"DBEdit5", QStringLiteral("6")}});
    click(Form2->Button9);

    EXPECT_EQ(gridColumn(Form2->DBGrid1, 0), courts);
    EXPECT_EQ(gridColumn(Form2->DBGrid2, 0), compositions);
    // After the three saves, each cursor is back on the row it was on before them.
    EXPECT_EQ(DM->UniQuery1->fieldText(QStringLiteral("JudgementCode")), QStringLiteral("А40"));
    EXPECT_EQ(DM->UniQuery2->fieldText(QStringLiteral("StructureNum")), QStringLiteral("1"));
    // Confirms that the division edit really reached the server and did not merely keep the grid's
    // order.
    EXPECT_EQ(reference.rows(QStringLiteral("select floor from separation where GUID = '{D101}'")), QStringList{QStringLiteral("6")});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();
}

// The About box names the server a program is using, given in any form libpq
// takes a password in, and never shows the password.
class ServerAboutBoxTest : public ProgramFixture, public ::testing::WithParamInterface<int>
{
protected:
    // The parameter picks one location of the same database; each one gives the password in a
    // different form.
    ServerAboutBoxTest() { setDatabasePath(locations.at(GetParam())); }

    // Members are initialised in declaration order: the reference comes first, its database name
    // is taken from it, and the locations are built from that name.
    TestReference reference{TestReference::Engine::Server, QString::fromUtf8(CourtsFixtureSql)};
    const QString database = reference.location().section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    const QStringList locations = PostgresTestServer::instance().locationsWithPassword(database, PasswordWithEveryDelimiter);
};

TEST_P(ServerAboutBoxTest, NamesTheServerWithoutThePassword)
{
    // Connecting has to succeed in every form, otherwise the About box would have no server to
    // name.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << "did not connect: " << dialogs.errors.value(0).text.toStdString();
    // Opens the About box, which the test records instead of showing.
    Form6->N1Click();
    ASSERT_EQ(dialogs.aboutBoxes.size(), 1);
    const QString text = dialogs.aboutBoxes.at(0).text;
    // The text has to name the database actually in use.
    EXPECT_TRUE(text.contains(QStringLiteral("на сервере: ")) && text.contains(database)) << text.toStdString();
    // On failure the location is printed too, so it is clear which form leaked the password.
    EXPECT_FALSE(showsPasswordWithEveryDelimiter(text)) << locations.at(GetParam()).toStdString() << "\n" << text.toStdString();
}

// One per form of locationsWithPassword.
INSTANTIATE_TEST_SUITE_P(Forms, ServerAboutBoxTest, ::testing::Range(0, 5));

} // namespace
