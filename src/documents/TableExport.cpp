/*
 * Renders a TextTable as TSV, HTML or CSV text, or as an .xlsx workbook, and saves CSV or a
 * workbook to disk. Every text form passes each value through spreadsheetSafe(); the workbook
 * instead writes values as strings or numbers, so none is taken as a formula. saveTable picks the
 * form by extension and builds the whole file in memory first: a workbook is written by
 * libxlsxwriter into a temporary folder and read back in full, and either form is then written
 * through QSaveFile.
 */
#include "TableExport.h"

#include "documents/DelimitedCells.h"
#include "documents/DocumentError.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

QString safeTsvCell(const QString &value)
{
    return tsvCell(spreadsheetSafe(value));
}

QString safeCsvCell(const QString &value)
{
    // ";" here matches the separator tableAsCsv puts between cells, so a value holding ";" is
    // quoted.
    return csvCell(spreadsheetSafe(value), QLatin1Char(';'));
}

// The cell function escapes each value; the separator is placed only between cells, never after
// the last.
QString joinedLine(const QStringList &cells, QString (*cell)(const QString &), QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += separator;
        line += cell(cells.at(i));
    }
    return line;
}

// Excel's last row; a longer table would be cut off without a word.
constexpr qsizetype ExcelRows = 1048576;
// Digits Excel keeps exactly; a longer number would come back rounded.
constexpr qsizetype ExactDigits = 15;
// Widths are in the character units worksheet_set_column takes.
constexpr double NarrowestColumn = 6;
constexpr double WidestColumn = 60;
// Room for the autofilter's arrow beside a heading.
constexpr double FilterArrowWidth = 3;

// "08" or "0012" written as a number would lose its zeros.
bool isPlainNumber(const QString &value)
{
    // Examples: "0" and "125" pass, "08" fails on the leading zero, "-5" and "1.5" fail the digit
    // test, and a 16-digit value fails on length.
    if (value.isEmpty() || value.size() > ExactDigits || (value.size() > 1 && value.at(0) == u'0'))
        return false;
    return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw DocumentError(QStringLiteral("книга Excel не записана (%1)").arg(QString::fromUtf8(lxw_strerror(error))));
}

void writeWorkbook(const TextTable &table, const QString &path, const QString &scratchFolder)
{
    // The + 1 is the header row: 1048575 data rows still fit, one more is refused.
    if (table.rows.size() + 1 > ExcelRows)
        throw DocumentError(
            QStringLiteral("в таблице %1 строк, больше, чем вмещает лист Excel; сохраните её как CSV").arg(table.rows.size()));
    const QByteArray encodedScratch = QFile::encodeName(scratchFolder);
    lxw_workbook_options options{};
    // Rows go out in order, so the library may write each to disk at once
    // instead of keeping the whole sheet in memory.
    options.constant_memory = LXW_TRUE;
    // In constant-memory mode the library keeps its working files in the scratch folder, which
    // workbookBytes removes afterwards.
    options.tmpdir = const_cast<char *>(encodedScratch.constData());
    const QByteArray encodedPath = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(encodedPath.constData(), &options);
    if (!workbook)
        throw DocumentError(QStringLiteral("книга Excel не создаётся"));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Номера дел");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // The header sets the column count; widths only grow through the clamp, from 6 up to 60. For
    // example, the heading "Телефон" gives 7 + 1 + 3 = 11.
    const auto columns = lxw_col_t(table.header.size());
    QList<double> widths(columns, NarrowestColumn);
    const auto widen = [&](qsizetype column, const QString &value, double extra) {
        widths[column] = std::clamp(double(value.size()) + 1 + extra, widths[column], WidestColumn);
    };
    for (qsizetype column = 0; column < table.header.size(); ++column)
        widen(column, table.header.at(column), FilterArrowWidth);
    for (const QStringList &row : table.rows) {
        for (qsizetype column = 0; column < std::min(row.size(), widths.size()); ++column)
            widen(column, row.at(column), 0);
    }
    for (lxw_col_t column = 0; column < columns; ++column)
        check(worksheet_set_column(sheet, column, column, widths[column], nullptr));
    worksheet_freeze_panes(sheet, 1, 0);
    if (columns > 0)
        check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(table.rows.size()), columns - 1));

    for (lxw_col_t column = 0; column < columns; ++column)
        check(worksheet_write_string(sheet, 0, column, table.header.at(column).toUtf8().constData(), bold));
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const QStringList &cells = table.rows.at(i);
        const auto row = lxw_row_t(i + 1);
        for (qsizetype column = 0; column < cells.size(); ++column) {
            const QString &value = cells.at(column);
            // Anything else is a string, never a formula, whatever it begins with.
            if (table.numberColumns.value(column) && isPlainNumber(value))
                check(worksheet_write_number(sheet, row, lxw_col_t(column), value.toDouble(), nullptr));
            else if (!value.isEmpty())
                check(worksheet_write_string(sheet, row, lxw_col_t(column), value.toUtf8().constData(), nullptr));
        }
    }
    // workbook_close writes the file and frees the workbook; its error is the only sign the write
    // failed.
    check(workbook_close(workbook));
}

