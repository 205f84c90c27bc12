#pragma once

#include "decoder/PastedCaseNumber.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One input line or argument and what its decode gave.
struct DecodedInput
{
    QString input;
    PastedCaseNumber decoded;
};

// A named value of an answer: a text, or a yes or no that JSON writes as
// true or false and the tables as the words "true" and "false".
struct AnswerField
{
    QString name;
    std::variant<QString, bool> value;
};
using AnswerFields = QList<AnswerField>;

// How velmora-decode writes its answers: the main window's lines, one
// tab- or comma-separated row per number, or one JSON object per line.
class OutputFormat
{
public:
    enum class Kind { Text, Tsv, Csv, Json };

    static std::optional<OutputFormat> fromName(const QString &name);
    // Every name fromName knows, for the help and the error that names them.
    static QStringList names();

    // What comes before the first answer (the header row of TSV and CSV),
    // possibly nothing. The leading fields are those each answer will begin
    // with; only their names are read.
    QStringList header(const AnswerFields &leading = {}) const;
    // The lines for one decoded number, the leading fields first; isFirst
    // tells where text output puts its blank line. Besides the record's
    // fields, the other formats give the number decoded, its four-digit
    // year, the other-court explanation, whether the court was found and the
    // window's thirteen lines under readable names.
    QStringList answer(const DecodedInput &decoded, bool isFirst, const AnswerFields &leading = {}) const;

private:
    explicit OutputFormat(Kind kind)
        : m_kind(kind)
    {
    }

    QString row(const AnswerFields &fields) const;

    Kind m_kind;
};
