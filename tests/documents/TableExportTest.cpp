/*
 * Checks TableExport's writers: tableAsCsv with a UTF-8 byte order mark, semicolons and CR LF line
 * ends; tableAsTsv; tableAsHtml; spreadsheetSafe; and saveTable writing XLSX or CSV by file
 * extension. Output is read back by code separate from the exporter: parseCsv for CSV text,
 * readDocument for saved workbooks, and ZipArchive with the regular expressions in sheetCells for
 * raw worksheet and style XML. Saving must keep an existing file's permissions, or else follow the
 * umask. A failed save, whether into a missing folder or onto a full disk, must throw and leave no
 * new file; on a full disk the old file must also stay as it was. The full-disk case mounts a
 * small tmpfs and is skipped unless run as root.
 */
#include "documents/TableExport.h"
#include "documents/DocumentReader.h"
#include "documents/ZipArchive.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// An RFC 4180 reader written apart from the exporter, so a quoting fault in
// one is not mirrored in the other.
QList<QStringList> parseCsv(const QString &text, QChar separator)
{
    // A two-state scanner. Inside quotes, a doubled quote adds one quote and a single quote ends
    // quoting; outside quotes, the separator ends a cell and CR LF ends a row. For example,
    // "a;""b""" reads as the cell a;"b".
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote is consumed as a pair, which is why i is advanced an extra step.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    // Anything left over means the text did not end in CR LF. That leftover is flagged here and is
    // not added to the returned rows.
    EXPECT_TRUE(row.isEmpty() && cell.isEmpty()) << "the last line has no CR LF";
    return rows;
}

// Values that stress the formats: a quote and a semicolon in one cell, CR LF and a tab in another,
// and an empty last cell.
const TextTable Awkward{
    {QStringLiteral("Номер"), QStringLiteral("Суд"), QStringLiteral("Год")},
    {
        {QStringLiteral("А40-1234/2008"), QStringLiteral("Арбитражный суд города Москвы"), QStringLiteral("2008")},
        {QStringLiteral("А41-1/08"), QStringLiteral("ООО \"Ромашка\"; филиал"), QStringLiteral("08")},
        {QStringLiteral("СИП-295/2023"), QStringLiteral("две\r\nстроки\tи табуляция"), QString()},
    },
    {},
};

TEST(TableExportTest, CsvOpensInExcelAndReadsBackIntact)
{
    const QByteArray csv = tableAsCsv(Awkward);
    // The mark is the three bytes EF BB BF, and mid(3) strips it before parsing.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "Excel reads a CSV without the mark as Windows-1251";
    QList<QStringList> expected{Awkward.header};
    expected += Awkward.rows;
    // Parsing must give back the header first and then every row unchanged.
    EXPECT_EQ(parseCsv(QString::fromUtf8(csv.mid(3)), u';'), expected);
}

TEST(TableExportTest, TsvKeepsEveryValueInItsColumn)
{
    // Four lines each end in a line feed, so the split yields a fifth, empty string.
    const QStringList lines = tableAsTsv(Awkward).split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.last(), QString());
    EXPECT_EQ(lines[0], QStringLiteral("Номер\tСуд\tГод"));
    EXPECT_EQ(lines[2], QStringLiteral("А41-1/08\tООО \"Ромашка\"; филиал\t08"));
    // CR and LF each become a space, which is why there are two spaces between the words, and the
    // tab becomes one. The empty last cell leaves a trailing tab.
    EXPECT_EQ(lines[3], QStringLiteral("СИП-295/2023\tдве  строки и табуляция\t"));
}

TEST(TableExportTest, SavedFilesReadBack)
{
    QTemporaryDir folder;
    const QString xlsx = folder.filePath(QStringLiteral("номера.xlsx"));
    saveTable(Awkward, xlsx);
    QStringList cells;
    QStringList places;
    // readDocument hands each non-empty cell over as a TextPiece carrying its text and its place
    // as sheet name and cell.
    readDocument(xlsx,
                 {[&](const TextPiece &piece) {
                      cells << piece.text;
                      places << piece.place;
                      return true;
                  },
                  {}});
    QStringList expected = Awkward.header;
    for (const QStringList &row : Awkward.rows)
        expected += row;
    expected.removeAll(QString()); // Excel keeps no empty cell
    EXPECT_EQ(cells, expected);
    // The last cell read is B4, the fourth row's second cell, because that row's third cell is
    // empty and is not read back.
    EXPECT_EQ(places.first(), QStringLiteral("Номера дел!A1"));
    EXPECT_EQ(places.last(), QStringLiteral("Номера дел!B4"));

    const QString csv = folder.filePath(QStringLiteral("номера.csv"));
    saveTable(Awkward, csv);
    QFile saved(csv);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved CSV file holds exactly the bytes tableAsCsv produces.
    EXPECT_EQ(saved.readAll(), tableAsCsv(Awkward));
}

