/*
 * Reads a reference sheet from a workbook or a CSV file into rows laid out in the fixed order of
 * referenceSheetColumns(), and answers questions about that column table. readRows looks at the
 * place of each piece the document reader hands over: a cell place starts a WorkbookRows that
 * gathers cells by row, and a "строка N" place starts a CsvRows that feeds the text to libcsv.
 * Either one passes each finished row to a single RowSink. readReferenceSheet's sink takes the
 * first non-blank row as headings, maps each of our columns to the sheet column holding it, and
 * turns every later non-blank row into a ReferenceSheetRow.
 */
#include "documents/ReferenceSheet.h"

#include "documents/DocumentError.h"
#include "documents/DocumentReader.h"
#include "documents/ExcelWorkbook.h"
#include "documents/TableExport.h"


#include <QSet>

#include <csv.h>

#include <array>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <utility>

namespace {

// Rows reach the sheet one at a time, so a large sheet is never held twice.
using RowSink = std::function<void(int line, QStringList &cells)>;

// "Лист1!C12" → column 2, row 12; nothing for a place of another shape.
bool parseCellPlace(const QString &place, QString &sheet, int &column, int &row)
{
    // The last "!" splits sheet from cell, so a sheet name that itself contains "!" stays whole.
    const int bang = place.lastIndexOf(QLatin1Char('!'));
    if (bang < 0)
        return false;
    sheet = place.left(bang);
    const QStringView cell = QStringView(place).mid(bang + 1);
    column = columnOf(cell) - 1;
    // The row is the run of trailing digits: for "C12" digits stops at 1 and mid(1) gives "12";
    // "C" alone yields an empty string, toInt fails and the place is refused, and "C0" is refused
    // by row > 0.
    qsizetype digits = cell.size();
    while (digits > 0 && cell[digits - 1].isDigit())
        --digits;
    bool isNumber = false;
    row = cell.mid(digits).toInt(&isNumber);
    return column >= 0 && isNumber && row > 0;
}

struct CsvReading
{
    explicit CsvReading(const RowSink &sink)
        : sink(sink)
    {
    }

    // A reference to the caller's sink, which must outlive this object; readRows keeps it alive
    // for the whole reading.
    const RowSink &sink;
    // An error of the sink, kept until the C parser has returned: an
    // exception must not unwind through its frames.
    std::exception_ptr failure;
    QStringList current;
    // The line being fed, and the one the record being gathered began on.
    int line = 0;
    // Rows are reported to the sink with recordLine, not line, so a record whose quoted value
    // carried on over later lines keeps the line that was being fed when its first field was
    // complete.
    int recordLine = 0;
};

// libcsv callback for each finished field; data is the CsvReading passed to csv_parse and
// csv_fini.
void takeField(void *field, size_t length, void *data)
{
    auto &reading = *static_cast<CsvReading *>(data);
    if (reading.current.isEmpty())
        reading.recordLine = reading.line;
    // A value our own CSV export guarded against spreadsheet formulas comes back as it was.
    reading.current << withoutSpreadsheetQuote(QString::fromUtf8(static_cast<const char *>(field), qsizetype(length)));
}

void endRecord(int, void *data)
{
    auto &reading = *static_cast<CsvReading *>(data);
    // Once the sink has failed, later records are only cleared, never passed on, until csv_parse
    // returns and the failure is rethrown. A record with no fields, such as a blank line reported
    // under CSV_REPALL_NL, never reaches the sink.
    if (!reading.current.isEmpty() && !reading.failure) {
        try {
            reading.sink(reading.recordLine, reading.current);
        } catch (...) {
            reading.failure = std::current_exception();
        }
    }
    reading.current.clear();
}

// libcsv trims the characters this function accepts from the edges of unquoted values; accepting
// none keeps leading and trailing spaces and tabs, so a tab can also serve as the separator.
int noBlanksAroundValues(unsigned char)
{
    return 0;
}

// The candidate seen most often in the first line wins, and ties keep the earlier one because the
// test is strict: "Код суда;Название суда" has one ";" and no "," or tab, so ";" is chosen. A line
// with none of them falls back to ";".
unsigned char separatorOf(const QString &firstLine)
{
    unsigned char best = ';';
    qsizetype bestCount = 0;
    for (const char candidate : {';', ',', '\t'}) {
        const qsizetype count = firstLine.count(QLatin1Char(candidate));
        if (count > bestCount) {
            best = static_cast<unsigned char>(candidate);
            bestCount = count;
        }
    }
    return best;
}

// CSV as the document reader hands text over, a line (or a piece of a long
// one) at a time, in whatever encoding the file was saved in; libcsv takes it
// piece by piece, so quotes may span lines.
class CsvRows
{
public:
    explicit CsvRows(const RowSink &sink)
        : m_reading(sink)
    {
        // CSV_REPALL_NL makes every line break end a record; a failed init is reported as lack of
        // memory, like the parser's own memory errors.
        if (csv_init(&m_parser, CSV_REPALL_NL) != 0)
            throw std::bad_alloc();
        csv_set_space_func(&m_parser, noBlanksAroundValues);
    }

