/*
 * Builds the preview from a file name and an import plan: a label with the plan's summary, a
 * read-only list of its changes one line each, and a button box whose roles decide whether the
 * dialog is accepted or rejected. When the plan has no changes, the list is hidden, only a
 * rejecting close button is offered and the dialog opens smaller.
 */
#include "ReferenceImportPreview.h"

#include "documents/ReferenceImport.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A list longer than this is read in the sheet itself; the counts above it stay whole.
constexpr int ShownChanges = 5000;

} // namespace

ReferenceImportPreview::ReferenceImportPreview(const QString &fileName, const ReferenceImportPlan &plan, QWidget *parent)
    : QDialog(parent)
    , Summary(new QLabel)
    , Changes(new QPlainTextEdit)
    , Buttons(new QDialogButtonBox)
{
    setWindowTitle(QStringLiteral("Загрузка справочника"));
    setObjectName(QStringLiteral("ReferenceImportPreview"));
    Summary->setObjectName(QStringLiteral("Summary"));
    Changes->setObjectName(QStringLiteral("Changes"));
    Buttons->setObjectName(QStringLiteral("Buttons"));

    // This one flag decides the heading, whether the list shows, which buttons exist and the
    // starting size.
    const bool nothingToWrite = plan.changeCount() == 0;
    QStringList summary{nothingToWrite
                            ? QStringLiteral("Справочник уже совпадает с таблицей «%1»: записывать нечего.").arg(QFileInfo(fileName).fileName())
                            : QStringLiteral("Из таблицы «%1» в справочник:").arg(QFileInfo(fileName).fileName())};
    summary << plan.summary(false);
    Summary->setText(summary.join(QLatin1Char('\n')));
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QStringList lines;
    // With 7200 changes, 5000 lines are listed and then «… и ещё строк: 2200»; the extra reserved
    // slot is for that closing line.
    const int shown = std::min(plan.changeCount(), ShownChanges);
    lines.reserve(shown + 1);
    for (int i = 0; i < shown; ++i)
        lines << plan.change(i).text(false);
    if (plan.changeCount() > shown)
        lines << QStringLiteral("… и ещё строк: %1").arg(plan.changeCount() - shown);
    Changes->setPlainText(lines.join(QLatin1Char('\n')));
    Changes->setReadOnly(true);
    Changes->setLineWrapMode(QPlainTextEdit::NoWrap);
    Changes->setVisible(!nothingToWrite);

    if (nothingToWrite) {
        // The only button has the reject role, so this dialog can never end as Accepted.
        Buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    } else {
        QPushButton *write = Buttons->addButton(QStringLiteral("Записать"), QDialogButtonBox::AcceptRole);
        write->setObjectName(QStringLiteral("Write"));
        // Escape and Enter alike leave the reference as it was until the clerk chooses to write.
        write->setAutoDefault(false);
        QPushButton *cancel = Buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        // Cancel is both default and focused, so pressing Enter right after opening rejects.
        cancel->setDefault(true);
        cancel->setFocus();
    }
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Changes, 1);
    layout->addWidget(Buttons);
    // The smaller size only has to hold the summary, since the list is hidden then.
    resize(nothingToWrite ? QSize(480, 140) : QSize(760, 420));
}
