#pragma once

#include <QString>
#include <QStringList>

// The two velmora.ini files, in the order they count: beside the program
// (a portable copy or an administrator's choice for every user), then the
// user's own.
struct SettingsFiles
{
    QString besideProgram;
    QString user;
};

// velmora.ini in the running program's folder and the per-user one.
SettingsFiles defaultSettingsFiles();

// Where the window's reference lives, by the first of: `--db LOCATION` (or
// `--db=LOCATION`) among the arguments, `database=` in group `[database]` of
// the settings files in their order. Empty when none says: the default file
// then applies.
QString configuredDatabaseLocation(const QStringList &arguments, const SettingsFiles &files = defaultSettingsFiles());

// A file of the program's own in the user's configuration folder
// (Velmora/NAME there): what the program remembers between starts.
QString userConfigFile(const QString &name);
