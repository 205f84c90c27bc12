/*
 * Reads the text of every filled cell of an .xlsx. readExcelWorkbook first settles the sheet order
 * by joining workbook.xml with the relations in workbook.xml.rels, then loads all shared strings
 * into memory, then streams each sheet part. Each non-empty cell goes to the sink with a place
 * such as "Лист1!B2", and cells of shared strings also carry their index. Progress gives each
 * sheet 1000 units of the whole. A sheet without a relation, or a bad string index, ends the
 * reading with a DocumentError.
 */
#include "ExcelWorkbook.h"

#include "documents/DocumentError.h"
#include "documents/ZipArchive.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>

namespace {

// A sheet as the workbook lists it: the name the user sees and the zip part holding its cells.
struct Sheet
{
    QString name;
    QString part;
};

// Excel writes characters XML cannot carry (a carriage return, control
// characters) as "_xHHHH_" inside strings; "_x005F_" escapes a literal "_".
QString withoutExcelEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, "_xHHHH_", so i + 6 must lie inside the text. For
        // example, "a_x000D_b" reads "000D" at i = 1 and yields "a\rb".
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool isHex = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&isHex, 16);
            // When the four characters are not hex, the "_" is kept as an ordinary character and
            // scanning resumes at the next one.
            if (isHex) {
                plain += QChar(code);
                // Together with the loop's ++i, this steps past all seven characters.
                i += 6;
                continue;
            }
        }
        plain += text.at(i);
    }
    return plain;
}

const QString Broken = QStringLiteral("книга Excel повреждена");

// The shared strings are all held while the sheets are read: their total is
// bounded, as a part's bytes are.
constexpr qsizetype MostSharedCharacters = 64 * 1024 * 1024;

// Relationship targets are relative to xl/, or absolute within the package.
QString partOfTarget(const QString &target)
{
    // For example, "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
    // "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

QList<Sheet> sheetsInOrder(const ZipArchive &archive)
{
    const QString relationsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Relation ids mapped to their targets. These must be read first, because the sheet entries
    // refer to them by id.
    QHash<QString, QString> targets;
    const auto relationsDevice = archive.open(relationsPart);
    QXmlStreamReader relations(relationsDevice.get());
    while (!relations.atEnd()) {
        if (relations.readNext() == QXmlStreamReader::StartElement && relations.name() == u"Relationship") {
            const auto attributes = relations.attributes();
            targets.insert(attributes.value(QLatin1String("Id")).toString(), attributes.value(QLatin1String("Target")).toString());
        }
    }
    relationsDevice->throwIfBroken(relations, Broken);

    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    QList<Sheet> sheets;
    const auto workbookDevice = archive.open(workbookPart);
    QXmlStreamReader workbook(workbookDevice.get());
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            QString relationId;
            for (const QXmlStreamAttribute &attribute : workbook.attributes()) {
                // The id is matched by its local name, whatever namespace prefix it carries.
                if (attribute.name() == u"id")
                    relationId = attribute.value().toString();
            }
            const auto target = targets.constFind(relationId);
            // A sheet whose relation is missing makes the whole workbook fail; it is not skipped.
            if (target == targets.cend())
                throw DocumentError(QStringLiteral("книга Excel повреждена: у листа %1 нет данных")
                                        .arg(workbook.attributes().value(QLatin1String("name")).toString()));
            // The list keeps the order of the sheet elements in workbook.xml.
            sheets.append({workbook.attributes().value(QLatin1String("name")).toString(), partOfTarget(*target)});
        }
    }
    workbookDevice->throwIfBroken(workbook, Broken);
    return sheets;
}

// A shared string may be split into formatted runs; its text is all their
// w:t together, except the phonetic hints (rPh) that Excel keeps beside it.
QStringList sharedStrings(const ZipArchive &archive)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    // A workbook without this part has no shared strings, so any cell of type "s" then fails the
    // index check in readSheet.
    if (!archive.contains(part))
        return strings;
    const auto device = archive.open(part);
    QXmlStreamReader reader(device.get());
    QString current;
    qsizetype characters = 0;
    // Phonetic runs hold t elements of their own; this flag keeps them out of the string.
    bool inPhonetic = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Each si resets the collected text. The t elements of its formatted runs reach the t
            // branch too, because start elements are matched by name at any depth.
            if (reader.name() == u"si")
                current.clear();
            else if (reader.name() == u"rPh")
                inPhonetic = true;
            else if (reader.name() == u"t" && !inPhonetic)
                current += reader.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"si") {
                // The limit applies to the running total over all strings. The message shows it in
                // millions: 64 * 1024 * 1024 / (1024 * 1024) = 64.
                characters += current.size();
                if (characters > MostSharedCharacters)
                    throw DocumentError(QStringLiteral("в общих строках книги Excel больше %1 млн знаков: это не обычная книга, файл не прочитан")
                                            .arg(MostSharedCharacters / (1024 * 1024)));
                // A string's position in the list is its si's position, which is the index that
                // cells refer to.
                strings.append(withoutExcelEscapes(current));
            }
            else if (reader.name() == u"rPh")
                inPhonetic = false;
        }
    }
    device->throwIfBroken(reader, Broken);
    return strings;
}

QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26: column 28 gives (27 % 26) = 1, "B", then n = 27 / 26 = 1 gives "A", so
    // "AB". Column 26 gives "Z", and column 0 gives an empty string.
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Where the cell has no "r" (Excel's own files always write it, others may not).
QString cellReference(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

bool readSheet(const ZipArchive &archive, const Sheet &sheet, const QStringList &strings, const TextSink &sink, qint64 sheetIndex,
               qint64 sheetCount)
{
    const auto device = archive.open(sheet.part);
    QXmlStreamReader reader(device.get());
    // Row and column carry over from the last ones seen, so a row or cell without "r" counts on
    // from its predecessor.
    int row = 0;
    int column = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"row") {
            const QStringView number = reader.attributes().value(QLatin1String("r"));
            row = number.isEmpty() ? row + 1 : number.toInt();
            // Each row restarts column counting, so a first cell without "r" is column 1.
            column = 0;
            continue;
        }
        if (reader.name() != u"c")
            continue;

        const QXmlStreamAttributes attributes = reader.attributes();
        const QString reference = attributes.value(QLatin1String("r")).toString();
        // columnOf reads only the leading letters, so "C7" gives 3.
        column = reference.isEmpty() ? column + 1 : columnOf(reference);
        const QStringView type = attributes.value(QLatin1String("t"));
        QString value;
        qint64 sharedText = -1;
        bool isInline = false;
        // readNextStartElement walks the cell's children and returns false at the cell's end,
        // leaving the reader after the cell.
        while (reader.readNextStartElement()) {
            if (reader.name() == u"v") {
                value = reader.readElementText();
            } else if (reader.name() == u"is") {
                // An inline string may hold a plain t or formatted runs (r), each with a t. Other
                // children, such as phonetic hints, are skipped.
                isInline = true;
                while (reader.readNextStartElement()) {
                    if (reader.name() == u"t")
                        value += reader.readElementText();
                    else if (reader.name() == u"r") {
                        while (reader.readNextStartElement()) {
                            if (reader.name() == u"t")
                                value += reader.readElementText();
                            else
                                reader.skipCurrentElement();
                        }
                    } else {
                        reader.skipCurrentElement();
                    }
                }
            } else {
                reader.skipCurrentElement();
            }
        }
        // For t="s", v holds an index into the shared strings. Any other value keeps its text with
        // escapes undone, and a formula's f is skipped so that only its cached v remains.
        if (type == u"s" && !isInline) {
            bool ok = false;
            const int index = value.toInt(&ok);
            // With 10 shared strings, an index of 10 or -1 is out of range, and the error names
            // the sheet and the cell's reference.
            if (!ok || index < 0 || index >= strings.size())
                throw DocumentError(
                    QStringLiteral("книга Excel повреждена: ячейка %1!%2 ссылается на несуществующую строку").arg(sheet.name, reference));
            value = strings.at(index);
            sharedText = index;
        } else {
            value = withoutExcelEscapes(value);
        }
        // Empty values never reach the sink.
        if (value.isEmpty())
            continue;
        // The cell's stored reference is preferred; only when it is missing is one built from the
        // counted row and column.
        const QString place = sheet.name + QLatin1Char('!') + (reference.isEmpty() ? cellReference(row, column) : reference);
        if (!sink.take({value, place, false, sharedText}))
            return false;
        // Progress is sheetIndex * 1000 plus the thousandths of this sheet's unpacked bytes read
        // so far, out of sheetCount * 1000; the second of 3 sheets, 40% through, gives 1400 of
        // 3000. The size check avoids dividing by zero.
        if (sink.progress && device->unpackedSize() > 0)
            sink.progress(sheetIndex * 1000 + 1000 * device->pos() / device->unpackedSize(), sheetCount * 1000);
    }
    device->throwIfBroken(reader, Broken);
    return true;
}

} // namespace

bool readExcelWorkbook(const ZipArchive &archive, const TextSink &sink)
{
    // Sheet relations and shared strings are resolved before any cell is read, so a broken
    // relation fails before the sink sees any text.
    const QList<Sheet> sheets = sheetsInOrder(archive);
    const QStringList strings = sharedStrings(archive);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        if (!readSheet(archive, sheets.at(i), strings, sink, i, sheets.size()))
            return false;
    }
    return true;
}

int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        // For "AB12": A gives 1, B gives 1 * 26 + 2 = 28, and then "1" ends the loop.
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column;
}
