/*
 * Builds the hint lines shown after a decode. For a decode that found no court it picks one reason
 * in order: none when an explanation is already given, then empty input, then no court code, then
 * an unknown code. For a found court with no division it may name the asked division, say that the
 * court has none, or both.
 */
#include "AnswerHints.h"

#include "decoder/DmDLLUnit.h"
#include "decoder/PastedCaseNumber.h"

namespace {

const QString Example = QStringLiteral("А40-1234/08-101-503");

// A court that was found but has an empty sepnum.
bool divisionMissing(const PastedCaseNumber &decoded)
{
    return decoded.info.error == StructInfo::FoundStatus && decoded.info.sepnum.isEmpty();
}

} // namespace

QStringList answerHints(const PastedCaseNumber &decoded, bool courtHasDivisions)
{
    const StructInfo &info = decoded.info;
    if (info.error != StructInfo::FoundStatus) {
        if (!decoded.explanation.isEmpty())
            return {};
        if (decoded.number.trimmed().isEmpty())
            return {QStringLiteral("Введите номер дела, например %1").arg(Example)};
        if (info.codsud.isEmpty())
            return {QStringLiteral("В тексте нет номера дела. Введите номер дела, например %1").arg(Example)};
        return {QStringLiteral("Суда с кодом %1 в справочнике нет").arg(info.codsud)};
    }
    if (!divisionMissing(decoded))
        return {};
    QStringList hints;
    const QString division = askedDivision(decoded.number);
    if (!division.isEmpty())
        hints << QStringLiteral("Отделения %1 у суда %2 в справочнике нет").arg(division, info.codsud);
    if (!courtHasDivisions)
        hints << QStringLiteral("У суда %1 в справочнике нет отделений: составы и отделения суда добавляются в «Структура судов»")
                     .arg(info.codsud);
    return hints;
}

QStringList answerHints(const TDMDLL &decoder, const PastedCaseNumber &decoded)
{
    // The decoder is asked only when the division is missing; otherwise the value does not matter.
    const bool courtHasDivisions = !divisionMissing(decoded) || decoder.lastCourtHasDivisions();
    return answerHints(decoded, courtHasDivisions);
}
