// Form2, the court structure editor: courts, their compositions and divisions.
#pragma once

#include "data/Dataset.h"
#include "widgets/Form.h"

#include <QHash>
#include <QList>

#include <functional>
#include <map>
#include <memory>

class DataGrid;
class ModalForm;
class QGroupBox;
class QPushButton;

// The court structure editor: courts, the compositions of the highlighted
// court and the divisions of the highlighted composition, each added, changed
// and deleted through its edit dialog. The lists below follow the highlighted
// row however it moved, so a row is always added under the parent the clerk
// sees. Every write happens while the decoder's lookup dataset is closed, and
// what an action closed is open again when it ends, whether the write
// succeeded or not, with each cursor back on the row it was on.
class TForm2 : public Form
{
    Q_OBJECT

public:
    static const QString CompositionsOfCourtStatement;
    static const QString DivisionsOfCompositionStatement;

    explicit TForm2(QWidget *parent = nullptr);

    void DBGrid1CellClick();
    void DBGrid2CellClick();

    void Button1Click();
    void Button3Click();
    void Button2Click();
    void Button4Click();
    void Button6Click();
    void Button5Click();
    void Button7Click();
    void Button9Click();
    void Button8Click();

    // A write made beside the edit dialogs (a loaded sheet), with every
    // dataset closed around it as around the editor's own, each cursor back
    // on its row after it and the lists below on the rows under it.
    void writeOutsideTheDialogs(const std::function<void()> &work);

    QGroupBox *GroupBox1;
    DataGrid *DBGrid1;
    QPushButton *Button1;
    QPushButton *Button3;
    QPushButton *Button2;
    QGroupBox *GroupBox2;
    DataGrid *DBGrid2;
    QPushButton *Button4;
    QPushButton *Button6;
    QPushButton *Button5;
    QGroupBox *GroupBox3;
    DataGrid *DBGrid3;
    QPushButton *Button7;
    QPushButton *Button9;
    QPushButton *Button8;

private:
    // One grid's table: its dataset, its edit dialog, and the datasets an
    // action on it closes before its work and opens after it, in that order.
    struct EditedTable
    {
        Dataset *dataset;
        ModalForm *dialog;
        QList<Dataset *> others;
    };
    static EditedTable courtsTable();
    static EditedTable compositionsTable();
    static EditedTable divisionsTable();

    // The key of each dataset's current row, empty where there is none.
    using Highlight = QHash<Dataset *, QString>;
    static Highlight highlight();
    // Puts each cursor back on its row by key, and the lists below on the
    // rows of the highlighted parent.
    void returnTo(const Highlight &highlight);

    void editCurrentRow(const EditedTable &table);
    void deleteCurrentRow(const EditedTable &table);
    // The new row gets its key and its parent's key only when the dialog says OK.
    void addChildRow(const EditedTable &table, const QString &parentColumn, Dataset *parents);

    void showDivisionsOfCurrentComposition();
    // The statement a list below runs for its parent's current row, set
    // unless it is set already; the dataset is left as it was, open or closed.
    static void aimAtParent(Dataset *dataset);
    // Lists the rows of the highlighted parent unless they are listed already.
    static void followParent(Dataset *dataset);
    void followHighlight(Dataset *dataset);
    // Rethrows the error being handled; a data layer's error gets what the
    // clerk typed added to its message, so that it can be typed again.
    [[noreturn]] void rethrowKeepingTyped(Dataset *own, const QList<std::pair<QString, QString>> &typed) const;
    DataGrid *gridOf(Dataset *dataset) const;
    // Closes the datasets in order, does the work on its own dataset, opens
    // the others in order. When the work fails, its pending insert or edit is
    // cancelled and everything is reopened before the error goes on to be
    // shown; what cannot be read again shows its earlier rows.
    void runAction(const QList<Dataset *> &closeFirst, Dataset *own, const std::function<void()> &work, const QList<Dataset *> &openAfter);
    using KeptRows = std::map<Dataset *, std::unique_ptr<Dataset::Shown>>;
    // Opens the datasets in order. Once one cannot be read the rest, on the
    // same connection, are not tried: each shows again the rows it showed
    // before the action, so that once the database is back a user picks the
    // same court or composition and tries again. The reading error goes on.
    // A list below opens on the rows of its parent's current row.
    static void reopen(const QList<Dataset *> &datasets, KeptRows &kept);
    bool confirmDelete();
    void enableButtons();

    // An action is running: the cursors it moves do not move the lists.
    bool m_acting = false;
};

extern TForm2 *Form2;
