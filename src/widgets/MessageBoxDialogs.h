/*
 * Declares the ModalDialogs implementation that shows real windows; each override blocks until the
 * user answers.
 */
#pragma once

#include "ModalDialogs.h"

// The program's modal windows: Qt's message boxes and the dialog's own exec().
class MessageBoxDialogs : public ModalDialogs
{
public:
    void showError(QWidget *owner, const QString &text) override;
    void showInformation(QWidget *owner, const QString &caption, const QString &text) override;
    bool askYesNo(QWidget *owner, const QString &caption, const QString &text) override;
    int showModal(QDialog &dialog) override;
    void showAbout(QWidget *owner, const QString &title, const QString &notice) override;
    // Default arguments are not repeated here. A call through a MessageBoxDialogs must give every
    // argument, while a call through ModalDialogs gets the base's defaults.
    QStringList chooseFilesToOpen(QWidget *owner, const QString &caption, const QString &filter, const QString &folder) override;
    QString chooseFileToSave(QWidget *owner, const QString &caption, const QString &filter, const QString &folder,
                             QString *chosenFilter) override;
};
