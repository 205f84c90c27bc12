#include "documents/ReferenceSheet.h"

#include "documents/DocumentError.h"
#include "documents/DocumentReader.h"
#include "documents/PlainText.h"

#include <QFile>

#include <csv.h>

#include <exception>
#include <functional>
#include <new>

namespace {

// A reference of a million divisions is a few hundred megabytes of CSV at
// most; a larger file is not a reference, and reading it would only end in
// an allocation failure.
constexpr qint64 MaxCsvBytes = qint64(512) * 1024 * 1024;

// Rows reach the sheet one at a time, so a large sheet is never held twice.
using RowSink = std::function<void(int line, QStringList &cells)>;

// "Лист1!C12" → column 2, row 12; nothing for a place of another shape.
bool parseCellPlace(const QString &place, QString &sheet, int &column, int &row)
{
    const int bang = place.lastIndexOf(QLatin1Char('!'));
    if (bang < 0)
        return false;
    sheet = place.left(bang);
    const QString cell = place.mid(bang + 1);
    int letters = 0;
    column = 0;
    while (letters < cell.size() && cell[letters] >= QLatin1Char('A') && cell[letters] <= QLatin1Char('Z'))
        column = column * 26 + (cell[letters++].unicode() - 'A' + 1);
    bool isNumber = false;
    row = cell.mid(letters).toInt(&isNumber);
    --column;
    return letters > 0 && isNumber && row > 0;
}

void readWorkbookRows(const QString &path, const RowSink &sink)
{
    QString firstSheet;
    bool isSheet = true;
    int line = 0;
    QStringList cells;
    readDocument(path, {[&](const TextPiece &piece) {
                            QString sheet;
                            int column = 0;
                            int row = 0;
                            if (!parseCellPlace(piece.place, sheet, column, row)) {
                                isSheet = false;
                                return false;
                            }
                            if (firstSheet.isNull())
                                firstSheet = sheet;
                            if (sheet != firstSheet)
                                return false;
                            if (row != line) {
                                if (line > 0)
                                    sink(line, cells);
                                line = row;
                                cells.clear();
                            }
                            while (cells.size() <= column)
                                cells << QString();
                            cells[column] = piece.text;
                            return true;
                        },
                        {}});
    if (!isSheet)
        throw DocumentError(QStringLiteral("это не таблица: справочник загружается из книги Excel (.xlsx) или файла CSV"));
    if (line > 0)
        sink(line, cells);
}

struct CsvReading
{
    const RowSink &sink;
    // An error of the sink, kept until the C parser has returned: an
    // exception must not unwind through its frames.
    std::exception_ptr failure;
    QStringList current;
    int line = 1;
    int recordLine = 1;
    int newlinesInFields = 0;
};

void takeField(void *field, size_t length, void *data)
{
    auto &reading = *static_cast<CsvReading *>(data);
    const QByteArray bytes(static_cast<const char *>(field), qsizetype(length));
    if (reading.current.isEmpty())
        reading.recordLine = reading.line + reading.newlinesInFields;
    reading.newlinesInFields += int(bytes.count('\n'));
    reading.current << QString::fromUtf8(bytes);
}

// With every line break reported, a blank line is a record of no fields and
// CR LF ends a record at CR: lines are counted at LF alone.
void endRecord(int terminator, void *data)
{
    auto &reading = *static_cast<CsvReading *>(data);
    if (!reading.current.isEmpty() && !reading.failure) {
        try {
            reading.sink(reading.recordLine, reading.current);
        } catch (...) {
            reading.failure = std::current_exception();
        }
    }
    reading.current.clear();
    reading.line += reading.newlinesInFields;
    reading.newlinesInFields = 0;
    if (terminator == '\n')
        ++reading.line;
}

int noBlanksAroundValues(unsigned char)
{
    return 0;
}

unsigned char separatorOf(const QByteArray &text)
{
    const QByteArray firstLine = text.left(text.indexOf('\n'));
    unsigned char best = ';';
    qsizetype bestCount = 0;
    for (const char candidate : {';', ',', '\t'}) {
        const qsizetype count = firstLine.count(candidate);
        if (count > bestCount) {
            best = static_cast<unsigned char>(candidate);
            bestCount = count;
        }
    }
    return best;
}

void readCsvRows(const QString &path, const RowSink &sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("не удалось открыть файл: %1").arg(file.errorString()));
    if (file.size() > MaxCsvBytes)
        throw DocumentError(QStringLiteral("файл больше %1 МБ: это не справочник").arg(MaxCsvBytes / (1024 * 1024)));
    const QByteArray text = decodePlainText(file.readAll()).toUtf8();
    if (file.error() != QFileDevice::NoError)
        throw DocumentError(QStringLiteral("не удалось прочитать файл: %1").arg(file.errorString()));

