#pragma once

#include "support/RecordingBrowser.h"
#include "support/ScratchDatabase.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The whole program over a database of the test's own: every window and data
// module created as start-up creates them, the main window shown (which
// connects and opens the datasets), and all of it deleted afterwards. Modal
// windows go to the scripted dialogs, addresses to a browser that records
// them, and what the program keeps between starts to a configuration folder
// of the test's own.
class ProgramFixture : public ::testing::Test
{
protected:
    explicit ProgramFixture(const QString &sql = QString::fromUtf8(CourtsFixtureSql));
    ~ProgramFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Starts the program over another file than the fixture's database.
    void setDatabasePath(const QString &path) { m_databasePath = path; }

    // Comes first: the user's configuration folder points into it before anything is read.
    QTemporaryDir configFolder;
    ScratchDatabase database;
    ScriptedDialogs dialogs;
    RecordingBrowser browser;

private:
    QString m_databasePath;
    QByteArray m_userConfigFolder;
    bool m_userConfigFolderSet;
};