TEST(TableExportTest, FailedSaveLeavesNoFile)
{
    QTemporaryDir folder;
    // The subfolder does not exist, so neither format can be written there.
    const QString missingFolder = folder.filePath(QStringLiteral("нет/такой.xlsx"));
    EXPECT_ANY_THROW(saveTable(Awkward, missingFolder));
    EXPECT_ANY_THROW(saveTable(Awkward, folder.filePath(QStringLiteral("нет/такой.csv"))));
    // The folder holds no entries at all, hidden ones included, so nothing was created, not even
    // the missing subfolder.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(TableExportTest, ASemicolonInAValueKeepsItInItsColumn)
{
    const TextTable table{{QStringLiteral("Суд"), QStringLiteral("Телефон")},
                          {{QStringLiteral("Суд; филиал"), QStringLiteral("8 (495) 600-00-00; доб. 1")}},
                          {}};
    QList<QStringList> expected{table.header};
    expected += table.rows;
    EXPECT_EQ(parseCsv(QString::fromUtf8(tableAsCsv(table).mid(3)), u';'), expected);
}

// What a spreadsheet would run as a formula arrives as text, behind a quote;
// anything else is left exactly as it was.
TEST(TableExportTest, CellsASpreadsheetWouldRunBeginWithAQuote)
{
    // Each value paired with what spreadsheetSafe must make of it. Leading =, +, -, @, tab and CR
    // gain a quote; a number starting with a digit, a case number, a value already starting with a
    // quote and an empty string are kept as they are.
    const struct
    {
        QString value;
        QString safe;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x\";\"Суд\")"), QStringLiteral("'=HYPERLINK(\"http://x\";\"Суд\")")},
        {QStringLiteral("+7 (495) 600-00-00"), QStringLiteral("'+7 (495) 600-00-00")},
        {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        {QStringLiteral("\r=1"), QStringLiteral("'\r=1")},
        {QStringLiteral("495-600-00-00"), QStringLiteral("495-600-00-00")},
        {QStringLiteral("А40-1/2019"), QStringLiteral("А40-1/2019")},
        {QStringLiteral("'уже в кавычке"), QStringLiteral("'уже в кавычке")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(spreadsheetSafe(c.value), c.safe) << c.value.toStdString();
        const TextTable table{{QStringLiteral("Суд")}, {{c.value}}, {}};
        // value() returns an empty string if the row or cell is missing, so a wrong row count
        // fails the comparison instead of crashing.
        EXPECT_EQ(parseCsv(QString::fromUtf8(tableAsCsv(table).mid(3)), u';').value(1).value(0), c.safe) << c.value.toStdString();
        QString tsvSafe = c.safe;
        // TSV replaces tab and CR with spaces after quoting, so for a tab-led value the expected
        // line is the quote followed by a space.
        tsvSafe.replace(u'\t', u' ').replace(u'\r', u' ');
        EXPECT_EQ(tableAsTsv(table).split(u'\n').value(1), tsvSafe) << c.value.toStdString();
        // In HTML the quoted value must sit, HTML-escaped, as the whole content of a single cell.
        EXPECT_TRUE(tableAsHtml(table).contains(QStringLiteral("<td>") + c.safe.toHtmlEscaped() + QStringLiteral("</td>")))
            << c.value.toStdString();
    }
}

// One sheet's cells by reference ("B2"): whether each is a number and its text.
struct SheetCell
{
    // True when the cell has no t attribute or has t="n".
    bool number = false;
    QString text;
    // Index into the workbook's cellXfs, taken from the s attribute, or 0 when there is none.
    int style = 0;
};

QHash<QString, SheetCell> sheetCells(const QByteArray &sheet)
{
    QHash<QString, SheetCell> cells;
    // Matches only cells written with a closing </c>, so self-closed empty cells never enter the
    // hash. The lazy body stops at the first </c>.
    static const QRegularExpression cell(QStringLiteral(R"re(<c r="([A-Z]+[0-9]+)"([^>]*)>(.*?)</c>)re"));
    for (const QRegularExpressionMatch &match : cell.globalMatch(QString::fromUtf8(sheet))) {
        const QString attributes = match.captured(2);
        const QRegularExpressionMatch type = QRegularExpression(QStringLiteral(R"re(t="(\w+)")re")).match(attributes);
        const QRegularExpressionMatch style = QRegularExpression(QStringLiteral(R"re(s="(\d+)")re")).match(attributes);
        SheetCell read;
        // A cell with no type attribute counts as a number.
        read.number = !type.hasMatch() || type.captured(1) == QLatin1String("n");
        read.style = style.hasMatch() ? style.captured(1).toInt() : 0;
        // A formula element replaces the text with the word formula. Otherwise the text is the
        // first v or t element's raw XML content.
        if (match.captured(3).contains(QLatin1String("<f>")))
            read.text = QStringLiteral("formula");
        else
            read.text = QRegularExpression(QStringLiteral(R"re(<[vt][^>]*>(.*?)</[vt]>)re")).match(match.captured(3)).captured(1);
        cells.insert(match.captured(1), read);
    }
    return cells;
}

TEST(TableExportTest, WorkbookHoldsNumbersAsNumbersUnderABoldFrozenFilteredHeader)
{
    // The third member marks columns B and D as numbers. In the first row, D holds 0012 and C
    // holds something that looks like a formula.
    const TextTable table{
        {QStringLiteral("Номер дела"), QStringLiteral("Раз"), QStringLiteral("Суд"), QStringLiteral("Номер")},
        {
            {QStringLiteral("А40-12/2019"), QStringLiteral("3"), QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("0012")},
            {QStringLiteral("А41-7/2020"), QStringLiteral("12"), QStringLiteral("Арбитражный суд Московской области"), QStringLiteral("7")},
        },
        {false, true, false, true},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("список.xlsx"));
    saveTable(table, path);
    const ZipArchive book(path);
    // The first worksheet's XML is read straight out of the zip, so the checks see the stored cell
    // types rather than how a reader shows them.
    const QByteArray sheet = book.open(QStringLiteral("xl/worksheets/sheet1.xml"))->readAll();
    const QHash<QString, SheetCell> cells = sheetCells(sheet);

    const struct
    {
        const char *cell;
        bool number;
        QString text;
    } expected[] = {
        {"B2", true, QStringLiteral("3")},
        {"B3", true, QStringLiteral("12")},
        {"D3", true, QStringLiteral("7")},
        {"D2", false, QStringLiteral("0012")}, // the zeros stay
        {"A2", false, QStringLiteral("А40-12/2019")},
        {"C2", false, QStringLiteral("=HYPERLINK(\"http://x\")")}, // text, never a formula
        {"B1", false, QStringLiteral("Раз")},
    };
    for (const auto &e : expected) {
        const SheetCell cell = cells.value(QString::fromLatin1(e.cell));
        EXPECT_EQ(cell.number, e.number) << e.cell;
        EXPECT_EQ(cell.text, e.text) << e.cell;
    }

    const QString xml = QString::fromUtf8(sheet);
    // The header row is frozen, and the autofilter covers A1:D3, which is the header plus both
    // rows across four columns.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"re(<pane [^>]*ySplit="1"[^>]*state="frozen")re")))) << "header not frozen";
    EXPECT_TRUE(xml.contains(QStringLiteral("<autoFilter ref=\"A1:D3\"/>"))) << "no autofilter over the table";

    // Each column at least as wide as its longest value, the court's widest.
    QList<double> widths;
    // Collects one width per col element. The test expects exactly four, one per column, each at
    // least the character count of that column's longest value.
    for (const QRegularExpressionMatch &col :
         QRegularExpression(QStringLiteral(R"re(<col min="(\d+)" max="\d+" width="([0-9.]+)")re")).globalMatch(xml))
        widths << col.captured(2).toDouble();
    ASSERT_EQ(widths.size(), 4);
    for (int column = 0; column < 4; ++column) {
        qsizetype longest = table.header[column].size();
        for (const QStringList &row : table.rows)
            longest = std::max(longest, row[column].size());
        EXPECT_GE(widths[column], double(longest)) << column;
    }
    // The court column's long names make it wider than the short numbers in column B.
    EXPECT_GT(widths[2], widths[1]);

    // The header's style has a bold font; the body's has not.
    const QString styles = QString::fromUtf8(book.open(QStringLiteral("xl/styles.xml"))->readAll());
    // Follows a cell's style to its font: the style-th xf inside cellXfs, that xf's fontId, then
    // the fontId-th attribute-less font element, whose content is checked for <b/>.
    const auto fontOfStyle = [&](int style) {
        const QString xfs = QRegularExpression(QStringLiteral("<cellXfs[^>]*>(.*?)</cellXfs>")).match(styles).captured(1);
        QStringList xf;
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("<xf [^>]*?/?>")).globalMatch(xfs))
            xf << m.captured(0);
        const int font = QRegularExpression(QStringLiteral(R"re(fontId="(\d+)")re")).match(xf.value(style)).captured(1).toInt();
        QStringList fonts;
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("<font>(.*?)</font>")).globalMatch(styles))
            fonts << m.captured(1);
        return fonts.value(font);
    };
    for (const char *header : {"A1", "B1", "C1", "D1"})
        EXPECT_TRUE(fontOfStyle(cells.value(QString::fromLatin1(header)).style).contains(QLatin1String("<b/>"))) << header;
    EXPECT_FALSE(fontOfStyle(cells.value(QStringLiteral("A2")).style).contains(QLatin1String("<b/>")));
}

