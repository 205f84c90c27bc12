/*
 * Takes over every modal window for as long as the object lives. It records each message shown and
 * serves scripted answers, dialog actions and file choices from queues, first in, first out.
 * Needing an entry from an empty queue fails the test and returns a refusal, and entries still
 * queued at destruction fail it too.
 */
#include "ScriptedDialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

ScriptedDialogs::ScriptedDialogs()
{
    ModalDialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    ModalDialogs::install(nullptr);
    // A scripted entry the program never used means it asked fewer questions or opened fewer
    // dialogs than the test expected.
    EXPECT_TRUE(m_answers.isEmpty()) << "scripted answers left unused";
    EXPECT_TRUE(m_dialogActions.isEmpty()) << "scripted dialog actions left unused";
    EXPECT_TRUE(m_chosenFiles.isEmpty()) << "scripted file choices left unused";
}

void ScriptedDialogs::showError(QWidget *owner, const QString &text)
{
    errors.append({owner, QString(), text});
}

void ScriptedDialogs::showInformation(QWidget *owner, const QString &caption, const QString &text)
{
    informations.append({owner, caption, text});
}

bool ScriptedDialogs::askYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    questions.append({owner, caption, text});
    // The question stays recorded, and with no scripted answer the program is told no.
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    return m_answers.takeFirst();
}

int ScriptedDialogs::showModal(QDialog &dialog)
{
    // The dialog runs as the user would see it, only without a loop of its own:
    // the script's typing and clicking end it through its own slots.
    dialog.setResult(0);
    dialog.show();
    if (m_dialogActions.isEmpty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
        dialog.reject();
    } else {
        m_dialogActions.takeFirst()(dialog);
    }
    // With no event loop of its own, nothing else would ever close the dialog, so it is rejected
    // after the failure is recorded.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the script left the dialog open: " << dialog.windowTitle().toStdString();
        dialog.reject();
    }
    dialogResults.append(dialog.result());
    return dialog.result();
}

void ScriptedDialogs::showAbout(QWidget *owner, const QString &title, const QString &notice)
{
    aboutBoxes.append({owner, title, notice});
}

ScriptedDialogs::FileChoice ScriptedDialogs::nextFileChoice(const QString &caption)
{
    if (m_chosenFiles.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return {};
    }
    return m_chosenFiles.takeFirst();
}

QStringList ScriptedDialogs::chooseFilesToOpen(QWidget *, const QString &caption, const QString &, const QString &folder)
{
    fileDialogFolders << folder;
    return nextFileChoice(caption).files;
}

QString ScriptedDialogs::chooseFileToSave(QWidget *, const QString &caption, const QString &, const QString &folder,
                                          QString *chosenFilter)
{
    fileDialogFolders << folder;
    const FileChoice choice = nextFileChoice(caption);
    if (chosenFilter)
        *chosenFilter = choice.filter;
    // value(0) gives an empty string when the choice held no files, which the program reads as a
    // cancelled save.
    return choice.files.value(0);
}
