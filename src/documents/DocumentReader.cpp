/*
 * Chooses a reader from a document's first bytes. readDocument opens the file, wraps the
 * descriptor in ByteBlocks, and dispatches to the PDF reader, the Office zip reader or the
 * plain-text reader. For kinds it recognises as unreadable, it throws a DocumentError carrying a
 * message for the user. readOfficeFile tells Word from Excel by the parts the zip holds.
 * readStandardInput reads descriptor 0 as plain text, but only if it was open at start, which is
 * checked during static initialisation.
 */
#include "DocumentReader.h"

#include "documents/ByteBlocks.h"
#include "documents/DocumentError.h"
#include "documents/ExcelWorkbook.h"
#include "documents/PdfDocument.h"
#include "documents/PlainText.h"
#include "documents/WordDocument.h"
#include "documents/ZipArchive.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Office files with a password, and the old .doc and .xls, are OLE compound files.
const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A closed standard input's descriptor goes to the first file the program
// opens, so only before anything is opened can it be told.
const bool StandardInputOpenAtStart = ::fcntl(STDIN_FILENO, F_GETFD) != -1;

// %1 receives the name of the image format.
const QString Photo = QStringLiteral("это изображение (%1), а не текст: распознайте текст (OCR) и откройте получившийся документ");

// Kinds people bring that hold no text the program can read, by their first bytes.
QString unreadableKind(const QByteArray &start)
{
    // The tests look only at the first block, each signature at its fixed offset: WebP's name sits
    // at byte 8 after "RIFF", and HEIC's brand follows "ftyp" at byte 4.
    if (start.startsWith("\xFF\xD8\xFF"))
        return Photo.arg(QStringLiteral("JPEG"));
    if (start.startsWith("\x89PNG\r\n\x1A\n"))
        return Photo.arg(QStringLiteral("PNG"));
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return Photo.arg(QStringLiteral("GIF"));
    if (start.startsWith(QByteArray("II*\0", 4)) || start.startsWith(QByteArray("MM\0*", 4)))
        return Photo.arg(QStringLiteral("TIFF"));
    if (start.startsWith("RIFF") && start.mid(8, 4) == "WEBP")
        return Photo.arg(QStringLiteral("WebP"));
    if (start.mid(4, 4) == "ftyp" && (start.mid(8, 3) == "hei" || start.mid(8, 3) == "mif"))
        return Photo.arg(QStringLiteral("HEIC"));
    if (start.startsWith("{\\rtf"))
        return QStringLiteral("это документ RTF: сохраните его как .docx (Word) или как текст и откройте снова");
    if (start.startsWith(CompoundFileSignature))
        return QStringLiteral("документ защищён паролем или сохранён в старом формате (.doc, .xls); "
                              "снимите защиту или сохраните его как .docx или .xlsx");
    // An empty string means the kind is not a known unreadable one, and the caller goes on to
    // plain text.
    return {};
}

bool readOfficeFile(const QString &path, const TextSink &sink)
{
    const ZipArchive archive(path);
    // Word is tested before Excel; a package holding both parts is read as Word.
    if (archive.contains(QStringLiteral("word/document.xml")))
        return readWordDocument(archive, sink);
    if (archive.contains(QStringLiteral("xl/workbook.xml")))
        return readExcelWorkbook(archive, sink);
    // OpenDocument is recognised only when it has both content.xml and mimetype.
    if (archive.contains(QStringLiteral("content.xml")) && archive.contains(QStringLiteral("mimetype")))
        throw DocumentError(QStringLiteral("это документ OpenDocument (LibreOffice): сохраните его как .docx или .xlsx и откройте снова"));
    throw DocumentError(QStringLiteral("архив не является документом Word (.docx) или книгой Excel (.xlsx)"));
}

} // namespace

bool readDocument(const QString &path, const TextSink &sink)
{
    // O_CLOEXEC keeps the descriptor out of any child process the program starts.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw DocumentError(QStringLiteral("файл не открывается: %1").arg(systemErrorText(errno)));
    ByteBlocks blocks(descriptor);
    // start is the first block, which holds the only bytes the signature tests use.
    const QByteArray &start = blocks.first();

    // The PDF and Office readers open the file again by its path; the blocks read here serve only
    // for the signature.
    if (start.startsWith("%PDF-"))
        return readPdfDocument(path, sink);
    if (start.startsWith("PK\x03\x04"))
        return readOfficeFile(path, sink);
    if (const QString kind = unreadableKind(start); !kind.isEmpty())
        throw DocumentError(kind);
    // Anything not recognised, an empty file included, is read as text.
    return readPlainText(blocks, sink);
}

bool readStandardInput(const TextSink &sink)
{
    // When standard input was closed at start, the system's text for EBADF explains why it cannot
    // be read.
    if (!StandardInputOpenAtStart)
        throw DocumentError(QStringLiteral("не читается: %1").arg(systemErrorText(EBADF)));
    ByteBlocks blocks(STDIN_FILENO);
    return readPlainText(blocks, sink);
}
