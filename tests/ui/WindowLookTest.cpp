/*
 * Checks the program's windows as the fixture builds them: their captions, client sizes, sky-blue
 * background and 8-point font, and that the three fixed windows have a pinned size and only a
 * close button. Further tests compare control and grid column texts against a table, check that
 * each edit box sits at its drawn rectangle, and measure every label, button and group title in
 * its own font against the widget's size. A dark-palette fixture swaps the application palette for
 * its lifetime. The windows must still keep dark text and light boxes, both in their palettes and
 * in a grabbed image of Form6.
 */
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "widgets/DataGrid.h"
#include "widgets/FormLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using WindowLookTest = ProgramFixture;

// The five windows that the looping tests walk; a window left off this list is never measured or
// colour-checked.
QList<QWidget *> allWindows()
{
    return {Form6, Form2, Form3, Form4, Form5};
}

TEST_F(WindowLookTest, WindowsHaveTheirCaptionsSizesAndLook)
{
    struct Window
    {
        QWidget *window;
        QString caption;
        QSize clientSize;
        bool fixed;
    };
    // One row per window: its expected title, its size in pixels, and whether it must refuse
    // resizing.
    const QList<Window> windows{
        {Form6, QStringLiteral("Velmora"), {339, 308}, false},
        {Form2, QStringLiteral("Структура данных арбитражных судов"), {757, 354}, false},
        {Form3, QStringLiteral("Редактирование суда"), {278, 91}, true},
        {Form4, QStringLiteral("Редактирование состава"), {292, 144}, true},
        {Form5, QStringLiteral("Редактирования отделения"), {242, 169}, true},
    };
    for (const Window &w : windows) {
        const std::string name = w.caption.toStdString();
        EXPECT_EQ(w.window->windowTitle(), w.caption) << name;
        // size() is the area inside the window frame, so the numbers are client sizes, not the
        // outer frame.
        EXPECT_EQ(w.window->size(), w.clientSize) << name;
        EXPECT_EQ(w.window->palette().color(QPalette::Window), QColor(166, 202, 240)) << name;
        EXPECT_EQ(w.window->font().pointSize(), 8) << name;
        // A fixed window pins both minimum and maximum to the client size, and its title bar keeps
        // the close button but neither minimize nor maximize.
        if (w.fixed) {
            EXPECT_EQ(w.window->minimumSize(), w.clientSize) << name;
            EXPECT_EQ(w.window->maximumSize(), w.clientSize) << name;
            const Qt::WindowFlags flags = w.window->windowFlags();
            EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << name;
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << name;
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << name;
        } else {
            // A resizable window must not have its maximum clamped to its starting size, which
            // would make it unable to grow.
            EXPECT_NE(w.window->maximumSize(), w.clientSize) << name;
        }
    }
}

// What a control shows the user: a group's title, a button's or label's
// caption, or the title of one column of a grid.
QString shownText(QWidget *window, const char *control, int column)
{
    // The lookup searches every descendant, not only direct children, so the name must be unique
    // within the window.
    QWidget *found = window->findChild<QWidget *>(QString::fromLatin1(control));
    // Missing or unsupported controls return marker strings rather than empty text, so they fail
    // visibly instead of matching an expected empty caption.
    if (!found)
        return QStringLiteral("<no control>");
    if (auto *group = qobject_cast<QGroupBox *>(found))
        return group->title();
    if (auto *button = qobject_cast<QAbstractButton *>(found))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(found))
        return label->text();
    // For a grid, column picks the horizontal header section counted from 0; e.g. DBGrid2 with
    // column 2 must read the third title in the table below.
    if (auto *grid = qobject_cast<QAbstractItemView *>(found))
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    return QStringLiteral("<no text>");
}

