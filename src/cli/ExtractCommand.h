#pragma once

#include "cli/ExitStatus.h"
#include "cli/OutputFormat.h"

#include "documents/CaseExtractor.h"
#include "documents/TextPiece.h"

#include <QStringList>

#include <functional>

class TDMDLL;

// Where answers go, a few lines at a time (one number's answer in one call).
using LineWriter = std::function<void(const QStringList &lines)>;

// Writes an answer for every case number of the text it is given, in the
// order found; the formats other than text begin each with the file and the
// place in it. The header, if the format has one, is written at once.
class ExtractionWriter
{
public:
    ExtractionWriter(TDMDLL &decoder, const OutputFormat &format, LineWriter out);

    // A sink for the pieces of one file's text.
    TextSink sinkFor(const QString &file);
    // Another court system's number has no court here to find, and is no failure.
    bool everyArbitrationCourtFound() const { return m_everyArbitrationCourtFound; }

private:
    void write(const QString &file, const ExtractedCase &found);

    CaseExtractor m_extractor;
    const OutputFormat &m_format;
    LineWriter m_out;
    bool m_isFirst = true;
    bool m_everyArbitrationCourtFound = true;
};

// The name that stands for standard input among the files, as in every Unix tool.
inline const QString StandardInputName = QStringLiteral("-");

// `velmora-decode --extract`: every case number of the documents, one answer
// each, in the order found; standard input, read as text, stands where "-"
// does, and alone when there are no files. TSV, CSV and JSON name the file
// and the place in it. A file that cannot be read (even for want of memory)
// goes to reportProblem, named, and the others are still read; so does a file
// read only with a guess (lines in another encoding), which is no failure.
// Returns Success when every arbitration number's court was found, NotAllWell
// when one was not, Failure when a file could not be read. Database errors
// are raised as DatabaseError, failed writes as out raises them.
ExitStatus extractCaseNumbers(TDMDLL &decoder, const OutputFormat &format, const QStringList &files, const LineWriter &out,
                              const std::function<void(const QString &problem)> &reportProblem);
