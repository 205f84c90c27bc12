#pragma once

#include "data/StoredForms.h"
#include "decoder/CourtRows.h"
#include "decoder/DataVersion.h"

#include <QByteArray>
#include <QMetaObject>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class DatabaseConnection;
class PreparedStatement;

// Answers for one court straight from SQLite's indexes, at a cost that grows
// with the compositions of that court and not with the whole file. It gives
// the lookup dataset's answers exactly, by ordering candidate rows the way
// the join's own plan orders them; on a file whose plan it cannot follow it
// says it is not available and the caller reads the whole join instead.
class IndexedCourtRows : public CourtRows
{
public:
    IndexedCourtRows(DatabaseConnection *connection, const QString &joinStatement);
    ~IndexedCourtRows() override;

    bool isAvailable();

    Answer lookUp(const QString &code, const std::optional<QString> &division) override;
    std::optional<QString> courtOnlyName(const QString &code) override;

private:
    // Rowids of one join row: judgement, structures, separation.
    using RowKey = std::array<qint64, 3>;

    bool prepare();
    // Statements belong to one SQLite handle: they go before it closes.
    void forget();
    // Division numbers (as the join reads them) to their first row, found by a view of the number.
    struct BytesHash
    {
        using is_transparent = void;
        std::size_t operator()(QByteArrayView bytes) const noexcept { return qHash(bytes); }
    };
    using DivisionFirstRows = std::unordered_map<QByteArray, RowKey, BytesHash, std::equal_to<>>;

    // What the file at m_dataVersion says of one court code asked for.
    struct KnownCourt
    {
        AskedForms divisionForms = AskedForms::Every;
        // Compositions sought so far; and the rowids its compositions' divisions
        // span, which hold all of the court's rows and maybe others'.
        qint64 seeks = 0;
        qint64 rowsAtMost = 0;
        bool readWhole = false;
        bool tooLargeToKeep = false;
        // Each composition's first row, least first; the court's first row leads.
        std::vector<RowKey> compositionFirstRows;
        // Once read whole: each division number's first row.
        DivisionFirstRows firstOfDivision;
    };

    AskedForms codeForms() const;
    KnownCourt &knownCourt(const QByteArray &code);
    void readWhole(KnownCourt &court);
    void forgetCourts();
    bool isBefore(const RowKey &left, const RowKey &right) const;
    // The court's first row with the division, sought composition by composition.
    std::optional<JoinRowFields> seekDivision(KnownCourt &court, const QByteArray &division);
    void dropStatements();
    JoinRowFields readRow(const RowKey &key);

    DatabaseConnection *m_connection;
    QString m_joinStatement;
    QMetaObject::Connection m_disconnection;
    DataVersion m_dataVersionReader;

    std::optional<qint64> m_schemaVersion;
    std::optional<qint64> m_dataVersion;
    bool m_available = false;
    // The tables (judgement, structures, separation as 0, 1, 2) from the join's outermost loop inwards.
    std::array<int, 3> m_nesting{};
    // The statements that ask for a court code in the forms given by their place (AskedForms).
    struct CourtStatements
    {
        std::unique_ptr<PreparedStatement> compositionSpans;
        std::unique_ptr<PreparedStatement> courtOnly;
    };
    std::array<CourtStatements, 2> m_statements;
    std::unique_ptr<PreparedStatement> m_compositionRows;
    // By the forms the division number is asked in.
    std::array<std::unique_ptr<PreparedStatement>, 2> m_compositionDivisions;
    std::unique_ptr<PreparedStatement> m_fieldRow;
    // Columns declared as text, which hold no integer or real form.
    bool m_codesAreText = false;
    bool m_divisionsAreText = false;
    // Blobs, the one other form a text column may hold, among the court codes at m_dataVersion.
    bool m_codeBlobs = true;
    std::unordered_map<QByteArray, KnownCourt, BytesHash, std::equal_to<>> m_knownCourts;
    std::size_t m_keptDivisions = 0;
    // The first field the join lacks, which makes every lookup an error.
    QString m_missingField;
    int m_courtOnlyCodeColumn = -1;
    int m_courtOnlyNameColumn = -1;
};
