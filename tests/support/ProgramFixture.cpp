/*
 * Runs the whole program over the test's own database and configuration folder. The constructor
 * points XDG_CONFIG_HOME at the temporary folder and keeps the user's value, the destructor
 * restores or unsets it, and SetUp and TearDown build and delete every form around each test.
 */
#include "ProgramFixture.h"

#include "data/DatabaseLocation.h"
#include "ui/StartUp.h"
#include "ui/Unit6.h"

#include <QTest>

ProgramFixture::ProgramFixture(const QString &sql)
    : database(sql)
    , m_databasePath(database.path())
    , m_userConfigFolder(qgetenv("XDG_CONFIG_HOME"))
    , m_userConfigFolderSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", configFolder.path().toLocal8Bit());
}

ProgramFixture::~ProgramFixture()
{
    if (m_userConfigFolderSet)
        qputenv("XDG_CONFIG_HOME", m_userConfigFolder);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

void ProgramFixture::SetUp()
{
    setCaseNumberDatabasePath(m_databasePath);
    createFormsAndModules();
    Form6->show();
    Form6->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form6));
}

void ProgramFixture::TearDown()
{
    destroyFormsAndModules();
    setCaseNumberDatabasePath(QString());
}
