#include "ExtractCommand.h"

#include "decoder/DmDLLUnit.h"
#include "documents/DocumentError.h"
#include "documents/DocumentReader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <new>

namespace {

const QString StandardInputName = QStringLiteral("-");

// A file that cannot be read, even for want of memory, is that file's error.
bool readReporting(const QString &name, const std::function<void()> &read, const std::function<void(const QString &problem)> &reportProblem)
{
    try {
        read();
        return true;
    } catch (const DocumentError &error) {
        reportProblem(name + QStringLiteral(": ") + error.message());
    } catch (const std::bad_alloc &) {
        reportProblem(name + QStringLiteral(": ") + outOfMemoryMessage());
    }
    return false;
}

QString tsvCell(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return value;
}

} // namespace

ExtractionWriter::ExtractionWriter(TDMDLL &decoder, const OutputFormat &format, LineWriter out)
    : m_extractor(decoder)
    , m_format(format)
    , m_out(std::move(out))
{
    QStringList header;
    for (const QString &line : m_format.header())
        header << QStringLiteral("file\tplace\t") + line;
    if (!header.isEmpty())
        m_out(header);
}

TextSink ExtractionWriter::sinkFor(const QString &file)
{
    m_extractor.startDocument();
    return {[this, file](const TextPiece &piece) {
                m_extractor.extract(piece, [&](const ExtractedCase &found) { write(file, found); });
                return true;
            },
            {},
            {}};
}

void ExtractionWriter::write(const QString &file, const ExtractedCase &found)
{
    const bool otherCourt = !found.courtFound && found.system != CourtSystem::Arbitration;
    const DecodedInput decoded{found.numberAsWritten, {found.number, found.info, otherCourt ? found.status : QString()}};
    QStringList lines;
    for (const QString &line : m_format.answer(decoded, m_isFirst))
        lines << withPlace(file, found.place, line);
    m_out(lines);
    m_isFirst = false;
    m_everyCourtFound = m_everyCourtFound && found.courtFound;
}

QString ExtractionWriter::withPlace(const QString &file, const QString &place, const QString &line) const
{
    switch (m_format.kind()) {
    case OutputFormat::Kind::Text:
        return line;
    case OutputFormat::Kind::Tsv:
        return tsvCell(file) + QLatin1Char('\t') + tsvCell(place) + QLatin1Char('\t') + line;
    case OutputFormat::Kind::Json: {
        QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        object.insert(QStringLiteral("file"), file);
        object.insert(QStringLiteral("place"), place);
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    }
    return line;
}

int extractCaseNumbers(TDMDLL &decoder, const OutputFormat &format, const QStringList &files, const LineWriter &out,
                       const std::function<void(const QString &problem)> &reportProblem)
{
    ExtractionWriter writer(decoder, format, out);
    const auto sinkFor = [&](const QString &name, const QString &shownName) {
        TextSink sink = writer.sinkFor(name);
        sink.notice = [&reportProblem, shownName](const QString &notice) { reportProblem(shownName + QStringLiteral(": ") + notice); };
        return sink;
    };
    bool everyFileRead = true;
    if (files.isEmpty()) {
        const QString shownName = QStringLiteral("стандартный ввод");
        everyFileRead = readReporting(
            shownName, [&] { return readStandardInput(sinkFor(StandardInputName, shownName)); }, reportProblem);
    }
    for (const QString &file : files)
        everyFileRead = readReporting(file, [&] { return readDocument(file, sinkFor(file, file)); }, reportProblem) && everyFileRead;
    if (!everyFileRead)
        return 2;
    return writer.everyCourtFound() ? 0 : 1;
}
