#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <utility>

class AnchoredLayout;
class DataEdit;
class DataSource;
class QLabel;
class QPushButton;
class QWidget;

// The rows of an edit dialog as they were drawn: each a label at the left
// and, beside it, a one-line edit box bound to one column, one row every 27
// pixels; below them one button as wide as the rows.
class DialogRows
{
public:
    struct Columns
    {
        int firstBoxTop;
        int boxLeft;
        int boxWidth;
    };

    DialogRows(QWidget *dialog, const QSize &clientSize, const Columns &columns);

    // Adds a row below the others: LabelN with the caption, DBEditN bound to the field.
    std::pair<QLabel *, DataEdit *> add(int number, const QString &caption, const QString &field);
    // Places the button below the last row, across the whole width of the rows.
    void addButtonBelow(QPushButton *button);

    // Binds the boxes to the source (given late: a dialog is created before
    // the data module that holds it) and puts the focus in the first box with
    // its text selected, so that what the clerk types or pastes at once
    // replaces it, however the dialog was left the last time.
    void showRows(DataSource *source);

    // A row is named by this box: when it is empty the dialog says so, puts
    // the focus there and answers false.
    bool requireFilled(DataEdit *box, const QString &what) const;

private:
    QWidget *m_dialog;
    AnchoredLayout *m_layout;
    Columns m_columns;
    QList<DataEdit *> m_boxes;
};
