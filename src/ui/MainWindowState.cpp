#include "MainWindowState.h"

#include "data/ConfiguredLocation.h"

#include <QDir>
#include <QFileInfo>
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

// The middle of the title bar, where the user grabs the window to move it.
bool reachable(const QPoint &position, const QSize &size)
{
    const QPoint grip(position.x() + size.width() / 2, position.y() + 8);
    return QGuiApplication::screenAt(grip) != nullptr;
}

} // namespace

QString path()
{
    return QFileInfo(userSettingsPath()).dir().filePath(QStringLiteral("state.ini"));
}

void restore(QWidget *window, QLineEdit *numberBox)
{
    const QSettings settings(path(), QSettings::IniFormat);
    const QSize size = settings.value(SizeKey).toSize();
    if (size.isValid())
        window->resize(size.expandedTo(window->minimumSize()));
    if (settings.contains(PositionKey)) {
        const QPoint position = settings.value(PositionKey).toPoint();
        if (reachable(position, window->size()))
            window->move(position);
    }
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
