/*
 * Moves the reference between the database and a sheet file through the shared connection. Export
 * asks for a file name, reads the reference as a table and saves it, then reports the row count
 * and any notes. Import checks first that the connection may insert and update every reference
 * table, then reads the chosen sheet, builds a plan and shows it in the preview. Only an accepted
 * preview is written, through the editor window, so its datasets are closed and reopened around
 * the write.
 */
#include "ReferenceSheetCommands.h"

#include "ReferenceImportPreview.h"
#include "TableFileDialog.h"
#include "Unit2.h"
#include "data/DmUnit.h"
#include "data/ReferenceTables.h"
#include "documents/DocumentError.h"
#include "documents/ReferenceExport.h"
#include "documents/ReferenceImport.h"
#include "documents/ReferenceSheet.h"
#include "documents/TableExport.h"
#include "widgets/ModalDialogs.h"

#include <QDialog>
#include <QFileInfo>

namespace {

const QString ExportCaption = QStringLiteral("Выгрузить справочник");
const QString ImportCaption = QStringLiteral("Загрузить справочник");
const QString SheetFilter = QStringLiteral("Таблицы (*.xlsx *.csv);;Книга Excel (*.xlsx);;Таблица CSV (*.csv);;Все файлы (*)");

// Why this connection may not bring the reference in line with a sheet, or
// empty: adding and changing rows of every table is what an import may do.
QString refusedImport(const DatabaseConnection &connection)
{
    // The first refusal found is returned, table by table with insert checked before update; the
    // result is empty only when every table allows both.
    for (const ReferenceTable &table : referenceTables()) {
        for (const auto change : {DatabaseConnection::RowChange::Insert, DatabaseConnection::RowChange::Update}) {
            const QString refusal = connection.refusedChange(table.name, change);
            if (!refusal.isEmpty())
                return refusal;
        }
    }
    return {};
}

} // namespace

void exportReferenceSheet(QWidget *owner)
{
    const QString path = chooseTableFileToSave(owner, ExportCaption);
    if (path.isEmpty())
        return;
    DM->UniConnection1->ensureConnected();
    const ReferenceExport exported = referenceAsSheet(*DM->UniConnection1);
    try {
        saveTable(exported.table, path);
    } catch (const DocumentError &error) {
        // The path goes in front of the save error so the message names the file that was not
        // written.
        throw DocumentError(QStringLiteral("Справочник не выгружен в %1: %2").arg(path, error.message()));
    }
    QStringList done{QStringLiteral("Справочник выгружен в «%1»: строк %2.").arg(QFileInfo(path).fileName()).arg(exported.table.rows.size())};
    ModalDialogs::current().showInformation(owner, ExportCaption, (done + exported.notes).join(QLatin1Char('\n')));
}

void importReferenceSheet(QWidget *owner)
{
    ModalDialogs &dialogs = ModalDialogs::current();
    DM->UniConnection1->ensureConnected();
    if (const QString refusal = refusedImport(*DM->UniConnection1); !refusal.isEmpty()) {
        dialogs.showError(owner, QStringLiteral("Справочник нельзя загрузить из таблицы: %1.").arg(refusal));
        return;
    }
    // An empty list means the user cancelled; of several chosen files only the first is read.
    const QStringList chosen = dialogs.chooseFilesToOpen(owner, ImportCaption, SheetFilter);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    ReferenceSheet sheet;
    try {
        sheet = readReferenceSheet(path);
    } catch (const DocumentError &error) {
        // The file name goes in front of the reading error, so the message says which sheet could
        // not be read.
        throw DocumentError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error.message()));
    }
    const ReferenceImportPlan plan = planReferenceImport(*DM->UniConnection1, std::move(sheet));
    ReferenceImportPreview preview(path, plan, owner);
    // Any result other than Accepted, the close box included, returns with the reference
    // unchanged.
    if (dialogs.showModal(preview) != QDialog::Accepted)
        return;
    // The editor closes its lists, runs the write and reopens them at the rows that were
    // highlighted; if both the write and the reopening fail, the write's error is the one thrown.
    Form2->writeOutsideTheDialogs([&plan] { applyReferenceImport(*DM->UniConnection1, plan); });
    dialogs.showInformation(owner, ImportCaption, plan.summary(true).join(QLatin1Char('\n')));
    // The editor is brought to the front so the clerk sees the lists with the loaded rows.
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}
