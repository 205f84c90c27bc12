#include "TableFileDialog.h"

#include "widgets/ModalDialogs.h"

#include <QFileInfo>

namespace {

const QString CsvFilter = QStringLiteral("Таблица CSV (*.csv)");
const QString WorkbookFilter = QStringLiteral("Книга Excel (*.xlsx)");

QString endingOf(const QString &filter)
{
    if (filter == WorkbookFilter)
        return QStringLiteral(".xlsx");
    if (filter == CsvFilter)
        return QStringLiteral(".csv");
    return {};
}

// The name with the ending of the type chosen in the dialog; without a
// chosen type, a name ending in neither known ending is a CSV.
QString withEnding(const QString &path, const QString &chosenFilter)
{
    QString ending = endingOf(chosenFilter);
    if (ending.isEmpty()) {
        if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            return path;
        ending = QStringLiteral(".csv");
    }
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

} // namespace

QString chooseTableFileToSave(QWidget *owner, const QString &caption, const QString &folder)
{
    ModalDialogs &dialogs = ModalDialogs::current();
    QString chosenFilter;
    const QString typed = dialogs.chooseFileToSave(owner, caption, CsvFilter + QStringLiteral(";;") + WorkbookFilter, folder, &chosenFilter);
    if (typed.isEmpty())
        return {};
    const QString path = withEnding(typed, chosenFilter);
    // The dialog asked about the name typed, if at all; this is the name written.
    if (QFileInfo::exists(path)
        && !dialogs.askYesNo(owner, caption, QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QFileInfo(path).fileName())))
        return {};
    return path;
}
