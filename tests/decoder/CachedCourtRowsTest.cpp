#include "decoder/CachedCourtRows.h"
#include "data/DatabaseConnection.h"
#include "data/ReferenceDatabaseCreation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows that answer every lookup with the division asked and count how often they are asked.
class CountingCourtRows : public CourtRows
{
public:
    QStringList asked;

    Answer lookUp(const QString &code, const std::optional<QString> &division) override
    {
        asked << code + QLatin1Char('|') + division.value_or(QStringLiteral("<none>"));
        Answer answer;
        answer.courtHasRows = true;
        answer.divisionFound = division.has_value();
        answer.current.Phone = QStringLiteral("%1 %2 #%3").arg(code, division.value_or(QStringLiteral("-"))).arg(asked.size());
        return answer;
    }

    std::optional<QString> courtOnlyName(const QString &) override { return std::nullopt; }
};

class CachedCourtRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = m_folder.filePath(QStringLiteral("CaseNumber.db"));
        createEmptyReferenceFile(path);
        m_connection.setDatabasePath(path);
        m_connection.connectToDatabase();
    }

    QTemporaryDir m_folder;
    DatabaseConnection m_connection;
    CountingCourtRows m_source;
    CachedCourtRows m_cached{m_connection, [this]() -> CourtRows & { return m_source; }};
};

// A number met once is asked of the rows each time, as a list of distinct
// cases asks; from its second time its answer is remembered, and a lookup
// without a division is never taken for one with an empty division.
TEST_F(CachedCourtRowsTest, AnswersAreRememberedFromTheSecondAskingOn)
{
    const std::optional<QString> none;
    const struct
    {
        QString code;
        std::optional<QString> division;
        QString phone;
    } asks[] = {
        {QStringLiteral("А40"), QStringLiteral("101"), QStringLiteral("А40 101 #1")},
        {QStringLiteral("А40"), QStringLiteral("101"), QStringLiteral("А40 101 #2")},
        {QStringLiteral("А40"), QStringLiteral("101"), QStringLiteral("А40 101 #2")},
        {QStringLiteral("А40"), none, QStringLiteral("А40 - #3")},
        {QStringLiteral("А40"), QString(), QStringLiteral("А40  #4")},
        {QStringLiteral("А40"), none, QStringLiteral("А40 - #5")},
        {QStringLiteral("А40"), QString(), QStringLiteral("А40  #6")},
        {QStringLiteral("А40"), none, QStringLiteral("А40 - #5")},
        {QStringLiteral("А40"), QString(), QStringLiteral("А40  #6")},
        {QStringLiteral("А4"), QStringLiteral("0101"), QStringLiteral("А4 0101 #7")},
    };
    for (const auto &ask : asks) {
        EXPECT_EQ(m_cached.lookUp(ask.code, ask.division).current.Phone, ask.phone)
            << ask.code.toStdString() << " " << ask.division.value_or(QStringLiteral("<none>")).toStdString();
    }
    EXPECT_EQ(m_source.asked.size(), 7);
}

} // namespace