    csv_parser parser;
    if (csv_init(&parser, CSV_REPALL_NL) != 0)
        throw std::bad_alloc();
    csv_set_delim(&parser, separatorOf(text));
    csv_set_space_func(&parser, noBlanksAroundValues);
    CsvReading reading{sink, {}};
    const size_t parsed = csv_parse(&parser, text.constData(), size_t(text.size()), takeField, endRecord, &reading);
    const int error = parsed == size_t(text.size()) ? CSV_SUCCESS : csv_error(&parser);
    csv_fini(&parser, takeField, endRecord, &reading);
    csv_free(&parser);
    if (reading.failure)
        std::rethrow_exception(reading.failure);
    if (error == CSV_ENOMEM || error == CSV_ETOOBIG)
        throw std::bad_alloc();
    if (error != CSV_SUCCESS)
        throw DocumentError(QStringLiteral("строка %1: %2").arg(reading.line).arg(QString::fromUtf8(csv_strerror(error))));
}

bool isZipArchive(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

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

ReferenceSheet readReferenceSheet(const QString &path)
{
    const auto &columns = referenceSheetColumns();
    ReferenceSheet sheet;
    sheet.hasColumn = QList<bool>(qsizetype(columns.size()), false);
    QList<int> sheetColumnOf(qsizetype(columns.size()), -1);
    int headingLine = 0;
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
            } else if (sheet.hasColumn[ours]) {
                throw DocumentError(QStringLiteral("строка %1: столбец «%2» встречается дважды").arg(line).arg(heading));
            } else {
                sheet.hasColumn[ours] = true;
                sheetColumnOf[ours] = i;
            }
        }
        if (!sheet.hasColumn[identifyingSheetColumn(CourtLevel)])
            throw DocumentError(QStringLiteral("строка %1: нет столбца «%2»; заголовки справочника: %3")
                                    .arg(line)
                                    .arg(columns[size_t(identifyingSheetColumn(CourtLevel))].heading,
                                         referenceSheetHeadings().join(QStringLiteral(", "))));
    };
    const RowSink take = [&](int line, QStringList &cells) {
        if (isBlank(cells))
            return;
        if (headingLine == 0) {
            takeHeadings(line, cells);
            return;
        }
        ReferenceSheetRow row{line, {}};
        row.cells.reserve(qsizetype(columns.size()));
        for (int c = 0; c < int(columns.size()); ++c)
            row.cells << (sheetColumnOf[c] < 0 ? QString() : cells.value(sheetColumnOf[c]).trimmed());
        sheet.rows.append(std::move(row));
    };
    try {
        if (isZipArchive(path))
            readWorkbookRows(path, take);
        else
            readCsvRows(path, take);
    } catch (const std::bad_alloc &) {
        throw DocumentError(QStringLiteral("не хватило памяти, чтобы прочитать таблицу"));
    }
    if (headingLine == 0)
        throw DocumentError(QStringLiteral("таблица пуста: в ней нет даже строки заголовков"));
    return sheet;
}
