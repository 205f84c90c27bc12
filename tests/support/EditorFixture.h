#pragma once

#include "support/ProgramFixture.h"
#include "support/Typing.h"
#include "ui/Unit2.h"
#include "ui/Unit6.h"
#include "widgets/DataEdit.h"
#include "widgets/DataGrid.h"

#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// The whole program with the court structure editor open, and the clicks its
// tests make on it.
class EditorFixture : public ProgramFixture
{
protected:
    using ProgramFixture::ProgramFixture;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        Form6->Button1Click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    }

    static void clickRow(DataGrid *grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid()) << "row " << row << " is not in the grid";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Scripts the next dialog: types into the named boxes over what they
    // show, then saves.
    void saveNextDialog(const QList<std::pair<const char *, QString>> &texts)
    {
        dialogs.actOnNextDialog([texts](QDialog &dialog) {
            for (const auto &[name, text] : texts) {
                auto *edit = dialog.findChild<DataEdit *>(QString::fromLatin1(name));
                edit->selectAll();
                typeText(edit, text);
            }
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
    }

    // A user who may not write sees every add, change and delete button off,
    // each saying why when pointed at.
    static void expectEveryChangeButtonOff(const QString &why)
    {
        for (QPushButton *button : {Form2->Button1, Form2->Button3, Form2->Button2, Form2->Button4, Form2->Button6, Form2->Button5,
                                    Form2->Button7, Form2->Button9, Form2->Button8}) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
            EXPECT_TRUE(button->toolTip().contains(why)) << button->objectName().toStdString() << ": " << button->toolTip().toStdString();
        }
    }

    // One column of the grid as it shows it, top to bottom.
    static QStringList gridColumn(const DataGrid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << grid->model()->index(row, column).data().toString();
        return texts;
    }
};
