/*
 * Gives each window the shared palette and font, and centres a window on its screen.
 */
#include "FormLook.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace FormLook {

QFont formFont()
{
    // The family is looked up once, on the first call, and kept for the rest of the program.
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma") : QStringLiteral("Liberation Sans");
    return QFont(family, 8);
}

void apply(QWidget *window)
{
    // Every other role follows from these two light colours: black text, white boxes.
    window->setPalette(QPalette(clBtnFace, clSkyBlue));
    window->setAutoFillBackground(true);
    window->setFont(formFont());
}

void centreOnScreen(QWidget *window)
{
    // Falls back to the primary screen; with no screen at all the window stays where it is.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace FormLook
