#include "data/ConfiguredLocation.h"
#include "data/ServerLocation.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(ServerLocationTest, OnlyLibpqUriSchemesMeanAServer)
{
    EXPECT_TRUE(isServerLocation(QStringLiteral("postgresql://host/db")));
    EXPECT_TRUE(isServerLocation(QStringLiteral("postgres:///db?host=/run/postgresql")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("/home/u/CaseNumber.db")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("postgresql:/relative")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("file:x.db")));
}

TEST(ServerLocationTest, PasswordsNeverShow)
{
    const struct
    {
        const char *location;
        const char *shown;
    } cases[] = {
        {"postgresql://clerk:s3cret@db.local:5432/velmora", "postgresql://clerk@db.local:5432/velmora"},
        {"postgres://clerk:p%40ss@/velmora?host=/tmp", "postgres://clerk@/velmora?host=/tmp"},
        {"postgresql://db/velmora?password=s3cret", "postgresql://db/velmora"},
        {"postgresql://db/velmora?sslmode=require&password=s3cret&application_name=v",
         "postgresql://db/velmora?sslmode=require&application_name=v"},
        {"postgresql://db/velmora?sslmode=require&password=s3cret", "postgresql://db/velmora?sslmode=require"},
        {"postgresql://clerk@db/velmora", "postgresql://clerk@db/velmora"},
        {"/data/pass:word@x.db", "/data/pass:word@x.db"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(locationWithoutPassword(QString::fromUtf8(c.location)), QString::fromUtf8(c.shown)) << c.location;
}

class ConfiguredLocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Test mode points the per-user folder at a scratch place, away from the real settings.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(userSettingsPath());
    }
    void TearDown() override
    {
        QFile::remove(userSettingsPath());
        QStandardPaths::setTestModeEnabled(false);
    }

    static void writeUserSettings(const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(userSettingsPath()).path());
        QFile file(userSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(ConfiguredLocationTest, CommandLineComesFirstThenTheUserSettingsThenNothing)
{
    const QString program = QStringLiteral("velmora");
    EXPECT_EQ(configuredDatabaseLocation({program}), QString());

    writeUserSettings("[database]\ndatabase=postgresql://clerk@db/velmora\n");
    EXPECT_EQ(configuredDatabaseLocation({program}), QStringLiteral("postgresql://clerk@db/velmora"));
    EXPECT_EQ(configuredDatabaseLocation({program, QStringLiteral("--db"), QStringLiteral("/x/CaseNumber.db")}),
              QStringLiteral("/x/CaseNumber.db"));
    EXPECT_EQ(configuredDatabaseLocation({program, QStringLiteral("--db=postgres:///other")}), QStringLiteral("postgres:///other"));
}

TEST_F(ConfiguredLocationTest, SettingsWithoutTheKeyLeaveTheDefault)
{
    writeUserSettings("[other]\ndatabase=/nowhere.db\n");
    EXPECT_EQ(configuredDatabaseLocation({QStringLiteral("velmora")}), QString());
}

} // namespace
