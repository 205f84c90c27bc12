#pragma once

#include "documents/CaseExtractor.h"
#include "documents/TextTable.h"

#include <QHash>
#include <QList>

#include <iterator>

// The numbers of one or more documents as the list window shows them: one row
// per case in the order first seen, with every form it was written in, how
// often it occurs and where it was seen first.
class CaseList
{
public:
    enum Column {
        Number,
        Occurrences,
        CourtCode,
        CourtName,
        Serial,
        Year,
        Division,
        NumberInDivision,
        DivisionPhone,
        InternalPhone,
        CompositionNumber,
        CompositionType,
        Fax,
        Hall,
        Floor,
        Status,
        Forms,
        File,
        Place,
        ColumnCount
    };

    // How a column's values compare, and what a spreadsheet gets: numbers
    // sort and are written as numbers where a value is all digits.
    enum class Kind { Text, Number };

    struct ColumnDefinition
    {
        Column column;
        const char16_t *heading; // the exports' heading and the table's tooltip
        const char16_t *shortHeading; // the table's heading, narrow enough for a screen
        Kind kind;
    };

    static const ColumnDefinition &definition(int column);
    static QStringList header();
    // The header and the columns' kinds, no rows yet.
    static TextTable emptyTable();

    // The name that stands in «Файл» for pasted text.
    static const QString PastedTextName;

    // The case found in file (a document's name, or PastedTextName).
    void add(const ExtractedCase &found, const QString &file);
    // Another list's rows after this one's; a case both hold is one row,
    // first seen where this list saw it, its counts and forms added up.
    void append(const CaseList &other);

    qsizetype size() const { return m_rows.size(); }
    const ExtractedCase &caseAt(qsizetype row) const { return m_rows.at(row).found; }
    qsizetype occurrences() const;
    QString text(qsizetype row, Column column) const;

    TextTable table() const;

private:
    struct Row
    {
        ExtractedCase found;
        int occurrences = 0;
        QStringList forms;
        QString file;
        QString place;
    };

    void add(Row row);

    QList<Row> m_rows;
    QHash<QString, qsizetype> m_rowOfCase;
};

inline constexpr CaseList::ColumnDefinition CaseListColumns[] = {
    {CaseList::Number, u"Номер дела", u"Номер дела", CaseList::Kind::Text},
    {CaseList::Occurrences, u"Сколько раз", u"Раз", CaseList::Kind::Number},
    {CaseList::CourtCode, u"Код суда", u"Код", CaseList::Kind::Text},
    {CaseList::CourtName, u"Суд", u"Суд", CaseList::Kind::Text},
    {CaseList::Serial, u"Порядковый номер", u"Номер", CaseList::Kind::Number},
    {CaseList::Year, u"Год", u"Год", CaseList::Kind::Number},
    {CaseList::Division, u"Отделение", u"Отд.", CaseList::Kind::Number},
    {CaseList::NumberInDivision, u"Номер в отделении", u"№ в отд.", CaseList::Kind::Number},
    {CaseList::DivisionPhone, u"Телефон отделения", u"Телефон", CaseList::Kind::Text},
    {CaseList::InternalPhone, u"Внутренний номер", u"Внутр.", CaseList::Kind::Text},
    {CaseList::CompositionNumber, u"Номер состава", u"Состав", CaseList::Kind::Text},
    {CaseList::CompositionType, u"Тип состава", u"Тип", CaseList::Kind::Text},
    {CaseList::Fax, u"Факс состава", u"Факс", CaseList::Kind::Text},
    {CaseList::Hall, u"Зал", u"Зал", CaseList::Kind::Text},
    {CaseList::Floor, u"Этаж", u"Этаж", CaseList::Kind::Text},
    {CaseList::Status, u"Состояние", u"Состояние", CaseList::Kind::Text},
    {CaseList::Forms, u"Как записан", u"Как записан", CaseList::Kind::Text},
    {CaseList::File, u"Файл", u"Файл", CaseList::Kind::Text},
    {CaseList::Place, u"Где", u"Где", CaseList::Kind::Text},
};
static_assert(std::size(CaseListColumns) == CaseList::ColumnCount);
static_assert([] {
    for (int i = 0; i < CaseList::ColumnCount; ++i) {
        if (CaseListColumns[i].column != i)
            return false;
    }
    return true;
}(), "each column stands at its own index");
