#include "data/ConfiguredLocation.h"
#include "data/ReferenceLocation.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ServerLocationTest, OnlyLibpqUriSchemesMeanAServer)
{
    EXPECT_TRUE(isServerLocation(QStringLiteral("postgresql://host/db")));
    EXPECT_TRUE(isServerLocation(QStringLiteral("postgres:///db?host=/run/postgresql")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("/home/u/CaseNumber.db")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("postgresql:/relative")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("file:x.db")));
    // libpq's other forms: its keywords, and a scheme in capitals.
    EXPECT_TRUE(isServerLocation(QStringLiteral("host=/run/postgresql dbname=velmora")));
    EXPECT_TRUE(isServerLocation(QStringLiteral("POSTGRESQL://db/velmora")));
    EXPECT_FALSE(isServerLocation(QStringLiteral("/data/x=1.db")));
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
        // libpq ends the password at "@" only: "?" and "#" belong to it.
        {"postgresql://clerk:pa?ss#1@db/velmora", "postgresql://clerk@db/velmora"},
        {"postgresql://clerk:p%40s%3Fs%25@db/velmora?host=/tmp", "postgresql://clerk@db/velmora?host=/tmp"},
        {"POSTGRESQL://clerk:s3cret@db/velmora", "postgresql://clerk@db/velmora"},
        {"postgresql:///velmora?host=/tmp&%70assword=s3cret", "postgresql:///velmora?host=/tmp"},
        {"postgresql://db/velmora?password=a%26b&sslmode=require", "postgresql://db/velmora?sslmode=require"},
        {"host=/tmp dbname=velmora password=s3cret user=clerk", "user=clerk dbname=velmora host=/tmp"},
        {"host=/tmp password='s3 cret' dbname='my base'", "dbname='my base' host=/tmp"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReferenceLocation(QString::fromUtf8(c.location)).shown(), QString::fromUtf8(c.shown)) << c.location;
}

// Each test writes settings files of its own in a folder of its own: tests
// run side by side must never read or delete one another's.
class ConfiguredLocationTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    static void write(const QString &path, const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void writeUserSettings(const QByteArray &text) const { write(files.user, text); }
    void writeSettingsBesideProgram(const QByteArray &text) const { write(files.besideProgram, text); }

    QString configuredDatabaseLocation(const QStringList &arguments) const { return ::configuredDatabaseLocation(arguments, files); }

    QTemporaryDir folder;
    const SettingsFiles files{folder.filePath(QStringLiteral("program/velmora.ini")),
                              folder.filePath(QStringLiteral("home/.config/Velmora/velmora.ini"))};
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

TEST_F(ConfiguredLocationTest, SettingsBesideTheProgramComeBeforeTheUsers)
{
    writeUserSettings("[database]\ndatabase=/home/clerk/own.db\n");
    writeSettingsBesideProgram("[database]\ndatabase=postgresql://clerk@db/velmora\n");
    EXPECT_EQ(configuredDatabaseLocation({QStringLiteral("velmora")}), QStringLiteral("postgresql://clerk@db/velmora"));
    // Without the key beside the program, the user's file still counts.
    writeSettingsBesideProgram("[other]\ndatabase=/nowhere.db\n");
    EXPECT_EQ(configuredDatabaseLocation({QStringLiteral("velmora")}), QStringLiteral("/home/clerk/own.db"));
}

TEST_F(ConfiguredLocationTest, SettingsWithoutTheKeyLeaveTheDefault)
{
    writeUserSettings("[other]\ndatabase=/nowhere.db\n");
    EXPECT_EQ(configuredDatabaseLocation({QStringLiteral("velmora")}), QString());
}

} // namespace