    ~CsvRows() { csv_free(&m_parser); }

    CsvRows(const CsvRows &) = delete;
    CsvRows &operator=(const CsvRows &) = delete;

    void take(const TextPiece &piece, int line)
    {
        // The separator is fixed once, from the first piece only. After that, each piece of a new
        // line is preceded by a line break, while continued pieces of the same line are joined
        // with nothing between them.
        if (m_reading.line == 0)
            csv_set_delim(&m_parser, separatorOf(piece.text));
        else if (line != m_reading.line)
            feed(QByteArrayLiteral("\n"));
        m_reading.line = line;
        feed(piece.text.toUtf8());
    }

    void finish()
    {
        // csv_fini hands over the last record even when the text did not end in a line break; a
        // sink failure it caused is then rethrown.
        csv_fini(&m_parser, takeField, endRecord, &m_reading);
        rethrow();
    }

private:
    void feed(const QByteArray &bytes)
    {
        // csv_parse returns fewer bytes than it was given only when it stopped on an error.
        // Out-of-memory and too-big errors become bad_alloc, which readReferenceSheet reports as
        // lack of memory; any other error names the line being fed.
        if (csv_parse(&m_parser, bytes.constData(), size_t(bytes.size()), takeField, endRecord, &m_reading) != size_t(bytes.size())) {
            const int error = csv_error(&m_parser);
            if (error == CSV_ENOMEM || error == CSV_ETOOBIG)
                throw std::bad_alloc();
            throw DocumentError(QStringLiteral("строка %1: %2").arg(m_reading.line).arg(QString::fromUtf8(csv_strerror(error))));
        }
        // Rethrown here, after the C parser has fully returned, so the exception never crosses its
        // frames.
        rethrow();
    }

    void rethrow()
    {
        if (m_reading.failure)
            std::rethrow_exception(std::exchange(m_reading.failure, nullptr));
    }

    csv_parser m_parser;
    CsvReading m_reading;
};

// "строка 12" → 12; 0 for a place of another shape.
int textLineOf(const QString &place)
{
    static const QString prefix = QStringLiteral("строка ");
    // toInt yields 0 when the rest is not a number, so "строка x" counts as another shape, as does
    // "стр. 3".
    return place.startsWith(prefix) ? place.mid(prefix.size()).toInt() : 0;
}

const QString NotASheet = QStringLiteral("это не таблица: справочник загружается из книги Excel (.xlsx) или файла CSV");

// Cells of the first sheet of a workbook, gathered into rows.
class WorkbookRows
{
public:
    explicit WorkbookRows(const RowSink &sink)
        : m_sink(sink)
    {
    }