QByteArray workbookBytes(const TextTable &table)
{
    // The library writes a file of its own; it is made in a private folder,
    // and only its checked copy goes where the user asked.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw DocumentError(QStringLiteral("нет места для временной книги Excel (%1)").arg(scratch.errorString()));
    const QString path = scratch.filePath(QStringLiteral("book.xlsx"));
    writeWorkbook(table, path, scratch.path());
    QFile book(path);
    if (!book.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("временная книга Excel не читается (%1)").arg(book.errorString()));
    QByteArray bytes = book.readAll();
    // A short read is treated as a failure rather than passed on as a truncated workbook.
    if (bytes.size() != book.size())
        throw DocumentError(QStringLiteral("временная книга Excel не читается (%1)").arg(book.errorString()));
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The lambda reads errorString at the moment of failure, so the message names the step that
    // failed.
    const auto failed = [&] { return DocumentError(QStringLiteral("файл не записан (%1)").arg(file.errorString())); };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    // Until commit succeeds, QSaveFile writes to a temporary file and discards it on failure,
    // leaving the target as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw failed();
}

} // namespace

namespace {

bool beginsLikeAFormula(QStringView value)
{
    // A value starting with any of these characters, the tab and carriage return included, counts
    // as a formula start; an empty value never does.
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && FormulaStarts.contains(value.at(0));
}

} // namespace

QString spreadsheetSafe(const QString &value)
{
    // "=1+1" becomes "'=1+1" and "-5" becomes "'-5"; "abc" and "'x" are returned unchanged.
    return beginsLikeAFormula(value) ? QLatin1Char('\'') + value : value;
}

QString withoutSpreadsheetQuote(const QString &value)
{
    // "'=1+1" gives back "=1+1", while "'abc" keeps its quote because "abc" is not a formula
    // start.
    return value.startsWith(QLatin1Char('\'')) && beginsLikeAFormula(QStringView(value).mid(1)) ? value.mid(1) : value;
}

QString tableAsTsv(const TextTable &table)
{
    QString text = joinedLine(table.header, safeTsvCell, QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QStringList &row : table.rows)
        text += joinedLine(row, safeTsvCell, QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QString tableAsHtml(const TextTable &table)
{
    // The quote is added before HTML escaping, so a value such as "=<b>" arrives as the text
    // "'=<b>", not as markup or a formula.
    const auto line = [](const QStringList &cells, const QString &tag) {
        QString html = QStringLiteral("<tr>");
        for (const QString &cell : cells)
            html += u'<' + tag + u'>' + spreadsheetSafe(cell).toHtmlEscaped() + QStringLiteral("</") + tag + u'>';
        return html + QStringLiteral("</tr>\n");
    };
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n");
    html += line(table.header, QStringLiteral("th"));
    for (const QStringList &row : table.rows)
        html += line(row, QStringLiteral("td"));
    return html + QStringLiteral("</table></body></html>\n");
}

QByteArray tableAsCsv(const TextTable &table)
{
    QString text = joinedLine(table.header, safeCsvCell, QLatin1Char(';')) + QLatin1String("\r\n");
    for (const QStringList &row : table.rows)
        text += joinedLine(row, safeCsvCell, QLatin1Char(';')) + QLatin1String("\r\n");
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void saveTable(const TextTable &table, const QString &path)
{
    // The test ignores case: "list.XLSX" gives a workbook, while any other name, "list.txt"
    // included, gives CSV.
    const bool workbook = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    writeFile(path, workbook ? workbookBytes(table) : tableAsCsv(table));
}
