/*
 * Lays out an edit dialog's rows from fixed pixel constants. Each add places a label and a
 * DataEdit one RowPitch below the previous row, counting rows by the boxes added so far.
 * addButtonBelow uses the same count, so it must follow the last add. showRows binds all boxes to
 * a source once one exists, and requireFilled checks one box before a save.
 */
#include "DialogRows.h"

#include "AnchoredLayout.h"
#include "DataEdit.h"
#include "ModalDialogs.h"
#include "NamedControl.h"

#include <QLabel>
#include <QPushButton>

namespace {

const int RowPitch = 27;
const int LabelLeft = 8;
const int LabelHeight = 13;
const int BoxHeight = 21;
const int ButtonHeight = 25;
// A label sits a little lower than its box, so that their texts share a baseline.
const int LabelDrop = 3;
const int LabelGap = 4;

} // namespace

DialogRows::DialogRows(QWidget *dialog, const QSize &clientSize, const Columns &columns)
    : m_dialog(dialog)
    , m_layout(new AnchoredLayout(dialog, clientSize))
    , m_columns(columns)
{
}

std::pair<QLabel *, DataEdit *> DialogRows::add(int number, const QString &caption, const QString &field)
{
    const QByteArray labelName = "Label" + QByteArray::number(number);
    const QByteArray boxName = "DBEdit" + QByteArray::number(number);
    auto *label = newNamedControl<QLabel>(labelName.constData(), caption);
    auto *box = newNamedControl<DataEdit>(boxName.constData(), field);
    // With firstBoxTop 16 and two rows already added, the third box's top is 16 + 2 × 27 = 70 and
    // its label's top is 73.
    const int boxTop = m_columns.firstBoxTop + RowPitch * int(m_boxes.size());
    // The label runs from the left margin to 4 pixels short of the box, so it ends where the box
    // column begins.
    m_layout->addControl(label, {LabelLeft, boxTop + LabelDrop, m_columns.boxLeft - LabelGap - LabelLeft, LabelHeight});
    m_layout->addControl(box, {m_columns.boxLeft, boxTop, m_columns.boxWidth, BoxHeight});
    m_boxes.append(box);
    return {label, box};
}

void DialogRows::addButtonBelow(QPushButton *button)
{
    const int top = m_columns.firstBoxTop + RowPitch * int(m_boxes.size());
    // The button spans from the labels' left edge to the boxes' right edge.
    m_layout->addControl(button, {LabelLeft, top, m_columns.boxLeft + m_columns.boxWidth - LabelLeft, ButtonHeight});
}

void DialogRows::showRows(DataSource *source)
{
    for (DataEdit *box : std::as_const(m_boxes))
        box->setDataSource(source);
    if (!m_boxes.isEmpty()) {
        m_boxes.first()->setFocus(Qt::OtherFocusReason);
        m_boxes.first()->selectAll();
    }
}

bool DialogRows::requireFilled(DataEdit *box, const QString &what) const
{
    // Text made only of spaces counts as empty.
    if (!box->text().trimmed().isEmpty())
        return true;
    ModalDialogs::current().showError(m_dialog, QStringLiteral("Не указан %1: без него запись не сохраняется.").arg(what));
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}
