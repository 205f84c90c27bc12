/*
 * Times the division-of-court lookup as one statement, without the decoder. It runs against local
 * indexed files through raw SQLite calls over repeated samples, once per line over the
 * distinct-number list, and against the server through the PreparedStatement class. Each benchmark
 * prepares its statement once, outside the timing, and rebinds it on every iteration. The local
 * benchmark first checks that the statement's row matches the decoder's sample.
 */
#include "Benchmarks.h"
#include "CaseNumberSamples.h"
#include "DistinctNumbers.h"
#include "DivisionOfCourtQuery.h"
#include "GeneratedDatabases.h"
#include "ServerCopies.h"

#include "data/DatabaseConnection.h"
#include "data/PreparedStatement.h"

#include <QByteArray>
#include <QList>

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

// The setup checks by the row's telephone that the statement's LIMIT 1 returns the decoder's row.
const QString DivisionOfCourt = QString::fromUtf8(DivisionOfCourtQuery);

// Index of separation.Phone in the select list of DivisionOfCourtQuery.
constexpr int PhoneColumn = 1;

// UTF-8 copies kept for the whole run: SQLITE_STATIC tells SQLite not to copy bound text, so these
// bytes must stay alive until the statement is rebound or reset.
struct BoundValues
{
    QByteArray courtCode;
    QByteArray division;
};

void bindAndStep(sqlite3_stmt *statement, const BoundValues &values)
{
    // The reset comes first so that a statement that has already returned a row can run again; the
    // binds after it replace the previous values.
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, values.courtCode.constData(), int(values.courtCode.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, values.division.constData(), int(values.division.size()), SQLITE_STATIC);
    // Anything other than a row, whether no match or an error, throws and marks the benchmark as
    // failed.
    if (sqlite3_step(statement) != SQLITE_ROW)
        throw std::runtime_error("the point query found no division");
}

void pointQuery(benchmark::State &state, int divisions)
{
    runReportingFailure(state, [&] {
        const QString path = GeneratedDatabases::indexed(divisions);
        const CaseNumberSamples &samples = CaseNumberSamples::of(path);
        DatabaseConnection connection;
        connection.setDatabasePath(path);
        connection.connectToDatabase();
        PreparedStatement query(connection, DivisionOfCourt);
        sqlite3_stmt *statement = query.handle();

        QList<BoundValues> values;
        // Setup runs each found sample once and compares its phone, so the timed loop only repeats
        // lookups known to return the decoder's row.
        for (const CaseNumberSample &sample : samples.found) {
            values.append({sample.courtCode.toUtf8(), sample.division.toUtf8()});
            bindAndStep(statement, values.last());
            if (query.columnText(PhoneColumn) != sample.phone)
                throw std::runtime_error("the point query returns another division than the decoder's join for "
                                         + sample.number.toStdString());
        }

        qsizetype next = 0;
        for (auto _ : state) {
            bindAndStep(statement, values.at(next));
            // sqlite3_column_text converts and returns each column, so every iteration pays for
            // reading the whole row and not just the step.
            for (int column = 0; column < query.columnCount(); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            next = (next + 1) % values.size();
        }
    });
}

// The floor of a stream: the same statement run once for each line of the
// stream of distinct numbers, as a small program reading them would, so each
// lookup meets the file's pages as cold as the stream's decode does.
void pointQueryStream(benchmark::State &state, int divisions)
{
    runReportingFailure(state, [&] {
        const QString path = GeneratedDatabases::indexed(divisions);
        QList<BoundValues> values;
        // The list is read through distinctNumbers before this connection opens. Its size is
        // DistinctNumberCount, because read() either reaches that count or throws.
        for (const DistinctNumber &line : distinctNumbers(path))
            values.append({line.courtCode.toUtf8(), line.division.toUtf8()});
        DatabaseConnection connection;
        connection.setDatabasePath(path);
        connection.setAccess(DatabaseConnection::Access::ReadOnly);
        connection.connectToDatabase();
        PreparedStatement query(connection, DivisionOfCourt);
        sqlite3_stmt *statement = query.handle();

        qsizetype next = 0;
        for (auto _ : state) {
            bindAndStep(statement, values.at(next));
            for (int column = 0; column < query.columnCount(); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            // There is no wrap here: registration fixes the iterations at DistinctNumberCount, so
            // next runs from 0 to 19999 and each line is looked up once.
            ++next;
        }
    });
}

// The same question asked of the server over its socket, through the same
// statement class the decoder uses there.
void serverPointQuery(benchmark::State &state, int divisions)
{
    runReportingFailure(state, [&] {
        const CaseNumberSamples &samples = CaseNumberSamples::of(GeneratedDatabases::indexed(divisions));
        DatabaseConnection connection;
        connection.setDatabasePath(ServerCopies::of(divisions));
        connection.connectToDatabase();
        PreparedStatement query(connection, ServerDivisionOfCourt);

        qsizetype next = 0;
        for (auto _ : state) {
            const CaseNumberSample &sample = samples.found.at(next);
            // The server loop needs only that a row comes back; it does not compare the row's
            // phone.
            query.reset();
            query.bindTexts({sample.courtCode, sample.division});
            if (!query.step())
                throw std::runtime_error("the server's point query found no division for " + sample.number.toStdString());
            for (int column = 0; column < query.columnCount(); ++column)
                benchmark::DoNotOptimize(query.columnValue(column));
            next = (next + 1) % samples.found.size();
        }
    });
}

} // namespace

// PointQueryStream uses real time and a fixed iteration count equal to the stream's length; the
// other two let the library choose the count.
void registerPointQueryBenchmarks()
{
    for (const int divisions : GeneratedDatabases::DivisionCounts) {
        benchmark::RegisterBenchmark(("PointQuery/" + std::to_string(divisions)).c_str(), pointQuery, divisions)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const int divisions : DistinctNumberDivisionCounts) {
        benchmark::RegisterBenchmark(("PointQueryStream/" + std::to_string(divisions)).c_str(), pointQueryStream, divisions)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Iterations(DistinctNumberCount);
    }
    for (const int divisions : ServerCopies::DivisionCounts) {
        benchmark::RegisterBenchmark(("PointQuery_pg/" + std::to_string(divisions)).c_str(), serverPointQuery, divisions)
            ->Unit(benchmark::kMicrosecond);
    }
}
