/*
 * Turns a decoded StructInfo into the thirteen lines the window and the command-line decoder show.
 * resultLineFields builds each line's name, label and value in a fixed order. resultLines turns
 * those into "label: value" text, or into the single not-found line. The one-argument form
 * supplies the current year from thisYear.
 */
#include "ResultLines.h"

#include "decoder/CaseYear.h"

namespace {

// A year of any length other than two passes through unchanged. A two-digit year is widened by
// fullCaseYear, and when that gives an empty string it is put in the 2000s, so "19" becomes
// "2019".
QString shownYear(const QString &year, int currentYear)
{
    if (year.size() != 2)
        return year;
    const QString fullYear = fullCaseYear(year, currentYear);
    return fullYear.isEmpty() ? QStringLiteral("20") + year : fullYear;
}

} // namespace

QList<ResultLine> resultLineFields(const StructInfo &info, int currentYear)
{
    return {
        {QStringLiteral("court_name"), QStringLiteral("Название суда"), info.sudname},
        {QStringLiteral("court_code"), QStringLiteral("Код суда"), info.codsud},
        {QStringLiteral("case_in_year"), QStringLiteral("Порядковый номер дела с начала года"), info.jobnum},
        {QStringLiteral("case_year"), QStringLiteral("Год"), shownYear(info.year, currentYear)},
        {QStringLiteral("division"), QStringLiteral("Отделение"), info.sepnum},
        {QStringLiteral("case_in_division"), QStringLiteral("Порядковый номер внутри отделения"), info.jobnum_in_struct},
        {QStringLiteral("division_phone"), QStringLiteral("Телефон отделения"), info.otdphone},
        {QStringLiteral("division_extension"), QStringLiteral("Внутренний номер"), info.vnphone},
        {QStringLiteral("composition"), QStringLiteral("Номер состава"), info.snum},
        {QStringLiteral("composition_type"), QStringLiteral("Тип состава"), info.stype},
        {QStringLiteral("composition_fax"), QStringLiteral("Номер факса состава"), info.sfaxnum},
        {QStringLiteral("division_hall"), QStringLiteral("Зал"), info.zal},
        {QStringLiteral("division_floor"), QStringLiteral("Этаж"), info.floor},
    };
}

QStringList resultLines(const StructInfo &info, int currentYear)
{
    // Only a FoundStatus record gets the labelled lines; any other status yields this one line,
    // whatever fields the record holds.
    if (info.error != StructInfo::FoundStatus)
        return {QStringLiteral("Информация не найдена, возможно ошибка ввода номера дела ")};
    QStringList lines;
    for (const ResultLine &line : resultLineFields(info, currentYear))
        lines << line.label + QStringLiteral(": ") + line.value;
    return lines;
}

QStringList resultLines(const StructInfo &info)
{
    return resultLines(info, thisYear());
}
