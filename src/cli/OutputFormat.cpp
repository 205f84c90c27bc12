#include "OutputFormat.h"

#include "decoder/CaseYear.h"
#include "decoder/ResultLines.h"
#include "documents/DelimitedCells.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVarLengthArray>

#include <algorithm>

#include <utility>

namespace {

const std::pair<const char *, OutputFormat::Kind> Formats[] = {
    {"text", OutputFormat::Kind::Text},
    {"tsv", OutputFormat::Kind::Tsv},
    {"csv", OutputFormat::Kind::Csv},
    {"json", OutputFormat::Kind::Json},
};

// After the leading fields the record's own and then ours, each new one after the last,
// so scripts that read columns by place keep working.
AnswerFields answerFields(const AnswerFields &leading, const DecodedInput &decoded)
{
    const PastedCaseNumber &answer = decoded.decoded;
    const bool found = answer.info.error == StructInfo::FoundStatus;
    const auto recordFields = namedFields(answer.info);
    // One reading of the clock, so a row's years agree even at New Year.
    const int currentYear = thisYear();
    const QList<ResultLine> lines = resultLineFields(answer.info, currentYear);
    AnswerFields fields;
    fields.reserve(leading.size() + 1 + recordFields.size() + 4 + lines.size());
    fields += leading;
    fields.append({QStringLiteral("input"), decoded.input});
    for (const auto &[name, value] : recordFields)
        fields.append({name, value});
    fields.append({QStringLiteral("number"), answer.number});
    fields.append({QStringLiteral("full_year"), fullCaseYear(answer.info.year, currentYear)});
    fields.append({QStringLiteral("explanation"), answer.explanation});
    fields.append({QStringLiteral("found"), found});
    // Without a court the window shows none of its lines, and neither do these columns.
    for (const ResultLine &line : lines)
        fields.append({line.name, found ? line.value : QString()});
    return fields;
}

QString cellText(const std::variant<QString, bool> &value)
{
    if (const bool *yes = std::get_if<bool>(&value))
        return *yes ? QStringLiteral("true") : QStringLiteral("false");
    return std::get<QString>(value);
}

QJsonValue jsonValue(const std::variant<QString, bool> &value)
{
    return std::visit([](const auto &alternative) { return QJsonValue(alternative); }, value);
}

template <typename Cell>
QString joinedCells(const AnswerFields &fields, QChar separator, Cell cell)
{
    // Written into a row sized once: a row is some thirty cells, and
    // appending them one by one cost more than the lookup behind them.
    QVarLengthArray<QString, 48> cells;
    qsizetype length = fields.isEmpty() ? 0 : fields.size() - 1;
    for (const AnswerField &field : fields) {
        cells.append(cell(cellText(field.value)));
        length += cells.last().size();
    }
    QString line(length, Qt::Uninitialized);
    QChar *out = line.data();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            *out++ = separator;
        out = std::copy(cells[i].cbegin(), cells[i].cend(), out);
    }
    return line;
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
    for (const AnswerField &field : answerFields(leading, DecodedInput()))
        names.append({field.name, field.name});
    return {row(names)};
}

QStringList OutputFormat::answer(const DecodedInput &decoded, bool isFirst, const AnswerFields &leading) const
{
    if (m_kind != Kind::Text)
        return {row(answerFields(leading, decoded))};
    QStringList lines = isFirst ? QStringList() : QStringList{QString()};
    lines += resultLines(decoded.decoded.info);
    if (!decoded.decoded.explanation.isEmpty())
        lines << decoded.decoded.explanation;
    return lines;
}

QString OutputFormat::row(const AnswerFields &fields) const
{
    switch (m_kind) {
    case Kind::Text:
        break;
    case Kind::Tsv:
        return joinedCells(fields, QLatin1Char('\t'), tsvCell);
    case Kind::Csv:
        // Records end in CR LF, as RFC 4180 has them; the writer adds the LF.
        return joinedCells(fields, QLatin1Char(','), [](const QString &value) { return csvCell(value, QLatin1Char(',')); })
            + QLatin1Char('\r');
    case Kind::Json: {
        QJsonObject object;
        for (const AnswerField &field : fields)
            object.insert(field.name, jsonValue(field.value));
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    }
    return QString();
}
