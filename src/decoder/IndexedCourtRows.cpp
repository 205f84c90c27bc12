#include "IndexedCourtRows.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"
#include "data/SqlNames.h"
#include "data/StoredForms.h"
#include "decoder/JoinRowOrder.h"

#include <algorithm>
#include <numeric>

namespace {

enum Table { Judgement, Structures, Separation };
const QStringList TableNames = {QStringLiteral("judgement"), QStringLiteral("structures"), QStringLiteral("separation")};

// One composition's divisions, joined as the join joins them.
const QString CompositionRowsStatement =
    QStringLiteral("select separation._rowid_, separation.SeparationName from structures, separation where structures._rowid_ = ?1 and ")
    + CompositionOfDivision;

// For every composition of the court, its divisions that come first and last
// in rowid order, and whether one holds its number as a blob. The one-column
// index on ref_structures lists equal keys in rowid order, and blobs sort
// after every other value in the two-column one, so each is one seek.
QString compositionSpansStatement(AskedForms codeForms)
{
    const QString division = QStringLiteral("(select separation._rowid_ from separation where ") + CompositionOfDivision
        + QStringLiteral(" order by separation._rowid_ %1 limit 1)");
    const QString blobDivision = QStringLiteral("(select 1 from separation where ") + CompositionOfDivision
        + QStringLiteral(" and separation.SeparationName >= x'' limit 1)");
    return QStringLiteral("select judgement._rowid_, structures._rowid_, ") + division.arg(QLatin1String("asc")) + QStringLiteral(", ")
        + division.arg(QLatin1String("desc")) + QStringLiteral(", ") + blobDivision
        + QStringLiteral(", judgement.JudgementCode from judgement, structures where ") + CourtOfComposition + QStringLiteral(" and ")
        + storedFormsCondition(QStringLiteral("judgement.JudgementCode"), 1, codeForms);
}

// The courts table alone, for a court that has no row in the join. The index
// lists a code's forms one storage class after another; the lookup dataset
// reads the table in rowid order, and so must this.
QString courtOnlyStatement(AskedForms codeForms)
{
    return QStringLiteral("select * from judgement where ") + storedFormsCondition(QStringLiteral("JudgementCode"), 1, codeForms)
        + QStringLiteral(" order by judgement._rowid_");
}

const QString BlobCodesStatement = QStringLiteral("select 1 from judgement where typeof(JudgementCode) = 'blob' limit 1");

const QString RowByRowIds =
    JoinTables + QStringLiteral(" where judgement._rowid_ = ?1 and structures._rowid_ = ?2 and separation._rowid_ = ?3");

// The lookup dataset's columns in its own order, so that each field is read
// from the column the dataset reads it from.
const QString FullRowStatement = QStringLiteral("select *") + RowByRowIds;

// The columns the fields are read from, as found in the full row.
QString fieldColumnNames(const PreparedStatement &fullRow, const JoinFieldColumns &columns)
{
    QStringList named;
    for (const int column : columns)
        named << quotedName(fullRow.columnTable(column)) + QLatin1Char('.') + quotedName(fullRow.columnOrigin(column));
    return named.join(QStringLiteral(", "));
}

// The fields in their own order, from the statement's column `first` on.
JoinFieldColumns fieldsFrom(int first)
{
    JoinFieldColumns columns{};
    std::iota(columns.begin(), columns.end(), first);
    return columns;
}

const JoinFieldColumns FieldRowColumns = fieldsFrom(0);

QString fieldRowStatement(const QString &fieldColumns)
{
    return QStringLiteral("select ") + fieldColumns + RowByRowIds;
}

// One composition's divisions having the number, the number in whatever form
// it was stored, each with the fields a decode shows. Within one composition
// the join's order is the rowid's. Asked as text alone, the index lists the
// rows least rowid first, and the statement says so; with several forms
// SQLite would meet that order by scanning the whole composition, so there
// the rows come as they come.
QString compositionDivisionStatement(const QString &fieldColumns, AskedForms divisionForms)
{
    return QStringLiteral("select separation._rowid_, separation.SeparationName, ") + fieldColumns + JoinTables
        + QStringLiteral(" where judgement._rowid_ = ?1 and structures._rowid_ = ?2 and ") + CompositionOfDivision + QStringLiteral(" and ")
        + storedFormsCondition(QStringLiteral("separation.SeparationName"), 3, divisionForms)
        + (divisionForms == AskedForms::TextOnly ? QStringLiteral(" order by separation._rowid_") : QString());
}

enum CompositionSpanColumn { CourtRowId, CompositionRowId, FirstDivisionRowId, LastDivisionRowId, HoldsBlobDivision, CourtCode };
// The columns of both statements reading one composition's divisions.
enum CompositionRowColumn { CompositionDivisionRowId, CompositionDivisionNumber, CompositionDivisionFields };

const JoinFieldColumns CompositionDivisionFieldColumns = fieldsFrom(CompositionDivisionFields);

QStringList lowerCaseColumns(const DatabaseConnection &connection, const QString &table)
{
    PreparedStatement info(connection, QStringLiteral("select lower(name) from pragma_table_info(?)"));
    info.bindText(1, table);
    QStringList columns;
    while (info.step())
        columns << info.columnText(0);
    return columns;
}

// A column declared as text stores numbers as text: the integer and real
// forms can never be there, and asking for them costs a search each.
bool storesNoNumbers(const DatabaseConnection &connection, const QString &table, const QString &column)
{
    PreparedStatement info(connection, QStringLiteral("select upper(type) from pragma_table_info(?) where lower(name) = lower(?)"));
    info.bindTexts({table, column});
    if (!info.step())
        return false;
    const QString type = info.columnText(0);
    // SQLite's own rules for a column's affinity, in their order.
    return !type.contains(QLatin1String("INT"))
        && (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")));
}

void bindForms(PreparedStatement &statement, int firstPosition, const QByteArray &text, AskedForms forms, bool storesNoNumbers)
{
    bindStoredForms(statement, firstPosition, text, forms);
    if (forms == AskedForms::Every && storesNoNumbers) {
        statement.bindNull(firstPosition + 1);
        statement.bindNull(firstPosition + 2);
    }
}

// Court codes are what people type; past this many, what is known of them starts again.
constexpr qsizetype KnownCourtsLimit = 10000;
// Division numbers kept for the courts read whole (some 100 bytes each); a
// court that would pass the limit goes on being answered by seeks.
constexpr std::size_t KeptDivisionsLimit = 200000;
// A court read whole holds the file's read lock while it is read (some 0.3 µs
// a row), and another program's commit waits for it: a larger court goes on
// being answered by seeks.
constexpr qsizetype CourtRowsReadLimit = 50000;
// What one composition's seek costs in rows of a court read whole, as measured.
constexpr qint64 RowReadsPerSeek = 8;

bool textEquals(const PreparedStatement &statement, int column, const QByteArray &expected)
{
    const auto value = statement.columnValue(column);
    return value && *value == QByteArrayView(expected);
}

} // namespace

IndexedCourtRows::IndexedCourtRows(DatabaseConnection *connection, const QString &joinStatement)
    : m_connection(connection)
    , m_joinStatement(joinStatement)
    , m_dataVersionReader(*connection)
{
    m_disconnection = QObject::connect(connection, &DatabaseConnection::aboutToDisconnect, [this] { forget(); });
}

IndexedCourtRows::~IndexedCourtRows()
{
    QObject::disconnect(m_disconnection);
}

void IndexedCourtRows::forgetCourts()
{
    m_knownCourts.clear();
    m_keptDivisions = 0;
}

void IndexedCourtRows::dropStatements()
{
    m_statements = {};
    m_compositionRows.reset();
    m_compositionDivisions = {};
    m_fieldRow.reset();
}

void IndexedCourtRows::forget()
{
    m_dataVersionReader.forget();
    forgetCourts();
    dropStatements();
    m_schemaVersion.reset();
    m_dataVersion.reset();
    m_available = false;
}

bool IndexedCourtRows::isAvailable()
{
    // Rowids and query plans are SQLite's alone.
    if (!m_connection->isConnected() || m_connection->engine() != DatabaseConnection::Engine::Sqlite)
        return false;
    // Nothing about the file can have changed while its data version holds:
    // another program's commit changes it, and the decoder's own connection only reads.
    const qint64 dataVersion = m_dataVersionReader.read();
    if (m_dataVersion == dataVersion)
        return m_available;
    m_dataVersion = dataVersion;
    PreparedStatement readSchemaVersion(*m_connection, QStringLiteral("PRAGMA schema_version"));
    readSchemaVersion.step();
    const qint64 schemaVersion = readSchemaVersion.columnInt64(0);
    // A changed schema (an index added or dropped, statistics gathered) may change the join's plan.
    if (m_schemaVersion != schemaVersion) {
        m_schemaVersion = schemaVersion;
        m_available = prepare();
    }
    if (m_available) {
        PreparedStatement blobCodes(*m_connection, BlobCodesStatement);
        m_codeBlobs = blobCodes.step();
        forgetCourts();
    }
    return m_available;
}

bool IndexedCourtRows::prepare()
{
    dropStatements();

    // The candidate statements compare the columns where the lookup dataset
    // finds them, and name rows by rowid.
    const QStringList judgement = lowerCaseColumns(*m_connection, TableNames[Judgement]);
    const QStringList separation = lowerCaseColumns(*m_connection, TableNames[Separation]);
    const QStringList structures = lowerCaseColumns(*m_connection, TableNames[Structures]);
    if (!judgement.contains(QLatin1String("judgementcode")) || !separation.contains(QLatin1String("separationname"))
        || judgement.contains(QLatin1String("separationname")))
        return false;
    for (const QStringList *columns : {&judgement, &separation, &structures}) {
        if (columns->contains(QLatin1String("_rowid_")))
            return false;
    }

    const auto order = joinRowOrder(*m_connection, m_joinStatement);
    if (!order || order->size() != 3)
        return false;
    for (int position = 0; position < 3; ++position) {
        const int table = int(TableNames.indexOf(order->at(position)));
        if (table < 0)
            return false;
        m_nesting[position] = table;
    }

    try {
        for (const AskedForms codeForms : {AskedForms::Every, AskedForms::TextOnly}) {
            CourtStatements &statements = m_statements[size_t(codeForms)];
            statements.compositionSpans = std::make_unique<PreparedStatement>(*m_connection, compositionSpansStatement(codeForms));
            statements.courtOnly = std::make_unique<PreparedStatement>(*m_connection, courtOnlyStatement(codeForms));
        }
        m_compositionRows = std::make_unique<PreparedStatement>(*m_connection, CompositionRowsStatement);
        const PreparedStatement fullRow(*m_connection, FullRowStatement);
        const JoinFieldColumns fieldColumns = joinFieldColumns(fullRow);
        m_missingField = firstMissingJoinColumn(fieldColumns);
        // Without a field every lookup is an error, and no row is ever read.
        if (m_missingField.isEmpty()) {
            const QString fields = fieldColumnNames(fullRow, fieldColumns);
            m_fieldRow = std::make_unique<PreparedStatement>(*m_connection, fieldRowStatement(fields));
            for (const AskedForms divisionForms : {AskedForms::Every, AskedForms::TextOnly}) {
                m_compositionDivisions[size_t(divisionForms)] =
                    std::make_unique<PreparedStatement>(*m_connection, compositionDivisionStatement(fields, divisionForms));
            }
        }
    } catch (const DatabaseError &) {
        // A table without rowid, for one: the lookup dataset still answers.
        dropStatements();
        return false;
    }
    m_codesAreText = storesNoNumbers(*m_connection, TableNames[Judgement], QStringLiteral("JudgementCode"));
    m_divisionsAreText = storesNoNumbers(*m_connection, TableNames[Separation], QStringLiteral("SeparationName"));
    const PreparedStatement &courtOnly = *m_statements[0].courtOnly;
    m_courtOnlyCodeColumn = courtOnly.columnIndex(QStringLiteral("JudgementCode"));
    m_courtOnlyNameColumn = courtOnly.columnIndex(QStringLiteral("JudgementName"));
    return true;
}

AskedForms IndexedCourtRows::codeForms() const
{
    return m_codesAreText && !m_codeBlobs ? AskedForms::TextOnly : AskedForms::Every;
}

IndexedCourtRows::KnownCourt &IndexedCourtRows::knownCourt(const QByteArray &code)
{
    auto known = m_knownCourts.find(code);
    if (known != m_knownCourts.end())
        return known->second;
    if (qsizetype(m_knownCourts.size()) >= KnownCourtsLimit)
        forgetCourts();
    KnownCourt court;
    bool blobDivisions = false;
    PreparedStatement &compositions = *m_statements[size_t(codeForms())].compositionSpans;
    compositions.reset();
    bindForms(compositions, 1, code, codeForms(), m_codesAreText);
    while (compositions.step()) {
        // A composition without divisions has no row in the join. A rowid reads
        // as 0 when null, and only then is it worth asking which it is.
        const qint64 divisionRowId = compositions.columnInt64(FirstDivisionRowId);
        if (!textEquals(compositions, CourtCode, code) || (divisionRowId == 0 && !compositions.columnValue(FirstDivisionRowId)))
            continue;
        court.compositionFirstRows.push_back(
            {compositions.columnInt64(CourtRowId), compositions.columnInt64(CompositionRowId), divisionRowId});
        court.rowsAtMost += compositions.columnInt64(LastDivisionRowId) - divisionRowId + 1;
        blobDivisions = blobDivisions || compositions.columnValue(HoldsBlobDivision).has_value();
    }
    compositions.reset();
    if (m_divisionsAreText && !blobDivisions)
        court.divisionForms = AskedForms::TextOnly;
    std::ranges::sort(court.compositionFirstRows, [this](const RowKey &left, const RowKey &right) { return isBefore(left, right); });
    return m_knownCourts.emplace(code, std::move(court)).first->second;
}

void IndexedCourtRows::readWhole(KnownCourt &court)
{
    PreparedStatement &rows = *m_compositionRows;
    DivisionFirstRows firstOfDivision;
    qsizetype read = 0;
    const auto giveUp = [&] {
        rows.reset();
        court.tooLargeToKeep = true;
    };
    for (const RowKey &compositionFirst : court.compositionFirstRows) {
        rows.reset();
        rows.bindInt64(1, compositionFirst[Structures]);
        // A composition's divisions come in runs of one number: each run is looked up once.
        DivisionFirstRows::iterator previousNumber = firstOfDivision.end();
        while (rows.step()) {
            if (++read > CourtRowsReadLimit) {
                giveUp();
                return;
            }
            const RowKey key{compositionFirst[Judgement], compositionFirst[Structures], rows.columnInt64(CompositionDivisionRowId)};
            // A null number is no number anyone can ask for.
            const std::optional<QByteArrayView> number = rows.columnValue(CompositionDivisionNumber);
            if (!number)
                continue;
            auto known = previousNumber != firstOfDivision.end() && previousNumber->first == *number ? previousNumber
                                                                                                     : firstOfDivision.find(*number);
            if (known == firstOfDivision.end()) {
                if (m_keptDivisions + firstOfDivision.size() >= KeptDivisionsLimit) {
                    giveUp();
                    return;
                }
                known = firstOfDivision.emplace(number->toByteArray(), key).first;
            } else if (isBefore(key, known->second)) {
                known->second = key;
            }
            previousNumber = known;
        }
    }
    rows.reset();
    m_keptDivisions += firstOfDivision.size();
    court.readWhole = true;
    court.firstOfDivision = std::move(firstOfDivision);
}

bool IndexedCourtRows::isBefore(const RowKey &left, const RowKey &right) const
{
    for (const int table : m_nesting) {
        if (left[table] != right[table])
            return left[table] < right[table];
    }
    return false;
}

std::optional<JoinRowFields> IndexedCourtRows::seekDivision(KnownCourt &court, const QByteArray &division)
{
    PreparedStatement &divisions = *m_compositionDivisions[size_t(court.divisionForms)];
    std::optional<RowKey> first;
    std::optional<JoinRowFields> fields;
    for (const RowKey &compositionFirst : court.compositionFirstRows) {
        // No row of a composition comes before its first, and the compositions
        // come by their first rows: once one starts after the row found, so do the rest.
        if (first && !isBefore(compositionFirst, *first))
            break;
        ++court.seeks;
        divisions.reset();
        divisions.bindInt64(1, compositionFirst[Judgement]);
        divisions.bindInt64(2, compositionFirst[Structures]);
        bindForms(divisions, 3, division, court.divisionForms, m_divisionsAreText);
        while (divisions.step()) {
            if (!textEquals(divisions, CompositionDivisionNumber, division))
                continue;
            const RowKey key{compositionFirst[Judgement], compositionFirst[Structures], divisions.columnInt64(CompositionDivisionRowId)};
            if (!first || isBefore(key, *first)) {
                first = key;
                fields = joinFields(divisions, CompositionDivisionFieldColumns);
            }
            // Asked as text alone, the rows come least rowid first.
            if (court.divisionForms == AskedForms::TextOnly)
                break;
        }
    }
    divisions.reset();
    return fields;
}

JoinRowFields IndexedCourtRows::readRow(const RowKey &key)
{
    m_fieldRow->reset();
    m_fieldRow->bindInt64(1, key[Judgement]);
    m_fieldRow->bindInt64(2, key[Structures]);
    m_fieldRow->bindInt64(3, key[Separation]);
    m_fieldRow->step();
    const JoinRowFields fields = joinFields(*m_fieldRow, FieldRowColumns);
    m_fieldRow->reset();
    return fields;
}

CourtRows::Answer IndexedCourtRows::lookUp(const QString &code, const std::optional<QString> &division)
{
    // The lookup dataset stops at the first field it cannot read, whether the
    // court has rows or not; so does this path.
    if (!m_missingField.isEmpty())
        throw DatabaseError(missingColumnMessage(m_joinStatement, m_missingField));
    const QByteArray codeText = code.toUtf8();
    const std::optional<QByteArray> divisionText = division ? std::optional(division->toUtf8()) : std::nullopt;
    KnownCourt &court = knownCourt(codeText);
    // Seeking costs a seek per composition visited, reading the court whole
    // about a row's read per division. Once the seeks spent on a court cost as
    // much as reading it would, it is read whole (a document of one court's
    // numbers), so neither way costs much more than twice the better one.
    if (!court.readWhole && !court.tooLargeToKeep && court.seeks * RowReadsPerSeek >= court.rowsAtMost)
        readWhole(court);

    Answer answer;
    std::optional<JoinRowFields> current;
    if (divisionText) {
        if (!court.readWhole) {
            current = seekDivision(court, *divisionText);
        } else if (const auto known = court.firstOfDivision.find(QByteArrayView(*divisionText)); known != court.firstOfDivision.end()) {
            current = readRow(known->second);
        }
        answer.divisionFound = current.has_value();
    }
    if (!current && !court.compositionFirstRows.empty())
        current = readRow(court.compositionFirstRows.front());
    answer.courtHasRows = current.has_value();
    if (current)
        answer.current = std::move(*current);
    return answer;
}

std::optional<QString> IndexedCourtRows::courtOnlyName(const QString &code)
{
    const QByteArray codeText = code.toUtf8();
    PreparedStatement &courtOnly = *m_statements[size_t(codeForms())].courtOnly;
    courtOnly.reset();
    bindForms(courtOnly, 1, codeText, codeForms(), m_codesAreText);
    std::optional<QString> name;
    while (!name && courtOnly.step()) {
        if (textEquals(courtOnly, m_courtOnlyCodeColumn, codeText))
            name = m_courtOnlyNameColumn < 0 ? QString() : courtOnly.columnText(m_courtOnlyNameColumn);
    }
    courtOnly.reset();
    return name;
}
