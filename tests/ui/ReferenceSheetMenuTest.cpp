// The reference as one spreadsheet, from the arrow menu of «Структура судов»:
// what loading a sheet would write is shown first, written only when the
// clerk says so, and the editor shows it at once; on the file and the server.

#include "data/DmUnit.h"
#include "support/EditorFixture.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"
#include "support/TestReference.h"
#include "ui/ReferenceImportPreview.h"
#include "ui/Unit2.h"
#include "ui/Unit6.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Each test here runs once per engine from the instantiation at the bottom, so the same menu steps
// are checked against the file reference and against the server one.
class ReferenceSheetMenuTest : public EditorFixture, public ::testing::WithParamInterface<TestReference::Engine>
{
protected:
    // The reference is built from the courts fixture before the constructor body runs, because
    // reference is initialised in the member list and the body needs its location.
    ReferenceSheetMenuTest()
        : reference(GetParam(), QString::fromUtf8(CourtsFixtureSql))
    {
        // Points the program at this test's own reference, so one test's writes never reach
        // another's.
        setDatabasePath(reference.location());
    }

    // Every call writes to the same phones.csv in the temporary folder, so a second call replaces
    // the first sheet rather than adding another file.
    QString writeSheet(const QString &text) { return writeTestFile(folder.filePath(QStringLiteral("phones.csv")), text.toUtf8()); }

    QStringList divisions() const
    {
        // Each division comes back as name|phone and sorted by name, so two calls can be compared
        // as lists whatever order the engine returns rows in.
        return reference.rows(QStringLiteral("select SeparationName || '|' || Phone from separation order by SeparationName"));
    }

    TestReference reference;
    QTemporaryDir folder;
};

// Two rows for composition 1 of А40: 103 is not in the fixture and counts as one addition, while
// 101 is and its phone changes from 495-111-11-11 to 495-000, one change; the expected summary
// reads 1 and 1.
const QString PhoneSheet = QStringLiteral("Код суда;Номер состава;Номер отделения;Телефон\n"
                                          "А40;1;103;495-103\n"
                                          "А40;1;101;495-000\n");

TEST_P(ReferenceSheetMenuTest, LoadingShowsWhatItWouldWriteAndWritesOnlyWhenTold)
{
    // Taken before anything is loaded, so the cancelled run can be shown to leave the reference
    // exactly as it was.
    const QStringList before = divisions();
    const QString sheet = writeSheet(PhoneSheet);
    QString summary;
    QString changes;
    // The file choice and the dialog handler are queued first, because the action opens both
    // modally and would otherwise wait for a person.
    dialogs.chooseNextFiles({sheet});
    dialogs.actOnNextDialog([&](QDialog &dialog) {
        summary = dialog.findChild<QLabel *>(QStringLiteral("Summary"))->text();
        changes = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Changes"))->toPlainText();
        // Enter, the key a clerk presses without thinking, writes nothing.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    Form6->ImportReference->trigger();
    EXPECT_TRUE(summary.contains(QStringLiteral("Будет добавлено: судов 0, составов 0, отделений 1."))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Будет изменено: судов 0, составов 0, отделений 1."))) << summary.toStdString();
    // Rows are numbered as in the sheet, the header being row 1, so the two data rows are rows 2
    // and 3.
    EXPECT_EQ(changes, QStringLiteral("строка 2: добавить отделение 103 состава 1 суда А40: Телефон: «495-103»\n"
                                      "строка 3: изменить отделение 101 состава 1 суда А40: Телефон: «495-111-11-11» → «495-000»"));
    EXPECT_EQ(divisions(), before) << "cancelled: nothing written";

    // The sheet is chosen a second time because each trigger takes one queued file choice.
    dialogs.chooseNextFiles({sheet});
    dialogs.actOnNextDialog([](QDialog &dialog) {
        auto *write = dialog.findChild<QPushButton *>(QStringLiteral("Write"));
        // A missing Write button means the preview found nothing to write, so the click would be
        // meaningless and the test stops here.
        ASSERT_NE(write, nullptr) << "the sheet has nothing left to write";
        QTest::mouseClick(write, Qt::LeftButton);
    });
    Form6->ImportReference->trigger();
    // Only 101 and 103 differ from the fixture; 102 and 201 keep their phones, which shows the
    // load touched no row that is absent from the sheet.
    EXPECT_EQ(divisions(), (QStringList{QStringLiteral("101|495-000"), QStringLiteral("102|495-222-22-22"), QStringLiteral("103|495-103"),
                                        QStringLiteral("201|495-333-33-33")}));
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_TRUE(dialogs.informations[0].text.contains(QStringLiteral("Добавлено: судов 0, составов 0, отделений 1.")));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.value(0).text.toStdString();

    // The editor shows it at once, on the court and composition the clerk was on.
    EXPECT_TRUE(Form2->isVisible());
    // After the load the editor's cursors are still on А40 and composition 1, so the grid of
    // divisions should now include the new 103.
    EXPECT_EQ(DM->UniQuery1->fieldText(QStringLiteral("JudgementCode")), QStringLiteral("А40"));
    EXPECT_EQ(DM->UniQuery2->fieldText(QStringLiteral("StructureNum")), QStringLiteral("1"));
    EXPECT_TRUE(gridColumn(Form2->DBGrid3, 0).contains(QStringLiteral("103"))) << gridColumn(Form2->DBGrid3, 0).join(u' ').toStdString();
}

TEST_P(ReferenceSheetMenuTest, ExportWritesTheSheetTheClerkNamedAndSaysHowManyRows)
{
    // The name is typed without an extension; the chosen Excel filter is expected to add .xlsx.
    const QString typed = folder.filePath(QStringLiteral("справочник"));
    dialogs.chooseNextSave(typed, QStringLiteral("Книга Excel (*.xlsx)"));
    Form6->ExportReference->trigger();
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".xlsx")));
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_TRUE(dialogs.informations[0].text.contains(QStringLiteral("строк 4"))) << dialogs.informations[0].text.toStdString();

    // The workbook loads back into the same reference and changes nothing.
    dialogs.chooseNextFiles({typed + QStringLiteral(".xlsx")});
    QString summary;
    dialogs.actOnNextDialog([&](QDialog &dialog) {
        summary = dialog.findChild<QLabel *>(QStringLiteral("Summary"))->text();
        // A workbook exported from this same reference holds no differences, so the preview should
        // offer no Write button at all.
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("Write")), nullptr) << "nothing to write";
        // The dialog is rejected because, with no Write button, closing it is the only step left.
        dialog.reject();
    });
    Form6->ImportReference->trigger();
    EXPECT_TRUE(summary.contains(QStringLiteral("записывать нечего"))) << summary.toStdString();
}

// The suffix from engineName keeps the two runs apart in test names.
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceSheetMenuTest, ::testing::Values(TestReference::Engine::File, TestReference::Engine::Server),
                         [](const auto &info) { return engineName(info.param); });

} // namespace
