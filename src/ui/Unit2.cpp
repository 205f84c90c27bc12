#include "Unit2.h"

#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "data/DatabaseError.h"
#include "data/DmUnit.h"
#include "decoder/DmDLLUnit.h"
#include "widgets/AnchoredLayout.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorReportingApplication.h"
#include "widgets/ModalDialogs.h"
#include "widgets/NamedControl.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScopedValueRollback>

TForm2 *Form2 = nullptr;

// The parent key is bound, not spliced: a key never has to be a valid SQL token.
const QString TForm2::CompositionsOfCourtStatement = QStringLiteral("select * from structures where ref_Judgement=?");
const QString TForm2::DivisionsOfCompositionStatement = QStringLiteral("select * from separation where ref_structures=?");

namespace {

const QSize ClientSize(757, 354);
// Stands for the key of a composition that is not there; it matches a
// division only if one holds this very text as its parent key.
const QString NoCompositionKey = QStringLiteral("null");

const QString Key = QStringLiteral("GUID");

bool isAccepted(ModalForm &dialog)
{
    return ModalDialogs::current().showModal(dialog) == ModalForm::mrOk;
}

// What a list below runs for its parent's current row.
std::pair<QString, QStringList> statementForParent(Dataset *dataset)
{
    if (dataset == DM->UniQuery2)
        return {TForm2::CompositionsOfCourtStatement, {DM->UniQuery1->fieldText(Key)}};
    const QVariant composition = DM->UniQuery2->fieldValue(Key);
    return {TForm2::DivisionsOfCompositionStatement, {composition.isValid() ? composition.toString() : NoCompositionKey}};
}

Dataset *parentOf(Dataset *dataset)
{
    if (dataset == DM->UniQuery2)
        return DM->UniQuery1;
    if (dataset == DM->UniQuery3)
        return DM->UniQuery2;
    return nullptr;
}

// OK writes the edit buffer; any other answer, the close box included, drops it.
void postIfAccepted(Dataset &dataset, ModalForm &dialog)
{
    if (isAccepted(dialog))
        dataset.post();
    else
        dataset.cancel();
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : Form(ClientSize, parent)
    , GroupBox1(newNamedControl<QGroupBox>("GroupBox1", QStringLiteral("Суды")))
    , DBGrid1(newNamedControl<DataGrid>("DBGrid1", DM->UniDataSource1,
                                        QList<GridColumn>{{QStringLiteral("JudgementCode"), QStringLiteral("Код суда"), 83},
                                                          {QStringLiteral("JudgementName"), QStringLiteral("Название суда"), 149}}))
    , Button1(newNamedControl<QPushButton>("Button1", QStringLiteral("Добавить")))
    , Button3(newNamedControl<QPushButton>("Button3", QStringLiteral("Изменить")))
    , Button2(newNamedControl<QPushButton>("Button2", QStringLiteral("Удалить")))
    , GroupBox2(newNamedControl<QGroupBox>("GroupBox2", QStringLiteral("Составы")))
    , DBGrid2(newNamedControl<DataGrid>(
          "DBGrid2", DM->UniDataSource2,
          QList<GridColumn>{{QStringLiteral("StructureNum"), QStringLiteral("Номер состава"), 80},
                            {QStringLiteral("StructureType"), QStringLiteral("Тип отдела"), 71},
                            {QStringLiteral("StructureFAXNum"), QStringLiteral("Номер факса"), 77},
                            {QStringLiteral("StructureSpecification"), QStringLiteral("Специализация состава"), 125}}))
    , Button4(newNamedControl<QPushButton>("Button4", QStringLiteral("Добавить")))
    , Button6(newNamedControl<QPushButton>("Button6", QStringLiteral("Изменить")))
    , Button5(newNamedControl<QPushButton>("Button5", QStringLiteral("Удалить")))
    , GroupBox3(newNamedControl<QGroupBox>("GroupBox3", QStringLiteral("Отделения")))
    , DBGrid3(newNamedControl<DataGrid>("DBGrid3", DM->UniDataSource3,
                                        QList<GridColumn>{{QStringLiteral("SeparationName"), QStringLiteral("Номер отделения"), 92},
                                                          {QStringLiteral("Phone"), QStringLiteral("Номер телефона"), 57},
                                                          {QStringLiteral("vnphone"), QStringLiteral("Внутр. номер"), 57},
                                                          {QStringLiteral("zal"), QStringLiteral("Зал"), 32},
                                                          {QStringLiteral("floor"), QStringLiteral("Этаж"), 32}}))
    , Button7(newNamedControl<QPushButton>("Button7", QStringLiteral("Добавить")))
    , Button9(newNamedControl<QPushButton>("Button9", QStringLiteral("Изменить")))
    , Button8(newNamedControl<QPushButton>("Button8", QStringLiteral("Удалить")))
{
    setWindowTitle(QStringLiteral("Структура данных арбитражных судов"));

    using A = AnchoredLayout;
    auto *layout = new AnchoredLayout(this, ClientSize);
    layout->addControl(GroupBox1, {8, 8, 393, 145}, A::Left | A::Top | A::Right);
    layout->addControl(GroupBox2, {8, 159, 393, 187}, A::AllEdges);
    layout->addControl(GroupBox3, {407, 8, 342, 338}, A::Top | A::Right | A::Bottom);

    auto *courts = new AnchoredLayout(GroupBox1, {393, 145});
    courts->addControl(DBGrid1, {9, 15, 375, 89}, A::Left | A::Top | A::Right);
    courts->addControl(Button1, {9, 110, 105, 25}, A::Left | A::Top);
    courts->addControl(Button3, {120, 110, 105, 25}, A::Left | A::Top);
    courts->addControl(Button2, {231, 110, 105, 25}, A::Left | A::Top);

    auto *compositions = new AnchoredLayout(GroupBox2, {393, 187});
    compositions->addControl(DBGrid2, {9, 17, 375, 128}, A::AllEdges);
    compositions->addControl(Button4, {9, 151, 105, 25}, A::Left | A::Bottom);
    compositions->addControl(Button6, {120, 151, 105, 25}, A::Left | A::Bottom);
    compositions->addControl(Button5, {231, 151, 105, 25}, A::Left | A::Bottom);

    auto *divisions = new AnchoredLayout(GroupBox3, {342, 338});
    divisions->addControl(DBGrid3, {9, 15, 325, 281}, A::Left | A::Top | A::Bottom);
    divisions->addControl(Button7, {9, 302, 112, 25}, A::Left | A::Bottom);
    divisions->addControl(Button9, {127, 302, 91, 25}, A::Left | A::Bottom);
    divisions->addControl(Button8, {224, 302, 89, 25}, A::Left | A::Bottom);

    connect(DBGrid1, &DataGrid::cellClicked, this, &TForm2::DBGrid1CellClick);
    connect(DBGrid2, &DataGrid::cellClicked, this, &TForm2::DBGrid2CellClick);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &TForm2::Button7Click);
    connect(Button9, &QPushButton::clicked, this, &TForm2::Button9Click);
    connect(Button8, &QPushButton::clicked, this, &TForm2::Button8Click);

    // A composition or division added without a current parent would get an
    // empty parent key, and no grid could ever show it again; change and
    // delete need a row to work on.
    for (Dataset *dataset : {DM->UniQuery1, DM->UniQuery2, DM->UniQuery3}) {
        connect(dataset, &Dataset::rowsReset, this, &TForm2::enableButtons);
        connect(dataset, &Dataset::currentRowChanged, this, &TForm2::enableButtons);
        connect(dataset, &Dataset::stateChanged, this, &TForm2::enableButtons);
    }
    // Arrow and Page keys, type-to-find, a click, the first opening: whatever
    // moved the highlight, the list below shows the rows under it.
    connect(DM->UniQuery1, &Dataset::currentRowChanged, this, [this] { followHighlight(DM->UniQuery2); });
    connect(DM->UniQuery2, &Dataset::currentRowChanged, this, [this] { followHighlight(DM->UniQuery3); });
    if (DM->UniQuery1->isOpen())
        followHighlight(DM->UniQuery2);
    enableButtons();
}

namespace {

// A button the connection may not use is off, and says why when pointed at.
void enableUnlessRefused(QPushButton *button, bool hasRow, const Dataset *dataset, DatabaseConnection::RowChange change)
{
    const QString refusal = dataset->refusedChange(change);
    button->setEnabled(hasRow && refusal.isEmpty());
    button->setToolTip(refusal.isEmpty() ? QString() : QStringLiteral("Только чтение: %1.").arg(refusal));
}

} // namespace

void TForm2::enableButtons()
{
    using Change = DatabaseConnection::RowChange;
    const bool court = DM->UniQuery1->currentRow() >= 0;
    const bool composition = DM->UniQuery2->currentRow() >= 0;
    const bool division = DM->UniQuery3->currentRow() >= 0;
    enableUnlessRefused(Button1, true, DM->UniQuery1, Change::Insert);
    enableUnlessRefused(Button3, court, DM->UniQuery1, Change::Update);
    enableUnlessRefused(Button2, court, DM->UniQuery1, Change::Delete);
    enableUnlessRefused(Button4, court, DM->UniQuery2, Change::Insert);
    enableUnlessRefused(Button6, composition, DM->UniQuery2, Change::Update);
    enableUnlessRefused(Button5, composition, DM->UniQuery2, Change::Delete);
    enableUnlessRefused(Button7, composition, DM->UniQuery3, Change::Insert);
    enableUnlessRefused(Button9, division, DM->UniQuery3, Change::Update);
    enableUnlessRefused(Button8, division, DM->UniQuery3, Change::Delete);
}

// A click reads the lists below again even when they already show the
// clicked row's children: what another program wrote since then appears.
void TForm2::DBGrid1CellClick()
{
    QScopedValueRollback acting(m_acting, true);
    const auto [statement, parameters] = statementForParent(DM->UniQuery2);
    DM->UniQuery2->setStatement(statement, parameters);
    DM->UniQuery2->open();
    showDivisionsOfCurrentComposition();
}

void TForm2::DBGrid2CellClick()
{
    showDivisionsOfCurrentComposition();
}

void TForm2::showDivisionsOfCurrentComposition()
{
    const auto [statement, parameters] = statementForParent(DM->UniQuery3);
    DM->UniQuery3->setStatement(statement, parameters);
    DM->UniQuery3->open();
}

void TForm2::aimAtParent(Dataset *dataset)
{
    const auto [statement, parameters] = statementForParent(dataset);
    if (dataset->statement() != statement || dataset->parameters() != parameters)
        dataset->setStatement(statement, parameters);
}

void TForm2::followParent(Dataset *dataset)
{
    if (parentOf(dataset)->state() != Dataset::State::Browsing)
        return;
    aimAtParent(dataset);
    dataset->open();
}

void TForm2::followHighlight(Dataset *dataset)
{
    // An action puts its cursors back itself once everything is open again;
    // a parent being closed or filled in has no row to follow.
    if (m_acting || parentOf(dataset)->state() != Dataset::State::Browsing)
        return;
    // A slot lets no error through: the clerk sees it and goes on.
    ErrorReportingApplication::runReportingErrors([dataset] { followParent(dataset); });
}

TForm2::Highlight TForm2::highlight()
{
    Highlight keys;
    for (Dataset *dataset : {DM->UniQuery1, DM->UniQuery2, DM->UniQuery3})
        keys.insert(dataset, dataset->state() == Dataset::State::Browsing ? dataset->fieldText(Key) : QString());
    return keys;
}

void TForm2::returnTo(const Highlight &highlight)
{
    for (Dataset *dataset : {DM->UniQuery1, DM->UniQuery2, DM->UniQuery3}) {
        if (parentOf(dataset))
            followParent(dataset);
        const QString key = highlight.value(dataset);
        if (!key.isEmpty() && dataset->state() == Dataset::State::Browsing)
            dataset->locate(Key, key);
    }
}

DataGrid *TForm2::gridOf(Dataset *dataset) const
{
    if (dataset == DM->UniQuery1)
        return DBGrid1;
    return dataset == DM->UniQuery2 ? DBGrid2 : DBGrid3;
}

void TForm2::rethrowKeepingTyped(Dataset *own, const QList<std::pair<QString, QString>> &typed) const
{
    QStringList shown;
    for (const auto &[field, value] : typed) {
        const QString title = gridOf(own)->titleOf(field);
        if (!title.isEmpty() && !value.isEmpty())
            shown << QStringLiteral("%1: %2").arg(title, value);
    }
    try {
        throw;
    } catch (const DatabaseError &error) {
        if (shown.isEmpty())
            throw;
        throw DatabaseError(error.message() + QStringLiteral("\n\nВведённое вами (не сохранено):\n") + shown.join(QLatin1Char('\n')));
    }
}

void TForm2::runAction(const QList<Dataset *> &closeFirst, Dataset *own, const std::function<void()> &work,
                       const QList<Dataset *> &openAfter)
{
    QScopedValueRollback acting(m_acting, true);
    Highlight before = highlight();
    const int ownRowsBefore = own->rowCount();
    KeptRows kept;
    for (Dataset *dataset : closeFirst)
        kept[dataset] = dataset->closeKeepingShown();
    try {
        work();
    } catch (...) {
        // Nothing half-written stays in the edit buffer, and the grids show
        // again what the file holds while the error is on the screen: the
        // row may have been changed by another program, so its own grid too.
        // What the clerk typed goes with the error, so it is not lost.
        const QList<std::pair<QString, QString>> typed = own->writtenFields();
        own->cancel();
        if (auto shown = own->closeKeepingShown())
            kept[own] = std::move(shown);
        try {
            reopen(QList<Dataset *>{own} + openAfter, kept);
            returnTo(before);
        } catch (...) {
            // A reading that fails as well says less than the action's own
            // error, which is the one the user needs to see.
        }
        rethrowKeepingTyped(own, typed);
    }
    // The new row after an add, the neighbour after a delete; the same row
    // after a change or a cancelled dialog.
    if (own->rowCount() != ownRowsBefore)
        before.insert(own, own->fieldText(Key));
    try {
        reopen(openAfter, kept);
    } catch (...) {
        try {
            returnTo(before);
        } catch (...) {
            // The reading error goes on; this one would only repeat it.
        }
        throw;
    }
    returnTo(before);
}

void TForm2::writeOutsideTheDialogs(const std::function<void()> &work)
{
    QScopedValueRollback acting(m_acting, true);
    const Highlight before = highlight();
    KeptRows kept;
    for (Dataset *dataset : {DMDLL->UniQuery1, DM->UniQuery3, DM->UniQuery2, DM->UniQuery1})
        kept[dataset] = dataset->closeKeepingShown();
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        reopen({DM->UniQuery1, DM->UniQuery2, DM->UniQuery3, DMDLL->UniQuery1}, kept);
        returnTo(before);
    } catch (...) {
        // The write's own error says more than a reading that fails after it.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TForm2::reopen(const QList<Dataset *> &datasets, KeptRows &kept)
{
    std::exception_ptr failure;
    for (Dataset *dataset : datasets) {
        if (!failure) {
            try {
                if (parentOf(dataset) && parentOf(dataset)->state() == Dataset::State::Browsing)
                    aimAtParent(dataset);
                dataset->open();
                continue;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        const auto found = kept.find(dataset);
        if (found != kept.end())
            dataset->showKept(std::move(found->second));
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool TForm2::confirmDelete()
{
    return ModalDialogs::current().askYesNo(this, QStringLiteral("Удаление записи"),
                                            QStringLiteral("Вы действительно хотите удалить эту запись?\r\n"));
}

void TForm2::editCurrentRow(const EditedTable &table)
{
    Dataset *own = table.dataset;
    ModalForm *dialog = table.dialog;
    runAction(
        table.others, own,
        [own, dialog] {
            own->edit();
            postIfAccepted(*own, *dialog);
        },
        table.others);
}

void TForm2::deleteCurrentRow(const EditedTable &table)
{
    if (!confirmDelete())
        return;
    Dataset *own = table.dataset;
    runAction(
        table.others, own, [own] { own->remove(); }, table.others);
}

void TForm2::addChildRow(const EditedTable &table, const QString &parentColumn, Dataset *parents)
{
    // The list the row is added to is the one under the highlighted parent.
    followParent(table.dataset);
    const QString parentKey = parents->fieldText(Key);
    Dataset *own = table.dataset;
    ModalForm *dialog = table.dialog;
    runAction(
        table.others, own,
        [own, dialog, parentColumn, parentKey] {
            own->insert();
            if (isAccepted(*dialog)) {
                own->setFieldText(Key, TDM::newguid());
                own->setFieldText(parentColumn, parentKey);
                own->post();
            } else {
                own->cancel();
            }
        },
        table.others);
}

TForm2::EditedTable TForm2::courtsTable()
{
    return {DM->UniQuery1, Form3, {DM->UniQuery2, DM->UniQuery3, DMDLL->UniQuery1}};
}

TForm2::EditedTable TForm2::compositionsTable()
{
    return {DM->UniQuery2, Form4, {DM->UniQuery3, DMDLL->UniQuery1, DM->UniQuery1}};
}

TForm2::EditedTable TForm2::divisionsTable()
{
    return {DM->UniQuery3, Form5, {DM->UniQuery2, DMDLL->UniQuery1, DM->UniQuery1}};
}

// A new court gets its key before the dialog opens, and the courts dataset is
// closed and reopened with the others, which come back in reverse order.
void TForm2::Button1Click()
{
    Dataset *courts = DM->UniQuery1;
    runAction({DM->UniQuery2, DM->UniQuery3, DMDLL->UniQuery1, courts}, courts,
              [courts] {
                  courts->open();
                  courts->insert();
                  courts->setFieldText(Key, TDM::newguid());
                  postIfAccepted(*courts, *Form3);
              },
              {DMDLL->UniQuery1, DM->UniQuery3, DM->UniQuery2});
}

void TForm2::Button3Click()
{
    editCurrentRow(courtsTable());
}

void TForm2::Button2Click()
{
    deleteCurrentRow(courtsTable());
}

void TForm2::Button4Click()
{
    addChildRow(compositionsTable(), QStringLiteral("ref_Judgement"), DM->UniQuery1);
}

void TForm2::Button6Click()
{
    editCurrentRow(compositionsTable());
}

void TForm2::Button5Click()
{
    deleteCurrentRow(compositionsTable());
}

void TForm2::Button7Click()
{
    addChildRow(divisionsTable(), QStringLiteral("ref_structures"), DM->UniQuery2);
}

void TForm2::Button9Click()
{
    editCurrentRow(divisionsTable());
}

void TForm2::Button8Click()
{
    deleteCurrentRow(divisionsTable());
}
