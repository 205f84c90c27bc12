#pragma once

#include <QString>

class QWidget;

// The file a table is saved into: the name the user typed with the ending of
// the type chosen in the dialog (CSV or an Excel workbook), which decides the
// format too; an existing file is replaced only once the user says so.
// Empty when the user cancelled.
QString chooseTableFileToSave(QWidget *owner, const QString &caption, const QString &folder = {});
