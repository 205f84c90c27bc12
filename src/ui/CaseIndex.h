#pragma once

#include <QString>

class QWidget;

// Puts the number on the clipboard, opens the courts' public case index in
// the browser and tells the user, in a tooltip by the control, that the
// number waits on the clipboard; a browser that cannot be started is an
// error shown over the control.
void openInCaseIndex(const QString &number, QWidget *control);
