/*
 * Each call builds a message box or file dialog on the stack, runs it modally and returns once the
 * user closes it; nothing is kept between calls.
 */
#include "MessageBoxDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void MessageBoxDialogs::showError(QWidget *owner, const QString &text)
{
    // Errors carry the application's name as their title, since callers give no caption.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    box.exec();
}

void MessageBoxDialogs::showInformation(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

bool MessageBoxDialogs::askYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
    // The program speaks Russian everywhere, its questions included.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // Enter answers Yes, while Escape or closing the box answers No, so the result is true only
    // for Yes.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int MessageBoxDialogs::showModal(QDialog &dialog)
{
    return dialog.exec();
}

void MessageBoxDialogs::showAbout(QWidget *owner, const QString &title, const QString &notice)
{
    QMessageBox::about(owner, title, notice);
}

QStringList MessageBoxDialogs::chooseFilesToOpen(QWidget *owner, const QString &caption, const QString &filter, const QString &folder)
{
    return QFileDialog::getOpenFileNames(owner, caption, folder, filter);
}

QString MessageBoxDialogs::chooseFileToSave(QWidget *owner, const QString &caption, const QString &filter, const QString &folder,
                                            QString *chosenFilter)
{
    // With DontConfirmOverwrite the dialog does not ask about replacing a file. That question
    // belongs to the caller, because before the ending is added the name typed may not be the file
    // that gets written.
    return QFileDialog::getSaveFileName(owner, caption, folder, filter, chosenFilter, QFileDialog::DontConfirmOverwrite);
}
