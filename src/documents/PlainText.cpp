/*
 * Turns raw text bytes into numbered lines for a sink. readPlainText looks at the first block:
 * after a UTF-8 byte-order mark, or with no mark, each line is decoded by itself as UTF-8 or
 * Windows-1251, chosen from its own bytes. Any other mark that QStringConverter recognises selects
 * one decoder for the whole stream. Lines gathers the decoded text and hands it over in pieces
 * labelled "строка N", each at most about LongestPiece long. Damaged bytes and encoding guesses
 * are collected by line number and reported once through the sink's notice, after all the text.
 */
#include "PlainText.h"

#include "documents/ByteBlocks.h"
#include "documents/DocumentError.h"

#include <QList>
#include <QStringDecoder>

namespace {

enum class LineEncoding { Utf8, Windows1251 };

// A Windows-1251 line of Russian text is almost never valid UTF-8; a UTF-8
// line with a damaged byte still has far more sequences that are valid than
// bytes that are not.
LineEncoding encodingOf(QByteArrayView bytes)
{
    qsizetype valid = 0;
    qsizetype invalid = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes C2–DF start two-byte sequences, E0–EF three-byte ones and F0–F4 four-byte
        // ones. Any other byte of 0x80 or above starts no sequence and counts as invalid.
        const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        // A sequence cut off by the end of the bytes counts as invalid.
        bool sequence = length > 0 && i + length <= bytes.size();
        for (int k = 1; sequence && k < length; ++k)
            sequence = (uchar(bytes[i + k]) & 0xC0) == 0x80;
        if (sequence) {
            ++valid;
            i += length;
        } else {
            ++invalid;
            ++i;
        }
    }
    // Pure ASCII has no invalid bytes and counts as UTF-8. A line with 12 valid sequences and 1
    // broken byte stays UTF-8, while a tie such as 3 to 3 goes to Windows-1251.
    return invalid == 0 || valid > invalid ? LineEncoding::Utf8 : LineEncoding::Windows1251;
}

// Where a piece of a line may end without cutting a UTF-8 sequence in two.
qsizetype utf8Boundary(const QByteArray &bytes)
{
    // Looks back at most four bytes for a lead byte. If a block ends with the first two bytes of a
    // three-byte sequence, the lead is found at k = 2, and since 3 > 2 the cut falls before it. A
    // final ASCII byte means no sequence is open.
    for (qsizetype k = 1; k <= std::min<qsizetype>(4, bytes.size()); ++k) {
        const uchar byte = uchar(bytes[bytes.size() - k]);
        if (byte < 0x80)
            break;
        if ((byte & 0xC0) == 0xC0) {
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > k ? bytes.size() - k : bytes.size();
        }
    }
    return bytes.size();
}

// Line numbers for a notice: the first few and how many more.
class LineNumbers
{
public:
    void note(qint64 line)
    {
        // A long line is decoded in several pieces, so a repeated note of the most recently stored
        // line is ignored.
        if (!m_first.isEmpty() && m_first.last() == line)
            return;
        if (m_first.size() < 5)
            m_first << line;
        ++m_count;
    }
    bool isEmpty() const { return m_count == 0; }
    QString text() const
    {
        QStringList numbers;
        for (const qint64 line : m_first)
            numbers << QString::number(line);
        QString text = (m_count == 1 ? QStringLiteral("строка ") : QStringLiteral("строки ")) + numbers.join(QStringLiteral(", "));
        if (m_count > m_first.size())
            text += QStringLiteral(" и ещё %1").arg(m_count - m_first.size());
        return text;
    }

private:
    QList<qint64> m_first;
    qint64 m_count = 0;
};

// Gathers decoded text into numbered lines and hands them to the sink.
class Lines
{
public:
    explicit Lines(const TextSink &sink)
        : m_sink(sink)
    {
    }

    qint64 number() const { return m_number; }

    // Text of the current line; more of it may follow.
    bool add(QStringView text)
    {
        m_pending += text;
        // Text stays pending until it reaches LongestPiece; it then goes out as a continued piece,
        // and the line keeps its number.
        if (m_pending.size() < LongestPiece)
            return true;
        // Remembered so that finish() still closes a line that already went out in part, with a
        // last piece that is not continued.
        m_pieceHandedOver = true;
        return hand(true);
    }

    // Text holding line breaks; with progress, how far into this text each
    // line ends goes to the sink (the whole text is in memory).
    bool addText(QStringView text, bool withProgress = false)
    {
        qsizetype start = 0;
        // Each '\n' ends a line; text after the last one stays pending for the next call or for
        // finish().
        for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
            if (!add(text.mid(start, end - start)) || !endLine())
                return false;
            if (withProgress && m_sink.progress)
                m_sink.progress(end + 1, text.size());
        }
        return add(text.mid(start));
    }

    bool endLine()
    {
        // Dropping a trailing '\r' makes CRLF text yield the same lines as LF text.
        if (m_pending.endsWith(u'\r'))
            m_pending.chop(1);
        const bool goOn = hand(false);
        ++m_number;
        m_pieceHandedOver = false;
        return goOn;
    }

    // Input that ends in a line break sends nothing more: "a\nb" gives two lines, and "a\n" gives
    // one.
    bool finish() { return m_pending.isEmpty() && !m_pieceHandedOver ? true : hand(false); }

private:
    bool hand(bool continued)
    {
        // The label uses the current line number, which endLine advances only after the line's
        // last piece.
        TextPiece piece{std::exchange(m_pending, {}), QStringLiteral("строка %1").arg(m_number), continued};
        return m_sink.take(piece);
    }

    // Only a reference is held, so the sink must outlive this object.
    const TextSink &m_sink;
    QString m_pending;
    qint64 m_number = 1;
    bool m_pieceHandedOver = false;
};

