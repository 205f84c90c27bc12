/*
 * Runs `--extract`: one ExtractionWriter serves all files. For each file, sinkFor restarts the
 * extractor and returns a sink that the reader feeds with text pieces. For every case the
 * extractor finds, write formats one answer under the file's name and updates the arbitration
 * flag. Read errors are reported per file, and the exit status is chosen from the read errors and
 * that flag.
 */
#include "ExtractCommand.h"

#include "decoder/DmDLLUnit.h"
#include "documents/DocumentError.h"
#include "documents/DocumentReader.h"

#include <new>

namespace {

// The leading fields each answer begins with.
AnswerFields placeFields(const QString &file, const QString &place)
{
    return {{QStringLiteral("file"), file}, {QStringLiteral("place"), place}};
}

} // namespace

ExtractionWriter::ExtractionWriter(TDMDLL &decoder, const OutputFormat &format, LineWriter out)
    : m_extractor(decoder)
    , m_format(format)
    , m_out(std::move(out))
{
    // Empty values serve here because the header reads only the names.
    const QStringList header = m_format.header(placeFields(QString(), QString()));
    if (!header.isEmpty())
        m_out(header);
}

TextSink ExtractionWriter::sinkFor(const QString &file)
{
    m_extractor.startDocument();
    return {[this, file](const TextPiece &piece) {
                // Always returns true, so reading goes on after each piece.
                m_extractor.extract(piece, [&](const ExtractedCase &found) { write(file, found); });
                return true;
            },
            {}};
}

void ExtractionWriter::write(const QString &file, const ExtractedCase &found)
{
    const bool arbitration = found.system == CourtSystem::Arbitration;
    // A number from another court system gets its status replaced by an empty string.
    const DecodedInput decoded{found.numberAsWritten, {found.number, found.info, arbitration ? QString() : found.status}};
    m_out(m_format.answer(decoded, m_isFirst, placeFields(file, found.place)));
    m_isFirst = false;
    // Once false it stays false; numbers from other systems never change it.
    m_everyArbitrationCourtFound = m_everyArbitrationCourtFound && (found.courtFound || !arbitration);
}

ExitStatus extractCaseNumbers(TDMDLL &decoder, const OutputFormat &format, const QStringList &files, const LineWriter &out,
                              const std::function<void(const QString &problem)> &reportProblem)
{
    ExtractionWriter writer(decoder, format, out);
    bool everyFileRead = true;
    // An empty list reads standard input alone.
    for (const QString &file : files.isEmpty() ? QStringList{StandardInputName} : files) {
        const auto problem = [&reportProblem, &file](const QString &message) { reportProblem(file + QStringLiteral(": ") + message); };
        TextSink sink = writer.sinkFor(file);
        // Set after sinkFor, so notices while reading come out prefixed with the file's name.
        sink.notice = problem;
        try {
            if (file == StandardInputName)
                readStandardInput(sink);
            else
                readDocument(file, sink);
        } catch (const DocumentError &error) {
            problem(error.message());
            everyFileRead = false;
        } catch (const std::bad_alloc &) {
            // Like any unreadable file, it is that file's error alone.
            problem(outOfMemoryMessage());
            everyFileRead = false;
        }
    }
    // A read failure outranks a missing court: Failure is returned even when courts were also
    // missing.
    if (!everyFileRead)
        return ExitStatus::Failure;
    return writer.everyArbitrationCourtFound() ? ExitStatus::Success : ExitStatus::NotAllWell;
}
