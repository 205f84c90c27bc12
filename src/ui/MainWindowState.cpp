#include "MainWindowState.h"

#include "data/ConfiguredLocation.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace MainWindowState {

namespace {

const QString PositionKey = QStringLiteral("MainWindow/position");
const QString SizeKey = QStringLiteral("MainWindow/size");
const QString NumberKey = QStringLiteral("MainWindow/number");

// The screen under the middle of the title bar, where the user grabs the
// window to move it; none when that point is on no screen.
QScreen *screenOfTitleBar(const QPoint &position, const QSize &size)
{
    return QGuiApplication::screenAt(QPoint(position.x() + size.width() / 2, position.y() + 8));
}

QString path()
{
    return userConfigFile(QStringLiteral("state.ini"));
}

} // namespace

void restore(QWidget *window, QLineEdit *numberBox)
{
    const QSettings settings(path(), QSettings::IniFormat);
    const QSize size = settings.value(SizeKey).toSize();
    if (size.isValid())
        window->resize(size.expandedTo(window->minimumSize()));
    QScreen *screen = QGuiApplication::primaryScreen();
    if (settings.contains(PositionKey)) {
        const QPoint position = settings.value(PositionKey).toPoint();
        if (QScreen *under = screenOfTitleBar(position, window->size())) {
            window->move(position);
            screen = under;
        }
    }
    // A size kept from a larger screen would put the buttons out of reach.
    if (screen)
        window->resize(window->size().boundedTo(screen->availableSize()));
    if (settings.contains(NumberKey))
        numberBox->setText(settings.value(NumberKey).toString());
}

void save(const QWidget *window, const QString &number)
{
    QSettings settings(path(), QSettings::IniFormat);
    // A maximised or minimised window keeps the place it had before.
    if (window->windowState() == Qt::WindowNoState) {
        settings.setValue(PositionKey, window->pos());
        settings.setValue(SizeKey, window->size());
    }
    settings.setValue(NumberKey, number);
}

} // namespace MainWindowState
