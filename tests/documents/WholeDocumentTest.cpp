// Documents read whole: every number once, in every part of the document,
// at a cost that does not grow with how the document is laid out, and a
// document that cannot be read (or is read only in part) said so in Russian.
// The command line and the list window's reading thread must agree on each.

#include "documents/CaseList.h"
#include "documents/CaseListJob.h"
#include "support/CommandRun.h"
#include "support/OfficeFiles.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// What a reading gave: each number with how often it stands ("А40-1/2020 ×2"),
// in the order first seen, and the problem lines without the file's name.
struct Reading
{
    // Filled by counted() for the command and from the list's rows for the window, so both readers
    // produce the same "number ×count" strings in first-seen order.
    QStringList numbers;
    // One entry per non-empty error line or failed signal, with the leading program and file name
    // stripped, so the two readers' lines compare equal.
    QStringList problems;
    // Stays -1 in a reading made by byListWindow.
    int exitCode = -1; // the command's only
    // Kept in the order the TSV rows came, with repeats, unlike numbers.
    QStringList places; // the command's only: "place: number" for each occurrence
};

// Declares every prefix the builders below use (w, mc, wp, a, wps, v) on each part's root element,
// so any fragment from run, paragraph or textBox parses as namespaced XML.
const QByteArray WordNamespaces = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                  "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                                  "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                                  "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                  "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
                                  "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// Builds one w:r run. Properties go into w:rPr only when given, e.g. "<w:vanish/>" for hidden
// text. xml:space="preserve" keeps edge spaces such as the one in "См. ", and the HTML escaping
// keeps <, > and & in the text well-formed.
QByteArray run(const QString &text, const QByteArray &properties = {})
{
    return "<w:r>" + (properties.isEmpty() ? QByteArray() : "<w:rPr>" + properties + "</w:rPr>") + "<w:t xml:space=\"preserve\">"
        + text.toHtmlEscaped().toUtf8() + "</w:t></w:r>";
}

QByteArray paragraph(const QByteArray &content)
{
    return "<w:p>" + content + "</w:p>";
}

