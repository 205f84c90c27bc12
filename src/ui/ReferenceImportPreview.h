#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class ReferenceImportPlan;

// What loading a sheet would write, shown before anything is written: the
// counts, what the reference keeps that the sheet does not name, and every
// change row by row. «Записать» accepts; a plan with nothing to write can
// only be closed.
class ReferenceImportPreview : public QDialog
{
    Q_OBJECT

public:
    ReferenceImportPreview(const QString &fileName, const ReferenceImportPlan &plan, QWidget *parent = nullptr);

    QLabel *Summary;
    QPlainTextEdit *Changes;
    QDialogButtonBox *Buttons;
};