class LineDecoder
{
public:
    explicit LineDecoder(const Lines &lines)
        : m_lines(lines)
    {
    }

    QString decode(QByteArrayView bytes)
    {
        // Each line or piece is judged by itself, so one file may mix encodings. The decoders are
        // reset because each call gets a whole line, or a piece cut at a UTF-8 boundary.
        if (encodingOf(bytes) == LineEncoding::Windows1251) {
            m_windows1251.resetState();
            m_windows1251Lines.note(m_lines.number());
            return m_windows1251(bytes);
        }
        m_utf8.resetState();
        QString text = m_utf8(bytes);
        if (m_utf8.hasError())
            m_replacedLines.note(m_lines.number());
        else if (text.size() != bytes.size())
            m_sawUtf8 = true;
        return text;
    }

    // Lines in Windows-1251 in a file that is otherwise UTF-8 are a guess
    // worth checking; a file all in Windows-1251 is not.
    QString notice() const
    {
        QStringList parts;
        if (m_sawUtf8 && !m_windows1251Lines.isEmpty())
            parts << m_windows1251Lines.text() + QStringLiteral(" не в UTF-8, как остальной текст: прочитаны как Windows-1251");
        if (!m_replacedLines.isEmpty())
            parts << m_replacedLines.text() + QStringLiteral(": байты не в UTF-8 заменены знаком «\uFFFD»");
        return parts.join(QStringLiteral("; "));
    }

private:
    const Lines &m_lines;
    QStringDecoder m_utf8{QStringConverter::Utf8};
    QStringDecoder m_windows1251{"windows-1251"};
    LineNumbers m_windows1251Lines;
    LineNumbers m_replacedLines;
    bool m_sawUtf8 = false;
};

void throwIfBinary(QByteArrayView block, qint64 line)
{
    // Runs on each raw block before decoding, giving the number of the line at which the block
    // begins.
    if (block.contains('\0'))
        throw DocumentError(
            QStringLiteral("это не текст: в файле двоичные данные (строка %1); откройте его в программе, которая его создала").arg(line));
}

bool readWithMark(ByteBlocks &blocks, QStringConverter::Encoding encoding, const TextSink &sink)
{
    Lines lines(sink);
    QStringDecoder decoder(encoding);
    LineNumbers damaged;
    for (QByteArray block = blocks.next(); !block.isEmpty(); block = blocks.next()) {
        const bool hadError = decoder.hasError();
        const QString text = decoder(block);
        // The decoder's error flag stays set once raised, so only the line of the first damage is
        // noted, hence "начиная со".
        if (decoder.hasError() && !hadError)
            damaged.note(lines.number());
        if (!lines.addText(text))
            return false;
        if (sink.progress)
            sink.progress(blocks.bytesRead(), blocks.size());
    }
    if (!lines.finish())
        return false;
    if (!damaged.isEmpty() && sink.notice)
        sink.notice(QStringLiteral("часть текста не в кодировке %1 (начиная со %2): она заменена знаком «\uFFFD»")
                        .arg(QString::fromLatin1(QStringConverter::nameForEncoding(encoding)), damaged.text()));
    return true;
}

bool readLineByLine(ByteBlocks &blocks, qsizetype skip, const TextSink &sink)
{
    Lines lines(sink);
    LineDecoder decoder(lines);
    QByteArray pending;
    for (QByteArray block = blocks.next(); !block.isEmpty(); block = blocks.next()) {
        throwIfBinary(block, lines.number());
        pending += block;
        // skip is used only for the first block, where it passes over the three bytes of the mark;
        // after that it is zero.
        qsizetype start = std::exchange(skip, 0);
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
            if (!lines.add(decoder.decode(QByteArrayView(pending).sliced(start, end - start))) || !lines.endLine())
                return false;
        }
        // Complete lines leave pending; what remains is the start of a line that is still open.
        pending.remove(0, start);
        // A line longer than LongestPiece is decoded in parts cut at a UTF-8 boundary, which keeps
        // pending bounded; the encoding of each part is judged on its own.
        if (pending.size() >= LongestPiece) {
            const qsizetype cut = utf8Boundary(pending);
            if (!lines.add(decoder.decode(QByteArrayView(pending).first(cut))))
                return false;
            pending.remove(0, cut);
        }
        if (sink.progress)
            sink.progress(blocks.bytesRead(), blocks.size());
    }
    // A last line without a line break is decoded here, and finish() hands it over.
    if ((!pending.isEmpty() && !lines.add(decoder.decode(pending))) || !lines.finish())
        return false;
    const QString notice = decoder.notice();
    if (!notice.isEmpty() && sink.notice)
        sink.notice(notice);
    return true;
}

} // namespace

bool readPlainText(ByteBlocks &blocks, const TextSink &sink)
{
    const QByteArray &start = blocks.first();
    if (start.startsWith("\xEF\xBB\xBF"))
        return readLineByLine(blocks, 3, sink);
    // Any other byte-order mark, such as one for UTF-16, selects one stream decoder for the whole
    // file.
    if (const auto withMark = QStringConverter::encodingForData(start))
        return readWithMark(blocks, *withMark, sink);
    return readLineByLine(blocks, 0, sink);
}

bool readTextLines(const QString &text, const TextSink &sink)
{
    Lines lines(sink);
    // Pasted text is already decoded, so it is only split into lines, and progress is counted in
    // characters.
    return lines.addText(text, true) && lines.finish();
}
