/*
 * Builds, once per file, a list of case numbers in which each number names a different court and
 * division of the file, and renders that list as a document's text. read() groups the file's
 * divisions by court code and takes them court by court in turns. distinctNumbers() keeps each
 * file's list, so the streams, documents and point queries of a run all use the same numbers.
 */
#include "DistinctNumbers.h"

#include "data/DatabaseConnection.h"
#include "data/PreparedStatement.h"

#include <QMap>

#include <map>
#include <stdexcept>

namespace {

const QString CourtsAndDivisions = QStringLiteral("SELECT DISTINCT judgement.JudgementCode, separation.SeparationName FROM separation "
                                                  "JOIN structures ON structures.GUID = separation.ref_structures "
                                                  "JOIN judgement ON judgement.GUID = structures.ref_Judgement");

QList<DistinctNumber> read(const QString &path)
{
    DatabaseConnection connection;
    connection.setDatabasePath(path);
    connection.setAccess(DatabaseConnection::Access::ReadOnly);
    connection.connectToDatabase();
    PreparedStatement query(connection, CourtsAndDivisions);
    // QMap keeps the courts sorted by code, so the courts are taken in the same order on every
    // run.
    QMap<QString, QStringList> divisionsOfCourt;
    while (query.step())
        divisionsOfCourt[query.columnText(0)] << query.columnText(1);

    QList<DistinctNumber> numbers;
    // Each turn takes the turn-th division of every court that has one. For courts A{a1,a2} and
    // B{b1}, turn 0 gives A-a1 and B-b1, turn 1 gives A-a2, and turn 2 adds nothing.
    for (qsizetype turn = 0; numbers.size() < DistinctNumberCount; ++turn) {
        const qsizetype before = numbers.size();
        for (auto court = divisionsOfCourt.cbegin(); court != divisionsOfCourt.cend() && numbers.size() < DistinctNumberCount; ++court) {
            if (turn >= court->size())
                continue;
            const QString &division = court->at(turn);
            // The serial is the number's 1-based position: odd serials get "/19-" and even ones
            // "/2019-". The tail runs from 1 to 997, so serial 998 gives 2.
            const int serial = int(numbers.size()) + 1;
            // Two- and four-digit years, as in real lists.
            numbers.append({court.key() + QLatin1Char('-') + QString::number(serial)
                                + (serial % 2 ? QStringLiteral("/19-") : QStringLiteral("/2019-")) + division + QLatin1Char('-')
                                + QString::number(serial % 997 + 1),
                            court.key(), division});
        }
        // A turn that adds nothing means every court has run out of divisions before the count is
        // reached; without this throw the loop would never end.
        if (numbers.size() == before)
            throw std::runtime_error("the file has fewer distinct courts and divisions than a stream needs");
    }
    return numbers;
}

} // namespace

const QList<DistinctNumber> &distinctNumbers(const QString &path)
{
    // std::map keeps references to its values valid across later inserts, so a reference returned
    // for one path stays good. If read() throws, nothing is stored and the next call reads the
    // file again.
    static std::map<QString, QList<DistinctNumber>> known;
    auto found = known.find(path);
    if (found == known.end())
        found = known.emplace(path, read(path)).first;
    return found->second;
}

QString documentOfDistinctNumbers(const QString &path)
{
    const QList<DistinctNumber> &numbers = distinctNumbers(path);
    QString text;
    // Every DocumentNumbersPerLine-th number ends its line, and the others are followed by " и ".
    // With 20000 numbers the last one is the 20000th, so the text ends with a newline.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        text += numbers.at(i).number + ((i + 1) % DocumentNumbersPerLine == 0 ? QStringLiteral("\n") : QStringLiteral(" и "));
    return text;
}
