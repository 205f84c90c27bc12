#include "CaseExtractor.h"

#include "decoder/DmDLLUnit.h"

namespace {

const QString FoundStatus = QStringLiteral("найден");
const QString CourtNotFoundStatus = QStringLiteral("суд не найден");

// The text is searched a window at a time; a number found this close to a
// window's end may run on past it, so it is searched again in the next one.
constexpr qsizetype Window = 64 * 1024;
constexpr qsizetype Margin = 1024;
// Text kept before where the next window's search goes on, so a number there
// is read in the company it stands in.
constexpr qsizetype Context = 64;

} // namespace

CaseExtractor::CaseExtractor(TDMDLL &decoder)
    : m_decoder(decoder)
    , m_finder(decoder.caseNumberFinder())
{
    m_decoder.setRememberingCourtRows(true);
}

CaseExtractor::~CaseExtractor()
{
    m_decoder.setRememberingCourtRows(false);
}

void CaseExtractor::startDocument()
{
    m_carry.clear();
    m_carriedContext = 0;
    m_sharedCases.clear();
}

void CaseExtractor::extract(const TextPiece &piece, const Take &take)
{
    if (piece.sharedText >= 0 && m_carry.isEmpty())
        return extractShared(piece, take);

    const QString text = m_carry.isEmpty() ? piece.text : m_carry + piece.text;
    qsizetype searched = m_carriedContext;
    m_carry.clear();
    m_carriedContext = 0;
    qsizetype lastEnd = 0;
    for (qsizetype windowStart = 0;;) {
        const qsizetype windowEnd = std::min(text.size(), windowStart + Window);
        const bool atEnd = windowEnd == text.size();
        const bool last = atEnd && !piece.continued;
        const qsizetype takeBefore = last ? windowEnd : windowEnd - Margin;
        for (const FoundCaseNumber &found : m_finder.findAll(QStringView(text).mid(windowStart, windowEnd - windowStart))) {
            const qsizetype position = windowStart + found.position;
            if (position < searched)
                continue;
            if (position >= takeBefore)
                break;
            take(decoded(found, text, position, piece.place));
            lastEnd = position + found.length;
        }
        if (last)
            return;
        const qsizetype resume = std::max({searched, lastEnd, takeBefore});
        const qsizetype contextStart = std::max(lastEnd, resume - Context);
        if (atEnd) {
            m_carry = text.mid(contextStart);
            m_carriedContext = resume - contextStart;
            return;
        }
        windowStart = contextStart;
        searched = resume;
    }
}

// Excel keeps a text shared by many cells once; it is searched and decoded
// once, then each cell gets its numbers under its own place.
void CaseExtractor::extractShared(const TextPiece &piece, const Take &take)
{
    auto cases = m_sharedCases.find(piece.sharedText);
    if (cases == m_sharedCases.end()) {
        QList<ExtractedCase> found;
        extract({piece.text, piece.place}, [&](const ExtractedCase &extracted) { found.append(extracted); });
        cases = m_sharedCases.insert(piece.sharedText, found);
    }
    for (ExtractedCase extracted : *cases) {
        extracted.place = piece.place;
        take(extracted);
    }
}

ExtractedCase CaseExtractor::decoded(const FoundCaseNumber &found, const QString &text, qsizetype position, const QString &place)
{
    ExtractedCase extracted;
    extracted.numberAsWritten = text.mid(position, found.length);
    extracted.number = found.number;
    extracted.place = place;
    extracted.fullYear = found.fullYear;
    extracted.system = found.system;
    if (found.system == CourtSystem::Arbitration) {
        // The decoder consumes its argument.
        QString consumed = found.number;
        extracted.info = m_decoder.DecodeJobNum(consumed);
    } else {
        // Cut as an arbitration number, another court's number only yields
        // a court code such as "305" and a serial such as "ЭС19-12345".
        extracted.info.error = StructInfo::NotFoundStatus;
    }
    extracted.courtFound = extracted.info.error == StructInfo::FoundStatus;
    if (extracted.courtFound)
        extracted.status = FoundStatus;
    else if (found.system != CourtSystem::Arbitration)
        extracted.status = otherCourtExplanation(found.system);
    else
        extracted.status = CourtNotFoundStatus;
    return extracted;
}