mode_t permissionsOf(const QString &path)
{
    // A zeroed struct means a failed stat records a test failure and yields no permission bits.
    struct stat status{};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // Only the nine permission bits are kept; the file type and the special bits are dropped.
    return status.st_mode & 0777;
}

TEST(TableExportTest, SavingKeepsTheOldFilesPermissionsElseTheUmasks)
{
    // An existing file must keep its mode. A new file gets 0666 masked by the umask, so 077 gives
    // 0600 and 022 gives 0644.
    const struct
    {
        bool existing;
        mode_t before; // the old file's, or the umask for a new one
        mode_t after;
    } cases[] = {
        {true, 0600, 0600},
        {true, 0640, 0640},
        {false, 077, 0600},
        {false, 022, 0644},
    };
    QTemporaryDir folder;
    for (const char *ending : {".csv", ".xlsx"}) {
        for (const auto &c : cases) {
            const QString path = folder.filePath(QStringLiteral("список") + QString::fromLatin1(ending));
            QFile::remove(path);
            // For existing files the umask is 022, so a kept 0600 or 0640 cannot be confused with
            // what the umask alone would give (0644).
            const mode_t umaskBefore = ::umask(c.existing ? 022 : c.before);
            // The old file is created empty and then given its mode with chmod, because creating
            // it under umask 022 would leave it at 0644.
            if (c.existing) {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.close();
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
            }
            saveTable(Awkward, path);
            ::umask(umaskBefore);
            // The umask was restored just above, before any check can end the test early. The
            // message names the format, the case and the mode in octal.
            EXPECT_EQ(permissionsOf(path), c.after) << ending << (c.existing ? " over a file of " : " new under umask ") << std::oct
                                                    << c.before;
        }
    }
}

