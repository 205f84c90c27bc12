#include "CaseIndex.h"

#include "widgets/ModalDialogs.h"
#include "widgets/WebBrowser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolTip>
#include <QWidget>

void openInCaseIndex(const QString &number, QWidget *control)
{
    QGuiApplication::clipboard()->setText(number);
    if (!WebBrowser::current().open(CaseIndexAddress)) {
        ModalDialogs::current().showError(control,
                                          QStringLiteral("Не удалось открыть браузер. Номер %1 скопирован в буфер обмена; "
                                                         "откройте %2 и вставьте его в поиск (Ctrl+V).")
                                              .arg(number, CaseIndexAddress.toString()));
        return;
    }
    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())),
                       QStringLiteral("Номер %1 скопирован в буфер обмена: вставьте его в поиск картотеки (Ctrl+V)").arg(number),
                       control);
}
