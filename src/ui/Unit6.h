// Form6, the main window: decodes a typed case number.
#pragma once

#include "widgets/Form.h"

class CaseListWindow;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class SplitButton;

// The main window: takes a typed case number, has it decoded and lists the
// answer; opens the court structure editor and the About box.
class TForm6 : public Form
{
    Q_OBJECT

public:
    explicit TForm6(QWidget *parent = nullptr);

    // Reconnects both connections to the reference in use and
    // opens the editor's three datasets and the decoder's lookup dataset.
    void FormShow();
    void Button2Click();
    void Button1Click();
    void N1Click();
    // «Расшифровать список…», also Ctrl+L: the list window, made on first use.
    void N2Click();
    void Button3Click();
    // «Копировать ответ»: the answer's lines, as the memo shows them.
    void CopyAnswerClick();
    // «Открыть в картотеке»: the public case index, with the decoded number on the clipboard.
    void OpenInCaseIndexClick();

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button2;
    QPlainTextEdit *Memo1;
    QMenu *PopupMenu1;
    QAction *CopyAnswer;
    QAction *OpenInCaseIndex;
    QAction *N2;
    // «Выгрузить справочник…» and «Загрузить справочник…»: the reference as one spreadsheet.
    QAction *ExportReference;
    QAction *ImportReference;
    QAction *N1;
    SplitButton *Button1;
    QPushButton *Button3;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMemoMenu(const QPoint &position);

    bool m_shown = false;
    // The number the memo answers for, when the answer found its court.
    QString m_decodedNumber;
    CaseListWindow *m_caseList = nullptr;
};

extern TForm6 *Form6;
