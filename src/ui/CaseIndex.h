#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The courts' public case index. It takes a number only in its search box and
// has no address per case, so the number goes on the clipboard first.
inline const QUrl CaseIndexAddress(QStringLiteral("https://kad.arbitr.ru/"));

// Puts the number on the clipboard, opens the index in the browser and tells
// the user, in a tooltip by the control, that the number waits on the
// clipboard; a browser that cannot be started is an error shown by owner.
void openInCaseIndex(const QString &number, QWidget *control);
