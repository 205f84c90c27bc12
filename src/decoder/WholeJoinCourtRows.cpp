/*
 * Serves court lookups from a map built in one pass over the join. lookUp compares the file's data
 * version with the one last read, rereads the join when it differs, and answers from the map. When
 * the join could not be read, every lookup is handed to the lookup dataset. The connection's
 * aboutToDisconnect signal clears the kept version and map, so the next lookup reads the join
 * again.
 */
#include "WholeJoinCourtRows.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"

WholeJoinCourtRows::WholeJoinCourtRows(DatabaseConnection *connection, CourtRows &lookupDataset)
    : m_connection(connection)
    , m_lookupDataset(lookupDataset)
    , m_dataVersionReader(*connection)
{
    // The lambda captures this; the destructor disconnects it, so the signal never reaches a
    // destroyed object.
    m_disconnection = QObject::connect(connection, &DatabaseConnection::aboutToDisconnect, [this] { forget(); });
}

WholeJoinCourtRows::~WholeJoinCourtRows()
{
    QObject::disconnect(m_disconnection);
}

void WholeJoinCourtRows::forget()
{
    m_dataVersionReader.forget();
    m_dataVersion.reset();
    m_joinRead = false;
    m_courts.clear();
}

bool WholeJoinCourtRows::readJoin()
{
    // Cleared first so that a read which returns false early leaves no courts of an earlier
    // version behind.
    m_courts.clear();
    try {
        PreparedStatement join(*m_connection, JoinStatement);
        const int codeColumn = join.columnIndex(QStringLiteral("JudgementCode"));
        const int divisionColumn = join.columnIndex(QStringLiteral("SeparationName"));
        const JoinFieldColumns fieldColumns = joinFieldColumns(join);
        // The dataset reports a missing column by its own message.
        if (codeColumn < 0 || divisionColumn < 0 || !firstMissingJoinColumn(fieldColumns).isEmpty())
            return false;

        const auto fieldsOf = [&] { return joinFields(join, fieldColumns); };
        while (join.step()) {
            // The dataset's filter and locate compare the text exactly; a null matches nothing.
            const auto code = join.columnValue(codeColumn);
            if (!code)
                continue;
            // A court's first row is the first join row carrying its code. Later rows only add
            // divisions not yet seen, so each division keeps the first row it appeared in, in join
            // order.
            auto court = m_courts.find(code->toByteArray());
            if (court == m_courts.end())
                court = m_courts.insert(code->toByteArray(), Court{fieldsOf(), {}});
            const auto division = join.columnValue(divisionColumn);
            if (division && !court->firstRowOfDivision.contains(division->toByteArray()))
                court->firstRowOfDivision.insert(division->toByteArray(), fieldsOf());
        }
    } catch (const DatabaseError &) {
        m_courts.clear();
        return false;
    }
    return true;
}

CourtRows::Answer WholeJoinCourtRows::lookUp(const QString &code, const std::optional<QString> &division)
{
    const qint64 dataVersion = m_dataVersionReader.read();
    // An unset m_dataVersion never equals a read value, so the first lookup, and the first after
    // forget, always reads the join.
    if (m_dataVersion != dataVersion) {
        m_dataVersion = dataVersion;
        m_joinRead = readJoin();
    }
    if (!m_joinRead)
        return m_lookupDataset.lookUp(code, division);

    Answer answer;
    const auto court = m_courts.constFind(code.toUtf8());
    if (court == m_courts.cend())
        return answer;
    answer.courtHasRows = true;
    answer.current = court->firstRow;
    if (division) {
        const auto row = court->firstRowOfDivision.constFind(division->toUtf8());
        answer.divisionFound = row != court->firstRowOfDivision.cend();
        if (answer.divisionFound)
            answer.current = *row;
    }
    return answer;
}

std::optional<QString> WholeJoinCourtRows::courtOnlyName(const QString &code)
{
    // Only for a court without any division: rare, and the courts table is small.
    return m_lookupDataset.courtOnlyName(code);
}
