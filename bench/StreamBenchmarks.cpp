#include "Benchmarks.h"
#include "DistinctNumbers.h"
#include "GeneratedDatabases.h"
#include "PeakMemory.h"

#include "cli/OutputFormat.h"
#include "data/DatabaseConnection.h"
#include "decoder/DmDLLUnit.h"
#include "decoder/PastedCaseNumber.h"

#include <stdexcept>
#include <string>

namespace {

// velmora-decode reading standard input: one line, one decode, one TSV
// answer, on a read-only connection that lives for the whole stream. One
// iteration is one line, so the time is the time per number.
void stream(benchmark::State &state, int divisions)
{
    runReportingFailure(state, [&] {
        const QString path = GeneratedDatabases::indexed(divisions);
        const QList<DistinctNumber> &numbers = distinctNumbers(path);
        const OutputFormat tsv = *OutputFormat::fromName(QStringLiteral("tsv"));
        TDMDLL decoder;
        decoder.UniConnection1->setDatabasePath(path);
        decoder.UniConnection1->setAccess(DatabaseConnection::Access::ReadOnly);
        decoder.UniConnection1->connectToDatabase();
        resetPeakResidentMemory();

        qsizetype next = 0;
        for (auto _ : state) {
            const DistinctNumber &line = numbers.at(next);
            const DecodedInput decoded{line.number, decodePasted(decoder, line.number)};
            if (decoded.decoded.info.sepnum != line.division)
                throw std::runtime_error("division not found for " + line.number.toStdString());
            benchmark::DoNotOptimize(tsv.answer(decoded, next == 0));
            ++next;
        }
        state.counters["peak_rss_MB"] = peakResidentMegabytesSinceReset();
    });
}

} // namespace

void registerStreamBenchmarks()
{
    for (const int divisions : DistinctNumberDivisionCounts) {
        benchmark::RegisterBenchmark(("Stream/" + std::to_string(divisions)).c_str(), stream, divisions)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Iterations(DistinctNumberCount);
    }
}