    // False once the first sheet is over.
    bool take(const QString &sheet, int column, int row, const QString &text)
    {
        // The first cell's sheet is latched; the first cell of any other sheet returns false,
        // which stops the reader, so only the first sheet is read.
        if (m_sheet.isNull())
            m_sheet = sheet;
        if (sheet != m_sheet)
            return false;
        // A cell of a new row first sends the row gathered so far. Cells are placed by column,
        // with gaps padded with empty strings: a row holding only A1 and C1 becomes ["x", "",
        // "z"].
        if (row != m_line) {
            finish();
            m_line = row;
        }
        while (m_cells.size() <= column)
            m_cells << QString();
        m_cells[column] = text;
        return true;
    }

    void finish()
    {
        // m_line is 0 before the first cell and after each flush, so finishing twice sends nothing
        // twice.
        if (m_line > 0)
            m_sink(m_line, m_cells);
        m_cells.clear();
        m_line = 0;
    }

private:
    const RowSink &m_sink;
    QString m_sheet;
    int m_line = 0;
    QStringList m_cells;
};

void readRows(const QString &path, const RowSink &sink, QStringList &notices)
{
    std::optional<CsvRows> csv;
    std::optional<WorkbookRows> workbook;
    const TextSink pieces{[&](const TextPiece &piece) {
                              QString sheet;
                              int column = 0;
                              int row = 0;
                              // The first piece decides the kind. A cell place before any CSV line
                              // selects the workbook; after that, a line place, or a place of
                              // neither shape, means the file is not a sheet.
                              if (!csv && parseCellPlace(piece.place, sheet, column, row)) {
                                  if (!workbook)
                                      workbook.emplace(sink);
                                  return workbook->take(sheet, column, row, piece.text);
                              }
                              const int line = textLineOf(piece.place);
                              if (workbook || line == 0)
                                  throw DocumentError(NotASheet);
                              if (!csv)
                                  csv.emplace(sink);
                              csv->take(piece, line);
                              return true;
                          },
                          {},
                          [&notices](const QString &notice) { notices << notice; }};
    readDocument(path, pieces);
    // At most one of the two ever exists; its finish sends the last gathered row, and for CSV
    // rethrows a stored sink failure.
    if (workbook)
        workbook->finish();
    if (csv)
        csv->finish();
}

// True for a row of only whitespace cells and for a row with no cells at all.
bool isBlank(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

const std::vector<ReferenceSheetColumn> &referenceSheetColumns()
{
    // The order of this table is the order of every ReferenceSheetRow's cells and of export;
    // exactly one column per level has identifies set.
    static const std::vector<ReferenceSheetColumn> columns = {
        {QStringLiteral("Код суда"), CourtLevel, QStringLiteral("JudgementCode"), true},
        {QStringLiteral("Название суда"), CourtLevel, QStringLiteral("JudgementName"), false},
        {QStringLiteral("Номер состава"), CompositionLevel, QStringLiteral("StructureNum"), true},
        {QStringLiteral("Тип состава"), CompositionLevel, QStringLiteral("StructureType"), false},
        {QStringLiteral("Факс состава"), CompositionLevel, QStringLiteral("StructureFAXNum"), false},
        {QStringLiteral("Специализация состава"), CompositionLevel, QStringLiteral("StructureSpecification"), false},
        {QStringLiteral("Номер отделения"), DivisionLevel, QStringLiteral("SeparationName"), true},
        {QStringLiteral("Телефон"), DivisionLevel, QStringLiteral("Phone"), false},
        {QStringLiteral("Внутренний номер"), DivisionLevel, QStringLiteral("vnphone"), false},
        {QStringLiteral("Зал"), DivisionLevel, QStringLiteral("zal"), false},
        {QStringLiteral("Этаж"), DivisionLevel, QStringLiteral("floor"), false},
    };
    return columns;
}

QStringList referenceSheetHeadings()
{
    QStringList headings;
    for (const ReferenceSheetColumn &column : referenceSheetColumns())
        headings << column.heading;
    return headings;
}

int identifyingSheetColumn(int level)
{
    const auto &columns = referenceSheetColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].level == level && columns[i].identifies)
            return i;
    }
    return -1;
}

