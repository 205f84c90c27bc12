/*
 * Times whole processes over the distinct numbers of each generated indexed database: the floor
 * program, velmora-decode on one number per line, and velmora-decode --extract on a document. Each
 * benchmark function gives runProgram a factory that turns the database path into a ProgramRun,
 * meaning the executable, its arguments and an input file. inputFile writes that input file beside
 * the database on first use. runProgram starts the process once per iteration and turns any failed
 * run into a benchmark error. registerProcessBenchmarks registers every program at every division
 * count.
 */
#include "Benchmarks.h"
#include "DistinctNumbers.h"
#include "GeneratedDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The stream of distinct numbers as a user would pipe it in, written beside
// the reference once.
QString inputFile(const QString &path, const QString &kind, const std::function<QString()> &text)
{
    const QFileInfo reference(path);
    // For a reference "indexed-100.db" and kind "pairs" this gives
    // "indexed-100-distinct-pairs.txt" in the same directory; completeBaseName drops only the last
    // suffix.
    const QString file =
        reference.dir().filePath(reference.completeBaseName() + QStringLiteral("-distinct-") + kind + QStringLiteral(".txt"));
    // The text is built only when the file is absent, so an existing file is reused as it stands
    // and never rewritten.
    if (!QFile::exists(file)) {
        // Written under ".part" first, so a run stopped mid-write leaves no file under the final
        // name for the existence check to accept.
        QFile out(file + QStringLiteral(".part"));
        if (!out.open(QIODevice::WriteOnly) || out.write(text().toUtf8()) < 0 || !out.flush())
            throw std::runtime_error("cannot write " + file.toStdString());
        out.close();
        // QFile::rename does not overwrite, so a leftover file of the final name makes this fail.
        if (!QFile::rename(out.fileName(), file))
            throw std::runtime_error("cannot rename " + out.fileName().toStdString());
    }
    return file;
}

QString numbersPerLine(const QString &path)
{
    // velmora-decode's input: only the case number, one per line.
    return inputFile(path, QStringLiteral("numbers"), [&] {
        QString text;
        for (const DistinctNumber &line : distinctNumbers(path))
            text += line.number + QLatin1Char('\n');
        return text;
    });
}

QString courtsAndDivisions(const QString &path)
{
    // The floor program's input: court code, a tab, then the division, the split it makes at the
    // first tab.
    return inputFile(path, QStringLiteral("pairs"), [&] {
        QString text;
        for (const DistinctNumber &line : distinctNumbers(path))
            text += line.courtCode + QLatin1Char('\t') + line.division + QLatin1Char('\n');
        return text;
    });
}

QString document(const QString &path)
{
    return inputFile(path, QStringLiteral("document"), [&] { return documentOfDistinctNumbers(path); });
}

struct ProgramRun
{
    QString program;
    QStringList arguments;
    QString input;
};

// Each iteration starts the program on its input, its output thrown away as
// a pipe's reader would, and waits for it: the time is the whole process's,
// start-up included, as a user running it on a list waits for it.
void runProgram(benchmark::State &state, int divisions, const std::function<ProgramRun(const QString &path)> &make)
{
    runReportingFailure(state, [&] {
        const QString path = GeneratedDatabases::indexed(divisions);
        const ProgramRun run = make(path);
        for (auto _ : state) {
            QProcess process;
            process.setStandardInputFile(run.input);
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(run.program, run.arguments);
            // Waits with no timeout; a crash or a non-zero exit throws with the program's own
            // standard error, which is still captured because only output was redirected.
            if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                throw std::runtime_error(QFileInfo(run.program).fileName().toStdString()
                                         + " failed: " + QString::fromUtf8(process.readAllStandardError()).toStdString());
            }
        }
        // The rate flags multiply by iterations and divide by seconds, and kInvert flips the
        // result, giving microseconds per number: 1000 numbers, 2 iterations in 0.5 s gives 0.5e6
        // / 2000 = 250.
        state.counters["per_number_us"] = benchmark::Counter(double(distinctNumbers(path).size()) / 1e6,
                                                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    });
}

void floorProgram(benchmark::State &state, int divisions)
{
    runProgram(state, divisions, [](const QString &path) {
        // The floor program does no decoding, so it gets the pairs and not the numbers.
        return ProgramRun{QStringLiteral(POINT_QUERY_FLOOR_PATH), {path}, courtsAndDivisions(path)};
    });
}

void decodeProgram(benchmark::State &state, int divisions)
{
    runProgram(state, divisions, [](const QString &path) {
        return ProgramRun{QStringLiteral(VELMORA_DECODE_PATH),
                          {QStringLiteral("--db"), path, QStringLiteral("--format"), QStringLiteral("tsv")},
                          numbersPerLine(path)};
    });
}

void extractProgram(benchmark::State &state, int divisions)
{
    runProgram(state, divisions, [](const QString &path) {
        return ProgramRun{QStringLiteral(VELMORA_DECODE_PATH),
                          {QStringLiteral("--extract"), QStringLiteral("--db"), path, QStringLiteral("--format"), QStringLiteral("tsv")},
                          document(path)};
    });
}

} // namespace

void registerProcessBenchmarks()
{
    const struct
    {
        const char *name;
        void (*function)(benchmark::State &, int);
    } programs[] = {{"FloorProgram/", floorProgram}, {"DecodeProgram/", decodeProgram}, {"ExtractProgram/", extractProgram}};
    // Divisions are the outer loop, so the three programs are registered side by side for each
    // count.
    for (const int divisions : DistinctNumberDivisionCounts) {
        for (const auto &program : programs) {
            // Real time, because the work happens in a child process whose CPU time this process
            // does not see.
            benchmark::RegisterBenchmark((program.name + std::to_string(divisions)).c_str(), program.function, divisions)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}