// A tmpfs of a few pages, mounted for the test: a real disk that fills up.
class SmallDisk
{
public:
    // Mounts a 48 KB tmpfs over a fresh temporary folder. Without root, or if the mount fails, it
    // records why, so the test can skip with that reason.
    SmallDisk()
    {
        if (::geteuid() != 0) {
            m_why = "mounting a small disk needs root";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, "size=48k") != 0) {
            m_why = std::string("tmpfs not mounted: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    // The unmount runs in the destructor body, before the QTemporaryDir member is destroyed and
    // removes the folder.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_folder.path()).constData());
    }
    // Copying is deleted, since two copies would both unmount the same folder.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &why() const { return m_why; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // Hidden entries are listed too, so a leftover temporary file shows up even if its name starts
    // with a dot.
    QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    std::string m_why;
};

TEST(TableExportTest, AFullDiskLeavesTheOldFileAsItWasAndSaysSo)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // Distinct rows, so neither the CSV nor the zipped workbook fits in 48 KB.
    TextTable big{{QStringLiteral("Номер дела"), QStringLiteral("Суд")}, {}, {}};
    // 6000 rows of varied numbers and base-36 hashes, so the text is far larger than 48 KB and
    // compresses poorly.
    for (int row = 0; row < 6000; ++row)
        big.rows << QStringList{QStringLiteral("А40-%1/2019").arg(row * 7919 % 100003),
                                QStringLiteral("Суд %1").arg(QString::number(qHash(row), 36))};
    for (const char *name : {"list.csv", "list.xlsx"}) {
        const QString path = disk.filePath(QString::fromLatin1(name));
        const QByteArray old("the old list\r\n");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old), old.size());
        }
        // The save runs out of space on the small disk and must throw.
        EXPECT_ANY_THROW(saveTable(big, path)) << name;
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old) << name;
        // Only the old file may remain in the folder.
        EXPECT_EQ(disk.files(), QStringList{QString::fromLatin1(name)}) << "a temporary file was left behind";
        // Removing the file frees the space for the next format's run.
        kept.remove();
    }
}

} // namespace
