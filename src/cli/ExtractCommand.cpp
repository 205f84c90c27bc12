#include "ExtractCommand.h"

#include "decoder/DmDLLUnit.h"
#include "documents/DocumentError.h"
#include "documents/DocumentReader.h"
#include "documents/PlainText.h"

#include <QFile>

namespace {

AnswerFields placeFields(const QString &file, const QString &place)
{
    return {{QStringLiteral("file"), file}, {QStringLiteral("place"), place}};
}

void readStandardInput(const TextSink &sink)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("стандартный ввод не читается"));
    readTextLines(decodePlainText(input.readAll()), sink);
}

} // namespace

ExtractionWriter::ExtractionWriter(TDMDLL &decoder, const OutputFormat &format, LineWriter out)
    : m_extractor(decoder)
    , m_format(format)
    , m_out(std::move(out))
{
    const QStringList header = m_format.header(placeFields(QString(), QString()));
    if (!header.isEmpty())
        m_out(header);
}

TextSink ExtractionWriter::sinkFor(const QString &file)
{
    return {[this, file](const TextPiece &piece) {
                for (const ExtractedCase &found : m_extractor.extract(piece))
                    write(file, found);
                return true;
            },
            {}};
}

void ExtractionWriter::write(const QString &file, const ExtractedCase &found)
{
    const bool arbitration = found.system == CourtSystem::Arbitration;
    const DecodedInput decoded{found.numberAsWritten, {found.number, found.info, arbitration ? QString() : found.status}};
    m_out(m_format.answer(decoded, m_isFirst, placeFields(file, found.place)));
    m_isFirst = false;
    m_everyArbitrationCourtFound = m_everyArbitrationCourtFound && (found.courtFound || !arbitration);
}

ExitStatus extractCaseNumbers(TDMDLL &decoder, const OutputFormat &format, const QStringList &files, const LineWriter &out,
                              const std::function<void(const QString &problem)> &reportProblem)
{
    ExtractionWriter writer(decoder, format, out);
    bool everyFileRead = true;
    for (const QString &file : files.isEmpty() ? QStringList{StandardInputName} : files) {
        try {
            if (file == StandardInputName)
                readStandardInput(writer.sinkFor(file));
            else
                readDocument(file, writer.sinkFor(file));
        } catch (const DocumentError &error) {
            reportProblem(file + QStringLiteral(": ") + error.message());
            everyFileRead = false;
        }
    }
    if (!everyFileRead)
        return ExitStatus::Failure;
    return writer.everyArbitrationCourtFound() ? ExitStatus::Success : ExitStatus::NotAllWell;
}