TEST_F(WindowLookTest, EditorAndDialogControlsShowTheirTexts)
{
    // Marks rows for controls that are not grids; shownText looks at the column only for item
    // views.
    const int noColumn = -1;
    const struct
    {
        QWidget *window;
        const char *control;
        int column;
        QString text;
    } texts[] = {
        {Form2, "GroupBox1", noColumn, QStringLiteral("Суды")},
        {Form2, "DBGrid1", 0, QStringLiteral("Код суда")},
        {Form2, "DBGrid1", 1, QStringLiteral("Название суда")},
        {Form2, "Button1", noColumn, QStringLiteral("Добавить")},
        {Form2, "Button3", noColumn, QStringLiteral("Изменить")},
        {Form2, "Button2", noColumn, QStringLiteral("Удалить")},
        {Form2, "GroupBox2", noColumn, QStringLiteral("Составы")},
        {Form2, "DBGrid2", 0, QStringLiteral("Номер состава")},
        {Form2, "DBGrid2", 1, QStringLiteral("Тип отдела")},
        {Form2, "DBGrid2", 2, QStringLiteral("Номер факса")},
        {Form2, "DBGrid2", 3, QStringLiteral("Специализация состава")},
        {Form2, "Button4", noColumn, QStringLiteral("Добавить")},
        {Form2, "Button6", noColumn, QStringLiteral("Изменить")},
        {Form2, "Button5", noColumn, QStringLiteral("Удалить")},
        {Form2, "GroupBox3", noColumn, QStringLiteral("Отделения")},
        {Form2, "DBGrid3", 0, QStringLiteral("Номер отделения")},
        {Form2, "DBGrid3", 1, QStringLiteral("Номер телефона")},
        {Form2, "DBGrid3", 2, QStringLiteral("Внутр. номер")},
        {Form2, "DBGrid3", 3, QStringLiteral("Зал")},
        {Form2, "DBGrid3", 4, QStringLiteral("Этаж")},
        {Form2, "Button7", noColumn, QStringLiteral("Добавить")},
        {Form2, "Button9", noColumn, QStringLiteral("Изменить")},
        {Form2, "Button8", noColumn, QStringLiteral("Удалить")},
        {Form3, "Label1", noColumn, QStringLiteral("Код суда")},
        {Form3, "Label2", noColumn, QStringLiteral("Название суда")},
        {Form3, "Button1", noColumn, QStringLiteral("Закрыть и сохранить")},
        {Form4, "Label1", noColumn, QStringLiteral("Тип отдела")},
        {Form4, "Label2", noColumn, QStringLiteral("Номер состава")},
        {Form4, "Label3", noColumn, QStringLiteral("Номер факса")},
        {Form4, "Label4", noColumn, QStringLiteral("Специализация состава")},
        {Form4, "Button1", noColumn, QStringLiteral("Закрыть и сохранить")},
        {Form5, "Label1", noColumn, QStringLiteral("Номер отделения")},
        {Form5, "Label2", noColumn, QStringLiteral("Номер телефона")},
        {Form5, "Label3", noColumn, QStringLiteral("Внутренний номер:")},
        {Form5, "Label4", noColumn, QStringLiteral("Зал:")},
        {Form5, "Label5", noColumn, QStringLiteral("Этаж:")},
        {Form5, "Button1", noColumn, QStringLiteral("Закрыть и сохранить")},
    };
    // The message names the window title, control and column so that a failing row can be found in
    // the table.
    for (const auto &[window, control, column, text] : texts)
        EXPECT_EQ(shownText(window, control, column), text) << window->windowTitle().toStdString() << ": " << control << " " << column;
    // Every column title is in the table above: a grid grown by a column needs a row there.
    EXPECT_EQ(Form2->DBGrid1->model()->columnCount(), 2);
    EXPECT_EQ(Form2->DBGrid2->model()->columnCount(), 4);
    EXPECT_EQ(Form2->DBGrid3->model()->columnCount(), 5);
}

// Each edit box beside its own label, where the dialogs were drawn: a box a
// row too high would cover the label above it.
TEST_F(WindowLookTest, DialogBoxesStandBesideTheirLabels)
{
    const struct
    {
        QWidget *dialog;
        const char *box;
        QRect place;
    } boxes[] = {
        {Form3, "DBEdit1", {96, 8, 174, 21}},   {Form3, "DBEdit2", {96, 35, 174, 21}},   {Form4, "DBEdit1", {136, 8, 153, 21}},
        {Form4, "DBEdit2", {136, 35, 153, 21}}, {Form4, "DBEdit3", {136, 62, 153, 21}},  {Form4, "DBEdit4", {136, 89, 153, 21}},
        {Form5, "DBEdit1", {113, 5, 121, 21}},  {Form5, "DBEdit2", {113, 32, 121, 21}},  {Form5, "DBEdit3", {113, 59, 121, 21}},
        {Form5, "DBEdit5", {113, 86, 121, 21}}, {Form5, "DBEdit4", {113, 113, 121, 21}},
    };
    // Rectangles are x, y, width and height in the dialog's own coordinates; e.g. Form4's boxes
    // stand 27 pixels apart at 8, 35, 62 and 89, one label row each.
    for (const auto &[dialog, box, place] : boxes) {
        // Only line edits are searched, so a control of another class with that name counts as
        // missing.
        const QWidget *found = dialog->findChild<QLineEdit *>(QString::fromLatin1(box));
        // ASSERT ends the test at the first missing box, because the next line dereferences it.
        ASSERT_NE(found, nullptr) << box;
        EXPECT_EQ(found->geometry(), place) << dialog->windowTitle().toStdString() << ": " << box;
    }
}

TEST_F(WindowLookTest, FormFontIsTahomaOrTheLiberationFallback)
{
    // Two branches, because the form font depends on which families this machine has installed.
    const QString family = FormLook::formFont().family();
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        EXPECT_EQ(family, QStringLiteral("Tahoma"));
    else
        EXPECT_EQ(family, QStringLiteral("Liberation Sans"));
    // Without the font the texts below would be measured in another one.
    EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString() << " is not installed";
}

