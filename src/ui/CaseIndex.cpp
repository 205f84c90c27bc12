#include "CaseIndex.h"

#include "widgets/ModalDialogs.h"
#include "widgets/WebBrowser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

namespace {

// The index takes a number only in its search box and has no address per
// case, so the number goes on the clipboard first.
const QString CaseIndexAddress = QStringLiteral("https://kad.arbitr.ru/");

} // namespace

void openInCaseIndex(const QString &number, QWidget *control)
{
    QGuiApplication::clipboard()->setText(number);
    if (!WebBrowser::current().open(QUrl(CaseIndexAddress))) {
        ModalDialogs::current().showError(control,
                                          QStringLiteral("Не удалось открыть браузер. Номер %1 скопирован в буфер обмена; "
                                                         "откройте %2 и вставьте его в поиск (Ctrl+V).")
                                              .arg(number, CaseIndexAddress));
        return;
    }
    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())),
                       QStringLiteral("Номер %1 скопирован в буфер обмена: вставьте его в поиск картотеки (Ctrl+V)").arg(number),
                       control);
}