// A text box as Word and LibreOffice save it: the shape, and a copy of it
// for readers of the old format. LibreOffice draws it as a rectangle.
QByteArray textBox(const QByteArray &paragraphs, const QByteArray &oldShape)
{
    // The same paragraphs go into both branches of mc:AlternateContent: the wps Choice and the VML
    // Fallback. oldShape is the Fallback element's name, used for both its opening and closing
    // tag, e.g. "v:shape" or "v:rect". The first test expects each number in a box only once, so a
    // reader must take just one of the two copies.
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
           "<w:txbxContent>"
        + paragraphs + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
        + "<mc:Fallback><w:pict><" + oldShape + "><v:textbox><w:txbxContent>" + paragraphs + "</w:txbxContent></v:textbox></"
        + oldShape + "></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

QByteArray wordPart(const char *root, const QByteArray &content)
{
    // For example, root "hdr" gives <w:hdr ...>content</w:hdr>, the root element of a header part.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:" + QByteArray(root) + " " + WordNamespaces + ">" + content
        + "</w:" + root + ">";
}

void writeWord(const QString &path, const QByteArray &body, const OfficeFiles::ZipEntries &besideTheBody = {},
               const QByteArray &relations = {})
{
    // The package holds word/document.xml first, then the relations part, but only when relations
    // are given, then the extra parts in the order passed.
    OfficeFiles::ZipEntries entries{{QStringLiteral("word/document.xml"), wordPart("document", "<w:body>" + body + "</w:body>")}};
    if (!relations.isEmpty()) {
        entries.append({QStringLiteral("word/_rels/document.xml.rels"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            + relations + "</Relationships>"});
    }
    OfficeFiles::writeZip(path, entries + besideTheBody);
}

QByteArray relation(const char *id, const char *type, const char *target)
{
    // type is the last segment of the relationship type URI. For example, relation("rId1",
    // "footer", "footer1.xml") points the document at footer1.xml, a target resolved next to
    // document.xml in word/.
    return "<Relationship Id=\"" + QByteArray(id) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        + type + "\" Target=\"" + target + "\"/>";
}

// A PDF as some writers lay it out, the page tree first: cut in half, its
// first pages still load and the others do not.
QByteArray pdfOfPages(const QStringList &pages)
{
    // Object numbers are list position plus one: 1 catalog, 2 page tree, 3 font, then page i at
    // 4+2i and its content stream at 5+2i. With six pages, the page tree lists 4, 6, …, 14 and the
    // last object is 15.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (qsizetype i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The page text goes unescaped into a literal string, so it must hold no parentheses or
        // backslashes. The one case uses "Case A40-n/2020".
        const QByteArray content = "BT /F1 12 Tf 72 720 Td (" + pages[i].toLatin1() + ") Tj ET";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents "
                + QByteArray::number(5 + 2 * i) + " 0 R >>";
        // /Length is the byte count of content alone, without the newlines after "stream" and
        // before "endstream".
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // The trailer is written twice: right after the header, and again at the end. The catalog is
    // therefore named near the file's start even when the tail is lost. /Size counts the free
    // object 0 too, hence the +1.
    const QByteArray trailer = "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\n";
    QByteArray pdf = "%PDF-1.4\n" + trailer;
    // Entry 0 is the free head of the list, with generation 65535, so entry k in the table is
    // object k.
    QByteArray table = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended, i.e. where its "n 0 obj" line
        // starts. It is padded to ten digits, so every entry line is exactly 20 bytes, as is the
        // line for object 0.
        table += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The xref table begins right after the last object, so this offset is where it starts.
    const QByteArray start = QByteArray::number(pdf.size());
    return pdf + table + trailer + "startxref\n" + start + "\n%%EOF\n";
}

// A workbook of one sheet whose cells all show the same shared strings, in turn.
void writeSharedStringSheet(const QString &path, const QStringList &strings, int cells)
{
    QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString &text : strings)
        shared += "<si><t>" + text.toHtmlEscaped().toUtf8() + "</t></si>";
    shared += "</sst>";
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // Cell n in column A refers to shared string (n-1) mod count. With one string and 2000 cells,
    // every cell shows string 0. With 2.5 million strings and one cell, only string 0 is used, yet
    // the whole table must be loaded. strings must not be empty, or the modulo divides by zero.
    for (int row = 1; row <= cells; ++row) {
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\" t=\"s\"><v>"
            + QByteArray::number((row - 1) % strings.size()) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    // One sheet named "Дела", linked by rId1 to worksheets/sheet1.xml, with the shared strings in
    // their usual part.
    OfficeFiles::writeZip(
        path, {{QStringLiteral("xl/workbook.xml"),
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                "<sheet name=\"Дела\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
               {QStringLiteral("xl/_rels/workbook.xml.rels"),
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
               {QStringLiteral("xl/sharedStrings.xml"), shared},
               {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

// Counts in one pass while keeping first-seen order: A, B, A gives "A ×2", "B ×1".
// counts[number]++ inserts 0 for a new key, so a zero before the increment marks its first
// sighting.
QStringList counted(const QStringList &occurrences)
{
    QStringList order;
    QHash<QString, int> counts;
    for (const QString &number : occurrences) {
        if (counts[number]++ == 0)
            order << number;
    }
    QStringList numbers;
    for (const QString &number : order)
        numbers << number + QStringLiteral(" ×") + QString::number(counts[number]);
    return numbers;
}

// Words of a library's English message; our own lines use only these Latin names.
QStringList englishWordsOf(const QString &line)
{
    // The Latin words a problem line may hold. The match is exact and case-sensitive, so "pdf" or
    // "Docx" would be reported.
    static const QStringList names{QStringLiteral("PDF"),      QStringLiteral("JPEG"),         QStringLiteral("PNG"),
                                   QStringLiteral("RTF"),      QStringLiteral("UTF"),          QStringLiteral("Windows"),
                                   QStringLiteral("OCR"),      QStringLiteral("Word"),         QStringLiteral("Excel"),
                                   QStringLiteral("docx"),     QStringLiteral("xlsx"),         QStringLiteral("doc"),
                                   QStringLiteral("xls"),      QStringLiteral("OpenDocument"), QStringLiteral("LibreOffice"), QStringLiteral("Office"),
                                   QStringLiteral("zip"),      QStringLiteral("word"),         QStringLiteral("document"),
                                   QStringLiteral("xml")};
    QStringList words;
    // Only runs of three or more Latin letters count as words. One- or two-letter runs pass
    // unchecked.
    auto matches = QRegularExpression(QStringLiteral("[A-Za-z]{3,}")).globalMatch(line);
    while (matches.hasNext()) {
        const QString word = matches.next().captured();
        if (!names.contains(word))
            words << word;
    }
    return words;
}

class WholeDocumentTest : public ::testing::Test
{
public:
    // Where the cases' documents are made.
    QString path(const QString &name) const { return folder.filePath(name); }

    QString file(const QString &name, const QByteArray &bytes) const
    {
        // A failed open is recorded as a test failure, but the path is still returned, and the
        // case goes on with whatever file exists.
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    QString image(const QString &name, const char *format) const
    {
        // A blank white 64×48 picture saved in the given format ("JPG", "PNG"), so the reader
        // meets a real image header, not only an extension.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::white);
        EXPECT_TRUE(picture.save(path(name), format));
        return path(name);
    }

protected:
    Reading byCommand(const QStringList &files, QProcess &process, const QByteArray &input = {}) const
    {
        // TSV output puts a header row first and then one row per occurrence, which is why the
        // rows are counted here rather than read as totals.
        const CommandRun run =
            runCommand(process, QStringLiteral(VELMORA_DECODE_PATH),
                       QStringList{QStringLiteral("--db"), database.path(), QStringLiteral("--extract"), QStringLiteral("--format=tsv")} + files,
                       input, 120000);
        Reading reading;
        reading.exitCode = run.exitCode;
        // Columns are found by header name, not position. A missing column gives index -1, and
        // value(-1) then yields an empty string instead of failing.
        const QStringList header = run.out.value(0).split(u'\t');
        QStringList occurrences;
        for (const QString &line : run.out.mid(1)) {
            const QStringList cells = line.split(u'\t');
            occurrences << cells.value(header.indexOf(QStringLiteral("number")));
            reading.places << cells.value(header.indexOf(QStringLiteral("place"))) + QStringLiteral(": ") + occurrences.last();
        }
        reading.numbers = counted(occurrences);
        // An error line loses the "velmora-decode: <name>: " prefix when it names one of the files
        // as passed, or "-" for standard input. Only the reason remains, to compare with the
        // window's line.
        for (QString line : run.err.split(u'\n', Qt::SkipEmptyParts)) {
            for (const QString &name : files + QStringList{QStringLiteral("-")}) {
                if (line.startsWith(QStringLiteral("velmora-decode: ") + name + QStringLiteral(": ")))
                    line = line.mid(QStringLiteral("velmora-decode: ").size() + name.size() + 2);
            }
            reading.problems << line;
        }
        return reading;
    }

    Reading byCommand(const QStringList &files, const QByteArray &input = {}) const
    {
        // Runs with a plain process, without input redirection or limits; the overload above takes
        // a prepared one.
        QProcess process;
        return byCommand(files, process, input);
    }

    Reading byListWindow(const QStringList &files) const
    {
        // The window's job reports problems prefixed with the file's base name, not the full path
        // used on the command line, so only that is stripped below.
        CaseListJob job(database.path(), files, {});
        Reading reading;
        bool finished = false;
        QObject::connect(&job, &CaseListJob::failed, [&](const QString &line) {
            QString problem = line;
            for (const QString &name : files) {
                if (line.startsWith(QFileInfo(name).fileName() + QStringLiteral(": ")))
                    problem = line.mid(QFileInfo(name).fileName().size() + 2);
            }
            reading.problems << problem;
        });
        // The list already holds counted rows, so numbers are built from its Number and
        // Occurrences columns rather than through counted(). The rows must come in the command's
        // first-seen order for the comparisons to hold.
        QObject::connect(&job, &CaseListJob::finished, [&](const CaseList &list, bool) {
            for (qsizetype row = 0; row < list.size(); ++row)
                reading.numbers << list.text(row, CaseList::Number) + QStringLiteral(" ×") + list.text(row, CaseList::Occurrences);
            finished = true;
        });
        job.start();
        // qWaitFor keeps processing events for up to 120000 ms. On timeout, the reading returns
        // whatever has arrived so far, and the failure message marks it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000)) << "the reading did not end";
        return reading;
    }

    // Deleted with its contents when the fixture ends, so each test starts with an empty folder.
    QTemporaryDir folder;
    // Built from CourtsFixtureSql. Both readers are given its path, so they look numbers up
    // against the same data.
    ScratchDatabase database{QString::fromUtf8(CourtsFixtureSql)};
};

// One row of the table-driven test. make writes the document into the fixture's folder and returns
// the path handed to both readers.
struct DocumentCase
{
    const char *name;
    std::function<QString(WholeDocumentTest &)> make;
    QStringList numbers;
    QString problem; // a part of the one problem line, or empty for none
    // The command's expected status. The cases use 0 when all was read, even with a warning as in
    // the Windows-1251 case, and 2 when the file, or part of it, could not be read.
    int exitCode;
};

TEST_F(WholeDocumentTest, EveryNumberOnceAndEveryProblemSaidInRussianAlikeInTheCommandAndTheListWindow)
{
    QStringEncoder windows1251("windows-1251");
    const QList<DocumentCase> cases{
        {"one line in Windows-1251 among UTF-8 lines",
         [&](WholeDocumentTest &t) {
             return t.file(QStringLiteral("mixed.txt"), QStringLiteral("Дело № А40-1/2020 — «Ромашка»\n").toUtf8()
                                                            + windows1251(QStringLiteral("Дело № А40-2/2020 — «Лютик»\r\n"))
                                                            + QStringLiteral("Повторно: А40-1/2020 и А41-3/2020").toUtf8());
         },
         {QStringLiteral("А40-1/2020 ×2"), QStringLiteral("А40-2/2020 ×1"), QStringLiteral("А41-3/2020 ×1")},
         QStringLiteral("строка 2 не в UTF-8, как остальной текст: прочитаны как Windows-1251"),
         0},
        {"a text box as Word and as LibreOffice save it, a tracked move, deleted and hidden text",
         [&](WholeDocumentTest &t) {
             // Expected once each: 11 and 12 despite the box's two copies, 13 despite both
             // moveFrom and moveTo holding it, and 15 although w:vanish hides it. 14 sits only in
             // w:delText and must not appear.
             const QString docx = t.path(QStringLiteral("revisions.docx"));
             writeWord(docx,
                       paragraph(run(QStringLiteral("Истец: ООО «Ромашка»")) + textBox(paragraph(run(QStringLiteral("А40-11/2020"))), "v:shape"))
                           + paragraph(textBox(paragraph(run(QStringLiteral("Дело"))) + paragraph(run(QStringLiteral("А40-12/2020"))), "v:rect"))
                           + paragraph("<w:moveFrom w:id=\"1\" w:author=\"Юрист\">" + run(QStringLiteral("А40-13/2020")) + "</w:moveFrom>")
                           + paragraph(run(QStringLiteral("См. ")) + "<w:moveTo w:id=\"2\" w:author=\"Юрист\">" + run(QStringLiteral("А40-13/2020"))
                                       + "</w:moveTo>")
                           + paragraph("<w:del w:id=\"3\" w:author=\"Юрист\"><w:r><w:delText>А40-14/2020</w:delText></w:r></w:del>"
                                       + run(QStringLiteral("Отозвано.")))
                           + paragraph(run(QStringLiteral("А40-15/2020"), "<w:vanish/>")));
             return docx;
         },
         {QStringLiteral("А40-11/2020 ×1"), QStringLiteral("А40-12/2020 ×1"), QStringLiteral("А40-13/2020 ×1"),
          QStringLiteral("А40-15/2020 ×1")},
         {},
         0},
        {"a no-break hyphen",
         [&](WholeDocumentTest &t) {
             const QString docx = t.path(QStringLiteral("hyphen.docx"));
             // The hyphen is a w:noBreakHyphen element in its own run, not a character. The number
             // is found whole only if that element becomes a hyphen joining "А40" and "16/2020".
             writeWord(docx, paragraph(run(QStringLiteral("Дело № А40")) + "<w:r><w:noBreakHyphen/></w:r>" + run(QStringLiteral("16/2020"))));
             return docx;
         },
         {QStringLiteral("А40-16/2020 ×1")},
         {},
         0},
        {"a zip bomb",
         [&](WholeDocumentTest &t) {
             const QString docx = t.path(QStringLiteral("bomb.docx"));
             QByteArray body = paragraph(run(QStringLiteral("А40-41/2020")));
             // 40 MiB of spaces follow the one number. The case expects the zip-bomb refusal and
             // no numbers, so the file is refused as a whole, and the number before the padding is
             // not reported.
             body += QByteArray(40 * 1024 * 1024, ' ');
             writeWord(docx, body);
             return docx;
         },
         {},
         QStringLiteral("zip-бомб"),
         2},
        {"five megabytes of text in one run",
         [&](WholeDocumentTest &t) {
             const QString docx = t.path(QStringLiteral("long-run.docx"));
             // 5 MiB of "x" sit in a single w:t. The expected result is the over-long text problem
             // with no numbers, not a partial read of the number at its start.
             writeWord(docx, paragraph(run(QStringLiteral("А40-42/2020 ") + QString(5 * 1024 * 1024, u'x'))));
             return docx;
         },
         {},
         QStringLiteral("текст без разметки длиннее"),
         2},
        {"cells sharing one long string",
         [&](WholeDocumentTest &t) {
             const QString xlsx = t.path(QStringLiteral("shared.xlsx"));
             // One shared string of about 20000 letters holds two numbers and is shown by 2000
             // cells. The counts are therefore ×2000 each, one per cell that shows it.
             writeSharedStringSheet(xlsx, {QStringLiteral("Дело А40-51/2020 ") + QString(20000, u'ж') + QStringLiteral(" А41-52/2020")}, 2000);
             return xlsx;
         },
         {QStringLiteral("А40-51/2020 ×2000"), QStringLiteral("А41-52/2020 ×2000")},
         {},
         0},
        {"a PDF cut in half",
         [&](WholeDocumentTest &t) {
             QStringList pages;
             for (int page = 1; page <= 6; ++page)
                 pages << QStringLiteral("Case A40-%1/2020").arg(page);
             const QByteArray pdf = pdfOfPages(pages);
             // Only the first half of the bytes is kept, losing the final xref and trailer. The
             // expected result is pages 1 to 3 read, page 4 of 6 reported, and exit 2.
             return t.file(QStringLiteral("cut.pdf"), pdf.left(pdf.size() / 2));
         },
         {QStringLiteral("А40-1/2020 ×1"), QStringLiteral("А40-2/2020 ×1"), QStringLiteral("А40-3/2020 ×1")},
         QStringLiteral("страница 4 из 6 не читается"),
         2},
        {"a damaged PDF",
         [&](WholeDocumentTest &t) { return t.file(QStringLiteral("damaged.pdf"), "%PDF-1.7\nnothing else"); },
         {},
         QStringLiteral("PDF повреждён"),
         2},
        {"a damaged Office file",
         [&](WholeDocumentTest &t) { return t.file(QStringLiteral("damaged.docx"), "PK\x03\x04 cut short"); },
         {},
         QStringLiteral("файл повреждён или это не документ Office"),
         2},
        {"a photo", [](WholeDocumentTest &t) { return t.image(QStringLiteral("act.jpg"), "JPG"); },
         {},
         QStringLiteral("это изображение (JPEG), а не текст: распознайте текст (OCR)"),
         2},
        {"a screenshot", [](WholeDocumentTest &t) { return t.image(QStringLiteral("screen.png"), "PNG"); },
         {},
         QStringLiteral("это изображение (PNG)"),
         2},
        {"an RTF with its Cyrillic escaped",
         [&](WholeDocumentTest &t) {
             // The letters are \'xx escapes under code page 1251. No numbers are expected: RTF is
             // refused with advice to resave, not decoded.
             return t.file(QStringLiteral("letter.rtf"), "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e5\\'eb\\'ee \\'b9 \\'c040-61/2020\\par}");
         },
         {},
         QStringLiteral("это документ RTF: сохраните его как .docx"),
         2},
        {"an OpenDocument text",
         [&](WholeDocumentTest &t) {
             const QString odt = t.path(QStringLiteral("letter.odt"));
             // A package with only the OpenDocument mimetype and an empty content element. It is
             // refused by its type, with no numbers.
             OfficeFiles::writeZip(odt, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                                         {QStringLiteral("content.xml"), "<office:document-content/>"}});
             return odt;
         },
         {},
         QStringLiteral("это документ OpenDocument"),
         2},
        {"endless zeros", [](WholeDocumentTest &) { return QStringLiteral("/dev/zero"); }, {}, QStringLiteral("двоичные данные"), 2},
    };

    // Each case runs through the command first. The command's numbers and problems then become the
    // window's expected values, so the two readers must agree line for line.
    for (const DocumentCase &documentCase : cases) {
        SCOPED_TRACE(documentCase.name);
        const QString document = documentCase.make(*this);
        const Reading command = byCommand({document});
        EXPECT_EQ(command.numbers, documentCase.numbers);
        EXPECT_EQ(command.exitCode, documentCase.exitCode);
        // With no problem given, no lines may appear at all. Otherwise exactly one line must
        // appear, containing the given part.
        if (documentCase.problem.isEmpty())
            EXPECT_EQ(command.problems, QStringList());
        else
            EXPECT_TRUE(command.problems.size() == 1 && command.problems[0].contains(documentCase.problem))
                << command.problems.join(u'\n').toStdString();
        // The lines may hold no Latin words beyond the allowed names, so an untranslated library
        // message fails here.
        EXPECT_EQ(englishWordsOf(command.problems.join(u'\n')), QStringList());
        const Reading window = byListWindow({document});
        EXPECT_EQ(window.numbers, command.numbers);
        EXPECT_EQ(window.problems, command.problems);
    }
}

TEST_F(WholeDocumentTest, HeadersFootersNotesAndCommentsAreReadWithTheirPlaces)
{
    // Separator notes with ids -1 and 0 hold no text and come first, as Word writes them. The
    // expected places still start at "сноска 1", so they must not shift the numbering.
    const QByteArray separators = "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                                  "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p>"
                                  "</w:footnote>";
    const auto note = [](const char *element, int id, const QString &text) {
        return "<w:" + QByteArray(element) + " w:id=\"" + QByteArray::number(id) + "\">" + paragraph(run(text)) + "</w:" + element + ">";
    };
    const QString docx = path(QStringLiteral("letter.docx"));
    // Footnote 2 is never referenced from the body, yet its place is expected, so notes are read
    // from their part, not through references. The comment has id 0 but is expected as "примечание
    // 1", i.e. numbered by position.
    writeWord(docx,
              paragraph(run(QStringLiteral("Текст письма по делу А40-30/2020.")))
                  + paragraph("<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r>"),
              {
                  {QStringLiteral("word/header1.xml"), wordPart("hdr", paragraph(run(QStringLiteral("Дело № А40-31/2020"))))},
                  {QStringLiteral("word/footer1.xml"), wordPart("ftr", paragraph(run(QStringLiteral("Дело № А40-32/2020"))))},
                  {QStringLiteral("word/footnotes.xml"),
                   wordPart("footnotes", separators + note("footnote", 1, QStringLiteral("См. А40-33/2020"))
                                             + note("footnote", 2, QStringLiteral("и А40-36/2020")))},
                  {QStringLiteral("word/endnotes.xml"),
                   wordPart("endnotes", QByteArray(separators).replace("footnote", "endnote")
                                            + note("endnote", 1, QStringLiteral("См. А40-34/2020")))},
                  {QStringLiteral("word/comments.xml"), wordPart("comments", note("comment", 0, QStringLiteral("Проверить А40-35/2020")))},
              },
              relation("rId1", "footer", "footer1.xml") + relation("rId2", "header", "header1.xml")
                  + relation("rId3", "footnotes", "footnotes.xml") + relation("rId4", "endnotes", "endnotes.xml")
                  + relation("rId5", "comments", "comments.xml"));

    const Reading command = byCommand({docx});
    // Expected order: body paragraphs, header, footer, footnotes, endnotes, comments.
    EXPECT_EQ(command.places, (QStringList{
                                  QStringLiteral("абзац 1: А40-30/2020"),
                                  QStringLiteral("верхний колонтитул: А40-31/2020"),
                                  QStringLiteral("нижний колонтитул: А40-32/2020"),
                                  QStringLiteral("сноска 1: А40-33/2020"),
                                  QStringLiteral("сноска 2: А40-36/2020"),
                                  QStringLiteral("концевая сноска 1: А40-34/2020"),
                                  QStringLiteral("примечание 1: А40-35/2020"),
                              }));
    EXPECT_EQ(command.exitCode, 0);
    EXPECT_EQ(command.problems, QStringList());
    // Only numbers are compared with the window, since places and exitCode come only from the
    // command.
    EXPECT_EQ(byListWindow({docx}).numbers, command.numbers);
}

// How many numbers stand on a line, and in which encoding a large file is,
// must not change what reading it costs: each reads within the same bound.
TEST_F(WholeDocumentTest, MemoryDoesNotGrowWithTheLayoutOrTheEncoding)
{
    constexpr int Numbers = 100000;
    QByteArray onePerLine;
    QByteArray oneLine;
    QStringList numbers;
    // The same 100000 numbers, once one per line and once on a single line of about 1.3 MB, each
    // expected ×1.
    for (int i = 1; i <= Numbers; ++i) {
        const QString number = QStringLiteral("А40-%1/2020").arg(i);
        onePerLine += number.toUtf8() + "\n";
        oneLine += number.toUtf8() + "; ";
        numbers << number + QStringLiteral(" ×1");
    }
    QByteArray windows1251Lines;
    const QByteArray windows1251Line = QStringEncoder("windows-1251")(QStringLiteral("Строка договора без номера дела, как их много.\r\n"));
    // Repeats one Windows-1251 line until the size reaches 24 MiB. One numbered line, with no line
    // break, then ends the file, so the only number is last and must still be decoded as
    // Windows-1251.
    for (qsizetype size = 0; size < 24 * 1024 * 1024; size += windows1251Line.size())
        windows1251Lines += windows1251Line;
    windows1251Lines += QStringEncoder("windows-1251")(QStringLiteral("Дело № А40-1/2020"));

    const QList<std::tuple<QString, QByteArray, QStringList>> layouts{
        {QStringLiteral("per-line.txt"), onePerLine, numbers},
        {QStringLiteral("one-line.csv"), oneLine, numbers},
        {QStringLiteral("large-1251.txt"), windows1251Lines, {QStringLiteral("А40-1/2020 ×1")}},
    };
    for (const auto &[name, bytes, expected] : layouts) {
        SCOPED_TRACE(name.toStdString());
        QProcess bounded;
        // The modifier runs in the child before the decoder starts, so only the decoder is bound:
        // 64 MiB of data segment, for each of the three files in turn.
        bounded.setChildProcessModifier([] {
            constexpr rlim_t Bound = 64ull * 1024 * 1024;
            const rlimit limit{Bound, Bound};
            setrlimit(RLIMIT_DATA, &limit);
        });
        const Reading reading = byCommand({file(name, bytes)}, bounded);
        EXPECT_EQ(reading.exitCode, 0);
        EXPECT_EQ(reading.problems, QStringList());
        EXPECT_EQ(reading.numbers, expected);
    }
}

TEST_F(WholeDocumentTest, StandardInputThatCannotBeReadEndsWithTheReason)
{
    QProcess folderAsInput;
    // Standard input is the scratch folder itself. The expected reason says it is a folder, not a
    // file.
    folderAsInput.setStandardInputFile(folder.path());
    // With no files, the decoder reads standard input, and byCommand strips the "-" prefix from
    // its lines.
    const Reading folderRead = byCommand({}, folderAsInput);
    EXPECT_EQ(folderRead.exitCode, 2);
    EXPECT_EQ(folderRead.problems, QStringList{QStringLiteral("не читается: это папка, а не файл")});

    QProcess closedInput;
    // Descriptor 0 is closed in the child before the decoder starts, so it begins with no standard
    // input at all.
    closedInput.setChildProcessModifier([] { ::close(STDIN_FILENO); });
    const Reading closedRead = byCommand({}, closedInput);
    EXPECT_EQ(closedRead.exitCode, 2);
    EXPECT_EQ(closedRead.problems, QStringList{QStringLiteral("не читается: поток закрыт")});

    QProcess mixedInput;
    // A UTF-8 line, then a Windows-1251 one without a line break. Both numbers are expected and
    // the exit is 0. Any warning is not checked here.
    const Reading mixed = byCommand({}, mixedInput, QStringLiteral("А40-1/2020\n").toUtf8() + QStringEncoder("windows-1251")(QStringLiteral("№ А40-2/2020")));
    EXPECT_EQ(mixed.exitCode, 0);
    EXPECT_EQ(mixed.numbers, (QStringList{QStringLiteral("А40-1/2020 ×1"), QStringLiteral("А40-2/2020 ×1")}));
}

// Out of memory is that file's error: the files after it are still read.
TEST_F(WholeDocumentTest, AFileThatExhaustsMemoryIsItsOwnErrorAndTheNextFileIsRead)
{
    QStringList strings;
    // 2.5 million base-36 strings ("0" … "1ihbk" and so on) make a shared-string table that the
    // expected result says exhausts the 100 MiB bound, though only one cell uses it.
    for (int i = 0; i < 2500000; ++i)
        strings << QString::number(i, 36);
    const QString workbook = path(QStringLiteral("many-strings.xlsx"));
    writeSharedStringSheet(workbook, strings, 1);
    const QString letter = file(QStringLiteral("letter.txt"), QStringLiteral("Дело № А40-1/2020").toUtf8());
    constexpr rlim_t DataLimit = 100ull * 1024 * 1024;

    QProcess limited;
    limited.setChildProcessModifier([] {
        const rlimit limit{DataLimit, DataLimit};
        setrlimit(RLIMIT_DATA, &limit);
    });
    // The workbook comes first, so a number from the letter shows that reading went on after the
    // memory failure. The exit is 2 for the failed file.
    const Reading command = byCommand({workbook, letter}, limited);
    EXPECT_EQ(command.exitCode, 2);
    EXPECT_EQ(command.problems, QStringList{QStringLiteral("не хватило памяти, чтобы прочитать файл")});
    EXPECT_EQ(command.numbers, QStringList{QStringLiteral("А40-1/2020 ×1")});

    // The window's job runs in this process, so the bound is set here. It is the current data
    // size, from VmData in kB and hence ×1024, plus half the command's bound, with the hard limit
    // unchanged. For example, VmData 200000 gives 204800000 + 52428800 bytes.
    rlimit before{};
    getrlimit(RLIMIT_DATA, &before);
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray data = QRegularExpression(QStringLiteral("VmData:\\s*(\\d+)")).match(QString::fromLatin1(status.readAll())).captured(1).toLatin1();
    const rlimit limit{rlim_t(data.toULongLong()) * 1024 + DataLimit / 2, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &limit), 0);
    const Reading window = byListWindow({workbook, letter});
    // The old limit is restored before the checks, so the comparisons and later tests run
    // unbounded.
    setrlimit(RLIMIT_DATA, &before);
    EXPECT_EQ(window.problems, command.problems);
    EXPECT_EQ(window.numbers, command.numbers);
}

} // namespace
