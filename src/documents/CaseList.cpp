/*
 * Collects extracted cases into one row per case. add keys each case by court code, serial without
 * leading zeros and full year. A repeat merges into the existing row: its occurrences are added,
 * any new forms are appended, and the more complete decode is kept. text and table lay the rows
 * out in the fixed CaseListColumns order.
 */
#include "CaseList.h"

#include "decoder/PastedCaseNumber.h"

namespace {

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    // Stops one short of the end so an all-zero serial keeps its last digit: "000" becomes "0",
    // and "0042" becomes "42".
    while (first + 1 < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

// A case is its court, serial and year, however the number was written: with
// a two- or four-digit year, with or without the division's tail.
QString caseKey(const ExtractedCase &found)
{
    // Numbers of other court systems, and decodes that gave no court code or serial, are keyed by
    // the read number itself, so they merge only with identical numbers.
    if (found.system != CourtSystem::Arbitration || found.info.codsud.isEmpty() || found.info.jobnum.isEmpty())
        return found.number;
    // For court А40, serial 0123456 and full year 2019 the key is "А40-123456/2019", whichever
    // year form or division tail the text carried.
    return found.info.codsud + u'-' + withoutLeadingZeros(found.info.jobnum) + u'/' + found.fullYear;
}

bool divisionMissing(const ExtractedCase &found)
{
    // A found court whose decode has no division, although the number asked for one.
    return found.courtFound && found.info.sepnum.isEmpty() && !askedDivision(found.number).isEmpty();
}

// Of two forms of one case, the one whose decode tells more: a found court,
// then a found division, then at least the division asked for.
int completeness(const ExtractedCase &found)
{
    // The weights 4, 2 and 1 make a found court outrank any division facts: a found court with a
    // division scores 6, against 5 for one that only asked for a division.
    return (found.courtFound ? 4 : 0) + (found.info.sepnum.isEmpty() ? 0 : 2) + (askedDivision(found.number).isEmpty() ? 0 : 1);
}

} // namespace

const QString CaseList::PastedTextName = QStringLiteral("Вставленный текст");

const CaseList::ColumnDefinition &CaseList::definition(int column)
{
    return CaseListColumns[column];
}

QStringList CaseList::header()
{
    QStringList headings;
    for (const ColumnDefinition &column : CaseListColumns)
        headings << QString::fromUtf16(column.heading);
    return headings;
}

TextTable CaseList::emptyTable()
{
    TextTable table{header(), {}, {}};
    for (const ColumnDefinition &column : CaseListColumns)
        table.numberColumns << (column.kind == Kind::Number);
    return table;
}

void CaseList::add(const ExtractedCase &found, const QString &file)
{
    add(Row{found, 1, {found.number}, file, found.place});
}

void CaseList::append(const CaseList &other)
{
    for (const Row &row : other.m_rows)
        add(row);
}

void CaseList::add(Row row)
{
    const QString key = caseKey(row.found);
    const auto known = m_rowOfCase.constFind(key);
    if (known == m_rowOfCase.cend()) {
        m_rowOfCase.insert(key, m_rows.size());
        m_rows.append(std::move(row));
        return;
    }
    Row &kept = m_rows[*known];
    // The first row's file and place stay; later occurrences only add to the count and to the
    // forms.
    kept.occurrences += row.occurrences;
    for (const QString &form : std::as_const(row.forms)) {
        if (!kept.forms.contains(form))
            kept.forms << form;
    }
    // Strictly greater, so on a tie the decode seen first is kept.
    if (completeness(row.found) > completeness(kept.found))
        kept.found = row.found;
}

qsizetype CaseList::occurrences() const
{
    qsizetype all = 0;
    for (const Row &row : m_rows)
        all += row.occurrences;
    return all;
}

QString CaseList::text(qsizetype row, Column column) const
{
    const Row &shown = m_rows.at(row);
    const ExtractedCase &found = shown.found;
    const StructInfo &info = found.info;
    switch (column) {
    case Number:
        return found.number;
    case Occurrences:
        return QString::number(shown.occurrences);
    case CourtCode:
        return info.codsud;
    case CourtName:
        return info.sudname;
    case Serial:
        return info.jobnum;
    case Year:
        return found.fullYear;
    case Division:
        // When the division was asked for but not found, the asked number is shown instead of the
        // empty sepnum, and the Status column says why.
        return divisionMissing(found) ? askedDivision(found.number) : info.sepnum;
    case NumberInDivision:
        return info.jobnum_in_struct;
    case DivisionPhone:
        return info.otdphone;
    case InternalPhone:
        return info.vnphone;
    case CompositionNumber:
        return info.snum;
    case CompositionType:
        return info.stype;
    case Fax:
        return info.sfaxnum;
    case Hall:
        return info.zal;
    case Floor:
        return info.floor;
    case Status:
        return divisionMissing(found) ? QStringLiteral("суд найден, отделения %1 нет в справочнике").arg(askedDivision(found.number))
                                      : found.status;
    case Forms:
        return shown.forms.join(QStringLiteral(", "));
    case File:
        return shown.file;
    case Place:
        return shown.place;
    case ColumnCount:
        break;
    }
    return {};
}

TextTable CaseList::table() const
{
    TextTable table = emptyTable();
    table.rows.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << text(row, Column(column));
        table.rows.append(cells);
    }
    return table;
}
