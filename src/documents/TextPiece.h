#pragma once

#include <QString>

#include <functional>

// The longest text a reader hands over in one piece; a longer line or
// paragraph comes in continued pieces of this size.
inline constexpr qsizetype LongestPiece = 64 * 1024;

// A stretch of a document's text and where it stands there, as a reader
// shows it to the user: "строка 12", "стр. 3", "абзац 4", "Лист1!B2".
struct TextPiece
{
    QString text;
    QString place;
    // The next piece carries on this one's text (a line too long to hold at
    // once is handed over in parts): a number may run across the seam.
    bool continued = false;
    // The same text stands in several places (an Excel shared string): its
    // index within the document, so what it holds is found only once. -1
    // for text of its own.
    qint64 sharedText = -1;
};

// Readers hand their pieces over one at a time, so a large document never
// sits in memory twice; the sink returns false to stop the reading early.
struct TextSink
{
    std::function<bool(const TextPiece &)> take;
    // How far the reading is, in units of the reader's own (bytes, pages);
    // may be left empty.
    std::function<void(qint64 done, qint64 total)> progress;
    // The document was read, but part of it only with a guess the user should
    // check (lines in another encoding); may be left empty.
    std::function<void(const QString &notice)> notice = {};
};
