#pragma once

#include <QToolButton>

class QMenu;

// A push button split in two: the main part clicks, the arrow beside it
// opens a drop-down menu. The keyboard opens the menu as it opens any
// drop-down: Alt+Down, F4 or the context-menu key.
class SplitButton : public QToolButton
{
    Q_OBJECT

public:
    // Wide enough to hit without aiming, narrow enough to leave the text its room.
    static constexpr int ArrowWidth = 18;

    SplitButton(const QString &text, QMenu *dropDownMenu, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
