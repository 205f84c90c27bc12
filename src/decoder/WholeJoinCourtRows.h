#pragma once

#include "decoder/CourtRows.h"
#include "decoder/DataVersion.h"

#include <QByteArray>
#include <QHash>
#include <QMetaObject>

#include <optional>

class DatabaseConnection;

// Answers for a file whose join the indexes cannot follow (a supplied file
// without indexes), where every lookup would run the whole join: the join is
// read once, each court's first row and each of its divisions' first rows
// kept, and reused until another program changes the file. Whatever the
// kept rows cannot answer the same way, the lookup dataset answers.
class WholeJoinCourtRows : public CourtRows
{
public:
    // The dataset reads the same join statement in the same order.
    WholeJoinCourtRows(DatabaseConnection *connection, CourtRows &lookupDataset);
    ~WholeJoinCourtRows() override;

    Answer lookUp(const QString &code, const std::optional<QString> &division) override;
    std::optional<QString> courtOnlyName(const QString &code) override;

private:
    struct Court
    {
        JoinRowFields firstRow;
        QHash<QByteArray, JoinRowFields> firstRowOfDivision;
    };

    // False when the join lacks a column the dataset would miss, or cannot be run.
    bool readJoin();
    void forget();

    DatabaseConnection *m_connection;
    CourtRows &m_lookupDataset;
    QMetaObject::Connection m_disconnection;
    DataVersion m_dataVersionReader;
    std::optional<qint64> m_dataVersion;
    bool m_joinRead = false;
    QHash<QByteArray, Court> m_courts;
};
