#include "OutputFormat.h"

#include "decoder/CaseYear.h"
#include "decoder/ResultLines.h"
#include "documents/DelimitedCells.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

const std::pair<const char *, OutputFormat::Kind> Formats[] = {
    {"text", OutputFormat::Kind::Text},
    {"tsv", OutputFormat::Kind::Tsv},
    {"csv", OutputFormat::Kind::Csv},
    {"json", OutputFormat::Kind::Json},
};

// The record's own fields first and then ours, each new one after the last,
// so scripts that read columns by place keep working.
AnswerFields answerFields(const DecodedInput &decoded)
{
    const PastedCaseNumber &answer = decoded.decoded;
    const bool found = answer.info.error == StructInfo::FoundStatus;
    AnswerFields fields{{QStringLiteral("input"), decoded.input}};
    for (const auto &[name, value] : namedFields(answer.info))
        fields.append({name, value});
    fields += AnswerFields{
        {QStringLiteral("number"), answer.number},
        {QStringLiteral("full_year"), fullCaseYear(answer.info.year, thisYear())},
        {QStringLiteral("explanation"), answer.explanation},
        {QStringLiteral("found"), found},
    };
    // Without a court the window shows none of its lines, and neither do these columns.
    for (const ResultLine &line : resultLineFields(answer.info, thisYear()))
        fields.append({line.name, found ? line.value : QString()});
    return fields;
}

QString cellText(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

} // namespace

std::optional<OutputFormat> OutputFormat::fromName(const QString &name)
{
    for (const auto &[formatName, kind] : Formats) {
        if (name == QLatin1String(formatName))
            return OutputFormat(kind);
    }
    return std::nullopt;
}

QStringList OutputFormat::names()
{
    QStringList names;
    for (const auto &[formatName, kind] : Formats)
        names << QLatin1String(formatName);
    return names;
}

QStringList OutputFormat::header(const AnswerFields &leading) const
{
    if (m_kind != Kind::Tsv && m_kind != Kind::Csv)
        return {};
    AnswerFields names;
    for (const AnswerField &field : leading + answerFields(DecodedInput()))
        names.append({field.name, field.name});
    return {row(names)};
}

QStringList OutputFormat::answer(const DecodedInput &decoded, bool isFirst, const AnswerFields &leading) const
{
    if (m_kind != Kind::Text)
        return {row(leading + answerFields(decoded))};
    QStringList lines = isFirst ? QStringList() : QStringList{QString()};
    lines += resultLines(decoded.decoded.info);
    if (!decoded.decoded.explanation.isEmpty())
        lines << decoded.decoded.explanation;
    return lines;
}

QString OutputFormat::row(const AnswerFields &fields) const
{
    QStringList cells;
    switch (m_kind) {
    case Kind::Text:
        break;
    case Kind::Tsv:
        for (const AnswerField &field : fields)
            cells << tsvCell(cellText(field.value));
        return cells.join(QLatin1Char('\t'));
    case Kind::Csv:
        for (const AnswerField &field : fields)
            cells << csvCell(cellText(field.value), QLatin1Char(','));
        // Records end in CR LF, as RFC 4180 has them; the writer adds the LF.
        return cells.join(QLatin1Char(',')) + QLatin1Char('\r');
    case Kind::Json: {
        QJsonObject object;
        for (const AnswerField &field : fields)
            object.insert(field.name, field.value);
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    }
    return QString();
}
