#include "PastedCaseNumber.h"

#include "decoder/CaseNumberFinder.h"
#include "decoder/DmDLLUnit.h"

QString askedDivision(const QString &number)
{
    const qsizetype slash = number.indexOf(u'/');
    if (slash < 0)
        return {};
    const QStringList tail = number.mid(slash + 1).split(u'-');
    return tail.size() >= 3 ? tail.at(1) : QString();
}

PastedCaseNumber decodePasted(TDMDLL &decoder, const QString &pasted)
{
    // One search answers both what the decoder is given and, for a refused
    // text, whose number it holds: a long paste is read once.
    const std::optional<FoundCaseNumber> found = decoder.caseNumberFinder().findFirst(pasted);
    PastedCaseNumber decoded;
    decoded.number = decoderInput(found, pasted);
    // The decoder consumes its argument; the caller keeps the number it shows.
    QString consumed = decoded.number;
    decoded.info = decoder.DecodeJobNum(consumed);
    if (decoded.info.error != StructInfo::FoundStatus && found && found->system != CourtSystem::Arbitration)
        decoded.explanation = otherCourtExplanation(found->system);
    return decoded;
}
