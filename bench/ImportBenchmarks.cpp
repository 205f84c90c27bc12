#include "Benchmarks.h"
#include "GeneratedDatabases.h"
#include "PeakMemory.h"

#include "data/DatabaseConnection.h"
#include "data/ReferenceDatabaseCreation.h"
#include "documents/ReferenceExport.h"
#include "documents/ReferenceImport.h"
#include "documents/ReferenceSheet.h"
#include "documents/TableExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// A whole generated reference exported once, then taken into a new reference
// holding only the courts: reading the sheet, comparing it and writing every
// composition and division, as `velmora-db import` does.
void importWholeReference(benchmark::State &state)
{
    runReportingFailure(state, [&] {
        const int divisions = int(state.range(0));
        QTemporaryDir folder;
        const QString sheet = folder.filePath(QStringLiteral("reference.csv"));
        {
            DatabaseConnection source;
            source.setDatabasePath(GeneratedDatabases::indexed(divisions));
            source.setAccess(DatabaseConnection::Access::ReadOnly);
            source.connectToDatabase();
            saveTable(referenceAsSheet(source).table, sheet);
        }
        int round = 0;
        qsizetype written = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const QString target = folder.filePath(QStringLiteral("target-%1.db").arg(round++));
            createReferenceDatabaseIfMissing(target);
            DatabaseConnection connection;
            connection.setDatabasePath(target);
            connection.connectToDatabase();
            state.ResumeTiming();

            const ReferenceImportPlan plan = planReferenceImport(connection, readReferenceSheet(sheet));
            applyReferenceImport(connection, plan);
            written = plan.changes.size();

            state.PauseTiming();
            connection.disconnectFromDatabase();
            QFile::remove(target);
            state.ResumeTiming();
        }
        if (written < divisions)
            throw std::runtime_error("the import wrote fewer rows than the sheet has divisions");
        state.counters["rows_written"] = double(written);
        state.counters["peak_rss_MB"] = peakResidentMegabytes();
    });
}

} // namespace

void registerImportBenchmarks()
{
    benchmark::RegisterBenchmark("Import/whole_reference", importWholeReference)
        ->Arg(100000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
