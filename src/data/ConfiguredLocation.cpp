/*
 * Finds a database location chosen by the user: first a --db or --db=VALUE argument, then the
 * database key of the [database] group in the settings file beside the program, then the same key
 * in the user's settings file. An empty result means none was given.
 */
#include "ConfiguredLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString locationFromCommandLine(const QStringList &arguments)
{
    // The first --db or --db= wins; a trailing --db without a value is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--db") && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(QLatin1String("--db=")))
            return arguments[i].mid(5);
    }
    return {};
}

QString locationFromSettings(const QString &path)
{
    // A missing file counts as saying nothing; the value is trimmed, so a blank entry also yields
    // empty.
    if (!QFileInfo(path).isFile())
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("database/database")).toString().trimmed();
}

} // namespace

QString userConfigFile(const QString &name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Velmora/") + name);
}

SettingsFiles defaultSettingsFiles()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora.ini")),
            userConfigFile(QStringLiteral("velmora.ini"))};
}

QString configuredDatabaseLocation(const QStringList &arguments, const SettingsFiles &files)
{
    QString location = locationFromCommandLine(arguments);
    if (location.isEmpty())
        location = locationFromSettings(files.besideProgram);
    if (location.isEmpty())
        location = locationFromSettings(files.user);
    return location;
}