int levelColumnCount(int level)
{
    // Counted once from the table: 2 court columns, 4 composition columns, 5 division columns.
    static const std::array<int, 3> counts = [] {
        std::array<int, 3> counted{};
        for (const ReferenceSheetColumn &column : referenceSheetColumns())
            ++counted[size_t(column.level)];
        return counted;
    }();
    return counts[size_t(level)];
}

int placeInLevel(int column)
{
    // Asked for every cell of a sheet of a hundred thousand rows: counted once.
    static const QList<int> places = [] {
        QList<int> counted;
        std::array<int, 3> seen{};
        for (const ReferenceSheetColumn &each : referenceSheetColumns())
            counted << seen[size_t(each.level)]++;
        return counted;
    }();
    return places[column];
}

ReferenceSheet readReferenceSheet(const QString &path)
{
    const auto &columns = referenceSheetColumns();
    ReferenceSheet sheet;
    QList<int> sheetColumnOf(qsizetype(columns.size()), -1);
    int headingLine = 0;
    QSet<QString> repeated;
    // Headings are trimmed and matched without regard to case; empty heading cells are skipped,
    // unknown headings are kept for notes, and one of ours appearing twice stops the reading.
    auto takeHeadings = [&](int line, const QStringList &cells) {
        headingLine = line;
        for (int i = 0; i < cells.size(); ++i) {
            const QString heading = cells[i].trimmed();
            if (heading.isEmpty())
                continue;
            int ours = -1;
            for (int c = 0; c < int(columns.size()); ++c) {
                if (columns[size_t(c)].heading.compare(heading, Qt::CaseInsensitive) == 0)
                    ours = c;
            }
            if (ours < 0) {
                sheet.unknownHeadings << heading;
            } else if (sheetColumnOf[ours] >= 0) {
                throw DocumentError(QStringLiteral("строка %1: столбец «%2» встречается дважды").arg(line).arg(heading));
            } else {
                sheetColumnOf[ours] = i;
            }
        }
        // Only the court code column is required; a sheet without composition or division columns
        // still reads, with those cells empty.
        if (sheetColumnOf[identifyingSheetColumn(CourtLevel)] < 0)
            throw DocumentError(QStringLiteral("строка %1: нет столбца «%2»; заголовки справочника: %3")
                                    .arg(line)
                                    .arg(columns[size_t(identifyingSheetColumn(CourtLevel))].heading,
                                         referenceSheetHeadings().join(QStringLiteral(", "))));
    };
    const RowSink take = [&](int line, QStringList &cells) {
        if (isBlank(cells))
            return;
        // headingLine stays 0 until the first non-blank row, so leading blank rows are skipped and
        // that row becomes the headings.
        if (headingLine == 0) {
            takeHeadings(line, cells);
            return;
        }
        ReferenceSheetRow row{line, {}};
        row.cells.reserve(qsizetype(columns.size()));
        for (int c = 0; c < int(columns.size()); ++c) {
            // Cells are reordered into our column order; a column the sheet lacks, or a row
            // shorter than the sheet's column, gives an empty cell.
            QString cell = sheetColumnOf[c] < 0 ? QString() : cells.value(sheetColumnOf[c]).trimmed();
            // A court's and a composition's values repeat on each of their
            // divisions' rows: one copy serves them all.
            if (columns[size_t(c)].level != DivisionLevel && !cell.isEmpty())
                cell = *repeated.insert(cell);
            row.cells << cell;
        }
        sheet.rows.append(std::move(row));
    };
    try {
        readRows(path, take, sheet.notices);
    } catch (const std::bad_alloc &) {
        throw DocumentError(QStringLiteral("не хватило памяти, чтобы прочитать таблицу"));
    }
    if (headingLine == 0)
        throw DocumentError(QStringLiteral("таблица пуста: в ней нет даже строки заголовков"));
    return sheet;
}
