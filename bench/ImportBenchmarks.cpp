/*
 * Times importing a generated phone book sheet into a reference database that holds only courts.
 * Setup creates the courts-only database and builds the sheet from its courts with writePhoneBook.
 * Each iteration then imports the sheet into a fresh copy of that database by planning the import
 * and then applying it. Only the planning and applying are timed.
 */
#include "Benchmarks.h"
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

// A team's phone book for every bundled court: ten compositions a court and
// the divisions spread over them, each with its phone, hall and floor.
void writePhoneBook(const QString &courtsOnly, const QString &path, int divisions)
{
    DatabaseConnection connection;
    connection.setDatabasePath(courtsOnly);
    connection.connectToDatabase();
    // The rows of the courts-only sheet serve as templates: each output row copies one of them and
    // overwrites columns 2, 3, 6, 7, 9 and 10.
    TextTable table = referenceAsSheet(connection).table;
    const QList<QStringList> courts = table.rows;
    table.rows.clear();
    constexpr int CompositionsPerCourt = 10;
    for (int i = 0; i < divisions; ++i) {
        QStringList row = courts[i % courts.size()];
        // With C courts, the rows cycle through every court first, and the composition goes up by
        // one after each full pass. For C = 50, rows 0–49 get composition 1 and rows 50–99 get 2.
        // Row 500 is back at composition 1, and column 6 moves from 100 to 101.
        const int composition = (i / int(courts.size())) % CompositionsPerCourt + 1;
        row[2] = QString::number(composition);
        row[3] = QStringLiteral("гражданский");
        row[6] = QString::number(100 + i / int(courts.size() * CompositionsPerCourt));
        row[7] = QStringLiteral("+7 (495) %1").arg(1000000 + i);
        row[9] = QString::number(i % 900 + 100);
        row[10] = QString::number(i % 9 + 1);
        table.rows << row;
    }
    saveTable(table, path);
}

// The phone book taken into a new reference holding only the courts: reading
// the sheet, comparing it and writing every composition and division, as
// `velmora-db import` does.
void importWholeReference(benchmark::State &state)
{
    runReportingFailure(state, [&] {
        // The single Arg, 100000, is the number of divisions written to the sheet.
        const int divisions = int(state.range(0));
        // QTemporaryDir removes the folder and everything in it when it goes out of scope.
        QTemporaryDir folder;
        const QString sheet = folder.filePath(QStringLiteral("reference.csv"));
        const QString courtsOnly = folder.filePath(QStringLiteral("courts.db"));
        createReferenceDatabaseIfMissing(courtsOnly);
        writePhoneBook(courtsOnly, sheet, divisions);
        int round = 0;
        qsizetype written = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // Each round gets a new name because QFile::copy does not overwrite an existing file,
            // and every import must start from the courts only.
            const QString target = folder.filePath(QStringLiteral("target-%1.db").arg(round++));
            QFile::copy(courtsOnly, target);
            DatabaseConnection connection;
            connection.setDatabasePath(target);
            connection.connectToDatabase();
            state.ResumeTiming();

            const ReferenceImportPlan plan = planReferenceImport(connection, readReferenceSheet(sheet));
            applyReferenceImport(connection, plan);
            written = plan.changeCount();

            state.PauseTiming();
            connection.disconnectFromDatabase();
            QFile::remove(target);
            state.ResumeTiming();
        }
        // written holds the last iteration's count. A throw here goes through runReportingFailure
        // and marks only this benchmark as failed.
        if (written < divisions)
            throw std::runtime_error("the import wrote fewer rows than the sheet has divisions");
        state.counters["rows_written"] = double(written);
        // The peak is not reset before the run, so it is the process's peak so far, including
        // setup and any earlier benchmarks.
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
