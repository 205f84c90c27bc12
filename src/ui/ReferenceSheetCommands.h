#pragma once

class QWidget;

// «Выгрузить справочник…»: the reference the editor works on, into a sheet
// (CSV or an Excel workbook) the user names.
void exportReferenceSheet(QWidget *owner);

// «Загрузить справочник…»: a user who may not write the reference is told so
// before anything is read; otherwise the sheet the user picks is compared with
// the reference, what would be added and changed is shown, and only once the
// user says «Записать» is it written, with the editor's lists showing it.
void importReferenceSheet(QWidget *owner);
