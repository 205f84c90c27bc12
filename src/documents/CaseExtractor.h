#pragma once

#include "decoder/CaseNumberFinder.h"
#include "decoder/StructInfo.h"
#include "documents/TextPiece.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TDMDLL;

// One case number found in a document, decoded.
struct ExtractedCase
{
    QString numberAsWritten; // the text as it stands in the document
    QString number; // the number as the decoder reads it
    QString place; // where in the document: "строка 3", "стр. 2", "Лист1!B4"
    QString fullYear;
    CourtSystem system = CourtSystem::Arbitration;
    StructInfo info;
    // The decoder found the court; a number of another court system never has one.
    bool courtFound = false;
    // "найден", "суд не найден", or the line naming the other court system.
    QString status;
};

// Finds every case number of a document's text and decodes each, remembering
// the courts it has read for as long as it lives (see TDMDLL's remembering).
class CaseExtractor
{
public:
    explicit CaseExtractor(TDMDLL &decoder);
    ~CaseExtractor();

    CaseExtractor(const CaseExtractor &) = delete;
    CaseExtractor &operator=(const CaseExtractor &) = delete;

    using Take = std::function<void(const ExtractedCase &)>;

    // Forgets what the document before left: the text carried over a seam
    // and the shared texts already read.
    void startDocument();
    // Every number of the piece, in the order they stand, each handed to
    // take as soon as it is found. A number that may run on into the next
    // piece of a continued text waits for it. Memory holds a bounded window
    // of the text, however many numbers a piece holds.
    void extract(const TextPiece &piece, const Take &take);

private:
    ExtractedCase decoded(const FoundCaseNumber &found, const QString &text, qsizetype position, const QString &place);
    void extractShared(const TextPiece &piece, const Take &take);

    TDMDLL &m_decoder;
    const CaseNumberFinder &m_finder;
    // The tail of a continued piece not yet searched, and how much of its
    // start was searched already (kept only as the text before a number).
    QString m_carry;
    qsizetype m_carriedContext = 0;
    QHash<qint64, QList<ExtractedCase>> m_sharedCases;
};