TEST_F(WindowLookTest, EveryTextFitsItsPlace)
{
    for (QWidget *window : allWindows()) {
        const std::string windowName = window->windowTitle().toStdString();
        for (QLabel *label : window->findChildren<QLabel *>()) {
            // A child that is itself a top-level window belongs to that window, so only labels
            // drawn inside this window are measured here.
            if (label->window() != window)
                continue;
            // horizontalAdvance is the width of the whole text in the label's own font; a label
            // narrower than that would clip its text.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(needed, label->width()) << windowName << ": " << label->text().toStdString();
            // Allows 2 pixels of overhang: e.g. a 15-pixel line height passes in a 13-pixel label
            // but fails in a 12-pixel one.
            EXPECT_LE(label->fontMetrics().height(), label->height() + 2) << windowName << ": " << label->text().toStdString();
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->text().isEmpty())
                continue; // the grids' corner buttons
            // Room for the button's bevel and a little air on either side.
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 12;
            EXPECT_LE(needed, button->width()) << windowName << ": " << button->text().toStdString();
        }
        for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
            // 16 pixels leaves room for the frame around the title; e.g. a title 100 pixels wide
            // needs a group at least 116 wide.
            const int needed = group->fontMetrics().horizontalAdvance(group->title()) + 16;
            EXPECT_LE(needed, group->width()) << windowName << ": " << group->title().toStdString();
        }
    }
}

// A desktop with a dark theme: light text on dark windows and boxes.
class DarkDesktopTest : public WindowLookTest
{
protected:
    // Saves the desktop palette at construction and restores it in the destructor, so the dark
    // palette does not reach tests that run later in the same application.
    DarkDesktopTest()
        : m_desktopPalette(QApplication::palette())
    {
        // The two-colour constructor sets the button and window colours and derives the other
        // roles; the lines below make every text role light and the base dark.
        QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
        dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
        dark.setColor(QPalette::Text, QColor(220, 220, 220));
        dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        // Set application-wide, so any widget that does not pin its own colours picks up the dark
        // scheme.
        QApplication::setPalette(dark);
    }
    ~DarkDesktopTest() override { QApplication::setPalette(m_desktopPalette); }

private:
    QPalette m_desktopPalette;
};

TEST_F(DarkDesktopTest, TextsStayBlackOnSkyBlueAndBoxesStayLight)
{
    // Thresholds on lightness, 0 to 255: below 80 is dark, above 200 is light, and the band
    // between fails both; e.g. the (220, 220, 220) text of the dark palette is light and fails
    // dark().
    const auto dark = [](const QColor &colour) { return colour.lightness() < 80; };
    const auto light = [](const QColor &colour) { return colour.lightness() > 200; };
    for (QWidget *window : allWindows()) {
        const std::string windowName = window->windowTitle().toStdString();
        EXPECT_EQ(window->palette().color(QPalette::Window), QColor(166, 202, 240)) << windowName;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const std::string name = windowName + ": " + control->objectName().toStdString();
            const QPalette palette = control->palette();
            // Labels and group titles draw with WindowText, edit boxes and grids draw Text on
            // Base, and buttons draw ButtonText.
            if (qobject_cast<QLabel *>(control) || qobject_cast<QGroupBox *>(control))
                EXPECT_TRUE(dark(palette.color(QPalette::WindowText))) << name;
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QAbstractItemView *>(control)) {
                EXPECT_TRUE(light(palette.color(QPalette::Base))) << name;
                EXPECT_TRUE(dark(palette.color(QPalette::Text))) << name;
            }
            if (qobject_cast<QAbstractButton *>(control))
                EXPECT_TRUE(dark(palette.color(QPalette::ButtonText))) << name;
        }
    }

    // As drawn: the label's letters are dark, the number box light behind its text.
    const QImage shot = Form6->grab().toImage();
    const QRect label = Form6->findChild<QWidget *>(QStringLiteral("Label1"))->geometry();
    // Starts from the lightest value and keeps the minimum over every pixel in the label's
    // rectangle, so a single dark letter stroke is enough to pass.
    int darkest = 255;
    for (int x = label.left(); x <= label.right(); ++x) {
        for (int y = label.top(); y <= label.bottom(); ++y)
            darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
    }
    EXPECT_LT(darkest, 80);
    const QRect edit = Form6->findChild<QWidget *>(QStringLiteral("Edit1"))->geometry();
    // Samples one pixel 4 in from the box's right edge at mid-height, a point expected to show the
    // box's background rather than its text.
    EXPECT_TRUE(light(shot.pixelColor(edit.right() - 4, edit.center().y()))) << "the number box is dark";
}

} // namespace
